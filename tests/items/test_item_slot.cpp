// The item slot: what it draws per position and where a tap goes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/tables/table_info.h"
#include "core/tables/texts.h"
#include "engine/assets/assets.h"
#include "engine/assets/build_paths.h"
#include "engine/assets/bundle.h"
#include "engine/text/format.h"
#include "engine/transcript.h"
#include "engine/ui/graphics.h"
#include "items/improvement/improvement_windows.h"
#include "items/improvement/wnd_split.h"
#include "items/improvement/wnd_upgrade.h"
#include "items/inventory/ui_item_inven.h"
#include "items_fixture.h"

namespace {

using namespace items_testing;
using testsupport::Shown;
using testsupport::TextOf;
using EquipPos = Global::EquipPos;

// A Text on the child decides the colour, and an Image counts only when there is no Text. A
// missing child, or one with neither component, gives Clear, so a wrong path ends in a failed
// comparison and not in a null access.
qv::Color ColourOf(qv::Object* root, const char* path) {
  qv::Object* o = root->FindChild(path);
  if (auto* t = o ? o->GetComponent<qv::Text>() : nullptr) return t->color();
  if (auto* i = o ? o->GetComponent<qv::Image>() : nullptr) return i->color();
  return qv::Color::Clear();
}

// The drawing and tap tests put one slot under canvas_, hand it an item with AZ_SetInvenItemInfo,
// and then read the slot's named children or tap it with AZ_OnClick_Item. Equipment and open
// windows are set up around the slot, because its marks and its reaction to a tap depend on them.
class ItemSlot : public ItemsTest {
 protected:
  // Gives null when the prefab cannot be instantiated or its root carries no UI_ItemInven.
  UI_ItemInven* Slot(const char* name = "00") {
    qv::Object* slot =
        qv::Assets::Instantiate(Global::LoadPrefab("ui", "Prefab/Btn_InvenItem"), canvas_, name);
    return slot ? slot->GetComponent<UI_ItemInven>() : nullptr;
  }
  // Makes a single piece with a count of 1. The default of 10 points serves the tests in which
  // strength plays no part.
  static MyItemInfoPtr With(const std::string& key, int id, int level, int grade, float point = 10) {
    MyItemInfoPtr i = Item(key, id, 1, point);
    i->Level = level;
    i->Grade = grade;
    return i;
  }
};

TEST_F(ItemSlot, DrawsEachMarkWhereItsTemplateHasIt) {
  // An expected text is compared only when its mark has to be visible. For count and value an
  // empty string means that the mark must be hidden, whereas the grade mark has its own flag, so
  // its text is compared whenever that flag is set.
  struct Case {
    const char* name;
    MyItemInfoPtr item;
    int position;
    MyItemInfoPtr worn;  // in the item's slot
    bool level;
    qv::Color levelColour;
    bool grade;
    std::string gradeText, count, value;
    bool grey;
  };
  const qv::Color white = qv::Color::White();
  // The crystal's own Grade is 1, yet its case expects the name of grade 3, so the mark has to
  // come from the displayed grade and not from the field. The count of 1234 is large enough to
  // show the thousands separator, "1,234".
  MyItemInfoPtr crystal = With("t", 405010040, 1, 1);
  crystal->Count = 1234;
  MyItemInfoPtr strong = With("w", 101000010, 3, 2, 120.4f);
  MyItemInfoPtr wornWeapon = With("x", 101000010, 1, 1, 100);
  // The expected gain is worked out from GetPoint on both pieces, so the case checks the
  // subtraction, the green tag and the rounding to a whole number without repeating the point
  // formula.
  const std::string gain =
      qv::Format("<color=#00FF00FF>{0:N0}</color>", strong->GetPoint(0) - wornWeapon->GetPoint(0));
  // Levels 19 and 20 sit on either side of the colour change. Weapon gains are written as whole
  // numbers and accessory gains with one decimal: 5.24 against an empty place reads 5.2. A weaker
  // or equal piece shows no value, nor does a weapon of another class despite its 999 points. At
  // position 4 a gain of 0.05 stays hidden while 5.4 against 5 reads 0.4, so the limit for showing
  // lies between them.
  const std::vector<Case> cases = {
      {"a level-20 weapon", With("w", 101000010, 20, 2), 1, With("x", 101000010, 20, 6, 999), true,
       Global::Level20ItemColor, true, "", "", "", false},
      {"a level-19 weapon", With("w", 101000010, 19, 2), 1, With("x", 101000010, 20, 6, 999), true, white,
       true, "", "", "", false},
      {"a grade-3 crystal", crystal, 1, nullptr, false, white, true, Global::GetGradeName(3), "1,234", "",
       false},
      {"a stronger weapon", strong, 1, wornWeapon, true, white, true, "", "", gain, false},
      {"an accessory against nothing", With("r", 301000010, 1, 1, 5.24f), 1, nullptr, false, white, true, "",
       "", "<color=#00FF00FF>5.2</color>", false},
      {"as strong as the worn one", With("r", 301000010, 1, 1, 5), 1, With("x", 301000010, 1, 1, 5), false,
       white, true, "", "", "", false},
      {"another class's weapon", With("w", 103000010, 1, 1, 999), 1, nullptr, true, white, true, "", "", "",
       true},
      {"the offer: a gain of 0.05", With("r", 301000010, 1, 1, 5.05f), 4, With("x", 301000010, 1, 1, 5),
       false, white, true, "", "", "", false},
      {"the offer: a gain of 0.4", With("r", 301000010, 1, 1, 5.4f), 4, With("x", 301000010, 1, 1, 5), false,
       white, true, "", "", "<color=#00FF00FF>0.4</color>", false},
  };
  // The same slot is refilled for all cases, so a mark or tint that one item leaves behind would
  // fail a later case.
  UI_ItemInven* slot = Slot();
  ASSERT_NE(slot, nullptr);
  qv::Object* o = slot->object();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Emptied for each case, otherwise the piece worn in the previous one would still be compared.
    PlayerInfo::Equipments = {};
    const ItemInfo* row = TableInfo::Item()->Item(c.item->ID);
    ASSERT_NE(row, nullptr);
    // The place comes from the row of the item being drawn, so the worn piece lands where the slot
    // looks for its rival. Without a worn piece the place stays empty and the full strength counts
    // as the gain.
    if (c.worn) PlayerInfo::Equipments[static_cast<std::size_t>(row->equipPos)] = c.worn;
    slot->AZ_SetInvenItemInfo(c.item, c.position, 0);
    EXPECT_EQ(Shown(o, "ItemLevel"), c.level);
    if (c.level) {
      EXPECT_EQ(ColourOf(o, "ItemLevel"), c.levelColour);
      EXPECT_EQ(TextOf(o, "ItemLevel"), "Lv." + std::to_string(c.item->Level));
    }
    EXPECT_EQ(Shown(o, "ItemGrade"), c.grade);
    if (c.grade) {
      EXPECT_EQ(TextOf(o, "ItemGrade"), c.gradeText);
    }
    EXPECT_EQ(Shown(o, "ItemEA"), !c.count.empty());
    if (!c.count.empty()) {
      EXPECT_EQ(TextOf(o, "ItemEA"), c.count);
    }
    EXPECT_EQ(Shown(o, "Value"), !c.value.empty());
    if (!c.value.empty()) {
      EXPECT_EQ(TextOf(o, "Value"), c.value);
    }
    // The comparison itself is matched against the flag, so the case fails both when the tint is
    // missing and when it appears on a usable item.
    EXPECT_EQ(ColourOf(o, "ItemIcon") == qv::Color::FromBytes(144, 69, 69, 255), c.grey);
    // The expectation uses the slot's own DisplayGrade, so this checks that the tier colour agrees
    // with that function. How the grade is derived is held by the crystal's text above.
    EXPECT_EQ(ColourOf(o, "ItemTier"), Global::GetGradeColor(UI_ItemInven::DisplayGrade(*c.item, *row)));
  }
  // A slot reused for an own-class costume is untinted again.
  slot->AZ_SetInvenItemInfo(With("c", 206000010, 1, 1), 1, 0);
  EXPECT_EQ(ColourOf(o, "ItemIcon"), white);
  // The lock and the reinforcement mark are tested together on one piece: step 3 must read "+3"
  // while the lock is visible.
  MyItemInfoPtr locked = With("l", 301000010, 1, 1);
  locked->Locked = true;
  locked->Intension = 3;
  slot->AZ_SetInvenItemInfo(locked, 1, 0);
  EXPECT_TRUE(Shown(o, "Lock"));
  EXPECT_EQ(TextOf(o, "ItemUpgrade"), "+3");
}

