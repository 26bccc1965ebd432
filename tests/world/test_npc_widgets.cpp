// The NPC widgets: name colours, the plain id range, the bands and the camera side, quest and
// portal marks, the menu by function and its buttons.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>

#include "character/zone_hooks.h"
#include "engine/display.h"
#include "engine/log.h"
#include "engine/ui/graphics.h"
#include "world/npc/ui_npc_mark.h"
#include "world/npc_fixture.h"

namespace {

using namespace npc_test;
using testsupport::CallProbe;

constexpr int kSilent = 900011;    // NPC, General, talk "null"
constexpr int kSubAtElder = 2901;  // a sub quest started at the elder (as 2001 at the merchant)

// Adds two records the shipped tables lack: a sub quest that starts and completes at the elder, so
// main and sub quests can meet at one NPC, and an NPC with nothing to say. The helpers hold the
// expected values: Fresh works out a plate's point without the NPC's own code, and Mark turns a
// mark into one comparable string.
class NpcWidgetsTest : public NpcScene {
 protected:
  // The base set-up runs first, and the shipped quest table is only read: the altered copy is
  // written under tables_. The refresh comes last so that loads after it find the new file.
  void SetUp() override {
    NpcScene::SetUp();
    std::ifstream qin(qv::build_paths::DataDir() + "/Resources/Tables/Quest.json");
    Json quests = Json::parse(qin);
    // A reference into the parsed document: the row added and the sorting below land in the text
    // dumped at the end. A copy would leave the written table unchanged.
    Json& rows = quests["Quests"];
    Json sub;
    // The row is copied out first and appended after the loop, since appending to the array while
    // walking it would invalidate the iteration.
    for (const Json& q : rows)
      if (q["id"] == 2001) sub = q;  // the shipped sub quest
    sub["id"] = kSubAtElder;
    sub["starttargetid"] = kElder;
    sub["completetargetid"] = kElder;
    rows.push_back(sub);
    // Records stand in ascending key order.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Json& x, const Json& y) { return x.value("id", 0) < y.value("id", 0); });
    testsupport::WriteFile(tables_ / "Tables/Quest.json", quests.dump());
    qv::Resources::Refresh();
  }
  // Names the elder's record beside the new id and gives only the talk pair. The menu test relies
  // on that pair: the elder shows its talk guide and this NPC shows none.
  std::vector<ExtraRow> MoreRows() const override {
    return {{kElder, kSilent, {{"talk", {"null", "null"}}}}};
  }
  // Two frames run before the NPC is handed back, so a test can look at its widgets straight away.
  // Keys must differ within a test that places several NPCs.
  NPC_Object* Placed(const std::string& key, int id, Vec3 at = {}) {
    NPC_Object* npc = Appear(key, id, at);
    Step(2);
    return npc;
  }
  // The plate's point mapped afresh from the NPC's anchor, panel and interface camera.
  static Vec3 Fresh(const NPC_Object* npc) {
    // The interface camera's object may be gone or may carry no camera component; the mapping is
    // then asked with a null camera.
    const Object* ui = npc->m_UICamera.get();
    const qv::Vec3 screen = qv::Camera::main()->WorldToScreenPoint(npc->m_nameTran->position());
    qv::Vec2 local;
    // When the mapping fails, the expected point is the fixed one at y -2048, and local is not
    // read.
    if (!qv::ScreenPointToLocalPointInRectangle(qv::RectTransform::Of(npc->m_npcPanel.get()),
                                                {screen.x, screen.y},
                                                ui ? ui->GetComponent<qv::Camera>() : nullptr, &local))
      return Vec3{0, -2048, 0};
    // The plate lies in the panel's plane, so the depth from the first step is dropped.
    return Vec3{local.x, local.y, 0};
  }
  // Joins the mark's object name with its picture, so one comparison catches a wrong template as
  // well as a wrong sprite. An NPC without a mark gives "none".
  static std::string Mark(const NPC_Object* npc) {
    if (!npc->m_mark) return "none";
    return npc->m_mark->name() + " " + testsupport::SpriteOf(npc->m_mark.get(), "Mark");
  }
};

// Walks through the level gaps with a fresh wolf for each, then checks a wolf without a player and
// an elder, whose name stays white whatever the levels are.
TEST_F(NpcWidgetsTest, AMonstersNameIsColouredByItsLevelAboveThePlayers) {
  const qv::Color own = qv::Color::White();
  struct Case {
    int above;  // wolf level 2 minus the player's
    qv::Color colour;
  };
  // The gaps stand on both sides of each change of colour: 7 and 6, 5 and 4, 3 and 2, -2 and -3,
  // -4 and -5, -6 and -7. Moving a limit by one level breaks a case.
  const Case cases[] = {
      {8, qv::Color::FromBytes(255, 0, 0)},
      {7, qv::Color::FromBytes(255, 0, 0)},
      {6, qv::Color::FromBytes(255, 138, 1)},
      {5, qv::Color::FromBytes(255, 138, 1)},
      {4, qv::Color::FromBytes(255, 234, 92)},
      {3, qv::Color::FromBytes(255, 234, 92)},
      {2, own},
      {-2, own},
      {-3, qv::Color::FromBytes(16, 197, 249)},
      {-4, qv::Color::FromBytes(16, 197, 249)},
      {-5, qv::Color::FromBytes(155, 211, 255)},
      {-6, qv::Color::FromBytes(155, 211, 255)},
      {-7, qv::Color::FromBytes(127, 127, 127)},
  };
  Player({0, 0, -30});
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.above);
    // The wolf's level is fixed at 2, so the player's is derived from the gap: 8 above gives -6, 7
    // below gives 9. It is set before the wolf appears, because the colour is read after that
    // wolf's first frames.
    PlayerInfo::Level = 2 - c.above;
    NPC_Object* wolf = Placed("w" + std::to_string(++n), kWolf);
    ASSERT_TRUE(wolf->m_name);
    EXPECT_EQ(wolf->m_name->GetComponent<qv::Text>()->color(), c.colour);
    EXPECT_EQ(wolf->m_name->GetComponent<qv::Text>()->text(), "Field Wolf");
  }
  Global::MainCharObject = nullptr;
  NPC_Object* alone = Placed("alone", kWolf);
  EXPECT_EQ(alone->m_name->GetComponent<qv::Text>()->color(), qv::Color::FromBytes(127, 127, 127));
  NPC_Object* elder = Placed("elder", kElder);
  EXPECT_EQ(elder->m_name->GetComponent<qv::Text>()->color(), own);
}

