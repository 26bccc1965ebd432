// The mail and stat answers: notices, the badge, the package window and the stored stats.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/global.h"
#include "core/player_info.h"
#include "engine/assets/assets.h"
#include "engine/transcript.h"
#include "screen/ui_notice_group.h"
#include "screen/ui_notice_group_side.h"
#include "support/call_probe.h"
#include "support/message_harness.h"
#include "support/screen_harness.h"

namespace {

using Json = nlohmann::ordered_json;
using testsupport::CallProbe;
using testsupport::TextOf;

// Each test here delivers a server answer through net and then checks the canvas, PlayerInfo or
// the messages that went out in return. The notices and the badge must exist before the first
// delivery, so SetUp builds them for the whole group.
class MailStatHandlers : public testsupport::ScreenHarness {
 protected:
  void SetUp() override {
    ScreenHarness::SetUp();
    // The expected notices are English sentences such as "Received 500 gold.", so the language is
    // fixed before the prefabs load.
    Global::LanguageNo = 1;
    for (const char* part : {"Prefab/InGame/NoticeGroupBeforeMenu", "Prefab/InGame/NoticeGroup"})
      ASSERT_NE(qv::Assets::Instantiate(Global::LoadPrefab("ui", part), canvas_), nullptr) << part;
    net = std::make_unique<testsupport::MessageHarness>(*world);
    // The calls nest from the inside out, giving the path MainMenu/Menu/Btn_Quick_Mail/Icon_New
    // under the canvas. The icon starts hidden so that a later visible state can only come from an
    // answer.
    badge = qv::Object::Create(
        "Icon_New", qv::Object::Create("Btn_Quick_Mail",
                                       qv::Object::Create("Menu", qv::Object::Create("MainMenu", canvas_))));
    badge->SetActive(false);
  }
  void TearDown() override {
    // The harness was built on *world, so it goes before the base class takes the screen down.
    net.reset();
    ScreenHarness::TearDown();
  }
  std::string Normal() { return TextOf(UI_NoticeGroup::Find(UI_NoticeGroup::kNormal)->object(), "Message"); }