// The build's own "ui" bundle, whose item pictures the packer makes from the item table.
TEST_F(ItemSlot, EveryShippedItemHasAnIconForBothSexesAndEveryGrade) {
  auto bundle = qv::AssetBundle::Open(qv::build_paths::BundlesDir() + "/ui");
  ASSERT_TRUE(bundle);
  // Gaps are collected so that one run reports their total and a first name. The total counts
  // lookups: each row is tried with 2 sexes and 6 grades, and a picture shared by several of the
  // 12 combinations is listed once for each.
  std::vector<std::string> missing;
  for (const ItemInfo& row : TableInfo::Item()->ItemInfoes) {
    for (int sex : {1, 2}) {
      for (int grade = 1; grade <= 6; ++grade) {
        const std::string picture = "Assets/Data/ui/Icon/Item/" + row.GetIconName(sex, grade) + ".png";
        if (!bundle->Contains(picture)) missing.push_back(picture);
      }
    }
  }
  EXPECT_TRUE(missing.empty()) << missing.size() << " missing, the first "
                               << (missing.empty() ? "" : missing.front());
}

TEST_F(ItemSlot, SetMarksCountTheWornSetPiecesByGrade) {
  EquipmentSlots worn{};
  worn[0] = With("a", 201010300, 1, 4);  // set 1
  worn[1] = With("b", 201020300, 1, 4);  // set 1
  worn[2] = With("c", 202030300, 1, 4);  // set 2
  worn[3] = With("d", 202040300, 1, 4);  // set 2
  worn[4] = With("e", 203050300, 1, 4);  // set 3, alone
  worn[5] = With("f", 201060300, 1, 2);  // set 1, grade 2
  // Pieces 0 and 1 share both set and grade, which makes a pair and gives mark 1; pieces 2 and 3
  // do the same for mark 2.
  EXPECT_EQ(UI_ItemInven::SetMark(*worn[0], worn), 1);
  EXPECT_EQ(UI_ItemInven::SetMark(*worn[2], worn), 2);
  EXPECT_EQ(UI_ItemInven::SetMark(*worn[4], worn), 0);
  // Set 1 has three pieces here, but this one is the only one of grade 2, so the two of grade 4 do
  // not help it.
  EXPECT_EQ(UI_ItemInven::SetMark(*worn[5], worn), 0);
  EquipmentSlots single{};
  // The same piece that had a mark loses it once its partner is gone: counting itself, it is one
  // piece, and one is not enough.
  single[0] = worn[0];
  EXPECT_EQ(UI_ItemInven::SetMark(*worn[0], single), 0);
}