// Plate, bar and menu are decided separately: the plain id lacks plate and bar yet has a menu, the
// crystal lacks only the bar of those two, and the wolf has a bar but no menu.
TEST_F(NpcWidgetsTest, PlainIdsHaveNoPlateOrBarAndCrystalsNoBar) {
  NPC_Object* plain = Placed("p", kPlain);
  EXPECT_FALSE(plain->m_name);
  EXPECT_FALSE(plain->m_hpBar);
  EXPECT_TRUE(plain->m_PopupMenu);
  NPC_Object* crystal = Placed("c", kCrystal);
  EXPECT_TRUE(crystal->m_name);
  EXPECT_FALSE(crystal->m_hpBar);
  NPC_Object* elder = Placed("e", kElder);
  // The bar's template depends on the kind of NPC, which its object name reveals.
  EXPECT_EQ(elder->m_hpBar->name(), "NpcHpBar_NPC");
  NPC_Object* wolf = Placed("w", kWolf);
  EXPECT_EQ(wolf->m_hpBar->name(), "NpcHpBar_Enemy");
  EXPECT_FALSE(wolf->m_PopupMenu);
  EXPECT_EQ(wolf->m_hpBar->parent(), Object::Find("Canvas_InGame/NpcPanel"));
}

TEST_F(NpcWidgetsTest, NameAndMarkShowWithinTwentyTheMenuWithinReachAndNoneBehindTheCamera) {
  NPC_Object* gate = Placed("g", kGate, {0, 0, 20});
  Object* player = Player({0, 0, -5});
  // Started before the cases so that the bar is up in all four of them: neither the distance nor
  // the turned camera hides it, unlike the name, mark and menu.
  gate->AZ_OnHit("c1");  // a running HP bar
  struct Case {
    const char* name;
    float distance;
    bool turned;
    bool nameShown, markShown, menuShown;
  };
  const Case cases[] = {
      {"25 away", 25, false, false, false, false},
      {"19 away", 19, false, true, true, false},
      {"3.7 away", 3.7f, false, true, true, true},
      {"3.7 away, camera turned", 3.7f, true, false, false, false},
  };
  Object* camera = Object::Find("Main Camera");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The gate stays at z 20 and the player moves: 19 away puts the player at z 1, 3.7 away at z
    // 16.3. The last two cases share a distance, so only the camera's direction can explain the
    // difference.
    player->SetPosition({0, 0, 20 - c.distance});
    camera->SetRotation(qv::Quat::LookRotation(c.turned ? Vec3{0, 0, -1} : Vec3{0, -0.5f, 1}));
    // The visibility flags are worked out during a frame, so one must run after the move and
    // before the checks.
    Step();
    EXPECT_EQ(gate->m_name->activeSelf(), c.nameShown);
    EXPECT_EQ(gate->m_mark->activeSelf(), c.markShown);
    EXPECT_EQ(gate->m_PopupMenu->activeSelf(), c.menuShown);
    EXPECT_TRUE(gate->m_hpBar->activeSelf());
  }
  EXPECT_EQ(gate->m_mark->name(), "Mark_NPC_Portal");
  // The bar goes by its own timer, which must stop at exactly 0 and not run below it.
  StepGame(10);
  EXPECT_FALSE(gate->m_hpBar->activeSelf());
  EXPECT_EQ(gate->m_ShowHPTime, 0);
}

