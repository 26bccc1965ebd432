// The world map window: opening on listed and unlisted maps, the arrows, the player mark, the
// places of each tab, focusing, moving and the quest count on closing.
#include <gtest/gtest.h>

#include "engine/ui/text_controls.h"
#include "screen/ui_notice_group.h"
#include "world/npc/wnd_map.h"
#include "world/npc_fixture.h"

namespace {

using namespace npc_test;
using testsupport::CallProbe;

// Opens the real map window over a scene with a player and checks its choice list, marks, rows and
// moves. OnMap sets the map the player is on, while the window keeps its own m_MapID for the map
// being viewed; many checks turn on whether the two are equal. The quest system is replaced by a
// probe that records the message sent on closing, and the notice group is loaded so refusals can
// be read from the notice log.
class WndMapTest : public NpcScene {
 protected:
  void SetUp() override {
    NpcScene::SetUp();
    // The window finds the quest system by this object name, so the probe has to be created before
    // a window is closed.
    questProbe = CallProbe::On(Object::Create("QuestSystem"), {"AZ_QuestProgressCheck"});
    qv::Assets::Instantiate(Global::LoadPrefab("ui", "Prefab/InGame/NoticeGroup"), canvas_);
  }
  // The current map (a record's copy, or a bare id the table lacks).
  static void OnMap(int id) {
    const MapInfo* row = TableInfo::Map()->Item(id, 0);
    // Item gives null for a map the table lacks. The empty record then carries just the id, which
    // lets the window open without a name or picture.
    MapInfo info = row ? *row : MapInfo{};
    info.id = id;
    Global::mapInfo = info;
  }
  Wnd_Map* OpenMap() {
    Wnd_Map* w = Wnd_Map::Open();
    // The window needs these frames to fill its list and marks before a test reads them.
    Step(2);
    return w;
  }
  static qv::Dropdown* Choice(Wnd_Map* w) {
    return w->object()->FindChild("Contents/Dropdown_Map")->GetComponent<qv::Dropdown>();
  }
  static std::vector<int> Places(Wnd_Map* w) {
    std::vector<int> ids;
    for (const auto& info : w->m_MiniMapLocalInfo) ids.push_back(info.ID);
    return ids;
  }
  static bool PlayerMarkShown(Wnd_Map* w) {
    return testsupport::Shown(w->object(), "Contents/Map/Img_Map/Player");
  }