TEST_F(ItemSlot, TapsFeedTheOpenImprovementWindowInOrder) {
  UI_ItemInven* slot = Slot();
  MyItemInfoPtr item = With("w", 101000010, 1, 1);
  slot->AZ_SetInvenItemInfo(item, 1, 0);
  // The upgrade window takes precedence over the dismantle window.
  auto* split = qv::Object::Create("Wnd_Split", canvas_)->AddComponent<Wnd_Split>();
  auto* upgrade = qv::Object::Create("Wnd_Upgrade", canvas_)->AddComponent<Wnd_Upgrade>();
  // The list is global, so choices left from elsewhere would change the sizes checked below.
  Global::UpgradeItemList.clear();
  // A redraw of the feeds sets the preview level, so a mark in it tells each redraw.
  int redraws = 0;
  // The preview level is set to -1 before the tap, and any other value afterwards means that the
  // window has redrawn its feeds. The count runs on over all taps of this test.
  auto tap = [&] {
    upgrade->m_PreviewLevel = -1;
    slot->AZ_OnClick_Item();
    redraws += upgrade->m_PreviewLevel != -1 ? 1 : 0;
  };
  tap();
  EXPECT_EQ(Global::UpgradeItemList.size(), 1u);
  EXPECT_TRUE(slot->Checked());
  // The dismantle window is open as well, but the tap must reach only one of the two.
  EXPECT_EQ(split->m_MyItemInfo, nullptr);
  tap();
  EXPECT_TRUE(Global::UpgradeItemList.empty()) << "a ticked feed item is taken back";
  EXPECT_FALSE(slot->Checked());
  // The eleventh choice and a full window are refused with their messages.
  for (int i = 0; i < 10; ++i) Global::UpgradeItemList.push_back(Item("f" + std::to_string(i), 401000010));
  // Drops earlier notices, so that exactly the two refusals below are counted.
  qv::Transcript::Clear();
  tap();
  EXPECT_EQ(Global::UpgradeItemList.size(), 10u);
  Global::UpgradeItemList.clear();
  // The list has just been emptied, so this refusal can only come from the window's state and not
  // from the limit of ten.
  upgrade->m_IsOnAction = true;  // busy: no feed fits
  tap();
  EXPECT_TRUE(Global::UpgradeItemList.empty());
  Step();
  const std::vector<std::string> notices = testsupport::Lines("notice");
  ASSERT_EQ(notices.size(), 2u);
  EXPECT_NE(notices[0].find(Texts::Get(UI_ItemInven::kTextTooManyFeeds)), std::string::npos);
  EXPECT_NE(notices[1].find(Texts::Get(UI_ItemInven::kTextNoMoreFeeds)), std::string::npos);
  // One redraw each for adding, taking back, the refusal at ten feeds and the refusal while busy
  // makes 4.
  EXPECT_EQ(redraws, 4) << "every tap but a silent refusal redraws the feed";
  // The window's own target and locked items are refused silently.
  upgrade->m_IsOnAction = false;
  // The slot's own item becomes the upgrade target, so a tap would feed the piece to itself. The
  // count staying at 4 shows that the window was not redrawn.
  upgrade->m_MyItemInfo = item;
  tap();
  EXPECT_EQ(redraws, 4);
  EXPECT_TRUE(Global::UpgradeItemList.empty());
  // The upgrade window has to be gone before the next tap, since it would take the tap ahead of
  // the dismantle window.
  qv::Object::Destroy(upgrade->object());
  Step();
  // The dismantle window keeps its item when it is tapped again.
  slot->AZ_OnClick_Item();
  EXPECT_EQ(split->m_MyItemInfo, item);
  // Unlike a feed, the dismantle choice is no toggle: the second tap leaves both the item and the
  // tick in place.
  slot->AZ_OnClick_Item();
  EXPECT_EQ(split->m_MyItemInfo, item);
  EXPECT_TRUE(slot->Checked());
  qv::Object::Destroy(split->object());
  Step();
  // Fusion: tapping the chosen material again clears it.
  auto* fusion = qv::Object::Create("Wnd_Fusion", canvas_)->AddComponent<Wnd_Fusion>();
  slot->AZ_OnClick_Item();
  EXPECT_EQ(fusion->m_FusionItem2, item);
  slot->AZ_OnClick_Item();
  EXPECT_EQ(fusion->m_FusionItem2, nullptr);
  qv::Object::Destroy(fusion->object());
  Step();
}

