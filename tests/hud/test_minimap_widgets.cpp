/*
 * Exercises the minimap, the portal rows, the phone status, the view switch, the event menu, the
 * camera drag and the recipe guide. Most tests open a HUD group, set the map or player globals it
 * reads, call its handlers directly and check texts, notices, sent messages or recorded calls. The
 * map known to the widgets comes from two places, Global::mapInfo and PlayerInfo::MapID, and some
 * tests set them to different maps on purpose. Only what needs a frame or more, such as notices,
 * destroyed objects and the minimap refresh, has to be stepped for.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/tables/table_info.h"
#include "engine/input.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect_transform.h"
#include "hud/ui_minimap.h"
#include "hud/ui_small_widgets.h"
#include "hud/wnd_info_guide.h"
#include "hud_fixture.h"
#include "platform/platform.h"
#include "platform/standins.h"

using namespace hud_testing;
using testsupport::Shown;
using testsupport::TextOf;

namespace {

class MinimapWidgetsTest : public HudTest {
 protected:
  void SetUp() override {
    HudTest::SetUp();
    if (HasFatalFailure()) return;
    Step();
  }
  // The id has to exist in the map table, because the row found is dereferenced and copied.
  static void UseMap(int id) { Global::mapInfo = *TableInfo::Map()->Item(id, 1); }
  static qv::Vec2 Anchored(qv::Object* o) { return qv::RectTransform::Of(o)->anchoredPosition(); }
};

TEST_F(MinimapWidgetsTest, MarkersArePinnedToTheFrameBorder) {
  // The frame reaches 110 to each side and 90 up and down. A marker is judged by its frame
  // position, m plus map, and the result is given relative to the picture again. For {300, 10} on
  // a picture at -100 the frame x is 200, pinned to 110, so the result is 110 + 100 = 210, and y
  // becomes 10 * 12100 / 18000, about 6.72.
  struct Case {
    qv::Vec2 m, map, expected;
  } cases[] = {
      {{110, 0}, {0, 0}, {110, 0}},  // exactly on the border stays
      {{150, 0}, {0, 0}, {110, 0}},  // further out is pinned to x = 110
      {{400, 30}, {0, 0}, {110, 30 * 12100.0f / (400 * 90)}},
      {{0, -300}, {0, 0}, {0, -90}},
      {{300, 10}, {-100, 0}, {210, 10 * 12100.0f / (200 * 90)}},  // frame position less the picture's
  };
  for (const Case& c : cases) {
    const qv::Vec2 p = UI_Minimap::Pin(c.m, c.map);
    EXPECT_FLOAT_EQ(p.x, c.expected.x) << c.m.x << "," << c.m.y;
    EXPECT_FLOAT_EQ(p.y, c.expected.y) << c.m.x << "," << c.m.y;
  }
}

TEST_F(MinimapWidgetsTest, BuildPlacesTheMarkersAndTheRefreshFollowsThePlayer) {
  UseMap(101000);
  PlayerInfo::MapID = 101000;
  PlayerInfo::ChannelID = 3;
  qv::Object* root = Group("Minimap");
  auto* map = root->GetComponent<UI_Minimap>();
  map->AZ_CreateMinimapInfo();
  EXPECT_EQ(TextOf(root, "ChannelInfo/ChannelNo"), "Ch.3");
  EXPECT_EQ(UI_Minimap::m_MiniMapLocalInfo().size(), 4u);  // the four shown marks of 101000
  EXPECT_FLOAT_EQ(map->m_MinimapRate.x, 1024.0f / 256);
  MakeCharacter()->object()->SetPosition({0, 0, 0});
  // The picture moves on a timed refresh and not when the position is set, so time has to pass
  // before it is read.
  StepGame(0.2);
  // The player at the map's middle: the picture's middle under the frame's.
  EXPECT_FLOAT_EQ(Anchored(root->FindChild("Minimap/Map")).x, 0);
  // rfind with position 0 returns 0 only when the line begins with this prefix.
  EXPECT_EQ(testsupport::Lines("hud").back().rfind("Minimap: ", 0), 0u);
}

TEST_F(MinimapWidgetsTest, ANullMinimapHidesThePictureAndEqualEndsKeepTheRate) {
  MapInfo m = *TableInfo::Map()->Item(101000, 1);
  // The table marks a map without a picture by the word "null", which is an ordinary string and
  // not an empty one.
  m.minimap = "null";
  Global::mapInfo = m;
  qv::Object* root = Group("Minimap");
  auto* map = root->GetComponent<UI_Minimap>();
  map->AZ_CreateMinimapInfo();
  EXPECT_FALSE(root->FindChild("Minimap/Map")->activeSelf());
  EXPECT_EQ(map->m_rectMap.get(), nullptr);
  m.minimap = "Minimap_101000";
  // A map of zero width would make the rate a division by zero. Both axes then stay at 1, even
  // though only the x ends are equal.
  m.mapendx = m.mapstartx;
  Global::mapInfo = m;
  map->AZ_CreateMinimapInfo();
  EXPECT_EQ(map->m_MinimapRate.x, 1);
  EXPECT_EQ(map->m_MinimapRate.y, 1);
}

TEST_F(MinimapWidgetsTest, ChannelAndMapRefusals) {
  qv::Object* root = Group("Minimap");
  auto* map = root->GetComponent<UI_Minimap>();
  MapInfo m;
  m.id = 401030;
  m.type = "Instant";
  Global::mapInfo = m;
  map->AZ_OnClickChannel();
  // The map button goes by PlayerInfo::MapID, while the channel button is refused by the type in
  // Global::mapInfo. Once the type is "General", the channel request carries the id set here,
  // 301010, and not 401030.
  PlayerInfo::MapID = 301010;  // a "Conquest" map
  map->AZ_OnClick_Map();
  Step();
  EXPECT_EQ(Notices(), (std::vector<std::string>{hud_util::Text(72087), hud_util::Text(72088)}));
  EXPECT_TRUE(SentTypes().empty());
  m.type = "General";
  Global::mapInfo = m;
  map->AZ_OnClickChannel();
  EXPECT_EQ(net->Sent("channelinfo")[0]["data"]["zoneId"], 301010);
}

TEST_F(MinimapWidgetsTest, MoveRowsPortalTextsTeleportCountAndRequiredQuests) {
  PlayerInfo::MapID = 101000;
  qv::Object* rowObject = qv::screen::OpenObject({"ui", "Prefab/Btn/List_MovePortal", ""}, canvas_, "Row");
  auto* row = rowObject->GetComponent<UI_ListMovePortalEntry>();
  row->AZ_SetMovePortalInfo("Portal", 1, 1001, 101000);
  EXPECT_EQ(TextOf(rowObject, "Contents"), Texts::Of(TableInfo::Portal()->Item(1001)->name));
  // Another map with a teleport item of count 0: the gold price text.
  PlayerInfo::Inventory = {Item("t", 600010000, 0)};
  row->AZ_OnClick_MovePortal();
  Step();
  qv::Object* box = canvas_->FindChild("Wnd_Popup_N");
  ASSERT_NE(box, nullptr);
  EXPECT_NE(TextOf(box, "Contents/Contents").find("20000"), std::string::npos);
  qv::Object::Destroy(box);
  // A portal the table lacks: an empty row whose move does nothing.
  row->AZ_SetMovePortalInfo("Portal", 1, 999999, 101000);
  row->AZ_OnClick_MovePortal();
  Step();
  EXPECT_EQ(canvas_->FindChild("Wnd_Popup_N"), nullptr);
  // A required quest not held.
  row->AZ_SetMovePortalInfo("Portal", 1, 1003, 401030);
  row->AZ_OnClick_MovePortal();
  Step();
  EXPECT_EQ(canvas_->FindChild("Wnd_Popup_N"), nullptr);
  // A single notice in the whole test means that the missing quest was reported, while the unknown
  // portal before it stayed silent.
  ASSERT_EQ(Notices().size(), 1u);
}

TEST_F(MinimapWidgetsTest, PhoneStatusNetworkBatteryAndClock) {
  qv::Object* phone = Group("Phone_Info");
  auto* ui = phone->GetComponent<UI_PhoneInfo>();
  ui->Refresh();
  EXPECT_EQ(TextOf(phone, "Wifi"), "xxx");  // no link to the game server
  // A device that reports no battery level is shown as full.
  testsupport::Device().SetBatteryLevel(std::nullopt);
  ui->Refresh();
  EXPECT_EQ(TextOf(phone, "Battery_Value"), "100%");
  EXPECT_FALSE(TextOf(phone, "Time").empty());
}

TEST_F(MinimapWidgetsTest, ViewSwitchEventMenuFoldAndTheLevelBox) {
  MapInfo m;
  m.camerafix = true;
  Global::mapInfo = m;
  Global::CameraView_3D = true;
  // Opening the group is enough to apply camerafix: the 3D view set just before is switched off,
  // and the button to go back to it is offered.
  qv::Object* view = Group("Viewpoint_Change");
  EXPECT_FALSE(Global::CameraView_3D);
  EXPECT_TRUE(Shown(view, "Btn_3D"));
  EXPECT_FALSE(Shown(view, "Btn_25D"));
  qv::Object* ev = Group("Event");
  auto* menu = ev->GetComponent<UI_EventMenu>();
  menu->AZ_OnClick_FoldEventMenu();
  EXPECT_FALSE(menu->IsMenuOpen);  // the first press shuts it
  menu->AZ_OnClick_FoldEventMenu();
  EXPECT_TRUE(menu->IsMenuOpen);
  PlayerInfo::LevelUPBox = 60;  // the last box
  PlayerInfo::Level = 70;
  menu->AZ_OnClick_LevelBox();
  // Boxes come every ten levels, so after box 10 the next one is 20: level 15 is too low and level
  // 20 claims it. After box 60 there is nothing left to claim, even at level 70.
  PlayerInfo::LevelUPBox = 10;
  PlayerInfo::Level = 15;  // next box (20) above the level
  menu->AZ_OnClick_LevelBox();
  EXPECT_TRUE(SentTypes().empty());
  PlayerInfo::Level = 20;
  menu->AZ_OnClick_LevelBox();
  EXPECT_EQ(net->Sent("levelupbox")[0]["data"]["level"], 20);
}

TEST_F(MinimapWidgetsTest, TheGameServiceButtonSignsInOpensTheBoxAndClosesItOnTheSecondPress) {
  qv::platform::Platform::GameService().Activate();  // as the launch does
  auto* menu = Group("Event")->GetComponent<UI_EventMenu>();
  menu->AZ_OnClickGooglePlay();  // signs in first; the box follows the completion
  // Signing in finishes some frames later, so the test waits for the box for up to five seconds
  // instead of expecting it after the press.
  ASSERT_TRUE(StepUntil([this] { return canvas_->FindChild("Popup_Google") != nullptr; }, 5));
  qv::Ref<qv::Object> box(canvas_->FindChild("Popup_Google"));
  menu->AZ_OnClickGooglePlay();
  Step();
  EXPECT_EQ(box.get(), nullptr);
  menu->AZ_OnClickGooglePlay();  // signed in now: at once
  EXPECT_NE(canvas_->FindChild("Popup_Google"), nullptr);
}

TEST_F(MinimapWidgetsTest, ACameraDragOrbitsAndTwoFingersOnlyWithTheJoystick) {
  qv::Object* camera = qv::Object::Create("Main Camera");
  camera->SetTag("MainCamera");
  auto* probe = testsupport::CallProbe::On(camera, {"Orbit"});
  auto* drag = Group("RotateCamera")->GetComponent<UI_RotateCamera>();
  Global::CameraView_3D = true;
  drag->OnDrag({10, 4, 0});
  ASSERT_EQ(probe->calls.size(), 1u);
  // Both angles are the drag times -0.75: 10 across gives yaw -7.5 and 4 up gives pitch -3.
  EXPECT_EQ(probe->calls[0], R"(Orbit {"pitch":-3.0,"yaw":-7.5})");
  qv::Input::SetTouches({{0, {}, {}}, {1, {}, {}}});
  Step();
  drag->OnDrag({10, 4, 0});
  EXPECT_EQ(probe->calls.size(), 1u);  // two fingers without the joystick
  // A non-zero move stands for a finger on the joystick, which lets the other finger orbit. With
  // the 3D view off the pitch stays 0, and that difference also proves the last call is a new one.
  Global::InputMoveInfo = {1, 0, 0};
  Global::CameraView_3D = false;
  drag->OnDrag({10, 4, 0});
  EXPECT_EQ(probe->calls.back(), R"(Orbit {"pitch":0.0,"yaw":-7.5})");
}

TEST_F(MinimapWidgetsTest, TheGuideListsRecipesOfTheClassAndRowsKeepTheirPlace) {
  // Only the first row meets both conditions, the player's class and showinfobook, so the guide
  // must list exactly one recipe.
  EditTable("Recipe", "RecipeInfoes", [](Json& rows) {
    Json a = rows[0], b = rows[0], c = rows[0];
    a["id"] = 101000010;  // a warrior's weapon (class 1)
    a["showinfobook"] = true;
    b["id"] = 103000110;  // another class's
    b["showinfobook"] = true;
    c["id"] = 300110010;  // a potion (every class), not for the book
    c["showinfobook"] = false;
    rows = Json::array({a, b, c});
  });
  PlayerInfo::Class = 1;
  auto* quests = Probe("QuestSystem", {"AZ_ShowFxFocusInDetail", "AZ_QuestProgressCheck"});
  quests->object()->SetParent(nullptr);
  qv::Object* guide = qv::screen::OpenObject(qv::screen::Source::Wnd("Wnd_Infomation_Guide"), canvas_,
                                             "Wnd_Infomation_Guide");
  ASSERT_NE(guide, nullptr);
  Step();
  qv::Object* list = guide->FindChild(Wnd_GameInfoGuide::kListPath);
  ASSERT_EQ(list->childCount(), 1u);
  EXPECT_EQ(quests->Count("AZ_ShowFxFocusInDetail"), 1u);
  // Focusing places a blocker, and pressing the row under it must both remove the blocker and
  // report quest progress.
  guide->GetComponent<Wnd_GameInfoGuide>()->AZ_FocusForInfoBook();
  Step();
  EXPECT_NE(canvas_->FindChild("UIBlocker"), nullptr);
  testsupport::Press(list->GetChild(0), "Group_Item");
  Step();
  EXPECT_EQ(canvas_->FindChild("UIBlocker"), nullptr);
  EXPECT_EQ(quests->Count("AZ_QuestProgressCheck"), 1u);
  ASSERT_EQ(list->childCount(), 1u);
  // Fetched again by index after the press, since what counts is that the opened row with its
  // extra button stands where the closed one was.
  qv::Object* open = list->GetChild(0);
  EXPECT_NE(open->FindChild("Get_Point/Btn_Get_Point/Btn_GetPoint"), nullptr);
  testsupport::Press(open, "Get_Point/Btn_Get_Point/Btn_GetPoint");
  Step();
  EXPECT_EQ(Notices().back(), hud_util::Text(72203));
}

}  // namespace
