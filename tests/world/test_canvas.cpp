// The in-game canvas: which HUD groups a show leaves on by map kind, what a hide keeps, the mode
// screens, the support pop-up, the quest-failure follow-up; the item notifier's toasts and quick
// buttons.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/global.h"
#include "core/player_info.h"
#include "core/tables/table_info.h"
#include "engine/anim/animator.h"
#include "engine/ui/controls.h"
#include "screen/ui_notice_group_side.h"
#include "world/canvas_in_game.h"
#include "world/item_manager.h"
#include "zone_fixture.h"

namespace {

// Builds a fresh in-game canvas for a chosen map and checks which of its children a show, a hide
// or a click leaves active. Make() sets the map record before it creates the canvas, and the tests
// then call Canvas_InGame directly, stepping frames only where a result comes late. The item
// notifier's fixture adds an Item_Manager to the same canvas and reads its work from the toasts,
// the notice lines and the quick button.
class CanvasTest : public testsupport::ZoneHarness {
 protected:
  Screen Build() const override {
    // Bare prefabs are enough where only the presence of a screen counts. The inventory window
    // carries a probe, because the quest-failure test reads back the tab it was asked for.
    return ZoneScreen(
        {{"Prefab/VS_Mode.prefab.json", R"({"name": "VS_Mode", "components": [{"type": "RectTransform"}]})"},
         {"Prefab/UI_PVP_Ranking.prefab.json",
          R"({"name": "UI_PVP_Ranking", "components": [{"type": "RectTransform"}]})"},
         {"Prefab/Wnd/Wnd_Inventory.prefab.json",
          R"({"name": "Wnd_Inventory", "components": [{"type": "CallProbe", "answers": ["AZ_SetTapInfo"]}]})"},
         {"Prefab/Wnd/Wnd_Equipment.prefab.json", R"({"name": "Wnd_Equipment"})"}});
  }
  void Make(int mapId) {
    // Map 0 clears the record, which stands for a zone without map data.
    if (mapId) {
      Global::mapInfo = *TableInfo::Map()->Item(mapId, 0);
    } else {
      Global::mapInfo.reset();
    }
    // The old canvas goes first, so that a lookup by name finds the new one.
    if (qv::Object* old = qv::Object::Find("Canvas_InGame")) qv::Object::Destroy(old);
    canvas =
        qv::Assets::Instantiate(Global::LoadPrefab("ui", "Prefab/Canvas_InGame"), nullptr, "Canvas_InGame");
    ASSERT_TRUE(canvas);
    screen = canvas->GetComponent<Canvas_InGame>();
    ASSERT_TRUE(screen);
  }
  bool On(std::string_view path) const {
    // A missing object counts as off. Only the object's own flag is read, so a child can be on
    // under a hidden parent, as Btn_IM_Exit is on the duel maps.
    qv::Object* o = canvas->FindChild(path);
    return o && o->activeSelf();
  }
  qv::Object* canvas = nullptr;
  Canvas_InGame* screen = nullptr;
};

TEST_F(CanvasTest, ShowByMapKind) {
  // Groups whose shown state depends on the map; every other play group is shown everywhere.
  const std::vector<std::string> groups = {"Joypad",    "PlayerInfo",  "Chatting",      "Minimap",
                                           "MainMenu",  "Btn_Support", "QuestAndParty", "Trinium_Accrue",
                                           "ActionBtn", "Buff"};
  struct Case {
    int map;
    std::vector<bool> shown;  // in the order of `groups`
    const char* modeScreen;   // nullptr: none
  };
  // The flags follow `groups`: on 301010 the seventh and eighth, QuestAndParty and Trinium_Accrue,
  // are off, and the duel maps keep only ActionBtn and Buff.
  const std::vector<Case> cases = {
      {101000, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, nullptr},    // General
      {0, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, nullptr},         // no map record: a General map
      {301010, {1, 1, 1, 1, 1, 1, 0, 0, 1, 1}, nullptr},    // Conquest
      {500200, {0, 0, 0, 0, 0, 0, 0, 0, 1, 1}, "VS_Mode"},  // the duel against battle characters
      {500300, {0, 0, 0, 0, 0, 0, 0, 0, 1, 1}, "UI_PVP_Ranking"},
  };
  for (const Case& c : cases) {
    Make(c.map);
    screen->AZ_ShowInGameUI(false);
    screen->AZ_ShowInGameUI(false);  // a second show replaces the mode screen
    for (std::size_t i = 0; i < groups.size(); ++i)
      EXPECT_EQ(On(groups[i]), c.shown[i]) << c.map << " " << groups[i];
    for (const char* mode : {"VS_Mode", "UI_PVP_Ranking"}) {
      // A replaced mode screen can still be among the children, marked destroyed, as no frame has
      // passed since the second show; it must not count.
      std::size_t count = 0;
      for (qv::Object* child : canvas->children())
        count += child->name() == mode && !child->destroyed() ? 1 : 0;
      EXPECT_EQ(count, c.modeScreen && std::string(c.modeScreen) == mode ? 1u : 0u) << c.map << " " << mode;
    }
    EXPECT_FALSE(On("Wnd_Panel"));
    EXPECT_FALSE(On("MenuLink"));
    EXPECT_EQ(On("MainMenu/Menu/Btn_IM_Exit"), c.map == 301010 || c.map == 500200 || c.map == 500300)
        << c.map;
  }
}

TEST_F(CanvasTest, PackageButtonBelowLevelSixteen) {
  // The levels on either side of the limit: 15 still has the button, 16 no longer.
  for (const int level : {15, 16}) {
    Make(101000);
    PlayerInfo::Level = level;
    screen->AZ_ShowInGameUI(false);
    EXPECT_EQ(On("Btn_PackageLevelUp"), level < 16);
  }
}

TEST_F(CanvasTest, HideKeepsTheMenuOnlyWhenAsked) {
  for (const bool menu : {false, true}) {
    Make(101000);
    screen->AZ_ShowInGameUI(false);
    // The flag decides on ActionBtn and Wnd_Panel alone among the groups checked; RotateCamera
    // stays on either way.
    screen->AZ_HideInGameUI(menu);
    EXPECT_EQ(On("ActionBtn"), menu);
    EXPECT_EQ(On("Wnd_Panel"), menu);
    EXPECT_FALSE(On("Joypad"));
    EXPECT_FALSE(On("Joypad_Panel"));
    EXPECT_FALSE(On("PlayerInfo"));
    EXPECT_TRUE(On("RotateCamera"));
  }
}

TEST_F(CanvasTest, HideRemovesTheToastsOnly) {
  Make(101000);
  qv::Object* group = canvas->FindChild("NoticeGroupBeforeMenu");
  // Counted before the toasts are added, so the same number afterwards shows that the group's own
  // children were left alone.
  const std::size_t fixed = group->children().size();
  qv::Object::Create("Popup_Get_Item", group);
  qv::Object::Create("Popup_Get_Item", group);
  screen->AZ_HideInGameUI(false);
  Step();
  EXPECT_EQ(group->children().size(), fixed);
  EXPECT_FALSE(On(UI_NoticeGroupSide::kPath));
}

TEST_F(CanvasTest, AutomaticCombatSwitchesOnOnlyOnConquestMaps) {
  for (const int map : {301010, 101000}) {
    Make(map);
    auto* probe = testsupport::CallProbe::On(canvas->FindChild("Chatting"), {"AZ_OnAutoCombat"});
    screen->AZ_ShowInGameUI(false);
    // 1.4 s and then 0.2 s more bracket the delay: nothing may be sent by 1.4 s, and on the
    // conquest map one call by 1.6 s.
    StepGame(1.4);
    EXPECT_EQ(probe->Count("AZ_OnAutoCombat"), 0u) << map;
    StepGame(0.2);
    EXPECT_EQ(probe->Count("AZ_OnAutoCombat"), map == 301010 ? 1u : 0u) << map;
  }
}

TEST_F(CanvasTest, SupportOpensOnceAndTheQuestFailureOpensItsWindow) {
  Make(101000);
  screen->AZ_OnClickBtnSupport();
  screen->AZ_OnClickBtnSupport();
  std::size_t supports = 0;
  for (qv::Object* child : canvas->children()) supports += child->name() == "Wnd_Popup_Support" ? 1 : 0;
  EXPECT_EQ(supports, 1u);

  // The event is a name kept in Global. It is cleared once handled, so the same failure does not
  // open the windows again.
  Global::QuestFaildEvent = "OpenInventory";
  screen->AZ_QuestFaildEvent();
  qv::Object* inventory = canvas->FindChild("Wnd_Inventory");
  ASSERT_TRUE(inventory);
  // The probe notes the method with its argument, so this checks both the single call and the
  // Armor tab.
  EXPECT_EQ(inventory->GetComponent<testsupport::CallProbe>()->calls,
            std::vector<std::string>{"AZ_SetTapInfo Armor"});
  EXPECT_TRUE(canvas->FindChild("Wnd_Equipment"));
  EXPECT_TRUE(On("Wnd_MyGoods"));
  EXPECT_TRUE(Global::QuestFaildEvent.empty());
}

// ---- Item notifier ----

class ItemNotifierTest : public CanvasTest {
 protected:
  void SetUp() override {
    CanvasTest::SetUp();
    Make(101000);
    items = qv::Object::Create("ItemManager")->AddComponent<Item_Manager>();
  }
  // The first item id of the table with this type and sub-type.
  static int ItemOf(std::string_view type, std::string_view subType) {
    for (const ItemInfo& item : TableInfo::Item()->ItemInfoes) {
      if (item.itemType == type && item.subType == subType) return item.id;
    }
    // No item has the id 0 here; the toast and tank tests assert against it before they use the
    // result.
    return 0;
  }
  std::size_t Toasts() const {
    std::size_t n = 0;
    for (qv::Object* c : canvas->FindChild("NoticeGroupBeforeMenu")->children())
      n += c->name() == "Popup_Get_Item";
    return n;
  }
  Item_Manager* items = nullptr;
};

TEST_F(ItemNotifierTest, ToastsWhileTheGroupHasAtMostFiveChildren) {
  const int potion = ItemOf("Consumable", "Potion");
  ASSERT_NE(potion, 0);
  const std::size_t fixed = canvas->FindChild("NoticeGroupBeforeMenu")->children().size();
  for (int i = 0; i < 6; ++i) items->AZ_OnAddItem("k" + std::to_string(i), potion, 1, 1, true);
  // A toast is still added when the group holds exactly the limit, so it can grow to the limit
  // plus one. With a limit of 5 and 3 fixed children, 5 + 1 - 3 = 3 of the six show. The condition
  // keeps the unsigned subtraction from wrapping.
  const std::size_t room =
      fixed <= Item_Manager::kToastChildLimit ? Item_Manager::kToastChildLimit + 1 - fixed : 0;
  EXPECT_EQ(Toasts(), std::min<std::size_t>(6, room));
  // The zone entry's inventory load shows none.
  Make(101000);
  // The last argument is false, and the new canvas has room, so only the flag can hold the toast
  // back.
  items->AZ_OnAddItem("z", potion, 1, 1, false);
  EXPECT_EQ(Toasts(), 0u);
}

TEST_F(ItemNotifierTest, AnItemTheTableLacksPostsTheNoticeWithoutAToast) {
  items->AZ_OnAddItem("k", 999999999, 1, 1, true);
  Step();
  EXPECT_EQ(Toasts(), 0u);
  const auto notices = testsupport::Lines("notice");
  ASSERT_FALSE(notices.empty());
  // The notice is the id followed by Korean text saying that an item not in the table has come in.
  EXPECT_NE(notices.back().find("999999999 테이블에 없는 아이템이 들어왔습니다."), std::string::npos);
}

TEST_F(ItemNotifierTest, RemovingTheLastTankDisablesItsQuickButton) {
  const int tank = ItemOf("Consumable", "Tank");
  ASSERT_NE(tank, 0);
  // Replaces the whole inventory with n tanks and one unknown row, so each call sets the state
  // from scratch.
  auto held = [&](int n) {
    PlayerInfo::Inventory.clear();
    for (int i = 0; i < n; ++i) {
      auto item = std::make_shared<MyItemInfo>();
      item->keyId = "t" + std::to_string(i);
      item->ID = tank;
      PlayerInfo::Inventory.push_back(item);
    }
    auto stray = std::make_shared<MyItemInfo>();
    stray->ID = 999999999;  // a row the table lacks is skipped
    PlayerInfo::Inventory.push_back(stray);
  };
  qv::Object* button = canvas->FindChild("MechanicInfo/Btn_Quick_Tank");
  held(1);
  // One tank is still held, so a removal under another key leaves the button usable.
  items->AZ_OnRemoveItem("t9", tank);
  EXPECT_TRUE(button->GetComponent<qv::Button>()->interactable());
  // The inventory is emptied before the call, because the notifier goes by what is still held and
  // not by the removed key.
  held(0);
  items->AZ_OnRemoveItem("t0", tank);
  EXPECT_FALSE(button->GetComponent<qv::Button>()->interactable());
  EXPECT_TRUE(button->GetComponent<qv::Animator>()->IsTriggerSet("Disabled"));
}

TEST_F(ItemNotifierTest, AnUpdateThatGrewShowsTheGain) {
  const int potion = ItemOf("Consumable", "Potion");
  // The third argument exceeds the fifth by 2 and the flag is true, so a toast appears. The next
  // call turns both round and the count stays at 1.
  items->AZ_OnUpdateItem("p", potion, 5, 1, 3, true);
  EXPECT_EQ(Toasts(), 1u);
  items->AZ_OnUpdateItem("p", potion, 3, 1, 5, false);
  EXPECT_EQ(Toasts(), 1u);
}

}  // namespace