TEST_F(ItemSlot, ProtectionItemsFollowTheReinforcementRisk) {
  auto* intension = qv::Object::Create("Wnd_Intension", canvas_)->AddComponent<Wnd_Intension>();
  UI_ItemInven* slot = Slot();
  struct Case {
    const char* name;
    int targetIntension;  // -1: no target
    int protect;
    bool taken;
  };
  // Risks of the shipped reinforcement rows, by step.
  const Table_ItemIntension* steps = TableInfo::ItemIntension();
  ASSERT_NE(steps, nullptr);
  // Each holds the first row found on its side of the limit, and -1 means that the table has none,
  // in which case the cases for that side are left out.
  int safe = -1, crash = -1;
  for (const ItemIntensionInfo& row : steps->ItemIntensionInfoes) {
    // A risk of exactly -50 still belongs to the downgrade side; -51 is the first whole number on
    // the crash side. The row's id is later used as the target's step.
    if (safe < 0 && row.weaponRisk >= -50) safe = row.id;
    if (crash < 0 && row.weaponRisk < -50) crash = row.id;
  }
  std::vector<Case> cases = {{"no target: downgrade protection", -1, 402000020, true},
                             {"no target: crash protection", -1, 402000030, false}};
  if (safe >= 0) cases.push_back({"a risk of -50 or more: downgrade protection", safe, 402000020, true});
  if (crash >= 0) {
    cases.push_back({"a risk below -50: crash protection", crash, 402000030, true});
    cases.push_back({"a risk below -50: downgrade protection", crash, 402000020, false});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The window is shared by all cases, so the previous protection and target are taken out
    // first. A refused item then leaves null behind.
    intension->m_ProtectItemInfo = nullptr;
    intension->m_MyItemInfo = nullptr;
    if (c.targetIntension >= 0) {
      intension->m_MyItemInfo = With("t", 101000010, 1, 1);
      intension->m_MyItemInfo->Intension = c.targetIntension;
    }
    MyItemInfoPtr protect = With("p", c.protect, 1, 1);
    slot->AZ_SetInvenItemInfo(protect, 1, 0);
    slot->AZ_OnClick_Item();
    // Compares pointers, so only the very item that was tapped counts as taken.
    EXPECT_EQ(intension->m_ProtectItemInfo == protect, c.taken);
  }
}