// The menu is placed only while an active "Canvas_InGame" exists, and the plates face the current
// main camera: both are seen again at once when they go, come back or are replaced.
TEST_F(NpcWidgetsTest, TheMenuAndPlatesFollowTheCanvasAndTheCameraWhenReplaced) {
  NPC_Object* gate = Placed("g", kGate, {0, 0, 20});
  Object* player = Player({0, 0, 17});  // within reach of the menu
  Object* canvas = Object::Find("Canvas_InGame");
  // Renaming takes the canvas out of the lookup by name while the panel and its widgets live on
  // beneath it. The name plate therefore stays up while the menu is no longer handled.
  canvas->SetName("Canvas_Away");
  Step();
  EXPECT_TRUE(gate->m_name->activeSelf());
  EXPECT_FALSE(gate->m_PopupMenu->activeSelf());  // no in-game canvas: the menu is left alone
  // A bare object with the right name is enough: the canvas is only asked for, and the menu still
  // hangs under the renamed one.
  Object* stand = Object::Create("Canvas_InGame");
  Step();
  EXPECT_TRUE(gate->m_PopupMenu->activeSelf());
  Object::Destroy(stand);
  // Ten units away is out of the menu's reach, yet the menu stays active because nothing handles
  // it without a canvas. Only when the name comes back does the next frame hide it.
  player->SetPosition({0, 0, 10});
  Step();
  EXPECT_TRUE(gate->m_PopupMenu->activeSelf());
  canvas->SetName("Canvas_InGame");
  Step();
  EXPECT_FALSE(gate->m_PopupMenu->activeSelf());

  Object::Destroy(Object::Find("Main Camera"));
  Step();
  EXPECT_FALSE(gate->m_name->activeSelf());  // no camera: nothing is in front
  // The new camera counts only with both the MainCamera tag and an enabled component, so the name
  // is checked after each of the two is changed.
  Object* cam = Object::Create("Second Camera");
  cam->SetPosition({0, 40, -60});
  cam->LookAt({0, 0, 0});
  cam->AddComponent<qv::Camera>();
  Step();
  EXPECT_FALSE(gate->m_name->activeSelf());  // not tagged yet
  cam->SetTag("MainCamera");
  Step();
  EXPECT_TRUE(gate->m_name->activeSelf());
  cam->GetComponent<qv::Camera>()->SetEnabled(false);
  Step();
  EXPECT_FALSE(gate->m_name->activeSelf());
}

