// The notice pictures from the stand-in content folder: the maintenance picture, the three
// character-list pictures and the zone-entry picture with their hide-for-today choices.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "boxes_fixture.h"
#include "core/local_day.h"
#include "screen/wnd_notice_pictures.h"
#include "standin/content_folder.h"

namespace {

using namespace boxes_testing;

// Pictures come over HTTP from a local content folder, and the settings are pointed at its address
// before a window opens. isShown is static and outlives a test, so it is cleared on both sides.
// The folder stops only after the base teardown, so it still answers while the world is taken
// down. Tests open windows, let them settle and then compare the picture bytes, the stored choice
// and the requests the folder received.
class NoticePicturesTest : public BoxesTest {
 protected:
  void SetUp() override {
    BoxesTest::SetUp();
    ASSERT_TRUE(folder_.Start({(ScratchDir().path() / "no_bundles").string(), "1.0.0", false}));
    qv::platform::BuildSettings::Mutable().contentBaseUrl = folder_.baseUrl();
    Wnd_OnMain::isShown = false;
    login_ = qv::Object::Create("Canvas_Login");
  }
  void TearDown() override {
    Wnd_OnMain::isShown = false;
    BoxesTest::TearDown();
    folder_.Stop();
  }

  // A missing window or group gives -1, which cannot be mistaken for the 0 of a window that is
  // still transparent.
  static float Alpha(const qv::Object* window) {
    auto* group = window ? window->GetComponent<qv::CanvasGroup>() : nullptr;
    return group ? group->alpha() : -1;
  }
  // Each missing step, from the window down to the texture bytes, ends in an empty string, so a
  // comparison fails instead of crashing.
  static std::string Picture(const qv::Object* window) {
    const qv::Object* area = window ? window->FindChild("Image") : nullptr;
    auto* image = area ? area->GetComponent<qv::RawImage>() : nullptr;
    return image && image->texture().bytes ? *image->texture().bytes : "";
  }
  // Until the window shows its picture or is gone.
  bool Settle(qv::Object* window) {
    // The reference turns false if the window removes itself, so a failed download ends the wait
    // as surely as a finished one.
    qv::Ref<qv::Object> ref(window);
    return StepUntil([&] { return !ref || Alpha(ref.get()) == 1.0f; });
  }
  // HEAD requests are left out, and "GET /Notice/OnMain.jpg" becomes "/Notice/OnMain.jpg" by
  // cutting the first four characters.
  std::vector<std::string> Gets() const {
    std::vector<std::string> out;
    for (const std::string& r : folder_.Requests())
      if (r.rfind("GET ", 0) == 0) out.push_back(r.substr(4));
    return out;
  }
  // The three character-list windows, as the character list reply opens them.
  std::vector<qv::Ref<qv::Object>> OpenCharacterList() {
    // A picture hidden for today also has its window at this point and removes it while settling.
    // The references are therefore taken first, and callers test each one afterwards.
    Wnd_OnCreate::OpenAll();
    std::vector<qv::Ref<qv::Object>> out;
    for (int n = 1; n <= 3; ++n) out.emplace_back(login_->FindChild("Wnd_OnCreate_" + std::to_string(n)));
    for (auto& w : out) EXPECT_TRUE(w);
    for (auto& w : out) Settle(w.get());
    return out;
  }