  std::unique_ptr<testsupport::MessageHarness> net;
  qv::Object* badge = nullptr;
};

TEST_F(MailStatHandlers, TheMailListDrivesTheBadgeAndTheSideNotice) {
  auto* window = qv::Object::Create("Wnd_Mail", canvas_);
  // The probe counts the AZ_SetMails messages that reach the window, which tells an ignored answer
  // from a handled one.
  auto* calls = CallProbe::On(window, {"AZ_SetMails"});
  net->Deliver("mails", {{"result", true}, {"mails", Json::array({{{"id", "m1"}}})}});
  EXPECT_TRUE(badge->activeSelf());
  EXPECT_EQ(calls->Count("AZ_SetMails"), 1u);
  // An empty list is still a valid one: it hides the badge and reaches the window, taking the
  // count from 1 to 2.
  net->Deliver("mails", {{"result", true}, {"mails", Json::array()}});
  EXPECT_FALSE(badge->activeSelf());
  // A refused answer is ignored although it carries a mail, so the badge stays hidden and the
  // count stays at 2.
  net->Deliver("mails", {{"result", false}, {"mails", Json::array({{{"id", "m1"}}})}});
  EXPECT_FALSE(badge->activeSelf());
  EXPECT_EQ(calls->Count("AZ_SetMails"), 2u);
}

TEST_F(MailStatHandlers, CollectedAttachmentsShowOneNoticeOrThePackageWindow) {
  struct Case {
    const char* name;
    Json items;
    std::string reward;  // the reward notice's sub-message
    // True in all the table's rows: even an answer without a usable attachment asks for the mail
    // list again. The refused answer after the loop covers the opposite.
    bool asksAgain;
    bool package = false;  // the package window opens
  };
  // The number of whole attachments decides: one gives a notice, two or more give the package
  // window, none gives neither. Gold 1 and gem 2 around a stray 1e300 make two, hence the window.
  // An item missing from the table counts as one but has no notice to show.
  const std::vector<Case> cases = {
      {"gold", Json::array({{{"type", "gold"}, {"value", 0}, {"count", 500}}}), "Received 500 gold.", true},
      {"three attachments",
       Json::array({{{"type", "gold"}, {"count", 1}},
                    {{"type", "gem"}, {"count", 1}},
                    {{"type", "gold"}, {"count", 2}}}),
       "", true, true},
      {"an item", Json::array({{{"type", "item"}, {"value", 300110010}, {"count", 5}}}), "x5", true},
      {"an item the table lacks", Json::array({{{"type", "item"}, {"value", 4242}, {"count", 5}}}), "", true},
      {"nothing", Json::array(), "", true},
      // Only whole attachments count: no "0 gold received", no package of zeros.
      {"gold without a count", Json::array({{{"type", "gold"}, {"value", 0}}}), "", true},
      {"an item without its key", Json::array({{{"type", "item"}, {"count", 5}}}), "", true},
      {"one whole among junk", Json::array({1, "gold", nullptr, {{"type", "gold"}, {"count", 7}}}),
       "Received 7 gold.", true},
      {"three junk attachments", Json::array({1, nullptr, {{"type", "gold"}, {"count", "many"}}}), "", true},
      {"two whole and junk",
       Json::array({{{"type", "gold"}, {"count", 1}}, 1e300, {{"type", "gem"}, {"count", 2}}}), "", true,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Sent messages and transcript lines pile up, so both are emptied to make the counts below
    // belong to this case alone.
    net->ClearSent();
    qv::Transcript::Clear();
    net->Deliver("receivemail", {{"result", true}, {"items", c.items}});
    Step();
    const std::vector<std::string> notices = testsupport::Lines("notice");
    if (c.reward.empty()) {
      EXPECT_TRUE(notices.empty());
    } else {
      ASSERT_EQ(notices.size(), 1u);
      EXPECT_NE(notices[0].find(c.reward), std::string::npos) << notices[0];
    }
    EXPECT_EQ(net->Sent("mails").size(), c.asksAgain ? 1u : 0u);
    qv::Object* package = canvas_->FindChild("Wnd_Package_Item");
    EXPECT_EQ(package != nullptr, c.package);
    // A window left standing would be found by the next case's FindChild and read as its own.
    if (package) qv::Object::Destroy(package);
    Step(240);
  }
  net->ClearSent();
  net->Deliver("receivemail", {{"result", false}, {"items", Json::array()}});
  EXPECT_TRUE(net->Sent("mails").empty());
}

TEST_F(MailStatHandlers, StatsAreStoredAndTheNoticeWaitsForNoBlocker) {
  auto* stat = qv::Object::Create("Wnd_Stat", canvas_);
  auto* calls = CallProbe::On(stat, {"OnStatRestore"});
  const Json status = {{"strength", 5}, {"intelligence", 6}, {"constitution", 7}, {"dexterity", 8}};
  // The refused answer still carries the stats, and they are stored and announced to the window
  // all the same; the result picks the notice text.
  net->Deliver("setstatus", {{"result", false}, {"status", status}});
  Step();
  EXPECT_EQ(PlayerInfo::Strength, 5);
  EXPECT_EQ(PlayerInfo::Dexterity, 8);
  EXPECT_EQ(calls->Count("OnStatRestore"), 1u);
  EXPECT_EQ(Normal(), "The stat points could not be applied.");
  // The failure notice is cleared away first, so the check under the blocker does not read a
  // message still in use.
  UI_NoticeGroup::Find(UI_NoticeGroup::kNormal)->AZ_SetHideNotice();
  Step(120);
  qv::Object::Create("UIBlocker", canvas_);
  net->Deliver("setstatus", {{"result", true}, {"status", status}});
  Step();
  EXPECT_NE(Normal(), "Stat points applied.");
  // A reply without its stats changes nothing.
  net->Deliver("setstatus", {{"result", true}});
  EXPECT_EQ(PlayerInfo::Strength, 5);
}

TEST_F(MailStatHandlers, AResetStoresTheGemsOrOffersTheShop) {
  net->Deliver("resetstatus",
               {{"result", true},
                {"status", {{"strength", 1}, {"intelligence", 1}, {"constitution", 1}, {"dexterity", 1}}},
                {"gem", 40},
                {"bindgem", 3}});
  EXPECT_EQ(PlayerInfo::Gem, 40);
  EXPECT_EQ(PlayerInfo::BindGem, 3);
  // A value no answer contains, so a refusal that wrote to the gems would show. It leaves 7 in
  // place and opens the confirm box instead.
  PlayerInfo::Gem = 7;
  net->Deliver("resetstatus", {{"result", false}});
  EXPECT_EQ(PlayerInfo::Gem, 7);
  EXPECT_NE(canvas_->FindChild("Wnd_Popup_Confirm"), nullptr);
}

}  // namespace
