// The shape and skill-window answers: what each stores, which receivers it calls and which notice
// or box confirms it; what a failed or malformed answer leaves alone.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/player_info.h"
#include "core/tables/texts.h"
#include "engine/assets/build_paths.h"
#include "engine/assets/bundle_pack.h"
#include "engine/assets/resources.h"
#include "engine/log.h"
#include "engine/transcript.h"
#include "platform/call_record.h"
#include "screen/ui_notice_group.h"
#include "support/call_probe.h"
#include "support/message_harness.h"
#include "support/temp_dir.h"
#include "support/test_main.h"

namespace {

using Json = nlohmann::ordered_json;
using testsupport::CallProbe;

// The bundle is packed on the first call and its path is reused by later ones, since function
// statics are initialised once. The directory is a static too and is declared first, so it
// outlives the path and stays on disk until the program ends.
const std::string& PackedUi() {
  static testsupport::TempDir dir;
  static const std::string out = [] {
    const std::string path = (dir / "ui").string();
    return qv::PackBundle(qv::build_paths::DataDir() + "/bundles/ui", "ui", path) ? path : std::string();
  }();
  return out;
}

// The world is declared before the message harness because the harness is built on it; members are
// initialised in the order of declaration and destroyed in reverse.
struct Screen {
  qv::World world;
  testsupport::MessageHarness net{world};
  qv::Object* canvas = nullptr;
  CallProbe* manager = nullptr;
  CallProbe* buttons = nullptr;
  CallProbe* slots = nullptr;
  CallProbe* points = nullptr;
  CallProbe* goods = nullptr;

  explicit Screen(bool withCanvas = true) {
    qv::Resources::SetRoots({qv::build_paths::DataDir() + "/Resources"});
    // The sink discards the lines as they are written; Notices() later reads them back from
    // Transcript::Lines().
    qv::Transcript::SetSink([](const std::string&) {});
    CallProbe::Register();
    EXPECT_TRUE(Global::RegisterAssetBundle("ui", PackedUi()));
    manager = CallProbe::On(qv::Object::Create("CharacterManager"), {"AZ_OnTransform", "AZ_OnRide"});
    // The character manager is created above this return, so it exists without the canvas as well.
    // The other probes stay null then, and a test without the canvas must not touch them.
    if (!withCanvas) return;
    canvas = qv::Object::Create("Canvas_InGame");
    canvas->SetTag("Canvas");
    qv::Object* channel = qv::Object::Create("Noticetype_Normal", qv::Object::Create("NoticeGroup", canvas));
    qv::Object::Create("Message", channel);
    channel->AddComponent<UI_NoticeGroup>()->m_NoticeType = "Normal";
    buttons = CallProbe::On(qv::Object::Create("ActionBtn", canvas),
                            {"AZ_EquipGeneralSkill", "AZ_ActionBtnLockUnlock"});
    slots = CallProbe::On(qv::Object::Create("Wnd_SkillRigister", canvas), {"AZ_OnOpenSkillSlot"});
    points =
        CallProbe::On(qv::Object::Create("Wnd_SkillActive", canvas), {"SetSkillPoints", "AZ_OnSkillReset"});
    goods = CallProbe::On(qv::Object::Create("Wnd_MyGoods", canvas), {"AZ_SetGoodsInfo"});
  }
  // The body of a destructor runs before the members are destroyed, so the bundles are closed
  // while the world still exists.
  ~Screen() { Global::CloseAssetBundles(); }