// The plates stand where the panel and the interface camera put them now, NPC by NPC, through moves
// of the panel, a camera added to the interface camera's object and taken away, and one NPC's
// panel handed over to another panel: the expected point is the look-up and mapping done afresh.
TEST_F(NpcWidgetsTest, ThePlatesFollowThePanelAndTheInterfaceCameraOfEachNpc) {
  NPC_Object* gate = Placed("g", kGate, {0, 0, 20});
  NPC_Object* elder = Placed("e", kElder, {4, 0, 22});
  Player({0, 0, 12});
  Object* panel = Object::Find("Canvas_InGame/NpcPanel");
  Object* uiCamera = Object::Find("Canvas_InGame/UI_Camera");
  // A second panel with another size and an offset of its own, so that a point mapped into the
  // wrong panel cannot match by chance.
  Object* other = Object::Create("OtherPanel", Object::Find("Canvas_InGame"));
  other->AddComponent<qv::RectTransform>()->SetSizeDelta({640, 360});
  other->SetLocalPosition({100, -50, 0});
  struct Change {
    const char* what;
    std::function<void()> apply;
  };
  // The changes add up, each applied on top of those before it, so their order matters: the camera
  // must be added before it is moved or destroyed. The elder's panel changes before the gate's, so
  // for two rounds the NPCs map into different panels, and an answer shared between them would
  // fail.
  const Change changes[] = {
      {"as placed", [] {}},
      {"the panel moved and turned a little",
       [&] {
         panel->SetLocalPosition({30, 20, 5});
         panel->SetLocalEulerAngles({0, 10, 0});
       }},
      {"a camera on the interface camera's object",
       [&] {
         uiCamera->SetLocalPosition({0, 0, -100});
         auto* cam = uiCamera->AddComponent<qv::Camera>();
         cam->orthographic = true;
         cam->orthographicSize = 360;
       }},
      {"the interface camera moved",
       [&] {
         uiCamera->SetLocalPosition({40, 0, -100});
       }},
      {"the elder's panel handed over", [&] { elder->m_npcPanel = other; }},
      {"the interface camera's camera gone", [&] { Object::Destroy(uiCamera->GetComponent<qv::Camera>()); }},
      {"the gate's panel handed over too", [&] { gate->m_npcPanel = other; }},
  };
  Vec3 before = gate->m_name->localPosition();
  int moved = 0;
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    c.apply();
    Step();
    for (const NPC_Object* npc : {gate, elder}) {
      ASSERT_TRUE(npc->m_name->activeSelf());
      // Both the answer of the method and the place the widget really took in the frame are
      // compared with the fresh point.
      EXPECT_EQ(npc->GetNameScreenPosition(), Fresh(npc));
      EXPECT_EQ(npc->m_name->localPosition(), Fresh(npc));
    }
    // Only the gate is counted, and a change such as the elder's handover leaves it where it was,
    // hence a floor of four and not seven. Without the count, plates that never moved could pass
    // unnoticed.
    moved += gate->m_name->localPosition() == before ? 0 : 1;
    before = gate->m_name->localPosition();
  }
  EXPECT_GE(moved, 4);
}

