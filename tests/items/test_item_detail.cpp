// The item detail popup: what it shows for an item and where each of its buttons leads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/tables/table_info.h"
#include "core/tables/texts.h"
#include "engine/text/format.h"
#include "engine/transcript.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect_transform.h"
#include "items/detail/wnd_item_detail.h"
#include "items/improvement/improvement_windows.h"
#include "items/inventory/ui_item_inven.h"
#include "items_fixture.h"
#include "screen/window_kit.h"

namespace {

using namespace items_testing;
using testsupport::Shown;
using testsupport::TextOf;
using EquipPos = Global::EquipPos;

// These ids must exist in the item table. Fresh makes the player class 1, so the sword is the
// player's own weapon and the pistols are the foreign one.
constexpr int kSword = 101000010;        // class 1 weapon
constexpr int kPistols = 103000010;      // class 2 weapon
constexpr int kHelm = 201080010;         // any class, armour
constexpr int kBulwarkCoat = 201020300;  // class 1 armour of set 1, chest
constexpr int kRing = 301000010;         // accessory, innate option 8
constexpr int kPotion = 300110010;
constexpr int kScroll = 407000010;  // portal
constexpr int kPet = 204000010;
constexpr int kBike = 205000010;  // a vehicle costume
constexpr int kRecipe = 406000010;

// A Text wins over an Image on the same node. With neither, or without the node, the result is the
// clear colour, which matches none of the colours expected in these tests.
qv::Color ColourOf(qv::Object* root, const std::string& path) {
  qv::Object* o = root->FindChild(path);
  if (auto* t = o ? o->GetComponent<qv::Text>() : nullptr) return t->color();
  if (auto* i = o ? o->GetComponent<qv::Image>() : nullptr) return i->color();
  return qv::Color::Clear();
}

// Minimal improvement windows and the world map, so the openers have something to open.
testsupport::UiFiles Windows() {
  testsupport::UiFiles files;
  for (const char* name : {"Wnd_Upgrade", "Wnd_Intension", "Wnd_Fusion", "Wnd_Promotion", "Wnd_OptionChange",
                           "Wnd_Split", "Wnd_Combine"}) {
    // The component type is the window's own name, so one list of names serves for the file, the
    // object and the component.
    const Json templ = {{"name", name}, {"layer", 5}, {"components", Json::array({{{"type", name}}})}};
    files.emplace_back(std::string("Prefab/Wnd/") + name + ".prefab.json", templ.dump());
  }
  return files;
}

// A case usually runs as Fresh, then PlayerInfo and any neighbouring windows, then Open, then a
// press or a direct handler call. Results are read from the popup's nodes, from the canvas and
// from the requests in net. The inventory and equipment popups have different names, so both can
// be open at once.
class ItemDetail : public ItemsTest {
 protected:
  Screen Build() const override { return {.uiFiles = Windows()}; }
  void SetUp() override {
    ItemsTest::SetUp();
    if (HasFatalFailure()) return;
    // Remembers what the screen itself put on the canvas, so Fresh can tell it from what a case
    // added.
    for (qv::Object* child : canvas_->children()) fixture_.push_back(child);
  }
  // A new case: the player's lists as a new process has them, and only the fixture's objects.
  void Fresh() {
    PlayerInfo::Reset();
    // Must follow the reset, which would otherwise undo it.
    PlayerInfo::Class = 1;
    // Loops over a copy, because destroying children may change the canvas's own list.
    for (qv::Object* child : std::vector<qv::Object*>(canvas_->children()))
      if (std::ranges::find(fixture_, child) == fixture_.end()) qv::Object::Destroy(child);
    // The step comes before the clearing, so anything sent while the windows go away is dropped as
    // well.
    Step();
    net->ClearSent();
    qv::Transcript::Clear();
  }

