#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/options.h"
#include "app/transcript_output.h"
#include "engine/assets/build_paths.h"
#include "support/allowed_drops.h"

namespace {

struct RunResult {
  int code = -1;
  std::string out;
};

RunResult RunExe(const std::string& args) {
  RunResult r;
  std::string cmd = std::string(QV_EXE) + " " + args + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  while (std::fgets(buf, sizeof buf, p)) r.out += buf;
  int status = pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

std::string ReadText(const std::string& file) {
  std::ifstream t(file);
  return std::string((std::istreambuf_iterator<char>(t)), std::istreambuf_iterator<char>());
}

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

std::string TempDir(const std::string& name) {
  auto dir = std::filesystem::temp_directory_path() / ("qv_app_" + name + "_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir.string();
}

TEST(Executable, BadFlagOrValueExitsWithTwoAndOneLine) {
  for (const char* args :
       {"--nope", "--fps 0", "--server localhost", "--frames x", "--input /no/such/file"}) {
    RunResult r = RunExe(args);
    EXPECT_EQ(r.code, 2) << args;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << args << ": " << r.out;
    EXPECT_EQ(r.out.rfind("quoravel: ", 0), 0u) << r.out;
  }
}

// Runs the input script with the home folder dir/home and no reachable server; the transcript.
std::string RunScript(const std::string& dir, const std::string& script) {
  std::ofstream(dir + "/in.txt") << script;
  RunResult r = RunExe("--home " + dir + "/home --input " + dir + "/in.txt --fps 120 --transcript " + dir +
                       "/t.txt --server 127.0.0.1:1 --seconds 20");
  EXPECT_EQ(r.code, 0) << r.out;
  std::ifstream t(dir + "/t.txt");
  return std::string((std::istreambuf_iterator<char>(t)), std::istreambuf_iterator<char>());
}

TEST(Executable, RunsAnInputScriptAndWritesTheTranscript) {
  std::string dir = TempDir("script");
  const std::string text =
      RunScript(dir, "# tiny road\nwait 0.2\ntap Nowhere/Button\nwhere\npaths Canvas_Empty\nquit\n");
  EXPECT_NE(text.find("scene Scene_First"), std::string::npos) << text;
  EXPECT_NE(text.find("input tap Nowhere/Button"), std::string::npos) << text;
  // The refused tap, with its line and what is there instead.
  EXPECT_NE(text.find("error line 3: tap Nowhere/Button: no active object at this path; active roots: "
                      "Canvas_Empty"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("where no character"), std::string::npos) << text;
  // The logo's screen and its picture below it.
  EXPECT_NE(text.find("path Canvas_Empty\n"), std::string::npos) << text;
  EXPECT_NE(text.find("path Canvas_Empty/Logotolmex\n"), std::string::npos) << text;
  EXPECT_NE(text.find("input quit"), std::string::npos) << text;
  // Without --content the client serves its own packed bundles on loopback.
  EXPECT_NE(text.find("content http://127.0.0.1:"), std::string::npos) << text;
  // The last line sums the run up.
  const std::size_t summary = text.rfind(" summary ");
  ASSERT_NE(summary, std::string::npos) << text;
  EXPECT_EQ(text.find('\n', summary), text.size() - 1) << text;
  EXPECT_NE(text.find(" frames, ", summary), std::string::npos) << text;
  EXPECT_NE(text.find(" s, 1 windows opened, 0 requests sent, 1 warnings", summary), std::string::npos)
      << text;
  std::filesystem::remove_all(dir);
}

TEST(Executable, StrictEndsAtTheFirstFailedStepWithThreeAndOneLine) {
  std::string dir = TempDir("strict");
  struct Case {
    const char* step;
    const char* line;  // what standard error and the transcript's error line say
  };
  for (const Case& c : {
           Case{"until Canvas_Empty/Logo 0.3",
                "line 2: until Canvas_Empty/Logo 0.3: nothing active at Canvas_Empty/Logo after 0.3 s; under "
                "Canvas_Empty: Logotolmex"},
           Case{"tap Canvas_Empty/Logotolmex/Txt",
                "line 2: tap Canvas_Empty/Logotolmex/Txt: no active object at this path; under "
                "Canvas_Empty/Logotolmex: Text"},
           Case{"tap Canvas_Empty/Logotolmex/Text",
                "line 2: tap Canvas_Empty/Logotolmex/Text: nothing pressable here"},
           Case{"toggle Canvas_Empty/Logotolmex on",
                "line 2: toggle Canvas_Empty/Logotolmex on: no toggle at Canvas_Empty/Logotolmex"},
           Case{"type Canvas_Empty/Logotolmex Luna",
                "line 2: type Canvas_Empty/Logotolmex Luna: no InputField here"},
           Case{"walkto 3 4 0.3", "line 2: walkto 3 4 0.3: there is no character to walk"},
       }) {
    SCOPED_TRACE(c.step);
    std::ofstream(dir + "/in.txt") << "until Canvas_Empty/Logotolmex 5\n" << c.step << "\ntap After\nquit\n";
    const std::string common = "--home " + dir + "/home --input " + dir +
                               "/in.txt --fps 120 --server 127.0.0.1:1 "
                               "--seconds 20 --log error --transcript " +
                               dir + "/t.txt";
    RunResult strict = RunExe(common + " --strict");
    EXPECT_EQ(strict.code, 3) << strict.out;
    EXPECT_EQ(strict.out, "quoravel: " + std::string(c.line) + "\n");
    std::string text = ReadText(dir + "/t.txt");
    EXPECT_NE(text.find(std::string(" error ") + c.line + "\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("input tap After"), std::string::npos) << text;
    EXPECT_NE(text.find(" summary "), std::string::npos) << text;
    // With the transcript on standard output the line is written there once.
    RunResult shown = RunExe("--home " + dir + "/home --input " + dir +
                             "/in.txt --fps 120 --server 127.0.0.1:1 "
                             "--seconds 20 --log error --transcript - --strict");
    EXPECT_EQ(shown.code, 3);
    EXPECT_EQ(Count(shown.out, c.line), 1u) << shown.out;
    // Not strict, the run goes on past it and ends as its script says.
    RunResult lax = RunExe(common);
    EXPECT_EQ(lax.code, 0) << lax.out;
    text = ReadText(dir + "/t.txt");
    EXPECT_NE(text.find(std::string(" error ") + c.line + "\n"), std::string::npos) << text;
    EXPECT_NE(text.find("input tap After"), std::string::npos) << text;
  }
  std::filesystem::remove_all(dir);
}

TEST(Executable, TheTranscriptKeepsTheKindsAskedForAndNothingIsWrittenWithoutIt) {
  std::string dir = TempDir("kinds");
  std::ofstream(dir + "/in.txt") << "until Canvas_Empty/Logotolmex 5\ntap Nowhere\nwhere\nquit\n";
  const std::string common = "--home " + dir + "/home --input " + dir +
                             "/in.txt --fps 120 --server 127.0.0.1:1 --seconds 20 --log error";
  struct Case {
    const char* kinds;
    std::vector<std::string> kept;
  };
  for (const Case& c : {Case{"window", {"window", "error", "summary"}},
                        Case{"input,where,scene", {"scene", "input", "error", "where", "summary"}}}) {
    SCOPED_TRACE(c.kinds);
    RunResult r = RunExe(common + " --transcript - --transcript-kinds " + c.kinds);
    EXPECT_EQ(r.code, 0) << r.out;
    std::vector<std::string> seen;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) {
      const std::string kind(qv::app::LineKind(line));
      if (std::find(seen.begin(), seen.end(), kind) == seen.end()) seen.push_back(kind);
    }
    EXPECT_EQ(seen, c.kept) << r.out;
  }
  // No transcript: nothing on standard output, errors and the summary included.
  RunResult quiet = RunExe(common);
  EXPECT_EQ(quiet.code, 0);
  EXPECT_EQ(quiet.out, "");
  RunResult help = RunExe("--help");
  EXPECT_EQ(help.code, 0);
  for (const char* word : {"--strict", "--transcript-kinds", "walkto X Z [SECONDS]", "paths PREFIX", "where"})
    EXPECT_NE(help.out.find(word), std::string::npos) << word;
  std::filesystem::remove_all(dir);
}

TEST(Executable, LogLevelChoosesWhatReachesStandardError) {
  std::string dir = TempDir("log");
  std::ofstream(dir + "/in.txt") << "wait 0.5\nquit\n";
  const std::string common =
      "--home " + dir + "/home --input " + dir + "/in.txt --fps 120 --server 127.0.0.1:1 --seconds 20";
  struct Case {
    const char* flag;
    bool infoShown;
  };
  for (const Case& c : {Case{"", false}, Case{"--log warning", false}, Case{"--log info", true},
                        Case{"--log debug", true}, Case{"--log error", false}}) {
    SCOPED_TRACE(c.flag);
    RunResult r = RunExe(common + " " + c.flag);
    EXPECT_EQ(r.code, 0) << r.out;
    // The first scene writes the screen size it chose as an information line.
    EXPECT_EQ(r.out.find("[info] Resolution: 1280x720") != std::string::npos, c.infoShown) << r.out;
  }
  // Errors only: warnings are held back too.
  std::ofstream(dir + "/home/platform.json") << "[not json";
  EXPECT_EQ(RunExe(common + " --log error").out.find("[warning]"), std::string::npos);
  EXPECT_NE(RunExe(common).out.find("[warning] "), std::string::npos);
  std::filesystem::remove_all(dir);
}

TEST(Executable, ItsContentFolderServesTheFilesUnderTheHomeContentFolder) {
  std::string dir = TempDir("content");
  std::filesystem::create_directories(dir + "/home/content/Notice");
  std::ofstream(dir + "/home/content/Notice/OnCheck.jpg", std::ios::binary) << "\xFF\xD8\xFF\xD9";
  const std::string text = RunScript(dir, "until Canvas_Empty/Wnd_OnCheck 10\nwait 0.5\nquit\n");
  // The picture announces maintenance: the first scene opens the notice instead of the logo.
  EXPECT_NE(text.find("box Wnd_OnCheck: Notice/OnCheck.jpg"), std::string::npos) << text;
  EXPECT_EQ(text.find("nothing active at"), std::string::npos) << text;
  std::filesystem::remove_all(dir);
}

TEST(Executable, StopsAfterTheGivenFrames) {
  std::string dir = TempDir("frames");
  RunResult r = RunExe("--home " + dir + " --frames 5 --fps 1000 --server 127.0.0.1:1");
  EXPECT_EQ(r.code, 0) << r.out;
  std::filesystem::remove_all(dir);
}

// The demo as `make demo` plays it, strict: no server given, so the stand-in runs in-process and the
// shipped demo inputs drive the road in one home folder: the first launch makes an Esper, the
// relaunch signs in by the stored guest, opens the settings over the selected character and starts.
// The duel and the social windows follow in the home the demo left. Each transcript shows its steps
// in order.
void ExpectInOrder(const std::string& text, std::initializer_list<const char*> road) {
  std::size_t at = 0;
  for (const char* step : road) {
    const std::size_t found = text.find(step, at);
    ASSERT_NE(found, std::string::npos) << "missing after the earlier steps: " << step << "\n" << text;
    at = found;
  }
  EXPECT_EQ(text.find("error "), std::string::npos) << text;
  // The debug executable writes each call by name that reached no one.
  for (const std::string& drop : testsupport::UnexpectedDropLines(text))
    ADD_FAILURE() << "call dropped: " << drop;
}

// The warning lines the game is asked to write while it plays these roads, each with why; any other
// warning or error line on standard error fails the road.
struct AskedLine {
  std::string_view start;
  std::string_view why;
};
constexpr AskedLine kAskedLines[] = {
    {"[warning] Start Auto Move: ",
     "automatic movement writes where it starts from and where it goes, each time it sets out"},
};

// The warning and error lines of a run's standard error that no entry above asks for.
std::vector<std::string> UnaskedLogLines(const std::string& out) {
  std::vector<std::string> lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("[warning]", 0) != 0 && line.rfind("[error]", 0) != 0) continue;
    bool asked = false;
    for (const AskedLine& a : kAskedLines) asked = asked || line.rfind(a.start, 0) == 0;
    if (!asked) lines.push_back(line);
  }
  return lines;
}

// One leg of the road, strict, in the home below dir: the shipped input (none: the built-in demo
// input) to its end with exit code 0 and no warning nobody asked for; its transcript.
std::string PlayLeg(const std::string& dir, const std::string& input, const std::string& transcript,
                    int seconds = 240) {
  const std::string file = dir + "/" + transcript;
  RunResult r = RunExe("--home " + dir + "/home --strict" +
                       (input.empty() ? "" : " --input " + qv::build_paths::DataDir() + "/" + input) +
                       " --transcript " + file + " --seconds " + std::to_string(seconds));
  EXPECT_EQ(r.code, 0) << input << ": " << r.out;
  for (const std::string& line : UnaskedLogLines(r.out))
    ADD_FAILURE() << (input.empty() ? "demo" : input) << ": " << line;
  return ReadText(file);
}

// Every line of a run is of a kind --transcript-kinds names, and the run ends with its summary.
void ExpectKindsAndSummary(const std::string& transcript) {
  std::istringstream lines(transcript);
  std::string last;
  for (std::string line; std::getline(lines, line); last = line) {
    const std::string kind(qv::app::LineKind(line));
    const auto& kinds = qv::app::TranscriptKinds();
    EXPECT_NE(std::find(kinds.begin(), kinds.end(), kind), kinds.end()) << line;
  }
  EXPECT_EQ(qv::app::LineKind(last), "summary") << last;
}

TEST(Executable, TheDemoRoadPlaysAgainstTheInProcessStandIn) {
  std::string dir = TempDir("demo");
  const std::string firstText = PlayLeg(dir, "", "t1.txt");
  ExpectInOrder(
      firstText,
      {
          "server stand-in on 127.0.0.1:",
          "scene Scene_First",
          "scene Scene_Login",
          "box Wnd_TOC: ",
          "input tap Canvas_Login/Wnd_TOC/Btn_Agree",
          "download ui done",
          "send {\"type\":\"checkversion\"",
          "recv {\"type\":\"checkversion\",\"data\":{\"result\":true}}",
          "input tap Canvas_Login/Intro_SelectID/Btn_GuestID",
          "send {\"type\":\"login\"",
          "send {\"type\":\"charlist\"",
          "recv {\"type\":\"charlist\"",
          "window Intro_SelectClass shown",
          "input tap Canvas_Login/Intro_SelectClass/Btn_HME",
          // The Esper's description, filled before the line.
          "window Intro_ClassExplain shown: 정신의 힘으로 원거리에서 적을 제압하는 초능력자 | 뒤로",
          "window Intro_SelectClass hidden",
          "input tap Canvas_Login/Intro_ClassExplain/Btn_Skill",
          "window Intro_Skill_View shown",
          "window Intro_Skill_View redrawn: ",
          "window Intro_Customize shown",
          "input tap Canvas_Login/Intro_Customize/Left_Info/Style/Btn_Style_2",
          "input tap Canvas_Login/Intro_Customize/Right_Info/Color_Palette/Btn_Random",
          "window Wnd_CreateCharacter shown: ",
          "send {\"type\":\"createchar\",\"data\":{\"id\":\"st***\",\"name\":\"Luna\",\"class\":3,\"sex\":1,"
          "\"face\":6,\"hair\":5,\"skinColor\":10924528,",
          "recv {\"type\":\"createchar\",\"data\":{\"result\":true",
          "window Intro_Customize hidden",
          "dialog ",
          "input tap Canvas_Login/DialogBox/Normal/Btn_Next",
          "send {\"type\":\"save\",\"data\":{\"type\":\"MoveZone\",\"nextzone\":101000,\"channelId\":0}}",
          "scene Zone_Dawnmere",
          "recv {\"type\":\"initquest\"",
          "input quit",
      });
  const std::string text = PlayLeg(dir, "demo/returning.txt", "t2.txt");
  // Rowan walks his square beside the start point all the while.
  EXPECT_NE(text.find("recv {\"type\":\"action\",\"data\":{\"keyId\":\"bot-1\""), std::string::npos);
  ExpectInOrder(
      text,
      {
          "scene Scene_Login",
          "send {\"type\":\"login\"",
          "recv {\"type\":\"charlist\"",
          "window Intro_SelectCharacter shown: 에스퍼 | Lv.1 | Luna",
          "input tap Canvas_Login/Intro_SelectCharacter/Btn_Option",
          "window Wnd_Options shown: ",
          "input tap Canvas_Login/Wnd_Options/Tab_Group/Btn_Tab_Device",
          "window Wnd_Options closed",
          "input tap Canvas_Login/Intro_SelectCharacter/Btn_StartGame",
          "send {\"type\":\"save\",\"data\":{\"type\":\"MoveZone\",\"nextzone\":101000,\"channelId\":0}}",
          "recv {\"type\":\"save\",\"data\":{\"result\":true",
          "scene CutScene_Loading",
          "scene Zone_Dawnmere",
          "send {\"type\":\"initchar\"",
          "recv {\"type\":\"initchar\",\"data\":{\"result\":true,\"keyId\":\"c",
          "recv {\"type\":\"initskills\"",
          "recv {\"type\":\"initinventory\"",
          "recv {\"type\":\"initquest\"",
          "recv {\"type\":\"initachievement\"",
          "recv {\"type\":\"npcappear\",\"data\":{\"keyId\":\"n-elder\"",
          "recv {\"type\":\"appear\",\"data\":{\"keyId\":\"bot-1\",\"id\":\"bo***\"",
          "\"name\":\"Rowan\"",
          "npc n-elder ",
          "npc o-crate-1 ",
          // The attendance book at zone entry: the month's day claimed, the book closed.
          "window Wnd_Event_RollBook shown: ",
          "input tap Canvas_InGame/Wnd_Event_RollBook",
          "send {\"type\":\"attend\",\"data\":{\"type\":\"monthly\"}}",
          "recv {\"type\":\"attend\",\"data\":{\"result\":true,\"type\":\"monthly\"",
          "window Wnd_Event_RollBook got monthly 1",
          "input tap Canvas_InGame/Wnd_Event_RollBook/Contents/Btn_Close",
          "window Wnd_Event_RollBook closed",
          // The walk to the merchant, whose menu opens beside her; her shop sells one potion through
          // the count box.
          "input walkto 8 3",
          "window NPC_PopupMenu shown: 상인 미라 | 대화 | 상점",
          "where Luna at ",
          "input tap Canvas_InGame/NpcPanel/NPC_PopupMenu/Guide_Shop/Button",
          "window NPCShop shown: ",
          "input tap Canvas_InGame/NPCShop/ItemGroup/Contents/ShopItemIcon/Btn_Buy",
          "box Wnd_Popup_Buy_Sale_Count: ",
          "send {\"type\":\"itembuy\",\"data\":{\"id\":300110010,\"count\":1}}",
          "recv {\"type\":\"itembuy\",\"data\":{\"result\":true",
          "window NPCShop closed",
          "input tap Canvas_InGame/MainMenu/Potion/Btn_Slot",
          "send {\"type\":\"itemuse\",\"data\":{\"keyId\":\"i2\"}}",
          "recv {\"type\":\"status\"",
          "hud PlayerInfo: Luna | 1 | 181 | 800/1000",
          // The quick menu's inventory beside the equipment window; the armour tab's first piece, a
          // coat, equipped from its popup.
          "input tap Canvas_InGame/MainMenu/Menu/Btn_Quick_Inven",
          "window Wnd_Inventory shown: 무기 | 방어구 | ",
          "window Wnd_Equipment shown: ",
          "input tap Canvas_InGame/Wnd_Inventory/ItemGroup/Contents/00",
          "window Wnd_ItemDetail_Inventory shown: Lv.1 | ",
          " | 장착 | ",
          "input tap Canvas_InGame/Wnd_ItemDetail_Inventory/BtnGroup/Bottom/Btn_Equip",
          "send {\"type\":\"itemmove\",\"data\":{\"keyId\":\"i",
          "\"from\":\"inventory\",\"to\":\"chest\"}}",
          "recv {\"type\":\"itemmove\",\"data\":{\"result\":true,\"keyId\":\"i",
          "\"from\":\"inventory\",\"to\":\"chest\"}}",
          "window Wnd_Equipment redrawn: Lv.1 | Lv.1 | 9 | ",  // the chest slot beside the weapon
          "input tap Canvas_InGame/Wnd_Equipment/Btn_Back",
          "window Wnd_Equipment closed",
          "input tap Canvas_InGame/MenuLink/Btn_Back",
          // The worn weapon enhanced from the equipment side's popup: the attempt, the answer, and the
          // result from "+ 0" to "+ 1" once the effect ended.
          "input tap Canvas_InGame/Wnd_Equipment/Icon_Equip_Weapon/Info",
          "window Wnd_ItemDetail_Equipment shown: Lv.1 | ",
          " | 강화 | ",
          "input tap Canvas_InGame/Wnd_ItemDetail_Equipment/BtnGroup/SubMenu/Btn_Intension",
          "window Wnd_Intension shown: ",
          "input tap Canvas_InGame/Wnd_Intension/Intention/Btn_Intension",
          "send {\"type\":\"itemintension\",\"data\":{\"keyId\":\"i",
          "recv {\"type\":\"itemintension\",\"data\":{\"result\":true,\"itemKeyId\":\"i",
          "\"prevIntension\":0,\"curIntension\":1,\"upgrade\":true,",
          "window Wnd_ResultItem_Upgrade shown: ",
          " | + 0 | + 1 | ",
          "input tap Canvas_InGame/Wnd_ResultItem_Upgrade/Btn_Confirm",
          "window Wnd_ResultItem_Upgrade closed",
          "input tap Canvas_InGame/Wnd_Intension/Btn_Close",
          "window Wnd_Intension closed",
          "input tap Canvas_InGame/MenuLink/Btn_Back",
          "input tap Canvas_InGame/MainMenu/Menu/Btn_Quick_System",
          "window Wnd_System_Menu shown: ",
          "input tap Canvas_InGame/Wnd_System_Menu/Btn_Return",
          "send {\"type\":\"regen\"",
          "recv {\"type\":\"regen\",\"data\":{\"result\":true",
          // The tracker's row: automatic quest to the Elder, whose talk accepts the wolves.
          "input tap Canvas_InGame/QuestAndParty/QuestInfo/ScrollView/Viewport/Content/Trace_1",
          "auto auto quest 1001",
          "dialog 촌장 에르윈: ",
          "send {\"type\":\"questprogress\",\"data\":{\"id\":1001,\"state\":1,\"count\":0}}",
          "quest Trace_1 늑대 퇴치 | 들늑대 처치 0/3",
          // Automatic combat fights the monsters outside; the server's counts move the row.
          "input tap Canvas_InGame/Chatting/Auto",
          "auto auto combat on",
          "send {\"type\":\"skill\",\"data\":{\"attackerId\":\"c",
          "quest Trace_1 늑대 퇴치 | 들늑대 처치 1/3",
          "quest Trace_1 늑대 퇴치 | 들늑대 처치 2/3",
          "recv {\"type\":\"questprogress\",\"data\":{\"changed\":{\"id\":1001,\"state\":2,\"count\":3}}}",
          "quest Trace_1 늑대 퇴치 | 촌장에게 보고하기",
          // Back at the Elder: his thanks, the reward, one report, the Smith's errand.
          "dialog 촌장 에르윈: ",
          "window Wnd_Popup_Reward_Item shown: 120 | 500",
          "input tap Canvas_InGame/Wnd_Popup_Reward_Item/Btn_Confirm",
          "send {\"type\":\"questprogress\",\"data\":{\"id\":1001,\"state\":3,\"count\":0}}",
          "quest Trace_1 대장장이의 심부름",
          // The grid's achievement button: the day's first rung claimed.
          "input tap Canvas_InGame/MenuLink/Btn_Achievement",
          "window Wnd_Achievement shown: ",
          "send {\"type\":\"achievementreward\",\"data\":{\"id\":1}}",
          "recv {\"type\":\"achievementreward\",\"data\":{\"result\":true",
          // A bought skill point on the first passive, saved; a stat point applied; the slot window.
          "window Wnd_SkillActive shown: ",
          "send {\"type\":\"buyskillpoints\",\"data\":{\"skillpoint\":1}}",
          "recv {\"type\":\"buyskillpoint\",\"data\":{\"result\":true",
          "send {\"type\":\"saveskillstat\",\"data\":{\"active\":null,\"passive\":[0,1,0,",
          "recv {\"type\":\"saveskillstat\",\"data\":{\"result\":true}}",
          "window Wnd_Stat shown: ",
          "send {\"type\":\"setstatus\",\"data\":{\"strength\":0,\"intelligence\":1,",
          "recv {\"type\":\"setstatus\",\"data\":{\"result\":true",
          "window Wnd_SkillRigister shown: ",
          // The grid's shop under the day's banner: its daily package bought through the store and
          // finished only after the server's answer; three potions in the count box, then the free
          // basic draw.
          "input tap Canvas_InGame/MenuLink/Btn_CashShop",
          "window Wnd_Shop shown: ",
          "box Wnd_OnShop: Notice/OnShop.jpg",
          "input tap Canvas_InGame/Wnd_OnShop/Btn_Buy",
          "box Wnd_Popup_Buy_Package: ",
          "input tap Canvas_InGame/Wnd_Popup_Buy_Package/Contents/Btn_Buy",
          "platform store.Purchase(\"quoravel.pack.daily\", \"40009\")",
          "send {\"type\":\"storeiap\"",
          "recv {\"type\":\"storeiap\",\"data\":{\"result\":true",
          "platform store.ConfirmPurchase(",
          "input toggle Canvas_InGame/Wnd_Shop/Shop/Menu_Tab/Btn_Tab_Menu_7 on",
          "box Wnd_Popup_Buy_Sale_Count: ",
          "input tap Canvas_InGame/Wnd_Popup_Buy_Sale_Count/Contents/Btn_Buy",
          "send {\"type\":\"invenshop\",\"data\":{\"id\":70001,\"count\":3}}",
          "recv {\"type\":\"invenshop\",\"data\":{\"result\":true,\"shopId\":70001",
          "input toggle Canvas_InGame/Wnd_Shop/Shop/Menu_Tab/Btn_Tab_Menu_1 on",
          "send {\"type\":\"invenshop\",\"data\":{\"id\":70007,\"count\":1}}",
          "recv {\"type\":\"invenshop\",\"data\":{\"result\":true,\"shopId\":70007",
          "recv {\"type\":\"gacha\",\"data\":{\"result\":true,\"items\":[{",
          // The grid's explore button, the boss fight's dungeon window and the Queen's Nest, cleared
          // under automatic combat; OK brings the dungeon window again and its close leaves.
          "input tap Canvas_InGame/MenuLink/Btn_Explore",
          "window Wnd_Adventure shown: ",
          "input tap Canvas_InGame/Wnd_Adventure/ScrollView/Viewport/Content/Menu_Bossfight/Btn_Enter",
          "window Wnd_EventMap shown: ",
          "input tap Canvas_InGame/Wnd_EventMap/Btn_Start",
          "send {\"type\":\"save\",\"data\":{\"type\":\"MoveZone\",\"nextzone\":301010,",
          "scene Dungeon_QueensNest",
          "auto auto combat",
          "recv {\"type\":\"conquest\",\"data\":{\"rank\":",
          "window Wnd_Clear redrawn: 여왕의 둥지 | ",
          "input tap Canvas_InGame/Wnd_Clear/Btn_Group/Btn_Ok",
          "window Wnd_EventMap shown: ",
          "input tap Canvas_InGame/Wnd_EventMap/Btn_Close",
          "send {\"type\":\"save\",\"data\":{\"type\":\"MoveZone\",\"nextzone\":101000,",
          "scene Zone_Dawnmere",
          // Rowan touched, invited from his menu, and shown in the party panel.
          "input touch OtherCharacter",
          "send {\"type\":\"reqjoinparty\",\"data\":{\"userId\":\"bo***\"}}",
          "recv {\"type\":\"respjoinparty\",\"data\":{\"result\":true,\"accept\":true",
          "hud PartyInfo: 10 Rowan",
          "input quit",
      });
  // Each of the three wolves was hit by name and died.
  for (const char* wolf : {"m-wolf-1", "m-wolf-2", "m-wolf-3"}) {
    EXPECT_NE(text.find(std::string("\"targetId\":\"") + wolf + "\""), std::string::npos) << wolf;
    EXPECT_NE(text.find(std::string("npc ") + wolf + " 들늑대 dies"), std::string::npos) << wolf;
  }
  // The social leg: Rowan's greeting in the chat window and the ticker, the server's notice and
  // the new-mail side notice at zone entry; after the achievements the mailbox, whose welcome gold
  // and potions are taken at once.
  ExpectInOrder(
      text, {
                "recv {\"type\":\"initchar\",\"data\":{\"result\":true",
                "chat Wnd_Chat [\xEC\xA7\x80\xEC\x97\xAD] Rowan: Welcome to the village!",
                "chat Chatting Rowan : Welcome to the village!",
                "notice The demo server is up.",
                "notice \xEC\x83\x88 \xEC\x9A\xB0\xED\x8E\xB8\xEC\x9D\xB4",
                "send {\"type\":\"achievementreward\"",
                "input tap Canvas_InGame/MainMenu/Menu/Btn_Quick_Mail",
                "window Wnd_Mail redrawn: ",
                "100,000",
                "send {\"type\":\"receivemail\",\"data\":{\"ids\":[\"welcome-gold\",\"welcome-potions\"]}}",
                "recv {\"type\":\"receivemail\",\"data\":{\"result\":true",
                "recv {\"type\":\"expinfo\"",
                "window Wnd_Mail closed",
                "input quit",
            });
  const std::string reward = "send {\"type\":\"questprogress\",\"data\":{\"id\":1001,\"state\":3";
  EXPECT_EQ(text.find(reward), text.rfind(reward)) << "one reward report";
  // The terms and the download are behind it: neither asks again.
  EXPECT_EQ(text.find("box Wnd_TOC"), std::string::npos) << text;
  EXPECT_EQ(text.find("box Wnd_Popup_Download"), std::string::npos) << text;
  // One start, one zone move into the village; the only other moves are the Queen's Nest's way in
  // and out.
  const std::string save = "send {\"type\":\"save\"";
  const std::size_t village = text.find("scene Zone_Dawnmere");
  ASSERT_NE(village, std::string::npos);
  EXPECT_EQ(text.find(save), text.rfind(save, village)) << text;
  std::size_t saves = 0;
  for (std::size_t at = text.find(save); at != std::string::npos; at = text.find(save, at + 1)) ++saves;
  EXPECT_EQ(saves, 3u) << text;
  // The walk ended within a unit of its point, beside the merchant.
  const std::size_t where = text.find("where Luna at ");
  ASSERT_NE(where, std::string::npos);
  float x = 0, y = 0, z = 0;
  ASSERT_EQ(std::sscanf(text.c_str() + where, "where Luna at %f %f %f", &x, &y, &z), 3);
  EXPECT_LE(std::hypot(x - 8, z - 3), 1.0f) << x << " " << z;

  // The duel, in the home the demo left: to its result and back to the village.
  const std::string duelText = PlayLeg(dir, "duel.txt", "t3.txt");
  ExpectInOrder(duelText, {
                              "input tap Canvas_InGame/MenuLink/Btn_TrainingCenter",
                              "window Wnd_TrainingCenter shown: ",
                              "window Wnd_Battle shown: ",
                              "input tap Canvas_InGame/Wnd_Battle/Btn_Start",
                              "window UI_DualUserInfo shown: Lv.1 | Luna | ",
                              "scene Arena_Practice",
                              "window VS_Result shown: ",
                              "input tap Canvas_InGame/VS_Result/Btn_Group/Btn_Exit",
                              "scene Zone_Dawnmere",
                              "input quit",
                          });
  // The social windows: a line in the chat, the quick chat, a guild founded and its lobby, a
  // channel change.
  const std::string socialText = PlayLeg(dir, "social.txt", "t4.txt");
  ExpectInOrder(
      socialText,
      {
          "window Wnd_Chat shown: ",
          "send {\"type\":\"chat\",\"data\":{\"type\":0,\"target\":\"\",\"message\":\"Hello, Dawnmere!\"}}",
          "chat Wnd_Chat [\xEC\xA7\x80\xEC\x97\xAD] Luna: Hello, Dawnmere!",
          "window Wnd_Guild_Create shown: ",
          "send {\"type\":\"createguild\",\"data\":{\"name\":\"Lanterns\",\"emblem\":3,",
          "window Wnd_Guild_Lobby redrawn: ",
          " | Lanterns | Luna | 1 / 50 | ",
          "window Wnd_Channel shown: ",
          "send {\"type\":\"save\",\"data\":{\"type\":\"MoveZone\",\"nextzone\":101000,\"channelId\":2}}",
          "scene Zone_Dawnmere",
          "input quit",
      });

  for (const std::string* t : {&firstText, &text, &duelText, &socialText}) ExpectKindsAndSummary(*t);
  std::filesystem::remove_all(dir);
}

// The world's other roads, in the home the demo's two legs leave: a phase quest given up by the
// leave button, the alliance chosen by its quest's window, the story replay and back, the Return
// Scroll used from its detail and its world map, the war entered through the alliance's portal, a
// death there and the revival, the road to the field and its golem and back to the Elder, the
// Spider Queen's nest paid in gems, and the catacomb's first floor and back. A test of its own, as
// the script plays for minutes.
TEST(Executable, TheWorldRoadPlaysInTheHomeTheDemoLeft) {
  std::string dir = TempDir("world");
  PlayLeg(dir, "", "t1.txt");
  PlayLeg(dir, "demo/returning.txt", "t2.txt");
  if (::testing::Test::HasFailure()) return;
  const std::string worldText = PlayLeg(dir, "world.txt", "t5.txt", 420);
  ExpectInOrder(
      worldText,
      {
          "input tap Canvas_InGame/QuestAndParty/QuestInfo/ScrollView/Viewport/Content/Trace_3",
          "auto auto quest 2002",
          "dialog 문지기 토르: ",
          "send {\"type\":\"questprogress\",\"data\":{\"id\":2002,\"state\":1,\"count\":0}}",
          "send {\"type\":\"enterphase\",\"data\":{\"phaseIndex\":1,",
          "recv {\"type\":\"enterphase\",\"data\":{\"phaseIndex\":1,",
          "input tap Canvas_InGame/MainMenu/Menu/Btn_IM_Exit",
          "box Wnd_Popup_N: 210 ",
          "'문지기의 순찰'",
          "input tap Canvas_InGame/Wnd_Popup_N/Btn_Group/Btn_Confirm",
          "send {\"type\":\"enterphase\",\"data\":{\"phaseIndex\":0,",
          "send {\"type\":\"questrelease\",\"data\":{\"id\":2002,\"delete\":false}}",
          "recv {\"type\":\"questprogress\",\"data\":{\"new\":{\"id\":2002,\"state\":0,\"count\":0}}}",
          // The Smith's errand, rewarded with the scroll.
          "dialog 대장장이 브론: ",
          "send {\"type\":\"questprogress\",\"data\":{\"id\":1002,\"state\":2,\"count\":0}}",
          "window Wnd_Popup_Reward_Item item 귀환 주문서 1",
          "send {\"type\":\"questprogress\",\"data\":{\"id\":1002,\"state\":3,\"count\":0}}",
          // The alliance step: its window, Fight confirmed, the server's answer.
          "window Wnd_Select_Alliance shown: ",
          "input tap Canvas_InGame/Wnd_Select_Alliance/Btn_Alliance_Fight",
          "box Wnd_Popup_Alliance: 1",
          "send {\"type\":\"alliance\",\"data\":{\"alliance\":1}}",
          "recv {\"type\":\"alliance\",\"data\":{\"result\":true,\"alliance\":1}}",
          "send {\"type\":\"questprogress\",\"data\":{\"id\":1100,\"state\":2,\"count\":1}}",
          "send {\"type\":\"questprogress\",\"data\":{\"id\":1100,\"state\":3,\"count\":0}}",
          // The chronicle's hand-in: the story replay, rewarded before it loads, and back.
          "send {\"type\":\"questprogress\",\"data\":{\"id\":1101,\"state\":3,\"count\":0}}",
          "scene WatchGameStory",
          "window Contents shown: ",
          "input tap Canvas_WatchGameStory/Contents/Btn_Skip",
          "scene Zone_Dawnmere",
          "\"alliance\":1,",
          "quest Trace_1 마을 밖으로",
          // The scroll's detail offers "Use", which opens the world map.
          "input toggle Canvas_InGame/Wnd_Inventory/Sub_Tab/Btn_Tab_Other on",
          "window Wnd_ItemDetail_Inventory shown: 1 | 귀환 주문서 | ",
          " | 사용 | ",
          "input tap Canvas_InGame/Wnd_ItemDetail_Inventory/BtnGroup/Bottom/Btn_Use",
          "window Wnd_Map shown: ",
          "window Wnd_Map closed",
          // The war through the alliance's portal, and back.
          "window Wnd_EnterTriniumMine shown: ",
          "input tap Canvas_InGame/Wnd_EnterTriniumMine/Btn_Random_Enter",
          "send {\"type\":\"save\",\"data\":{\"type\":\"MoveZone\",\"nextzone\":200100,",
          "scene TriniumWar",
          "\"zoneId\":200100,\"channel\":1,\"portalId\":2001010,",
          // The keeper's hits kill the character; the failure box revives it with full HP.
          "send {\"type\":\"npchit\",\"data\":{",
          "recv {\"type\":\"characterdie\",\"data\":{",
          "\"attackerName\":\"Adam\"",
          "box WndMissionFaild: ",
          "input tap Canvas_InGame/WndMissionFaild/Btn/Btn_Regen",
          "send {\"type\":\"regen\",\"data\":{",
          "box WndMissionFaild closed",
          "\"hp\":1000}}",
          ", HP 1000/1000, Idle",
          "input tap Canvas_InGame/MainMenu/Menu/Btn_Quick_TriniumWar_Exit",
          "send {\"type\":\"save\",\"data\":{\"type\":\"MoveZone\",\"nextzone\":101000,",
          "scene Zone_Dawnmere",
          // Thor's choice moves to the field, whose arrival hands in the way out.
          "send {\"type\":\"save\",\"data\":{\"type\":\"MoveZone\",\"nextzone\":102000,",
          "scene Zone_WhisperingField",
          "send {\"type\":\"questprogress\",\"data\":{\"id\":1003,\"state\":3,\"count\":0}}",
          // The golem, walked to and felled; the explorer's reward.
          "dialog \xED\x83\x90\xED\x97\x98\xEA\xB0\x80 \xEB\xA6\xAC\xEC\x95\x84: ",
          "npc m-golem-1 \xEB\xB0\x94\xEC\x9C\x84 \xEA\xB3\xA8\xEB\xA0\x98 dies",
          "recv {\"type\":\"questprogress\",\"data\":{\"changed\":{\"id\":1004,\"state\":2,\"count\":1}}}",
          "send {\"type\":\"questprogress\",\"data\":{\"id\":1004,\"state\":3,\"count\":0}}",
          // Thor's menu on the field leads back, where the Elder gives the queen's hunt.
          "window NPC_PopupMenu shown: ",
          "send {\"type\":\"save\",\"data\":{\"type\":\"MoveZone\",\"nextzone\":101000,",
          "scene Zone_Dawnmere",
          "send {\"type\":\"questprogress\",\"data\":{\"id\":1005,\"state\":1,",
          // The nest paid in gems, its queen felled for the Elder's quest.
          "input tap Canvas_InGame/Wnd_EventMap/Btn_Gem_Start",
          "input tap Canvas_InGame/Wnd_Popup_Submit/Btn_Group/Btn_Confirm",
          "recv {\"type\":\"questprogress\",\"data\":{\"changed\":{\"id\":1005,\"state\":2,\"count\":1}}}",
          "window Wnd_Clear shown",
          "scene Zone_Dawnmere",
          // The Elder's reward opens the catacomb.
          "send {\"type\":\"questprogress\",\"data\":{\"id\":1005,\"state\":3,\"count\":0}}",
          "recv {\"type\":\"openflag\",\"data\":{\"openflag\":300100}}",
          // Its first floor, cleared, and back.
          "window Wnd_Catacomb shown: ",
          "send {\"type\":\"save\",\"data\":{\"type\":\"MoveZone\",\"nextzone\":403010,",
          "scene Dungeon_Catacomb",
          "recv {\"type\":\"conquest\",",
          "window Wnd_Clear redrawn: ",
          "input tap Canvas_InGame/Wnd_Clear/Btn_Group/Btn_Ok",
          "send {\"type\":\"save\",\"data\":{\"type\":\"MoveZone\",\"nextzone\":101000,",
          "scene Zone_Dawnmere",
          "input quit",
      });
  // The scroll is used from its detail: no equip request for it.
  EXPECT_EQ(worldText.find("\"to\":\"potion\""), std::string::npos);

  ExpectKindsAndSummary(worldText);
  std::filesystem::remove_all(dir);
}

}  // namespace