  CallProbe* questProbe = nullptr;
};

TEST_F(WndMapTest, OpensOnTheCurrentMapListedOrNot) {
  Player({0, 0, 50});
  struct Case {
    const char* name;
    int current;
    int choice;
    std::string label;
    std::vector<int> places;  // on the Portal tab
  };
  // Choice 0 has two meanings here: the first entry of the list, and the resting value for a map
  // the list lacks. The label and m_MapID tell them apart.
  const Case cases[] = {
      {"the first entry, drawn at once (no record: its id, nothing drawn)", 100100, 0, "100100", {}},
      {"a listed map drawn through the choice", 102000, 10, "Whispering Field", {5}},
      {"a map the list lacks", 101000, 0, "Dawnmere Village", {1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OnMap(c.current);
    Wnd_Map* w = OpenMap();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->m_MapID, c.current);
    EXPECT_EQ(Choice(w)->value(), c.choice);
    EXPECT_EQ(testsupport::TextOf(w->object(), "Contents/Dropdown_Map/Label"), c.label);
    EXPECT_EQ(Places(w), c.places);
    EXPECT_EQ(Choice(w)->options().size(), 12u);
    EXPECT_EQ(testsupport::TextOf(w->object(), "Contents/Portal_PassCard/Btn_Portal_PassCard/Count"), "0");
    w->AZ_OnClick_Close();
    // Lets the close finish, so the next case does not meet the old window.
    Step();
  }
  // The gate (0, 0, 50) of 101000 on its 940-pixel picture of −128..128.
  OnMap(101000);
  Wnd_Map* w = OpenMap();
  const auto* mark = qv::RectTransform::Of(w->m_MiniMapLocalInfo.front().Icon.get());
  EXPECT_NEAR(mark->anchoredPosition().x, 0, 1e-3);
  // The picture spans 256 world units on 940 pixels with its origin in the middle. z = 50 lies 50
  // + 128 = 178 units from the lower edge, so y = 940 / 256 * 178 - 470, about 183.6. For x = 0
  // the same sum gives 0.
  EXPECT_NEAR(mark->anchoredPosition().y, 940.0f / 256 * 178 - 470, 1e-2);
  EXPECT_TRUE(PlayerMarkShown(w));
  // The player stands at the gate's coordinates, so both marks must land on the same spot.
  EXPECT_NEAR(qv::RectTransform::Of(w->m_PlayerMark.get())->anchoredPosition().y, 940.0f / 256 * 178 - 470,
              1e-2);
}

TEST_F(WndMapTest, TheArrowsStopAtTheEndsAndOnlyTheCurrentMapShowsThePlayer) {
  Player({12, 0, -40});
  OnMap(200100);
  Wnd_Map* w = OpenMap();
  EXPECT_EQ(Choice(w)->value(), 11);
  // False moves towards the end of the list. Entry 11 of 12 is the last, so nothing changes; true
  // moves towards entry 0.
  w->AZ_OnClick_MoveMap(false);
  EXPECT_EQ(w->m_MapID, 200100);
  w->AZ_OnClick_MoveMap(true);
  EXPECT_EQ(w->m_MapID, 102000);
  EXPECT_EQ(Choice(w)->value(), 10);
  EXPECT_FALSE(PlayerMarkShown(w));
  // Ten moves lead from entry 10 to entry 0. The other four must stay there and not wrap round.
  for (int i = 0; i < 14; ++i) w->AZ_OnClick_MoveMap(true);
  EXPECT_EQ(w->m_MapID, 100100);
  EXPECT_EQ(Choice(w)->value(), 0);

  // The player's map changes under the open window. The mark is decided anew when a map is chosen,
  // so entry 10 now shows it and entry 11 does not.
  OnMap(102000);
  w->AZ_OnChanged_MapID(10);
  EXPECT_TRUE(PlayerMarkShown(w));
  w->AZ_OnChanged_MapID(11);
  EXPECT_FALSE(PlayerMarkShown(w));
}

TEST_F(WndMapTest, EachTabListsItsPlacesWithARowEachAndFocusesOne) {
  OnMap(101000);
  Wnd_Map* w = OpenMap();
  struct Case {
    const char* tab;
    std::vector<int> places;
  };
  // "Etc" has to come last: its marks stay listed after the loop, and the focus check below needs
  // place 3 among them.
  const Case cases[] = {{"Portal", {1}}, {"Boss", {}}, {"Etc", {2, 3, 4}}};
  Object* list = w->object()->FindChild("Contents/Portal_List/Viewport/Content");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tab);
    w->AZ_OnClickTab_MapInfo(c.tab);
    Step();
    EXPECT_EQ(Places(w), c.places);
    std::size_t rows = 0;
    // Rows of the previous tab may still hang in the list after being destroyed, so they are left
    // out along with children of other names.
    for (const Object* r : list->children()) rows += !r->destroyed() && r->name() == "PortalList";
    EXPECT_EQ(rows, c.places.size());
  }
  // A row's choice arrives by name.
  w->object()->SendMessage("AZ_SetMoveTarget",
                           qv::ShareJson(Json{{"m_MiniMapID", 3}, {"m_MapinfoTargetID", kMerchant}}));
  EXPECT_EQ(w->m_MiniMapID, 3);
  EXPECT_EQ(w->m_MapinfoTargetID, kMerchant);
  w->AZ_StartFocusMiniIcon(3);
  for (const auto& info : w->m_MiniMapLocalInfo)
    EXPECT_EQ(info.Icon->FindChild("FXFocus")->activeSelf(), info.ID == 3) << info.ID;
  // Entry 10 is 102000. The tab is pressed after the change, so the places come from the new map.
  w->AZ_OnChanged_MapID(10);
  w->AZ_OnClickTab_MapInfo("Boss");
  EXPECT_EQ(Places(w), (std::vector<int>{7}));
}