  Wnd_ItemDetail* Open(const MyItemInfoPtr& item, int position = 1) {
    // 1 is the inventory side and any other value the equipment side; the name decides which of
    // the two popups this is.
    const char* name = position == 1 ? Wnd_ItemDetail::kInventoryName : Wnd_ItemDetail::kEquipmentName;
    auto* w = qv::screen::Open<Wnd_ItemDetail>(qv::screen::Source::Wnd("Wnd_ItemDetail"), canvas_, name);
    if (!w) return nullptr;
    // The position goes in before the item: the fill that AZ_SetItemInfo does depends on the side
    // the popup stands on.
    w->AZ_SetItemPosition(position);
    w->AZ_SetItemInfo(item);
    Step();
    return w;
  }
  static MyItemInfoPtr With(const std::string& key, int id, int level = 1, int grade = 1, float point = 10) {
    MyItemInfoPtr i = Item(key, id, 1, point);
    i->Level = level;
    i->Grade = grade;
    return i;
  }
  // Opens nothing: given a name, it tells whether such a window is on the canvas. The argument's
  // type separates it from the opener above.
  bool Open(const char* name) const { return canvas_->FindChild(name) != nullptr; }
  // Plain pointers, valid because Fresh spares exactly these objects.
  std::vector<qv::Object*> fixture_;
  // The data of the move requests since the last clearing, in the order they were sent.
  std::vector<Json> Moves() const {
    std::vector<Json> out;
    for (const Json& m : net->Sent("itemmove")) out.push_back(m["data"]);
    return out;
  }
};

TEST_F(ItemDetail, ComparesAnInventoryPieceWithTheOneWornInItsPosition) {
  struct Case {
    const char* name;
    int id;
    int position;
    float worn;  // the worn piece's Point; < 0 none
    bool arrow, up;
    bool tinted;
  };
  PlayerInfo::Class = 1;
  // An equal piece counts as up, with a difference of 0. The comparison is left out on the
  // equipment side, for pieces of any class and for another class's pieces, and only the last of
  // these tints the icon.
  const std::vector<Case> cases = {
      {"a weaker one worn", kSword, 1, 600, true, true, false},
      {"an equal one worn", kSword, 1, 900, true, true, false},
      {"a stronger one worn", kSword, 1, 1000, true, false, false},
      {"nothing worn", kSword, 1, -1, true, true, false},
      {"seen from the equipment side", kSword, 2, 600, false, false, false},
      {"a piece of any class", kHelm, 1, 600, false, false, false},
      {"another class's piece", kPistols, 1, 600, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    const MyItemInfoPtr own = With("own", c.id, 1, 1, 900);
    const ItemInfo* row = TableInfo::Item()->Item(c.id);
    ASSERT_NE(row, nullptr);
    // The worn piece has the same id as the shown one, so it falls into the same position; a
    // negative value leaves the position empty.
    if (c.worn >= 0)
      PlayerInfo::Equipments[static_cast<std::size_t>(row->equipPos)] = With("worn", c.id, 1, 1, c.worn);
    Wnd_ItemDetail* w = Open(own, c.position);
    ASSERT_NE(w, nullptr);
    qv::Object* o = w->object();
    const float ownPower = own->GetPoint(0);
    const std::string label = Texts::Get(Wnd_ItemDetail::ValueLabelId(*row));
    const std::string arrow = "Contents/Basic_Ability/BasicAbility/Arrow";
    EXPECT_EQ(Shown(o, arrow), c.arrow);
    if (c.arrow) {
      const MyItemInfoPtr& worn = PlayerInfo::Equipments[static_cast<std::size_t>(row->equipPos)];
      // An empty position counts as 0, so the whole power of the piece is shown as gain.
      const float other = worn ? worn->GetPoint(0) : 0;
      // The difference is printed without a sign and its colour tells the direction. The bracket
      // opened in the text has its partner in the arrow's Bracket node, checked below for the same
      // colour: FF6F6FFF is 255, 111, 111, 255.
      EXPECT_EQ(TextOf(o, "Contents/Basic_Ability/BasicAbility"),
                qv::Format("{0}: {1:N0} <color=#{2}>({3:N0}</color>",
                           {label, ownPower, c.up ? "00FF00FF" : "FF6F6FFF", std::fabs(ownPower - other)}));
      EXPECT_EQ(Shown(o, arrow + "/Arrow_Up"), c.up);
      EXPECT_EQ(Shown(o, arrow + "/Arrow_Down"), !c.up);
      EXPECT_EQ(ColourOf(o, arrow + "/Bracket"),
                c.up ? qv::Color::FromBytes(0, 255, 0, 255) : qv::Color::FromBytes(255, 111, 111, 255));
    } else {
      EXPECT_EQ(TextOf(o, "Contents/Basic_Ability/BasicAbility"),
                qv::Format("{0}: {1:N0}", {label, ownPower}));
    }
    // The tint marks a piece the player's class cannot wear.
    EXPECT_EQ(ColourOf(o, "ItemIcon/Icon"),
              c.tinted ? qv::Color::FromBytes(144, 69, 69, 255) : qv::Color::White());
  }
}

TEST_F(ItemDetail, OptionsUnlockEveryFiveLevelsAndSetLinesFollowTheGrade) {
  struct Case {
    int level;
    std::vector<bool> grey;
  };
  const qv::Color grey = qv::Color::FromBytes(156, 156, 156, 255);
  // Option n unlocks at level 5n. Level 9 has passed 5 but not 10, so two lines stay grey; 10
  // frees the second and 15 the third, and 20 changes nothing more.
  for (const Case& c : {Case{9, {false, true, true}}, Case{10, {false, false, true}},
                        Case{15, {false, false, false}}, Case{20, {false, false, false}}}) {
    SCOPED_TRACE(c.level);
    MyItemInfoPtr sword = With("s", kSword, c.level, 3);
    // Three filled entries, so each line's colour depends on the level alone.
    sword->Options = {MyItemOption{5, 2.5f}, MyItemOption{8, 1}, MyItemOption{16, 4}};
    Wnd_ItemDetail* w = Open(sword);
    ASSERT_NE(w, nullptr);
    for (int i = 0; i < 3; ++i) {
      const std::string path = "Contents/OptionList/Option" + std::to_string(i + 1);
      EXPECT_EQ(ColourOf(w->object(), path) == grey, c.grey[static_cast<std::size_t>(i)]) << path;
    }
    // The line is two formatted texts joined: the prefix with 5, then the option's own description
    // with its value 2.5.
    EXPECT_EQ(TextOf(w->object(), "Contents/OptionList/Option1"),
              qv::Format(Texts::Get(80528), {5}) +
                  qv::Format(Texts::Of(TableInfo::ItemOption()->Item(5)->desc), {2.5f}));
    // The next level opens a popup under the same name, so this one has to be gone first.
    qv::Object::Destroy(w->object());
    Step();
  }

  // An empty entry empties its line; an option the table lacks leaves its line empty; none filled hides the
  // list.
  MyItemInfoPtr odd = With("o", kSword, 5, 1);
  odd->Options = {std::nullopt, MyItemOption{999, 1}, std::nullopt};
  Wnd_ItemDetail* w = Open(odd);
  EXPECT_EQ(TextOf(w->object(), "Contents/OptionList/Option1"), "");
  EXPECT_EQ(TextOf(w->object(), "Contents/OptionList/Option2"), "");
  // The entry with the unknown id 999 still counts as filled, so the list stays although none of
  // its lines has text.
  EXPECT_TRUE(Shown(w->object(), "Contents/OptionList"));
  // The same record is emptied and handed over again, so the fill must hide what it showed a
  // moment ago.
  odd->Options = {};
  w->AZ_SetItemInfo(odd);
  EXPECT_FALSE(Shown(w->object(), "Contents/OptionList"));

  // The set block: from grade 3, the grade's entry of each option's values.
  const SetItemInfo* set = TableInfo::SetItem()->Item(1);
  ASSERT_NE(set, nullptr);
  for (const int grade : {2, 3, 6}) {
    SCOPED_TRACE(grade);
    w->AZ_SetItemInfo(With("c", kBulwarkCoat, 1, grade));
    EXPECT_EQ(Shown(w->object(), "Contents/OptionAttribute"), grade > 2);
    // Below grade 3 the block is hidden, and grade 2 would index the values at -1.
    if (grade <= 2) continue;
    EXPECT_EQ(TextOf(w->object(), "Contents/OptionAttribute/Set_Name"), Texts::Get(80525));
    const auto& first = set->options[0];
    EXPECT_EQ(TextOf(w->object(), "Contents/OptionAttribute/Set_Option1"),
              qv::Format(Texts::Of(TableInfo::ItemOption()->Item(first.optionId)->desc),
                         {first.value[static_cast<std::size_t>(grade - 3)]}));
    // The slots shown are those the set has pieces for: a chest piece, but no ring.
    EXPECT_TRUE(Shown(w->object(), "Contents/OptionAttribute/EquipSlot_Chest"));
    EXPECT_FALSE(Shown(w->object(), "Contents/OptionAttribute/EquipSlot_Ring"));
  }
}

TEST_F(ItemDetail, WornSetPiecesColourTheirLinesOnTheEquipmentSide) {
  struct Case {
    int matching;  // other pieces of the set and grade worn
    int green;
  };
  const qv::Color green = qv::Color::FromBytes(94, 200, 104, 255);
  const int others[] = {201030300, 201040300, 201050300};  // gloves, greaves, trousers of set 1
  // The coat counts too, so one other piece makes a pair and colours the first line, and three
  // others colour all three.
  for (const Case c : {Case{0, 0}, Case{1, 1}, Case{3, 3}}) {
    SCOPED_TRACE(c.matching);
    Fresh();
    MyItemInfoPtr coat = With("coat", kBulwarkCoat, 1, 4);
    // The shown coat is the very record that is worn, as it is when the popup is opened from the
    // equipment.
    PlayerInfo::Equipments[Global::Index(EquipPos::Chest)] = coat;
    for (int i = 0; i < c.matching; ++i) {
      const ItemInfo* row = TableInfo::Item()->Item(others[i]);
      PlayerInfo::Equipments[static_cast<std::size_t>(row->equipPos)] =
          With("p" + std::to_string(i), others[i], 1, 4);
    }
    // A piece of the set at another grade does not count.
    PlayerInfo::Equipments[Global::Index(EquipPos::Belt)] = With("belt", 201010300, 1, 3);
    Wnd_ItemDetail* w = Open(coat, 2);
    ASSERT_NE(w, nullptr);
    for (int k = 1; k <= 3; ++k)
      EXPECT_EQ(ColourOf(w->object(), "Contents/OptionAttribute/Set_Option" + std::to_string(k)) == green,
                k <= c.green)
          << k;
    // The coat's own slot is marked only once another piece matches; being worn is not enough.
    EXPECT_EQ(Shown(w->object(), "Contents/OptionAttribute/EquipSlot_Chest/Set"), c.matching > 0);
    // The gloves are the first entry of others, so they are worn whenever at least one piece
    // matches.
    EXPECT_EQ(Shown(w->object(), "Contents/OptionAttribute/EquipSlot_Gloves/Set"), c.matching > 0);
  }
}

TEST_F(ItemDetail, GrowthLevelGradeAndCountsAsTheItemKindHasThem) {
  // Grade 1 weapon: row 1 asks 100 experience.
  MyItemInfoPtr sword = With("s", kSword, 20, 5);
  // Experience is read against the table row of the item's grade, looked up below for grade 5.
  sword->Exp = 50;
  Wnd_ItemDetail* w = Open(sword);
  ASSERT_NE(w, nullptr);
  qv::Object* o = w->object();
  EXPECT_EQ(TextOf(o, "ItemIcon/ItemLevel"), "Lv.20");
  EXPECT_EQ(ColourOf(o, "ItemIcon/ItemLevel"), Global::Level20ItemColor);
  EXPECT_EQ(TextOf(o, "ItemIcon/Grade"), Global::GetGradeName(5));
  const ItemGradeInfo* row = TableInfo::ItemGrade()->Item(5);
  ASSERT_NE(row, nullptr);
  // The share is capped at 1 and rounded to a whole percent. By default nearbyint takes halves to
  // the even neighbour, so 12.5 would become 12 and not 13.
  EXPECT_EQ(
      TextOf(o, "Contents/Growth/Value"),
      std::to_string(static_cast<int>(std::nearbyint(std::min(1.0f, 50.0f / row->levelupExp) * 100))) + "%");
  EXPECT_FALSE(Shown(o, "Contents/Description"));

  // A grade without a row shows an empty bar.
  sword->Grade = 25;
  // There is no row to divide by here, so the bar must be emptied and not keep the value from
  // grade 5.
  w->AZ_SetItemInfo(sword);
  EXPECT_EQ(TextOf(o, "Contents/Growth/Value"), "0%");

  // A stack of potions: its count, its description, no value block.
  MyItemInfoPtr potions = With("p", kPotion);
  potions->Count = 1234;
  // The same popup now takes another kind of item, so everything shown for the sword has to be
  // hidden again.
  w->AZ_SetItemInfo(potions);
  EXPECT_TRUE(Shown(o, "ItemIcon/ItemEA"));
  EXPECT_EQ(TextOf(o, "ItemIcon/ItemEA"), "1,234");
  EXPECT_FALSE(Shown(o, "ItemIcon/ItemLevel"));
  EXPECT_FALSE(Shown(o, "ItemIcon/Grade"));
  EXPECT_FALSE(Shown(o, "Contents/Basic_Ability"));
  EXPECT_TRUE(Shown(o, "Contents/Description"));
  EXPECT_EQ(TextOf(o, "Contents/Description"), Texts::Of(TableInfo::Item()->Item(kPotion)->desc));

  // An accessory: innate option, no list, no bar, the accessory markers.
  MyItemInfoPtr ring = With("r", kRing, 1, 3);
  // One entry is filled on purpose: an accessory hides the list because of its kind, not because
  // it has nothing to list.
  ring->Options = {MyItemOption{5, 1}, std::nullopt, std::nullopt};
  w->AZ_SetItemInfo(ring);
  EXPECT_TRUE(Shown(o, "ItemIcon/Innate_Options"));
  EXPECT_FALSE(Shown(o, "Contents/OptionList"));
  EXPECT_FALSE(Shown(o, "Contents/Growth"));
  // A result of 0 from rfind with start 0 means that the text begins with the label.
  EXPECT_EQ(TextOf(o, "Contents/Basic_Ability/BasicAbility").rfind(Texts::Get(80428), 0), 0u);

  // A locked piece shows the lock mark.
  sword->Grade = 1;
  sword->Locked = true;
  w->AZ_SetItemInfo(sword);
  EXPECT_TRUE(Shown(o, "ItemIcon/Lock"));
}

TEST_F(ItemDetail, ShowsTheButtonsTheItemAndPlaceAllow) {
  using Buttons = std::vector<std::string>;
  struct Case {
    const char* name;
    MyItemInfoPtr item;
    int position;
    // True while another character's window is open, where the popup is for looking only.
    bool inspecting;
    Buttons shown;
  };
  auto with = [](int id, int level, int grade, bool locked = false) {
    MyItemInfoPtr i = With("k", id, level, grade);
    i->Locked = locked;
    return i;
  };
  // Fusion and promotion take the place of upgrading at level 20 and are gone at grade 6. A lock
  // removes whatever would use up or change the item: in the inventory Equip and Lock remain, and
  // on a worn piece Lock alone. While inspecting, even Lock is hidden.
  const std::vector<Case> cases = {
      {"a weapon to grow",
       with(kSword, 5, 3),
       1,
       false,
       {"Btn_Equip", "Btn_Sale", "Btn_Split", "Btn_Upgrade", "Btn_OptionChange", "Btn_Intension",
        "Btn_Lock"}},
      {"a level-20 grade-5 weapon",
       with(kSword, 20, 5),
       1,
       false,
       {"Btn_Equip", "Btn_Sale", "Btn_Split", "Btn_Fusion", "Btn_Promotion", "Btn_OptionChange",
        "Btn_Intension", "Btn_Lock"}},
      {"a level-20 grade-6 weapon",
       with(kSword, 20, 6),
       1,
       false,
       {"Btn_Equip", "Btn_Sale", "Btn_Split", "Btn_OptionChange", "Btn_Intension", "Btn_Lock"}},
      {"a locked weapon", with(kSword, 5, 3, true), 1, false, {"Btn_Equip", "Btn_Lock"}},
      {"a worn weapon",
       with(kSword, 5, 2),
       2,
       false,
       {"Btn_Clear", "Btn_Upgrade", "Btn_Intension", "Btn_Lock"}},
      {"a worn weapon, locked", with(kSword, 5, 2, true), 2, false, {"Btn_Lock"}},
      {"while inspecting", with(kSword, 5, 3), 2, true, {}},
      {"a potion", with(kPotion, 1, 1), 1, false, {"Btn_Equip", "Btn_Sale", "Btn_Lock"}},
      // Used, not worn: no position.
      {"a return scroll", with(kScroll, 1, 1), 1, false, {"Btn_Sale", "Btn_Use", "Btn_Lock"}},
      {"a recipe", with(kRecipe, 1, 2), 1, false, {"Btn_Sale", "Btn_Combine", "Btn_Lock"}},
      {"a pet", with(kPet, 1, 4), 1, false, {"Btn_Equip", "Btn_OptionChange", "Btn_Lock"}},
  };
  // The buttons are collected in this order and compared as a list, so each case must name its
  // buttons in the same order.
  const char* all[] = {"Bottom/Btn_Clear",         "Bottom/Btn_Equip",      "Bottom/Btn_Sale",
                       "Bottom/Btn_Use",           "SubMenu/Btn_Combine",   "SubMenu/Btn_Split",
                       "SubMenu/Btn_Upgrade",      "SubMenu/Btn_Fusion",    "SubMenu/Btn_Promotion",
                       "SubMenu/Btn_OptionChange", "SubMenu/Btn_Intension", "Btn_Lock"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    // A bare object under this name is enough to count as inspecting, and it has to stand before
    // the popup is filled.
    if (c.inspecting) qv::Object::Create("Wnd_OtherCharacter", canvas_);
    Wnd_ItemDetail* w = Open(c.item, c.position);
    ASSERT_NE(w, nullptr);
    Buttons shown;
    for (const char* path : all) {
      const std::string full = std::string("BtnGroup/") + path;
      // Keeps the part after the last slash: BtnGroup/SubMenu/Btn_Split becomes Btn_Split.
      if (Shown(w->object(), full)) shown.push_back(full.substr(full.rfind('/') + 1));
    }
    EXPECT_EQ(shown, c.shown);
  }
}

TEST_F(ItemDetail, EquipSendsTheMoveForPiecesOfThePlayersClassOrAnyClass) {
  struct Case {
    const char* name;
    int id;
    bool costumeWindow;
    Json move;  // null: none sent, the popup stays
  };
  // The move names the item by key, the list it leaves and the position it goes to. The pistols
  // belong to another class, so their press must send nothing.
  const std::vector<Case> cases = {
      {"own class", kSword, false, {{"keyId", "k"}, {"from", "inventory"}, {"to", "weapon"}}},
      {"any class", kHelm, false, {{"keyId", "k"}, {"from", "inventory"}, {"to", "helmet"}}},
      {"from the costume window", kBike, true, {{"keyId", "k"}, {"from", "costumeInven"}, {"to", "vehicle"}}},
      {"shoulders", 201070010, false, {{"keyId", "k"}, {"from", "inventory"}, {"to", "shoulder"}}},
      {"another class", kPistols, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    // Created before the popup, so it is already standing when Equip is pressed.
    if (c.costumeWindow) qv::Object::Create("Wnd_Costume", canvas_);
    // A worn item's popup stands beside it, to show that a successful equip closes both.
    Wnd_ItemDetail* other = Open(With("worn", kSword), 2);
    Wnd_ItemDetail* w = Open(With("k", c.id));
    ASSERT_TRUE(w && other);
    // Stands for the blocker of a tutorial step. The press must remove it even when the class
    // forbids the move, so this is checked before the cases part.
    qv::Object::Create("UIBlocker", canvas_);
    ASSERT_TRUE(testsupport::Press(w->object(), "BtnGroup/Bottom/Btn_Equip"));
    Step();
    EXPECT_FALSE(Open("UIBlocker"));
    if (c.move.is_null()) {
      EXPECT_TRUE(Moves().empty());
      EXPECT_TRUE(Open(Wnd_ItemDetail::kInventoryName));
      continue;
    }
    // Compared as a whole list, so a second move would fail as well.
    EXPECT_EQ(Moves(), std::vector<Json>{c.move});
    EXPECT_FALSE(Open(Wnd_ItemDetail::kInventoryName));
    EXPECT_FALSE(Open(Wnd_ItemDetail::kEquipmentName));
  }
}

TEST_F(ItemDetail, OnePressIsOneRequest) {
  Wnd_ItemDetail* w = Open(With("k", kSword));
  ASSERT_NE(w, nullptr);
  // No step runs between the two calls, so the popup still exists for the second one and must
  // refuse it by itself.
  w->AZ_OnClick_Equipment();
  w->AZ_OnClick_Equipment();
  EXPECT_EQ(Moves().size(), 1u);
}

TEST_F(ItemDetail, UnequipNeedsRoomInTheMainInventoryAndReturnsEachKindToItsList) {
  struct Case {
    int id;
    const char* from;
    const char* to;
  };
  // Each kind returns to a list of its own: a weapon to inventory, a pet to pets, a vehicle to
  // costumeInven.
  for (const Case& c : {Case{kSword, "weapon", "inventory"}, Case{kPet, "pet", "pets"},
                        Case{kBike, "vehicle", "costumeInven"}}) {
    SCOPED_TRACE(c.to);
    // The pet and the vehicle are tried with a full inventory too, since room in the main
    // inventory is required even of pieces that do not go there.
    for (const bool full : {false, true}) {
      Fresh();
      // Two slots: one potion leaves room for a piece and two leave none.
      PlayerInfo::MaxInventory = 2;
      PlayerInfo::Inventory = {With("a", kPotion)};
      if (full) PlayerInfo::Inventory.push_back(With("b", kPotion));
      Wnd_ItemDetail* w = Open(With("k", c.id), 2);
      ASSERT_NE(w, nullptr);
      w->AZ_OnClick_ClearEquip();
      Step();
      if (full) {
        EXPECT_TRUE(Moves().empty());
        EXPECT_TRUE(Open(Wnd_ItemDetail::kEquipmentName));
        // A refusal sends nothing, leaves the popup open and says why in a message on the canvas.
        qv::Object* message = canvas_->FindChild("Popup_Message");
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(TextOf(message, "Text"), Wnd_ItemDetail::kNoSpace);
      } else {
        EXPECT_EQ(Moves(), (std::vector<Json>{{{"keyId", "k"}, {"from", c.from}, {"to", c.to}}}));
        EXPECT_FALSE(Open(Wnd_ItemDetail::kEquipmentName));
      }
    }
  }
}

TEST_F(ItemDetail, UseKeepsAStackOpenClosesOnTheLastAndSendsAPortalToTheMap) {
  struct Case {
    int id, count;
    bool used, open, map;
  };
  // One potion of five leaves the popup open, while the last one closes it. A portal scroll sends
  // no use request here: it closes the popup and opens the map, whatever its count.
  for (const Case c : {Case{kPotion, 5, true, true, false}, Case{kPotion, 1, true, false, false},
                       Case{kScroll, 3, false, false, true}}) {
    SCOPED_TRACE(c.count);
    Fresh();
    MyItemInfoPtr item = With("k", c.id);
    item->Count = c.count;
    Wnd_ItemDetail* w = Open(item);
    ASSERT_NE(w, nullptr);
    w->AZ_OnClick_Use();
    Step();
    EXPECT_EQ(net->Sent("itemuse").size(), c.used ? 1u : 0u);
    EXPECT_EQ(Open(Wnd_ItemDetail::kInventoryName), c.open);
    EXPECT_EQ(Open("Wnd_Map"), c.map);
    // Use stays repeatable while the stack lasts.
    if (c.open) {
      // No answer came for the first use, yet the second is sent: unlike equipping, using does not
      // block itself after one press.
      w->AZ_OnClick_Use();
      EXPECT_EQ(net->Sent("itemuse").size(), 2u);
    }
  }
}

TEST_F(ItemDetail, EachImprovementOpenerLeavesOnlyItsWindowOpen) {
  struct Case {
    // The handlers share one signature, so a member pointer lets a single loop drive all six.
    void (Wnd_ItemDetail::*press)();
    const char* window;
  };
  const std::vector<Case> cases = {
      {&Wnd_ItemDetail::AZ_OnClick_Upgrade, "Wnd_Upgrade"},
      {&Wnd_ItemDetail::AZ_OnClick_Intension, "Wnd_Intension"},
      {&Wnd_ItemDetail::AZ_OnClick_Fusion, "Wnd_Fusion"},
      {&Wnd_ItemDetail::AZ_OnClick_Promotion, "Wnd_Promotion"},
      {&Wnd_ItemDetail::AZ_OnClick_OptionChange, "Wnd_OptionChange"},
      {&Wnd_ItemDetail::AZ_OnClick_Split, "Wnd_Split"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window);
    Fresh();
    // Every other improvement window is open before.
    for (const char* name : Wnd_ItemDetail::kImprovementWindows)
      if (std::string(name) != c.window) qv::screen::OpenObject(qv::screen::Source::Wnd(name), canvas_, name);
    MyItemInfoPtr item = With("k", kSword, 20, 3);
    // The equipment side's popup is open as well, because an opener has to close both.
    Open(With("worn", kSword), 2);
    Wnd_ItemDetail* w = Open(item);
    ASSERT_NE(w, nullptr);
    (w->*c.press)();
    Step();
    // Checks every name in the list: the wanted window must be open and those opened before must
    // be gone.
    for (const char* name : Wnd_ItemDetail::kImprovementWindows)
      EXPECT_EQ(Open(name), std::string(name) == c.window) << name;
    EXPECT_FALSE(Open(Wnd_ItemDetail::kInventoryName));
    EXPECT_FALSE(Open(Wnd_ItemDetail::kEquipmentName));
    qv::Object* opened = canvas_->FindChild(c.window);
    ASSERT_NE(opened, nullptr);
    // Fusion keeps the item as the first of its ingredients, so it is checked apart from the
    // others.
    if (auto* fusion = opened->GetComponent<Wnd_Fusion>()) {
      EXPECT_EQ(fusion->m_FusionItem1, item);
    } else {
      // The other windows differ in type but share the base ItemGrowthWindow, so it is searched
      // for among the components. The comparison is of pointers: the window must hold the same
      // record, not an equal one.
      bool handed = false;
      for (qv::Component* comp : opened->components())
        if (auto* g = dynamic_cast<ItemGrowthWindow*>(comp)) handed = g->m_MyItemInfo == item;
      EXPECT_TRUE(handed);
    }
  }
}

TEST_F(ItemDetail, LockNeedsTheQuestAndTogglesTheLock) {
  struct Case {
    std::vector<int> quests;
    bool sent;
  };
  // Read so that the last line can check that the quest which opens locking has a name in the
  // tables.
  const std::string name = Texts::Of(TableInfo::Quest()->Item(Wnd_ItemDetail::kLockQuest)->name);
  // The lock quest itself need not be in the list: 90001000 alone is enough, while 1001 with 2001
  // is not.
  for (const Case& c :
       {Case{{1001, 2001}, false}, Case{{1001, Wnd_ItemDetail::kLockQuest}, true}, Case{{90001000}, true}}) {
    SCOPED_TRACE(c.quests.back());
    Fresh();
    for (int id : c.quests) PlayerInfo::QuestList.push_back({id, 1, 0});
    MyItemInfoPtr item = With("k", kSword);
    // The item is locked already, which shows that the request goes out for a locked piece too.
    item->Locked = true;
    Wnd_ItemDetail* w = Open(item);
    ASSERT_NE(w, nullptr);
    w->AZ_OnClick_Lock();
    Step();
    const auto locks = net->Sent("itemlock");
    // Must be fatal, because the first entry is read right after it.
    ASSERT_EQ(locks.size(), c.sent ? 1u : 0u);
    if (c.sent) {
      EXPECT_EQ(locks[0]["data"]["keyId"], "k");
    }
    // The popup stays whether the request was sent or refused.
    EXPECT_TRUE(Open(Wnd_ItemDetail::kInventoryName));
  }
  EXPECT_FALSE(name.empty());
}

TEST_F(ItemDetail, TheInnateOptionTipShowsAndHides) {
  Wnd_ItemDetail* w = Open(With("r", kRing, 1, 3));
  ASSERT_NE(w, nullptr);
  // Option 8 is the ring's innate option, so the tip is compared with this table row.
  const Table_ItemOptionInfo* option = TableInfo::ItemOption()->Item(8);
  ASSERT_NE(option, nullptr);
  w->AZ_OnClick_Innate_Option();
  EXPECT_TRUE(Shown(w->object(), "Innate_Options_Tip"));
  EXPECT_EQ(TextOf(w->object(), "Innate_Options_Tip/Name"), Texts::Of(option->name));
  EXPECT_EQ(TextOf(w->object(), "Innate_Options_Tip/Description"),
            qv::Format(Texts::Of(option->desc), {1.0f}));
  // The same handler shows and hides the tip, depending on whether it is open.
  w->AZ_OnClick_Innate_Option();
  EXPECT_FALSE(Shown(w->object(), "Innate_Options_Tip"));
}

TEST_F(ItemDetail, RefreshesFromItsRecordAndGoesWithItsItem) {
  MyItemInfoPtr item = With("k", kSword);
  Wnd_ItemDetail* w = Open(item);
  ASSERT_NE(w, nullptr);
  // The record is changed behind the popup's back. The refresh message brings no item, so the
  // popup has to read again the record it holds, and with the lock the sale button goes.
  item->Locked = true;
  w->object()->SendMessage("AZ_ResetItemInfo");
  EXPECT_TRUE(Shown(w->object(), "ItemIcon/Lock"));
  EXPECT_FALSE(Shown(w->object(), "BtnGroup/Bottom/Btn_Sale"));
  // The removal message names a key. One that is not this popup's item must leave it open, even
  // after a step.
  w->object()->SendMessage("AZ_OnRemoveItem", std::string("other"));
  Step();
  EXPECT_TRUE(Open(Wnd_ItemDetail::kInventoryName));
  w->object()->SendMessage("AZ_OnRemoveItem", std::string("k"));
  Step();
  EXPECT_FALSE(Open(Wnd_ItemDetail::kInventoryName));
}

TEST_F(ItemDetail, TheTwoPopupsStandSideBySideAndTheSlotOpensThem) {
  PlayerInfo::Inventory = {With("k", kSword)};
  // A real slot from its prefab, so the route from tapping a slot to the filled popup is covered
  // and not just the popup.
  qv::Object* slot = qv::Assets::Instantiate(Global::LoadPrefab("ui", "Prefab/Btn_InvenItem"), canvas_, "00");
  ASSERT_NE(slot, nullptr);
  auto* widget = slot->GetComponent<UI_ItemInven>();
  widget->AZ_SetInvenItemInfo(PlayerInfo::Inventory[0], UI_ItemInven::Inventory, 0);
  widget->AZ_OnClick_Item();
  Step();
  qv::Object* detail = canvas_->FindChild(Wnd_ItemDetail::kInventoryName);
  ASSERT_NE(detail, nullptr);
  auto* w = detail->GetComponent<Wnd_ItemDetail>();
  // Both must point to one record, because the popup's refresh relies on seeing changes made to
  // the inventory's item.
  EXPECT_EQ(w->m_MyItemInfo, PlayerInfo::Inventory[0]) << "the very record";
  EXPECT_EQ(w->m_ItemPosition, 1);
  EXPECT_FLOAT_EQ(qv::RectTransform::Of(detail)->anchoredPosition().x, 572);
  // The worn item's popup opens while the first is still standing, and the two positions mirror
  // each other: 572 and -572.
  Wnd_ItemDetail* worn = Open(With("w", kSword), 2);
  EXPECT_FLOAT_EQ(qv::RectTransform::Of(worn->object())->anchoredPosition().x, -572);
}

TEST_F(ItemDetail, TheTutorialFocusShowsItsButtonAndHolesTheBlockerOverIt) {
  struct Case {
    std::string method, button;
  };
  // The first method knows its button, while the second is told the button's path in the message.
  for (const Case& c : {Case{"AZ_FocusForEquipBtn", "BtnGroup/Bottom/Btn_Equip"},
                        Case{"AZ_FocusForItemDetailBtn", "BtnGroup/SubMenu/Btn_Upgrade"}}) {
    SCOPED_TRACE(c.method);
    Fresh();
    // Worn, at the top level: neither button is shown by the fill.
    Wnd_ItemDetail* w = Open(With("k", kSword, 20, 6), 2);
    ASSERT_NE(w, nullptr);
    // Without this, finding the button shown afterwards would not prove that the focus showed it.
    ASSERT_FALSE(Shown(w->object(), c.button));
    if (c.method == "AZ_FocusForEquipBtn") {
      w->object()->SendMessage(c.method);
    } else {
      w->object()->SendMessage(c.method, c.button);
    }
    // The checks wait two steps after the message, so the button and the blocker have to be in
    // place by then.
    Step(2);
    EXPECT_TRUE(Shown(w->object(), c.button));
    EXPECT_NE(canvas_->FindChild("UIBlocker"), nullptr);
  }
}

}  // namespace
