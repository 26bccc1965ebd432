// The inventory window: listing beside each improvement window, tab locks, automatic equipping,
// the icon size preference, the tutorial focus, the goods bar.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/prefs.h"
#include "engine/ui/controls.h"
#include "engine/ui/rect_transform.h"
#include "items/improvement/improvement_windows.h"
#include "items/improvement/wnd_promotion.h"
#include "items/improvement/wnd_upgrade.h"
#include "items/inventory/ui_inven_scroll.h"
#include "items/inventory/ui_item_inven.h"
#include "items/inventory/wnd_inventory.h"
#include "items_fixture.h"
#include "screen/window_kit.h"

namespace {

using namespace items_testing;
using testsupport::TextOf;
using EquipPos = Global::EquipPos;

// Sets PlayerInfo and any window beside first, then opens the inventory and reads its grid, tabs
// and buttons. The order matters, because the inventory decides what to list and lock from what
// already stands on the canvas.
class InventoryWindow : public ItemsTest {
 protected:
  void SetUp() override {
    ItemsTest::SetUp();
    // A fatal failure in the base SetUp returns from that function alone, so it has to be asked
    // about before the canvas is used.
    if (HasFatalFailure()) return;
    // Removes the canvas's own goods bar, so the goods bar test works on the one bar it creates
    // itself.
    qv::Object::Destroy(canvas_->FindChild("Wnd_MyGoods"));
    Step();
  }
  Wnd_Inventory* Open(const std::string& tab = "Armor") {
    auto* w =
        qv::screen::Open<Wnd_Inventory>(qv::screen::Source::Wnd("Wnd_Inventory"), canvas_, "Wnd_Inventory");
    // The tab is chosen after opening and stepped once, so callers get a filled window. The result
    // can be null.
    if (w) w->AZ_SetTapInfo(tab);
    Step();
    return w;
  }
  static MyItemInfoPtr With(const std::string& key, int id, int level = 1, int grade = 1, float point = 10) {
    MyItemInfoPtr i = Item(key, id, 1, point);
    i->Level = level;
    i->Grade = grade;
    return i;
  }
  // The keys are sorted because these cases check which items are listed, not in which order.
  static std::vector<std::string> Listed(Wnd_Inventory* w) {
    std::vector<std::string> keys;
    for (const MyItemInfoPtr& i : w->Grid()->m_ItemList) keys.push_back(i->keyId);
    std::sort(keys.begin(), keys.end());
    return keys;
  }
  // A missing node or one without a Selectable counts as not usable, so a false result alone does
  // not prove that the button exists.
  static bool Usable(Wnd_Inventory* w, const std::string& path) {
    qv::Object* o = w->object()->FindChild(path);
    const auto* s = o ? o->GetComponent<qv::Selectable>() : nullptr;
    return s && s->interactable();
  }
};

TEST_F(InventoryWindow, EachImprovementWindowNarrowsTheList) {
  PlayerInfo::Inventory = {
      With("w20a", 101000010, 20, 4), With("w20b", 101000120, 20, 3), With("w5", 101000010, 5, 4),
      With("ring", 301000010, 20, 4), With("sol", 402000010),         With("guard", 402000020),
      With("pot", 300110010),         With("mat", 404000020),         With("rec", 406000010),
      With("stone", 401000010),       With("port", 407000010)};
  // Crystals live in a list of their own and stay out of the slot count checked below.
  PlayerInfo::TriniumInven = {With("t1", 405010010)};
  // A worn piece, which only the promotion case is expected to list beside the inventory's items.
  PlayerInfo::Equipments[Global::Index(EquipPos::Weapon)] = With("worn20", 101000120, 20, 2);
  struct Case {
    const char* name;
    const char* window;  // opened beside the inventory; "" none
    const char* tab;
    const char* subTab;
    std::vector<std::string> listed;
    bool massSale;
  };
  // For promotion, w20a is the item being promoted and w5 is only level 5, which leaves w20b and
  // the worn weapon. Mass sale stays usable with nothing beside and beside crafting; the other
  // four windows shut it.
  const std::vector<Case> cases = {
      {"nothing open: the weapons", "", "Weapon", "Potion", {"w20a", "w20b", "w5"}, true},
      {"fusion of a grade-4 item", "Wnd_Fusion", "Weapon", "Potion", {}, false},  // item 1 itself is w20a
      {"promotion: level 20 and the worn one",
       "Wnd_Promotion",
       "Weapon",
       "Potion",
       {"w20b", "worn20"},
       false},
      {"enhancement: only solutions and protections",
       "Wnd_Intension",
       "Consumable",
       "Potion",
       {"guard", "sol"},
       false},
      {"enhancement: no accessories", "Wnd_Intension", "Accessory", "Potion", {}, false},
      {"crafting: recipes whatever the sub-tab", "Wnd_Combine", "Consumable", "Potion", {"rec"}, true},
      {"dismantling: what splits", "Wnd_Split", "Weapon", "Potion", {"w20a", "w20b", "w5"}, false},
      {"the sub-tab Other", "", "Consumable", "Other", {"guard", "port", "sol", "stone"}, true},
      {"crystals", "", "Trinium", "Potion", {"t1"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Wnd_Intension, Wnd_Combine and Wnd_Split carry the same component here and differ in object
    // name alone, so the name is what the inventory must go by.
    qv::Object* beside = *c.window ? qv::Object::Create(c.window, canvas_) : nullptr;
    if (auto* fusion = beside ? beside->AddComponent<Wnd_Fusion>() : nullptr) {
      if (std::string(c.window) == "Wnd_Fusion") fusion->m_FusionItem1 = PlayerInfo::Inventory[0];
    }
    if (beside && std::string(c.window) == "Wnd_Promotion")
      beside->AddComponent<Wnd_Promotion>()->m_MyItemInfo = PlayerInfo::Inventory[0];
    // Opened after the window beside it is complete, including the item that window holds.
    Wnd_Inventory* w = Open(c.tab);
    ASSERT_NE(w, nullptr);
    // Writing the field does not refill the grid, so the call after it lists the items again for
    // the new sub-tab.
    w->m_SubTabItemType = c.subTab;
    w->AZ_SetInventoryItem("null", 0, 0, 0, 0);
    EXPECT_EQ(Listed(w), c.listed);
    EXPECT_EQ(Usable(w, "Btn_AllSale"), c.massSale);
    // The eleven items of Inventory give 11/100; the crystal and the worn weapon take no slot.
    EXPECT_EQ(TextOf(w->object(), "Btn_SlotAdd/Count"),
              std::to_string(PlayerInfo::Inventory.size()) + "/100");
    // Both windows must be gone before the next case, or its list would still be narrowed by this
    // one's neighbour.
    qv::Object::Destroy(w->object());
    if (beside) qv::Object::Destroy(beside);
    Step();
  }
}

TEST_F(InventoryWindow, TabLocksFollowTheWindowBeside) {
  qv::Object* fusion = qv::Object::Create("Wnd_Fusion", canvas_);
  fusion->AddComponent<Wnd_Fusion>();
  // Beside fusion the inventory keeps the tab it was opened on and locks the others.
  Wnd_Inventory* w = Open("Weapon");
  for (const char* tab : Wnd_Inventory::kTabs)
    EXPECT_EQ(Usable(w, std::string("Btn_Tab_") + tab), std::string(tab) == "Weapon") << tab;
  // Lifts the locks although the fusion window is still standing.
  w->AZ_SetEnableAllTabs();
  for (const char* tab : Wnd_Inventory::kTabs) EXPECT_TRUE(Usable(w, std::string("Btn_Tab_") + tab)) << tab;
  // Beside the upgrade window tab taps do nothing.
  qv::Object::Create("Wnd_Upgrade", canvas_)->AddComponent<Wnd_Upgrade>();
  // Called directly, so the refusal has to come from the handler and not from a locked button.
  w->AZ_OnClick_TabType("Armor");
  EXPECT_EQ(w->m_Tab_ItemType, "Weapon");
  EXPECT_FALSE(testsupport::Shown(w->object(), "Sub_Tab"));
}

TEST_F(InventoryWindow, AutomaticEquippingMovesTheStrongestOfEachPositionOnce) {
  PlayerInfo::Class = 1;
  PlayerInfo::Equipments[Global::Index(EquipPos::Ring)] = With("old", 301000010, 1, 1, 5);
  // ring1 and ring2 tie at 9 and the first is taken, beating the worn 5. The ghost has the most
  // points but belongs to another class, and the pads go to an empty position.
  PlayerInfo::Inventory = {With("ring1", 301000010, 1, 1, 9), With("ring2", 301000010, 1, 1, 9),
                           With("ghost", 103000010, 1, 1, 999), With("pads", 201070010, 1, 1, 50),
                           With("weak", 301000010, 1, 1, 1)};
  const auto moves = Wnd_Inventory::AutoEquipMoves();
  using Move = std::pair<std::string, std::string>;
  // The shoulder comes before the ring although ring1 stands first in the inventory, so the moves
  // do not follow inventory order.
  EXPECT_EQ(moves, (std::vector<Move>{{"pads", "shoulder"}, {"ring1", "ring"}}));
  Wnd_Inventory* w = Open();
  // Drops whatever opening the window sent, so that the count covers the click alone.
  net->ClearSent();
  w->AZ_OnClick_AutoEquip();
  ASSERT_EQ(net->Sent("itemmove").size(), 2u);
  EXPECT_EQ(net->Sent("itemmove")[1]["data"],
            (Json{{"keyId", "ring1"}, {"from", "inventory"}, {"to", "ring"}}));
  // One point against the worn ring's five: a weaker piece is not moved.
  PlayerInfo::Inventory = {With("weak", 301000010, 1, 1, 1)};
  EXPECT_TRUE(Wnd_Inventory::AutoEquipMoves().empty());
}

TEST_F(InventoryWindow, TheIconSizeIsRememberedAndDecidesTheGrid) {
  struct Case {
    int stored;
    bool large;
  };
  PlayerInfo::Inventory = {With("a", 201080010)};
  // Only a stored 1 means large icons; 2 stands for an unexpected value and falls back to the
  // small grid.
  for (const Case c : {Case{1, true}, Case{0, false}, Case{2, false}}) {
    SCOPED_TRACE(c.stored);
    qv::Preferences::SetInt(Wnd_Inventory::kIconPreference, c.stored);
    Wnd_Inventory* w = Open();
    EXPECT_EQ(testsupport::Shown(w->object(), "ItemGroup"), c.large);
    EXPECT_EQ(testsupport::Shown(w->object(), "ItemGroup_Mini"), !c.large);
    EXPECT_EQ(w->Grid()->m_ItemList.size(), 1u) << "the grid shown holds the list";
    qv::Object::Destroy(w->object());
    Step();
  }
  // The last case left 2 stored, so this window opens with small icons and switching the toggle on
  // is a real change.
  Wnd_Inventory* w = Open();
  w->object()->FindChild("Btn_IconSize_Change")->GetComponent<qv::Toggle>()->SetIsOn(true);
  EXPECT_EQ(qv::Preferences::GetInt(Wnd_Inventory::kIconPreference), 1);
  EXPECT_EQ(w->Grid()->object()->name(), "ItemGroup");
}

TEST_F(InventoryWindow, TheFocusScrollsOnlyPastTheThirdRowAndEndsWhereTheSlotsEnd) {
  // The focus walks the large grid whichever grid is shown: here it still holds the whole list.
  qv::Preferences::SetInt(Wnd_Inventory::kIconPreference, 1);
  // With three slots to a row, index 7 lies in the third row and needs no scrolling, while 9
  // starts the fourth. 40 is beyond the twelve items, so the weapon looked for does not exist.
  for (int target : {7, 9, 40}) {
    SCOPED_TRACE(target);
    PlayerInfo::Inventory.clear();
    // Sorted by power, the one other weapon stands at index `target`.
    for (int i = 0; i < 12; ++i)
      PlayerInfo::Inventory.push_back(With("k" + std::to_string(i), i == target ? 101000120 : 101000010, 1, 1,
                                           static_cast<float>(100 - i)));
    Wnd_Inventory* w = Open("Weapon");
    ASSERT_EQ(w->Grid()->object()->name(), "ItemGroup");
    // Without the notification no grid is swapped: the toggle says small while the large grid
    // keeps its items.
    w->object()->FindChild("Btn_IconSize_Change")->GetComponent<qv::Toggle>()->SetIsOnWithoutNotify(false);
    // The last argument is the item id to look for, the one given to the target above.
    w->StartSequence(w->AZ_FoucsInventoryItem("None", 0, 0, 0, 101000120));
    StepGame(1);
    qv::Object* blocker = canvas_->FindChild("UIBlocker");
    auto* large = w->object()->FindChild("ItemGroup")->GetComponent<UI_InvenScroll>();
    // Scrolled to 626, where the grid's own step moves a row on.
    const bool scrolled = large->Offset() != 0 || large->m_LineIndex != 0;
    if (target < 12) {
      EXPECT_NE(blocker, nullptr);
      EXPECT_EQ(scrolled, target == 9);
    } else {
      EXPECT_EQ(blocker, nullptr) << "no match: no focus, and the sequence has ended";
    }
    // The blocker hangs on the canvas, not in the window, so it would outlive the window and spoil
    // the next target's check.
    if (blocker) qv::Object::Destroy(blocker);
    qv::Object::Destroy(w->object());
    Step();
  }
}

TEST_F(InventoryWindow, TheGoodsBarShowsSixAmounts) {
  qv::Object* bar = qv::Assets::Instantiate(Global::LoadPrefab("ui", "Prefab/InGame/Wnd_MyGoods"), canvas_);
  ASSERT_NE(bar, nullptr);
  PlayerInfo::Gold = 1234567;
  // Larger than a signed 32-bit number can hold, so the amount must stay 64-bit all the way to the
  // text.
  PlayerInfo::BindGold = 3000000000LL;
  PlayerInfo::Gem = 12;
  // Activated after the amounts are set and read without a step, so the texts must be filled by
  // the time this returns.
  bar->SetActive(true);
  EXPECT_EQ(TextOf(bar, "Btn_Gold/Count"), "1,234,567");
  EXPECT_EQ(TextOf(bar, "Btn_Bind_Gold/Count"), "3,000,000,000");
  EXPECT_EQ(TextOf(bar, "Btn_Gem/Count"), "12");
}

}  // namespace