  standin::ContentFolder folder_;
  qv::Object* login_ = nullptr;
};

// The window first asks with HEAD whether there is maintenance and downloads the picture only
// after a good answer. The HEAD always names the Korean file, and the language changes only the
// GET, as the request list at the end shows.
TEST_F(NoticePicturesTest, TheMaintenancePictureShowsWhenTheFolderHasIt) {
  for (int language : {0, 1}) {
    SCOPED_TRACE("language " + std::to_string(language));
    Global::LanguageNo = language;
    folder_.SetMaintenance(true);
    folder_.PutFile("Notice/OnCheck.jpg", "korean picture");
    folder_.PutFile("Notice/OnCheck_Eng.jpg", "english picture");
    Wnd_OnCheck* check = Wnd_OnCheck::Open(canvas_);
    ASSERT_NE(check, nullptr);
    qv::Object* window = check->object();
    EXPECT_EQ(window->name(), "Wnd_OnCheck");
    world->Step(1.0f / 60.0f);
    EXPECT_EQ(Alpha(window), 0.0f) << "transparent until the picture arrived";
    ASSERT_TRUE(Settle(window));
    ASSERT_TRUE(qv::Ref<qv::Object>(window));
    EXPECT_EQ(Alpha(window), 1.0f);
    EXPECT_EQ(Picture(window), language == 0 ? "korean picture" : "english picture");
    qv::Object::Destroy(window);
  }
  const auto requests = folder_.Requests();
  EXPECT_EQ(requests, (std::vector<std::string>{"HEAD /Notice/OnCheck.jpg", "GET /Notice/OnCheck.jpg",
                                                "HEAD /Notice/OnCheck.jpg", "GET /Notice/OnCheck_Eng.jpg"}));
}

// A refused HEAD and a folder that cannot be reached end alike: the window removes itself, no
// picture is requested and the application goes on.
TEST_F(NoticePicturesTest, NoMaintenancePictureWhenTheFolderDoesNotAnswer) {
  folder_.SetMaintenance(false);
  qv::Ref<qv::Object> absent = Wnd_OnCheck::Open(canvas_)->object();
  ASSERT_TRUE(Settle(absent.get()));
  EXPECT_FALSE(absent);
  EXPECT_TRUE(Gets().empty());

  folder_.Stop();  // no folder at all
  qv::Ref<qv::Object> unreachable = Wnd_OnCheck::Open(canvas_)->object();
  ASSERT_TRUE(Settle(unreachable.get()));
  EXPECT_FALSE(unreachable);
  EXPECT_FALSE(Device().IsQuitRequested());
}

TEST_F(NoticePicturesTest, BothMaintenanceButtonsEndTheApplication) {
  folder_.SetMaintenance(true);
  for (const char* button : {"Btn_Close", "Btn_Cafe"}) {
    SCOPED_TRACE(button);
    // The second button needs a clean device, because the first one has already asked to quit.
    qv::platform::Platform::Reset();
    qv::Ref<qv::Object> window = Wnd_OnCheck::Open(canvas_)->object();
    ASSERT_TRUE(Settle(window.get()));
    ASSERT_TRUE(Press(window.get(), button));
    // The window is gone in the same call as the press, without a frame or a closing animation.
    EXPECT_FALSE(window);
    EXPECT_TRUE(Device().IsQuitRequested());
    EXPECT_EQ(Device().OpenedUrls().size(), std::string(button) == "Btn_Cafe" ? 1u : 0u);
  }
}

// The choice stores the full date and time but counts for the calendar day. Comparing only the
// month and day would hide the picture again a year later, which the last case rules out.
TEST_F(NoticePicturesTest, APictureHiddenTodayShowsAgainTheNextDayAndAYearLater) {
  for (int n = 1; n <= 3; ++n) folder_.PutFile("Notice/OnCreate_" + std::to_string(n) + ".jpg", "picture");
  auto first = OpenCharacterList();
  for (auto& w : first) ASSERT_TRUE(w) << "all three show";
  // The second picture hidden for today; the others closed with the button.
  qv::Object* check = first[1]->FindChild("Btn_Check");
  // Turning the choice on both stores the time and closes the window at once, so no press of the
  // close button follows.
  ASSERT_TRUE(check->GetComponent<qv::Toggle>()->Tap());
  EXPECT_FALSE(first[1]);
  EXPECT_EQ(qv::Preferences::GetString("OnCreate_DontSeeToday" + Wnd_OnCreate::FileNameOf(2)),
            "2024-02-09T12:00:00");
  ASSERT_TRUE(Press(first[0].get(), "Btn_Close"));
  ASSERT_TRUE(Press(first[2].get(), "Btn_Close"));
  EXPECT_FALSE(qv::Preferences::HasKey("OnCreate_DontSeeToday" + Wnd_OnCreate::FileNameOf(1)))
      << "closing with the choice off stores nothing";

  struct Case {
    const char* when;
    double days;  // after the day the picture was hidden
    bool secondShows;
  };
  // From noon, 0.4 days is 9 h 36 min, so 21:36 on the same date. The span of 366 days crosses 29
  // February 2024 and ends on 9 February 2025.
  const Case cases[] = {{"later the same day", 0.4, false},
                        {"the next day", 1, true},
                        {"the same day a year later", 366, true}};  // 2024 is a leap year
  const auto hiddenAt = qv::WallClock::NowUtc();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.when);
    // Each time is counted from the moment of hiding, so the cases do not add up.
    qv::WallClock::SetFixed(hiddenAt.AddDays(c.days));
    // The request list keeps growing over the whole test, so only the entries after this position
    // belong to the current case.
    const std::size_t before = Gets().size();
    auto list = OpenCharacterList();
    EXPECT_TRUE(list[0]);
    EXPECT_EQ(static_cast<bool>(list[1]), c.secondShows);
    EXPECT_TRUE(list[2]);
    const auto gets = Gets();
    EXPECT_EQ(std::count(gets.begin() + before, gets.end(), "/Notice/OnCreate_2.jpg"), c.secondShows ? 1 : 0)
        << "a hidden picture is not even downloaded";
    // Windows left open would be found by name in the next round in place of the new ones.
    for (auto& w : list) qv::Object::Destroy(w.get());
  }
}