// The plate's point is kept while the anchor, both cameras and the panel stand still: over seeded
// changes of each of them, asked twice between frames and once after a frame, it is always the
// point mapped afresh, bit for bit.
TEST_F(NpcWidgetsTest, TheKeptPlatePointIsThePointMappedAfreshUnderSeededChanges) {
  NPC_Object* gate = Placed("g", kGate, {0, 0, 20});
  NPC_Object* elder = Placed("e", kElder, {4, 0, 22});
  Player({0, 0, 12});
  Object* panel = Object::Find("Canvas_InGame/NpcPanel");
  Object* uiObject = Object::Find("Canvas_InGame/UI_Camera");
  // Added up front because several changes below alter this camera's near plane, projection or
  // place.
  auto* uiCamera = uiObject->AddComponent<qv::Camera>();
  uiObject->SetLocalPosition({0, 0, -100});
  Object* mainObject = qv::Camera::main()->object();
  // A fixed seed gives the same raw draws on every run, so a failing round, named by the trace,
  // comes up again. The distributions on top may differ between standard libraries.
  std::mt19937 rng(20261230);
  const auto pick = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
  struct Change {
    const char* what;
    std::function<void()> apply;
  };
  // Each entry touches one input of the mapping, and the effects pile up over the rounds.
  // "nothing" is there so that a kept answer is also asked for with no change at all.
  const Change changes[] = {
      {"nothing", [] {}},
      {"the gate moved",
       [&] {
         gate->object()->SetPosition({pick(-5, 5), 0, pick(15, 25)});
       }},
      {"the gate's anchor moved",
       [&] {
         gate->m_nameTran->SetLocalPosition({0, pick(1, 3), 0});
       }},
      {"the main camera moved",
       [&] {
         mainObject->SetPosition({pick(-5, 5), 40, -60});
       }},
      {"the main camera turned",
       [&] {
         mainObject->LookAt({pick(-3, 3), 0, pick(-3, 3)});
       }},
      {"the main camera's field of view", [&] { qv::Camera::main()->fieldOfView = pick(30, 90); }},
      {"the main camera went orthographic and back",
       [&] { qv::Camera::main()->orthographic = !qv::Camera::main()->orthographic; }},
      {"the interface camera's near plane", [&] { uiCamera->nearClipPlane = pick(0.1f, 5); }},
      {"the interface camera moved",
       [&] {
         uiObject->SetLocalPosition({pick(-50, 50), 0, -100});
       }},
      {"the interface camera's projection", [&] { uiCamera->orthographic = !uiCamera->orthographic; }},
      {"the panel moved",
       [&] {
         panel->SetLocalPosition({pick(-30, 30), pick(-30, 30), pick(0, 5)});
       }},
      {"the panel turned",
       [&] {
         panel->SetLocalEulerAngles({0, pick(-20, 20), 0});
       }},
      {"the canvas moved",
       [&] {
         panel->parent()->SetLocalPosition({pick(-10, 10), 0, 0});
       }},
      {"the display resized",
       [&] { qv::Display::SetResolution(rng() % 2 ? 1280 : 1920, rng() % 2 ? 720 : 1080, false); }},
  };
  int kept = 0, remapped = 0;
  for (int round = 0; round < 300; ++round) {
    const Change& c = changes[rng() % std::size(changes)];
    SCOPED_TRACE(std::to_string(round) + ": " + c.what);
    // Asked before the change so that an answer for the old state is already kept. Asked only
    // afterwards, a missed change could go unseen.
    const Vec3 was = gate->GetNameScreenPosition();
    c.apply();
    for (const NPC_Object* npc : {gate, elder}) {
      // The first call after the change must notice it; the second, with nothing touched in
      // between, must give the same bits again. The elder is checked too, as many changes concern
      // only the gate.
      const Vec3 now = npc->GetNameScreenPosition();
      ASSERT_TRUE(qv::SameBits(now, Fresh(npc)));
      ASSERT_TRUE(qv::SameBits(npc->GetNameScreenPosition(), now));
    }
    (qv::SameBits(was, gate->GetNameScreenPosition()) ? kept : remapped) += 1;
    // A frame runs in every fifth round, 60 in all, so the checks cover both answers asked between
    // frames and answers asked after the NPCs have updated.
    if (round % 5 == 0) {
      Step();
      for (const NPC_Object* npc : {gate, elder})
        ASSERT_TRUE(qv::SameBits(npc->GetNameScreenPosition(), Fresh(npc)));
    }
  }
  // Both ways were taken many times.
  EXPECT_GE(kept, 5);
  EXPECT_GE(remapped, 100);
}

// The handles read every frame follow a widget destroyed from outside and an anchor handed over.
TEST_F(NpcWidgetsTest, TheWidgetsFollowADestroyedPlateAndANewAnchor) {
  NPC_Object* gate = Placed("g", kGate, {0, 0, 20});
  Player({0, 0, 10});
  Step();
  ASSERT_TRUE(gate->m_name->activeSelf());
  // Kept for the way back: once the first anchor is restored, the plate must return to exactly
  // this point.
  const Vec3 atName = gate->m_name->localPosition();
  gate->m_nameTran = gate->object()->FindChild("Target");  // lower on the model: lower on the screen
  Step();
  EXPECT_LT(gate->m_name->localPosition().y, atName.y);
  gate->m_nameTran = gate->object()->FindChild("Name");
  Step();
  EXPECT_EQ(gate->m_name->localPosition(), atName);
  // Both widgets go without the NPC being told. The three frames after it must neither touch the
  // dead objects nor build new ones, and the menu must survive.
  Object::Destroy(gate->m_name.get());
  Object::Destroy(gate->m_mark.get());
  Step(3);
  EXPECT_FALSE(gate->m_name);
  EXPECT_FALSE(gate->m_mark);
  EXPECT_TRUE(gate->m_PopupMenu);
}