  std::vector<std::string> Notices() const {
    std::vector<std::string> out;
    // The text after " notice " is kept, and that marker is 8 characters long: a line ending in "
    // notice Saved" yields "Saved". Lines without the marker are skipped.
    for (const std::string& line : qv::Transcript::Lines())
      if (auto at = line.find(" notice "); at != std::string::npos) out.push_back(line.substr(at + 8));
    return out;
  }
};

TEST(SkillAnswers, EachAnswerStoresCallsAndConfirms) {
  struct Case {
    const char* what;
    const char* key;
    const char* data;
    std::vector<int> notices;
    std::vector<std::string> calls;  // "Object.Name ARG" in order
    int gem, bindGem, buyPoints;
    std::int64_t gold, bindGold;
  };
  // The five numbers that end a case are the amounts expected afterwards. 5, 6, 0, 7, 8 are the
  // starting values, so a case that repeats them demands that nothing was stored. The refused
  // reset shows this: its answer carries gold 100, yet the gold stays 7.
  const Case cases[] = {
      {"save slots",
       "saveskill",
       R"({"result": true})",
       {72043},
       {"ActionBtn.AZ_EquipGeneralSkill", "ActionBtn.AZ_ActionBtnLockUnlock"},
       5,
       6,
       0,
       7,
       8},
      {"save slots fails", "saveskill", R"({"result": false})", {72044}, {}, 5, 6, 0, 7, 8},
      {"open slot",
       "openskillslot",
       R"({"result": true, "gem": 1, "bindgem": 2, "slot": 2, "index": 3})",
       {},
       {"Wnd_MyGoods.AZ_SetGoodsInfo", R"(Wnd_SkillRigister.AZ_OnOpenSkillSlot {"slot":2,"index":3})"},
       1,
       2,
       0,
       7,
       8},
      {"open slot outside the sets",
       "openskillslot",
       R"({"result": true, "gem": 1, "bindgem": 2, "slot": 4, "index": 0})",
       {},
       {"Wnd_MyGoods.AZ_SetGoodsInfo"},
       1,
       2,
       0,
       7,
       8},
      {"save points", "saveskillstat", R"({"result": true})", {72045}, {}, 5, 6, 0, 7, 8},
      {"save points fails", "saveskillstat", R"({"result": false})", {72046}, {}, 5, 6, 0, 7, 8},
      {"reset passives",
       "resetskillstat",
       R"({"result": true, "gold": 100, "bindgold": 50, "active": false})",
       {80654},
       {"Wnd_MyGoods.AZ_SetGoodsInfo", "Wnd_SkillActive.AZ_OnSkillReset false"},
       5,
       6,
       0,
       100,
       50},
      {"reset refused", "resetskillstat", R"({"result": false, "gold": 100})", {}, {}, 5, 6, 0, 7, 8},
      {"buy points stores the total",
       "buyskillpoint",
       R"({"result": true, "skillpoint": 12, "gem": 3, "bindgem": 4})",
       {},
       {"Wnd_SkillActive.SetSkillPoints", "Wnd_MyGoods.AZ_SetGoodsInfo"},
       3,
       4,
       12,
       7,
       8},
      {"buy points refused",
       "buyskillpoint",
       R"({"result": false, "skillpoint": 12})",
       {},
       {},
       5,
       6,
       0,
       7,
       8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::FreshStart();
    Screen s;
    // The four currencies start with different values, so an amount written to the wrong one, or
    // not written, shows up in the checks below.
    PlayerInfo::Gem = 5;
    PlayerInfo::BindGem = 6;
    PlayerInfo::Gold = 7;
    PlayerInfo::BindGold = 8;
    PlayerInfo::BuySkillPoints = 0;
    // The journal is shared by the probes, so it is emptied right before the delivery. Calls made
    // while the screen was being built would otherwise appear in front of the expected ones.
    CallProbe::Journal().clear();
    s.net.Deliver(c.key, Json::parse(c.data));
    std::vector<std::string> expected;
    // Cases name their notices by text id, and the table turns them into the words shown, so a
    // change of wording does not break the test.
    for (int id : c.notices) expected.push_back(Texts::Get(id));
    EXPECT_EQ(s.Notices(), expected);
    // The whole journal is compared, so a call too many or in another order fails as well as a
    // missing one.
    EXPECT_EQ(CallProbe::Journal(), c.calls);
    EXPECT_EQ(PlayerInfo::Gem, c.gem);
    EXPECT_EQ(PlayerInfo::BindGem, c.bindGem);
    EXPECT_EQ(PlayerInfo::BuySkillPoints, c.buyPoints);
    EXPECT_EQ(PlayerInfo::Gold, c.gold);
    EXPECT_EQ(PlayerInfo::BindGold, c.bindGold);
  }
}

TEST(SkillAnswers, FailedSlotPurchasesOpenTheirBoxes) {
  struct Case {
    const char* word;
    const char* box;  // the object opened, or "" for none
  };
  const Case cases[] = {{"NotEnoughGem", "Wnd_Popup_Confirm"}, {"AlreadyOpen", "Wnd_Popup_N"}, {"Other", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    testsupport::FreshStart();
    Screen s;
    s.net.Deliver("openskillslot", {{"result", false}, {"message", c.word}});
    for (const char* box : {"Wnd_Popup_Confirm", "Wnd_Popup_N"}) {
      // Both boxes are looked for in each case, so the wrong box fails just as a missing one does.
      // For "Other" the empty name matches neither, and both must be absent.
      EXPECT_EQ(s.canvas->FindChild(box) != nullptr, std::string(box) == c.box) << box;
    }
    EXPECT_EQ(s.slots->Count("AZ_OnOpenSkillSlot"), 0u);
  }
}

TEST(SkillAnswers, ShapesGoToTheCharacterManagerAndTheAnalyticsCount) {
  Screen s;
  // The record is cleared first, so that the entries found at the end come from the purchase
  // delivered below.
  qv::platform::CallRecord::Clear();
  s.net.Deliver("transform", {{"keyId", "me"}, {"transformId", 3}});
  s.net.Deliver("ride", {{"result", false}, {"keyId", "me"}});
  s.net.Deliver("ride", {{"result", true}, {"keyId", "me"}, {"transformId", 1}});
  // Three answers are delivered but two calls are expected. Only the accepted ride may reach the
  // manager, which is why the refused one is sent before it.
  EXPECT_EQ(s.manager->Count("AZ_OnTransform"), 1u);
  EXPECT_EQ(s.manager->Count("AZ_OnRide"), 1u) << "a refused ride is ignored";
  s.net.Deliver("buyskillpoint", {{"result", true}, {"skillpoint", 4}, {"gem", 0}, {"bindgem", 0}});
  EXPECT_TRUE(qv::platform::CallRecord::Contains("BuySkillPoint"));
  EXPECT_TRUE(qv::platform::CallRecord::Contains("Buy Skill"));
}

TEST(SkillAnswers, WithoutTheCanvasTheStateIsStillStoredAndNothingIsShown) {
  Screen s(false);
  PlayerInfo::Gem = 0;
  s.net.Deliver("openskillslot", {{"result", true}, {"gem", 9}, {"bindgem", 1}, {"slot", 1}, {"index", 0}});
  // With the canvas this answer shows a notice; here the list must stay empty, and the buttons it
  // would call do not exist either.
  s.net.Deliver("saveskill", {{"result", true}});
  EXPECT_EQ(PlayerInfo::Gem, 9);
  EXPECT_TRUE(s.Notices().empty());
  qv::Object::Destroy(qv::Object::Find("CharacterManager"));
  // The frame between lets the destruction take effect, so that the answer below arrives when the
  // manager is gone. What is tested is that the delivery gets through without a receiver.
  s.net.Step();
  s.net.Deliver("transform", {{"keyId", "me"}});  // no manager: nothing happens
}

}  // namespace