// Text that cannot be read as a date counts as no choice made, so the first picture is still
// downloaded and shown.
TEST_F(NoticePicturesTest, AStoredValueThatIsNotADateHidesNothing) {
  folder_.PutFile("Notice/OnCreate_1.jpg", "picture");
  qv::Preferences::SetString("OnCreate_DontSeeToday" + Wnd_OnCreate::FileNameOf(1), "yesterday-ish");
  auto list = OpenCharacterList();
  EXPECT_TRUE(list[0]);
  EXPECT_FALSE(list[1]) << "no picture in the folder: removed without a message";
  EXPECT_FALSE(list[2]);
}

// The file name is part of the preference key, so hiding the English picture leaves the Korean one
// visible.
TEST_F(NoticePicturesTest, EnglishNamesCarryTheSuffixInPictureAndKey) {
  Global::LanguageNo = 1;
  EXPECT_EQ(Wnd_OnCreate::FileNameOf(1), "OnCreate_1_Eng");
  folder_.PutFile("Notice/OnCreate_1_Eng.jpg", "english picture");
  auto list = OpenCharacterList();
  ASSERT_TRUE(list[0]);
  EXPECT_EQ(Picture(list[0].get()), "english picture");
  // Setting the toggle from code stores the choice just as a tap does.
  list[0]->FindChild("Btn_Check")->GetComponent<qv::Toggle>()->SetIsOn(true);
  EXPECT_TRUE(
      qv::Preferences::HasKey("OnCreate_DontSeeToday"
                              "OnCreate_1_Eng"));
}

// Here the community button only opens the page. On the maintenance picture the same button also
// closes the window and quits.
TEST_F(NoticePicturesTest, TheCharacterListCommunityButtonKeepsThePicture) {
  folder_.PutFile("Notice/OnCreate_1.jpg", "picture");
  auto list = OpenCharacterList();
  ASSERT_TRUE(list[0]);
  ASSERT_TRUE(Press(list[0].get(), "Btn_Cafe"));
  EXPECT_TRUE(list[0]);
  EXPECT_EQ(Device().OpenedUrls(), std::vector<std::string>{"https://community.test/"});
  EXPECT_FALSE(Device().IsQuitRequested());
}

// isShown is set by a picture that really appeared, not by the attempt. A failed download
// therefore leaves the next zone entry free to try again.
TEST_F(NoticePicturesTest, TheZoneEntryPictureShowsOncePerRunAndRetriesAfterAFailedDownload) {
  // No picture yet: removed, and the next entry tries again.
  qv::Ref<qv::Object> failed = Wnd_OnMain::Open()->object();
  ASSERT_TRUE(Settle(failed.get()));
  EXPECT_FALSE(failed);
  EXPECT_FALSE(Wnd_OnMain::isShown);

  folder_.PutFile("Notice/OnMain.jpg", "zone picture");
  qv::Ref<qv::Object> shown = Wnd_OnMain::Open()->object();
  ASSERT_TRUE(Settle(shown.get()));
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->parent(), canvas_);
  EXPECT_EQ(Picture(shown.get()), "zone picture");
  EXPECT_TRUE(Wnd_OnMain::isShown);
  ASSERT_TRUE(Press(shown.get(), "Btn_Close"));
  EXPECT_FALSE(shown);
  EXPECT_FALSE(qv::Preferences::HasKey(Wnd_OnMain::kPreferenceKey)) << "the choice was off";

  const std::size_t before = Gets().size();
  // The window is created even now, so Open still returns one. It removes itself within two frames
  // and sends no request.
  qv::Ref<qv::Object> again = Wnd_OnMain::Open()->object();
  world->StepFrames(2);
  EXPECT_FALSE(again) << "once per run";
  EXPECT_EQ(Gets().size(), before);
}

// Two things can keep this picture away: the flag for this run and the stored day. The flag is
// cleared below, so that only the stored day is left to decide.
TEST_F(NoticePicturesTest, TheZoneEntryPictureHiddenForTodayStaysAwayUntilTomorrow) {
  folder_.PutFile("Notice/OnMain.jpg", "zone picture");
  qv::Ref<qv::Object> shown = Wnd_OnMain::Open()->object();
  ASSERT_TRUE(Settle(shown.get()));
  ASSERT_TRUE(shown->FindChild("Btn_Check")->GetComponent<qv::Toggle>()->Tap());
  EXPECT_FALSE(shown);
  EXPECT_TRUE(local_day::StoredToday(Wnd_OnMain::kPreferenceKey));

  Wnd_OnMain::isShown = false;  // a new run, the same day
  qv::Ref<qv::Object> today = Wnd_OnMain::Open()->object();
  world->StepFrames(2);
  EXPECT_FALSE(today);
  // 86400 s is exactly one day, so the stored date is no longer today's and the picture loads
  // again.
  qv::WallClock::Advance(86400);
  qv::Ref<qv::Object> tomorrow = Wnd_OnMain::Open()->object();
  ASSERT_TRUE(Settle(tomorrow.get()));
  EXPECT_TRUE(tomorrow);
}

}  // namespace