// Sets the quest list directly and compares the marks after each update. Main and sub marks share
// one template name, so the picture tells them apart: the long path is one chosen by state, the
// short one the template's own.
TEST_F(NpcWidgetsTest, QuestMarksMainBeforeSubPicturesByStateAndPortals) {
  const std::string sub = "Mark_Quest_Main_Start Assets/Data/ui/Icon/Mark/Icon_Quest_Sub_";
  const std::string main = "Mark_Quest_Main_Start Assets/Data/ui/Icon/Mark/Icon_Quest_Main_";
  const std::string ownPicture = "Mark_Quest_Main_Start Icon/Mark/Icon_Quest_Main_Start.png";
  struct Case {
    const char* name;
    // The second number of each entry is the state: 0 offered, 1 in progress, 2 to hand in, 3
    // rewarded. In the "main over sub" case the sub quest is listed first, so the main one cannot
    // win by its place in the list.
    std::vector<MyQuestInfo> quests;
    std::string elder, merchant;
  };
  const Case cases[] = {
      {"none", {}, "none", "none"},
      {"a sub quest offered", {{2001, 0, 0}}, "none", sub + "Start.png"},
      {"a sub quest in progress", {{2001, 1, 0}}, "none", sub + "Finish.png"},
      {"a sub quest to hand in", {{2001, 2, 0}}, "none", sub + "Finish.png"},
      {"a sub quest rewarded", {{2001, 3, 0}}, "none", "none"},
      {"a main quest in progress keeps the template's", {{9999, 0, 0}, {1001, 1, 0}}, ownPicture, "none"},
      {"a main quest to hand in", {{1001, 2, 0}}, main + "Finish.png", "none"},
      {"main over sub", {{kSubAtElder, 0, 0}, {1001, 0, 0}}, ownPicture, "none"},
      {"sub alone at the elder", {{kSubAtElder, 0, 0}}, sub + "Start.png", "none"},
  };
  NPC_Object* elder = Placed("e", kElder);
  NPC_Object* merchant = Placed("m", kMerchant, {4, 0, 0});
  NPC_Object* gate = Placed("g", kGate, {8, 0, 0});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlayerInfo::QuestList = c.quests;
    // No frame runs between the cases: the call itself must replace or remove the marks. The
    // panel's final count rests on this: three NPCs with plate, bar and menu make 9, plus the
    // gate's mark and the elder's last one, 11 in all. A mark left behind would raise it.
    manager->AZ_UpdateQuestMark();
    EXPECT_EQ(Mark(elder), c.elder);
    EXPECT_EQ(Mark(merchant), c.merchant);
    EXPECT_EQ(gate->m_mark->name(), "Mark_NPC_Portal");
  }
  // Plates, bars and menus, the gate's mark and the elder's last one: old marks went.
  EXPECT_EQ(Object::Find("Canvas_InGame/NpcPanel")->children().size(), 3u * 3 + 2);
}