TEST_F(ItemSlot, WithoutAWindowATapOpensTheDetailOfItsPlace) {
  UI_ItemInven* slot = Slot();
  slot->AZ_SetInvenItemInfo(With("t", 405010020, 1, 1), 1, 0);
  slot->AZ_OnClick_Item();
  EXPECT_EQ(canvas_->FindChild("Wnd_ItemDetail_Inventory"), nullptr) << "a crystal opens nothing";
  qv::Object* blocker = qv::Object::Create("UIBlocker", canvas_);
  (void)blocker;
  // With an effect running and the blocker up, the tap must still remove the blocker. The flag is
  // global and is put back right after the check.
  Global::IsEffectShow = true;
  slot->AZ_SetInvenItemInfo(With("w", 101000010, 1, 1), 1, 0);
  slot->AZ_OnClick_Item();
  Step();
  EXPECT_EQ(canvas_->FindChild("UIBlocker"), nullptr) << "the blocker goes whatever happens";
  Global::IsEffectShow = false;
  slot->UncheckItem("Solution");
  slot->CheckItem();
  slot->UncheckItem("Solution");
  EXPECT_TRUE(slot->Checked()) << "only solutions are unticked";
  slot->UncheckItem("");
  EXPECT_FALSE(slot->Checked());
}

}  // namespace