TEST_F(WndMapTest, MovingWalksOnThisMapTeleportsToAnotherAndChecksStateAndGold) {
  Link();
  Object* player = Player({0, 0, 0});
  // One confirmed move: the choice made in the window, what the player owns, and the single
  // message or notice expected. Both texts empty means the move ends silently.
  struct Case {
    const char* name;
    std::string tab;
    int place, target;
    int cards;
    std::int64_t gold;
    bool idle;
    std::string sent;    // type and data, or empty
    std::string notice;  // or empty
  };
  // The fee for place 5 is 20000: that sum passes and 19999 is refused. A pass card goes first, so
  // its case sends the card and gold 0 although the player has 50000. Walking on this map costs
  // nothing but needs a standing character.
  const Case cases[] = {
      {"a portal of this map: walk to its keeper", "Portal", 1, 1002, 0, 0, true,
       R"(findnpc {"questid":0,"findType":"FindNPC","id":101001120,"func":1002})", ""},
      {"another map with a pass card", "Portal", 5, 1001, 1, 50000, true,
       R"(portal {"itemId":600010000,"gold":0,"portalId":1001})", ""},
      {"another map paid in gold", "Portal", 5, 1001, 0, 20000, true,
       R"(portal {"itemId":0,"gold":20000,"portalId":1001})", ""},
      {"too little gold", "Portal", 5, 1001, 0, 19999, true, "", Texts::Get(72029)},
      {"not standing", "Boss", 7, 200003, 0, 0, false, "", Texts::Get(80668)},
      {"a boss of this map", "Boss", 7, 200003, 0, 0, true,
       R"(findnpc {"questid":0,"findType":"FindNPC","id":200003,"func":0})", ""},
      {"a missing portal", "Portal", 1, 4242, 0, 0, true, "", ""},
  };
  OnMap(101000);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlayerInfo::Inventory.clear();
    if (c.cards > 0) {
      auto card = std::make_shared<MyItemInfo>();
      card->ID = Wnd_Map::kPassCardId;
      card->Count = c.cards;
      PlayerInfo::Inventory.push_back(card);
    }
    // The gold is split over both purses, for example 10000 and 10000 for 20000. Neither half
    // covers the fee, so the check passes only if the two are added.
    PlayerInfo::Gold = c.gold / 2;
    PlayerInfo::BindGold = c.gold - c.gold / 2;
    Wnd_Map* w = OpenMap();
    // After the opening frames: the character's own combat countdown would have stood it up.
    player->GetComponent<Character_Object>()->m_CharState = c.idle ? CharState::Idle : CharState::Combat;
    // The reference turns empty when the window is destroyed, which shows below whether the move
    // closed it.
    qv::Ref<Object> window = w->object();
    // The choice is written straight into the window, in place of pressing a tab and a row.
    w->m_MapinfoType = c.tab;
    w->m_MiniMapID = c.place;
    w->m_MapinfoTargetID = c.target;
    // Both logs grow over the cases, so only what is added after this point counts.
    const std::size_t sentBefore = testsupport::Sent().size();
    const std::size_t noticesBefore = testsupport::Lines("notice").size();
    w->AZ_Confirm_MoveGoldPortal();
    // A loaded machine runs few frames in a short real time: wait for the move itself first.
    if (!c.sent.empty()) StepUntil([&] { return testsupport::Sent().size() > sentBefore && !window; }, 5);
    // Also gives a refused move time to send something it should not.
    Settle(0.2);
    const auto sent = testsupport::Sent();
    if (c.sent.empty()) {
      EXPECT_EQ(sent.size(), sentBefore);
      // A refused move leaves the window open, so the test removes it before the next case.
      EXPECT_TRUE(window);
      if (window) Object::Destroy(window.get());
    } else {
      ASSERT_EQ(sent.size(), sentBefore + 1);
      EXPECT_EQ(sent.back()["type"].get<std::string>() + " " + sent.back()["data"].dump(), c.sent);
      EXPECT_FALSE(window);
    }
    const auto notices = testsupport::Lines("notice");
    EXPECT_EQ(notices.size() > noticesBefore ? notices.back() : std::string(), c.notice);
    Step();
  }
}

TEST_F(WndMapTest, ClosingCountsTheQuestConditionAndTakesTheMarks) {
  OnMap(101000);
  Wnd_Map* w = OpenMap();
  // Taken and checked before closing, so that an empty reference afterwards means the mark was
  // destroyed and not that it never existed.
  qv::Ref<Object> mark = w->m_MiniMapLocalInfo.front().Icon;
  ASSERT_TRUE(mark);
  EXPECT_TRUE(testsupport::Press(w->object(), "Contents/Btn_Close"));
  Step();
  EXPECT_FALSE(mark);
  EXPECT_EQ(
      questProbe->calls,
      (std::vector<std::string>{
          R"(AZ_QuestProgressCheck {"progresscondition":"OpenMiniMap","TargetID":0,"SubTargetID":0,"Count":1})"}));
  EXPECT_EQ(testsupport::Lines("window").back(), "Wnd_Map closed");
}

}  // namespace
