// The real road from launch to the account's first screen, over loopback: the content folder's
// bundles over HTTP, the stand-in game server over TCP, the scenes and templates as shipped.
#include <fstream>
#include <iterator>
#include <string>

#include "road_fixture.h"

#include "app/app.h"
#include "app/script.h"

#include "engine/ui/controls.h"
#include "screen/sprite_burn.h"
#include "screen/wnd_notice_pictures.h"
#include "screen/wnd_popup_type01.h"

namespace e2e {
namespace {

using qv::platform::Platform;

TEST_F(RoadTest, FirstLaunchOnAKoreanPhoneAsAGuestUpToClassChoice) {
  // What the preference store held at the moment "login" left the client.
  std::string storedAtSend = "<no login sent>";
  qv::Transcript::SetSink([&](const std::string& line) {
    if (line.find(R"( send {"type":"login")") == std::string::npos) return;
    auto record = PlayerInfo::FetchSettingsRecord();
    storedAtSend = record ? record->value("UserID", "<no id>") : "<no record>";
  });
  world->LoadScene("Scene_First");

  // The terms, on a Korean device: agree needs both agreements.
  ASSERT_TRUE(StepUntil([] { return IsActive("Wnd_TOC"); }));
  Settle(0.1);  // the player reads it first
  ASSERT_TRUE(Tap(ActiveIn("Wnd_TOC", "Btn_Agree_L")));
  ASSERT_TRUE(Tap(ActiveIn("Wnd_TOC", "Btn_Agree_R")));
  ASSERT_TRUE(Tap(ActiveIn("Wnd_TOC", "Btn_Agree")));
  EXPECT_EQ(qv::Preferences::GetInt("TOC_Agree"), 1);

  // Nothing is downloaded yet: the box asks, then every bundle comes from the content folder.
  ASSERT_TRUE(StepUntil([] { return IsActive("Wnd_Popup_Download"); }));
  ASSERT_TRUE(Tap(ActiveIn("Wnd_Popup_Download", "Btn_Ok")));

  // The link opens: the version goes out and the panel opens in the same step.
  ASSERT_TRUE(StepUntil([&] { return server->Count("checkversion") >= 1; }));
  EXPECT_EQ(LastReceived("checkversion")["data"],
            Json({{"version", qv::platform::BuildSettings::Get().version}}));
  EXPECT_TRUE(SignIn::IsShown("Intro_SelectID"));
  EXPECT_EQ(server->Count("login"), 0u);

  ASSERT_TRUE(StepUntil([] { return SignIn::IsShown("Intro_Title"); }));  // the version was accepted
  ASSERT_TRUE(Tap(SignIn::Screen("Intro_SelectID/Btn_GuestID")));
  const std::string device = Platform::Device().UniqueId();
  EXPECT_EQ(storedAtSend, device);
  ASSERT_TRUE(StepUntil([&] { return server->Count("charlist") >= 1; }));
  EXPECT_EQ(LastReceived("charlist")["data"], Json({{"id", device}}));

  // A new account: class choice, the title's picture dissolving over 1.5 s.
  ASSERT_TRUE(StepUntil([] { return SignIn::IsShown("Intro_SelectClass"); }));
  const double listAt = qv::Time::time();
  EXPECT_FALSE(SignIn::IsShown("Intro_SelectCharacter"));
  EXPECT_TRUE(CharacterList::CharList.empty());
  ASSERT_TRUE(StepUntil([] { return !SignIn::IsShown("Intro_Title/BG"); }, 10));
  EXPECT_NEAR(qv::Time::time() - listAt, 1.5, 0.1);
  EXPECT_TRUE(SignIn::IsShown("Intro_Title"));
  ASSERT_TRUE(StepUntil([] { return !SignIn::IsShown("Intro_Title"); }, 10));
  EXPECT_NEAR(qv::Time::time() - listAt, 3.5, 0.1);

  // Each step is in the transcript, in order; the account id only masked.
  int last = -1;
  for (const char* step :
       {"scene Scene_First", "scene Scene_Login", "Wnd_TOC", "Wnd_Popup_Download",
        R"(send {"type":"checkversion")", "window Intro_SelectID shown", R"(send {"type":"login")",
        "window Intro_SelectID hidden", R"(send {"type":"charlist")", "window Intro_SelectClass shown",
        "window Intro_Title hidden"}) {
    const int at = IndexOf(step, last + 1);
    EXPECT_GT(at, last) << step;
    last = std::max(last, at);
  }
  for (const std::string& line : qv::Transcript::Lines())
    EXPECT_EQ(line.find(device), std::string::npos) << line;
  for (const auto& e : qv::Log::Entries()) EXPECT_EQ(e.text.find(device), std::string::npos) << e.text;
}

TEST_F(RoadTest, StoredGuestSignsInRightAfterTheAcceptedVersionWithoutThePanel) {
  StoreGuest("guest-0042");
  AgreedBefore();
  ReachSignIn();
  ASSERT_TRUE(StepUntil([&] { return server->Count("login") >= 1; }));
  EXPECT_EQ(LastReceived("login")["data"], Json({{"id", "guest-0042"}}));
  ASSERT_TRUE(StepUntil([] { return SignIn::IsShown("Intro_SelectClass"); }));
  EXPECT_FALSE(SignIn::IsShown("Intro_SelectID"));
  EXPECT_FALSE(HasLine("window", "Intro_SelectID shown"));
  EXPECT_EQ(server->Count("login"), 1u);
}

TEST_F(RoadTest, RefusedVersionOpensBox999AndNothingMore) {
  StoreGuest("guest-0042");
  AgreedBefore();
  server->Inspect([&](standin::World& w) { w.demo.SetAcceptedVersion("0.0.0-other"); });
  ReachSignIn();
  ASSERT_TRUE(StepUntil([] { return IsActive("Wnd_Popup_N"); }));
  auto* box = Active("Wnd_Popup_N")->GetComponent<Wnd_Popup_Type01>();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->m_PopupType, 999);
  Settle();
  EXPECT_EQ(server->Count("login"), 0u);
  EXPECT_EQ(server->Count("charlist"), 0u);
  EXPECT_FALSE(SignIn::IsShown("Intro_SelectID"));
}

TEST_F(RoadTest, RefusedLoginQuitsTheRun) {
  StoreGuest("guest-0042");
  AgreedBefore();
  server->On("login", [](standin::Session& s, const Json&) { s.Send("login", {{"result", false}}); });
  ReachSignIn();
  ASSERT_TRUE(StepUntil([] { return Platform::Device().IsQuitRequested(); }));
  EXPECT_EQ(server->Count("charlist"), 0u);
}

TEST_F(RoadTest, TwoCharactersOpenSelectionInEnglishWithTheServersSlotCount) {
  Configure([](qv::platform::Settings& s) { s.device.language = qv::platform::SystemLanguage::English; });
  Global::LanguageNo = 1;
  StoreGuest("guest-0042");  // the record keeps the language
  for (const char* name : {"Mina", "Joon"})
    server->Inspect([&](standin::World& w) {
      w.demo.AddCharacter("guest-0042", standin::DemoWorld::NewCharacter(name, 1, 2, 1, 1, 0, 0));
    });
  // "result" false: the slot count and the list stand all the same.
  server->On("charlist", [](standin::Session& s, const Json&) {
    Json reply = {{"result", false}, {"maxslot", 5}, {"characters", Json::array()}};
    for (const char* name : {"Mina", "Joon"})
      reply["characters"].push_back(standin::DemoWorld::NewCharacter(name, 1, 2, 1, 1, 0, 0));
    s.Send("charlist", reply);
  });
  ReachSignIn();
  ASSERT_TRUE(StepUntil([] { return SignIn::IsShown("Intro_SelectCharacter"); }));
  const double listAt = qv::Time::time();
  EXPECT_FALSE(SignIn::IsShown("Intro_SelectClass"));
  EXPECT_EQ(Global::MaxCharacterSlot, 5);
  ASSERT_EQ(CharacterList::CharList.size(), 2u);
  EXPECT_EQ(CharacterList::CharList[1].Name, "Joon");
  for (int n = 1; n <= 3; ++n) {
    qv::Object* picture = SignIn::Screen("Wnd_OnCreate_" + std::to_string(n));
    ASSERT_NE(picture, nullptr) << n;
    EXPECT_EQ(picture->GetComponent<Wnd_OnCreate>()->m_FileName, "OnCreate_" + std::to_string(n) + "_Eng");
  }
  // Each asks the content folder for its English picture.
  ASSERT_TRUE(StepUntil([&] {
    const auto asked = content.Requests();
    return std::count_if(asked.begin(), asked.end(), [](const std::string& r) {
             return r.find("/Notice/OnCreate_") != std::string::npos &&
                    r.find("_Eng.jpg") != std::string::npos;
           }) == 3;
  }));
  // A stored account keeps the update screen up to the list: its story picture dissolves over
  // 3.5 s and the screen goes at the same moment.
  EXPECT_FALSE(SignIn::IsShown("Intro_Title"));
  StepUntil([&] { return qv::Time::time() - listAt >= 2.0; });
  EXPECT_TRUE(SignIn::IsShown("Intro_UpdateAndStory/Story/BG1") ||
              SignIn::IsShown("Intro_UpdateAndStory/Story/BG2"));
  EXPECT_FALSE(SignIn::IsShown("Intro_UpdateAndStory/Story/Message"));
  ASSERT_TRUE(StepUntil([] { return !SignIn::IsShown("Intro_UpdateAndStory"); }, 10));
  EXPECT_NEAR(qv::Time::time() - listAt, 3.5, 0.1);
}

// The game's own writer writes an empty list as null; a server may also leave it out.
class EmptyCharList : public RoadTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(EmptyCharList, OpensClassChoiceAndTheTranscriptShowsTheReplyAsItArrived) {
  const std::string line = GetParam();
  StoreGuest("guest-0042");
  AgreedBefore();
  server->On("charlist", [line](standin::Session& s, const Json&) { s.SendRaw(line + "\r\n"); });
  ReachSignIn();
  ASSERT_TRUE(StepUntil([] { return SignIn::IsShown("Intro_SelectClass"); }));
  EXPECT_FALSE(SignIn::IsShown("Intro_SelectCharacter"));
  EXPECT_TRUE(CharacterList::CharList.empty());
  EXPECT_EQ(Global::MaxCharacterSlot, 4);
  EXPECT_TRUE(HasLine("recv", line));
  EXPECT_FALSE(qv::Log::Contains("charlist", qv::LogLevel::Warning));
}

INSTANTIATE_TEST_SUITE_P(
    Replies, EmptyCharList,
    ::testing::Values(R"({"type":"charlist","data":{"result":true,"maxslot":4,"characters":null}})",
                      R"({"type":"charlist","data":{"result":true,"maxslot":4}})",
                      R"({"type":"charlist","data":{"result":true,"maxslot":4,"characters":[]}})"));

TEST_F(RoadTest, AReconnectOnTheSignInLinkSignsInAgainAndSwitchesScreensAgain) {
  StoreGuest("guest-0042");
  AgreedBefore();
  server->Inspect([&](standin::World& w) {
    w.demo.AddCharacter("guest-0042", standin::DemoWorld::NewCharacter("Mina", 1, 2, 1, 1, 0, 0));
  });
  ReachSignIn();
  ASSERT_TRUE(StepUntil([] { return SignIn::IsShown("Intro_SelectCharacter"); }));
  ASSERT_EQ(server->Count("charlist"), 1u);

  // The route breaks: the lost-link box opens and its button reconnects to the main server.
  qv::Transcript::Clear();
  BreakRouteAndReconnect();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(StepUntil([&] { return server->Count("checkversion") >= 2; }));
  ASSERT_TRUE(StepUntil([&] { return server->Count("charlist") >= 2; }));
  EXPECT_EQ(server->Count("login"), 2u);
  ASSERT_TRUE(StepUntil([] {
    return HasLine("window", "Intro_SelectCharacter hidden") && SignIn::IsShown("Intro_SelectCharacter");
  }));
  EXPECT_FALSE(SignIn::IsShown("Intro_SelectID"));
}

// The executable's demo input, played against this client: every step reaches what it names.
TEST_F(RoadTest, TheDemoScriptPlaysTheRoadToTheNewCharacter) {
  std::ifstream file(qv::app::DemoScriptPath(QV_SOURCE_DIR "/data"));
  ASSERT_TRUE(file) << "the demo input is shipped";
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  qv::app::ScriptParse script = qv::app::ParseScript(text);
  ASSERT_TRUE(script.error.empty()) << script.error;
  qv::app::ScriptActions a;
  a.tap = [](const std::string& path) {
    qv::Input::Tap(path);
    return std::string();
  };
  a.type = [](const std::string& path, const std::string& typed) {
    qv::Input::Type(path, typed);
    return std::string();
  };
  a.toggle = [](const std::string& path, bool on) -> std::string {
    qv::Object* o = qv::Object::Find(path);
    auto* t = o ? o->GetComponent<qv::Toggle>() : nullptr;
    if (!t) return "no toggle at " + path;
    if (t->isOn() != on) qv::Input::Tap(path);
    return "";
  };
  a.exists = [](const std::string& path) { return qv::Object::Find(path) != nullptr; };
  a.report = [](const std::string& line) {
    const auto space = line.find(' ');
    qv::Transcript::Emit(line.substr(0, space), space == std::string::npos ? "" : line.substr(space + 1));
  };
  qv::app::ScriptRunner runner(script.commands, a);
  bool quit = false;
  world->SetInputPump([&] {
    if (!runner.Tick(qv::World::Current()->clock().realtime)) quit = true;
    qv::Input::Pump();
  });
  world->LoadScene(qv::app::FirstSceneName());
  ASSERT_TRUE(StepUntil([&] { return quit; }, 90));
  world->SetInputPump(nullptr);

  EXPECT_TRUE(Lines("error").empty()) << Lines("error").front();
  for (const auto& r : qv::Input::TakeResults()) EXPECT_TRUE(r.ok) << r.path << ": " << r.message;
  EXPECT_EQ(LastReceived("login")["data"], Json({{"id", Platform::Device().UniqueId()}}));
  EXPECT_TRUE(HasLine("box", "Wnd_TOC"));
  EXPECT_TRUE(HasLine("window", "Intro_SelectClass shown"));
  EXPECT_TRUE(HasLine("window", "Intro_Skill_View shown"));
  // An Esper male with style 2's face and hair, the default skin and a random hair colour.
  const Json sent = LastReceived("createchar")["data"];
  EXPECT_EQ(sent["name"], "Luna");
  EXPECT_EQ(sent["class"], 3);
  EXPECT_EQ(sent["sex"], 1);
  EXPECT_EQ(sent["face"], 6);
  EXPECT_EQ(sent["hair"], 5);
  EXPECT_EQ(sent["skinColor"], 10924528);
  // The server made it; the opening dialogue has the new character's index.
  const std::string device = Platform::Device().UniqueId();
  EXPECT_EQ(server->Inspect([&](standin::World& w) { return w.demo.Characters(device); }).size(), 1u);
  EXPECT_EQ(PlayerInfo::LastCharIndex, 0);
  // The opening dialogue's two lines end with the story portal into the village.
  EXPECT_EQ(Lines("dialog"),
            (std::vector<std::string>{"해설: 새벽 호수에 어둠이 드리웠다.", "Luna: 마을로 가야겠어."}));
  EXPECT_EQ(LastReceived("save")["data"],
            Json({{"type", "MoveZone"}, {"nextzone", 101000}, {"channelId", 0}}));
  EXPECT_TRUE(HasLine("scene", "Zone_Dawnmere"));
  EXPECT_GE(server->Count("initchar"), 1);
}

}  // namespace
}  // namespace e2e