TEST_F(NpcWidgetsTest, TheMenuShowsTheGuidesOfItsFunction) {
  const std::string icons = "Assets/Data/ui/Icon/Main_Menu/";
  struct Case {
    int id;
    bool talk, shop, function;
    std::string shopPicture, functionPicture;
  };
  const Case cases[] = {
      {kElder, true, false, false, "", ""},
      {kSilent, false, false, false, "", ""},
      {kMerchant, true, true, false, icons + "Btn_NPC_Icon_Shop_1.png", ""},
      {kGate, false, false, true, "", icons + "Btn_NPC_Icon_Portal_1.png"},
      {kWell, false, false, true, "", icons + "Btn_Main_F.png"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    ++n;
    // Keys and places differ by case, four units apart from x 4 to x 20, because the earlier NPCs
    // stay in the scene.
    NPC_Object* npc = Placed("n" + std::to_string(n), c.id, {static_cast<float>(n) * 4, 0, 0});
    Object* menu = npc->m_PopupMenu.get();
    ASSERT_NE(menu, nullptr);
    // The menu's component points back to its own NPC.
    EXPECT_EQ(menu->GetComponent<UI_NpcMark>()->npc.get(), npc->object());
    EXPECT_EQ(menu->FindChild("Guide_Talk")->activeSelf(), c.talk);
    EXPECT_EQ(menu->FindChild("Guide_Shop")->activeSelf(), c.shop);
    EXPECT_EQ(menu->FindChild("Guide_Function")->activeSelf(), c.function);
    // A picture is compared only where its guide is shown.
    if (c.shop) {
      EXPECT_EQ(testsupport::SpriteOf(menu, "Guide_Shop/Button"), c.shopPicture);
    }
    if (c.function) {
      EXPECT_EQ(testsupport::SpriteOf(menu, "Guide_Function/Button"), c.functionPicture);
    }
  }
  // Unlike the silent NPC, which has a menu with its guides switched off, the crate has no menu at
  // all.
  EXPECT_FALSE(Placed("crate", kCrate)->m_PopupMenu);
}

TEST_F(NpcWidgetsTest, ShopWithAMenuQuestPointsAtTheButtonAndReportsTheQuestOnEveryClick) {
  Object* quest = Object::Create("QuestSystem");
  CallProbe* probe = CallProbe::On(quest, {"AZ_NetReq_QuestProgress"});
  // Stands in for the quest rules and is set before the merchant appears, so its menu finds the
  // answer from the start. Only "OpenNPCMenu" at state 0 yields quest 2001; other questions get 0.
  ZoneHooks::Get().AZ_GetIsQuestCondition = [](const std::string& condition, int state) {
    return condition == "OpenNPCMenu" && state == 0 ? 2001 : 0;
  };
  Player({0, 0, 0});
  // Two units from the player, within the menu's reach, so that the menu is active when its button
  // is pressed.
  NPC_Object* merchant = Placed("m", kMerchant, {0, 0, 2});
  Step();
  Object* menu = merchant->m_PopupMenu.get();
  ASSERT_TRUE(menu->activeSelf());
  EXPECT_EQ(menu->GetComponent<UI_NpcMark>()->m_OpenNPCMenuQuestID, 2001);
  EXPECT_NE(menu->FindChild("Guide_Shop/FXFocus"), nullptr);
  // The first press removes the focus effect but not the quest id, so the second press reports the
  // same quest again.
  EXPECT_TRUE(testsupport::Press(menu, "Guide_Shop/Button"));
  EXPECT_EQ(menu->FindChild("Guide_Shop/FXFocus"), nullptr);
  EXPECT_TRUE(testsupport::Press(menu, "Guide_Shop/Button"));
  EXPECT_EQ(probe->calls, (std::vector<std::string>(
                              2, R"(AZ_NetReq_QuestProgress {"QuestID":2001,"QuestStep":1,"Count":0})")));
  // The shop window opens under the canvas at every click.
  std::size_t shops = 0;
  // The children are counted one by one because both windows bear the same name. Two clicks must
  // leave two: an open window is not reused.
  for (Object* child : canvas_->children()) shops += child->name() == "NPCShop";
  EXPECT_EQ(shops, 2u);
}

TEST_F(NpcWidgetsTest, TalkAndPortalAreIgnoredWhileTheDialogueShows) {
  Object* box = Object::Create("DialogBox", canvas_);
  // The dialogue counts as showing while this child is active. The box itself stays active
  // throughout and is also where the probe records the calls.
  Object* normal = Object::Create("Normal", box);
  CallProbe* probe = CallProbe::On(box, {"AZ_ShowDialogBox", "AZ_MeetNPC", "AZ_SetPortalInfo"});
  NPC_Object* elder = Placed("e", kElder);
  NPC_Object* gate = Placed("g", kGate, {4, 0, 0});
  auto* talk = elder->m_PopupMenu->GetComponent<UI_NpcMark>();
  auto* portal = gate->m_PopupMenu->GetComponent<UI_NpcMark>();
  // The handlers are called directly, not through a press, so it does not matter that no player
  // stands near and the menus may be hidden.
  talk->OnClickBtn_Talk();
  portal->OnClickBtn_Function();
  EXPECT_TRUE(probe->calls.empty());
  // Hiding the child alone lifts the block. Each handler then sends two calls in a fixed order,
  // the box first and then what it should show, and the list compares that order too.
  normal->SetActive(false);
  talk->OnClickBtn_Talk();
  portal->OnClickBtn_Function();
  EXPECT_EQ(probe->calls, (std::vector<std::string>{"AZ_ShowDialogBox", "AZ_MeetNPC NPC", "AZ_ShowDialogBox",
                                                    "AZ_SetPortalInfo NPC"}));
}

}  // namespace
