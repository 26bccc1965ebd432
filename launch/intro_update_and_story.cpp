/*
 * Brings the stored bundles up to date while story slides play, then opens them and tells the
 * login object to go on. Start collects the bundles that are not current; Update then drives one
 * download at a time through UpdateProgress, and once the list is empty it opens everything a
 * single time. The HTTP callback only checks the file and sets flags and m_DownloadedBundle; the
 * next frame records the result and starts the next bundle. A failure sets m_isError, which stops
 * further downloads. The slides run on their own timers in the same Update.
 */
#include "launch/intro_update_and_story.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <optional>

#include "core/global.h"
#include "core/tables/texts.h"
#include "engine/background.h"
#include "engine/http.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/text/sha256.h"
#include "engine/transcript.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "engine/world.h"
#include "launch/login_system.h"
#include "launch/wnd_popup_error.h"
#include "platform/build_settings.h"
#include "platform/platform.h"

namespace {

namespace fs = std::filesystem;

constexpr std::int64_t kMiB = 1048576;

// Uses LoginSystem's prefix, so the hash written after a download sits under the key that
// LoginSystem defines for that bundle.
std::string BundleKey(const std::string& name) {
  return std::string(LoginSystem::kBundleKeyPrefix) + name;
}

void RemoveFile(const std::string& path) {
  // The error_code overload keeps a missing or locked file from throwing; the outcome is
  // deliberately not reported.
  std::error_code ec;
  fs::remove(path, ec);
}

}  // namespace

void Intro_UpdateAndStory::Methods(qv::MethodTable<Intro_UpdateAndStory>& m) {
  m.Add<&Intro_UpdateAndStory::AZ_OnClick_NextStory>("AZ_OnClick_NextStory");
  m.Add<&Intro_UpdateAndStory::AZ_OnClick_PrevStory>("AZ_OnClick_PrevStory");
  m.Add<&Intro_UpdateAndStory::AZ_StopStoryScroll>("AZ_StopStoryScroll");
}

std::string Intro_UpdateAndStory::PicturePath(int n) {
  std::string digits = std::to_string(n);
  // Pads to at least three digits: 7 gives "UI/Art/Art_007", while 1000 stays as it is.
  if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
  return "UI/Art/Art_" + digits;
}

std::string Intro_UpdateAndStory::BundlePath(const std::string& name) {
  return qv::platform::Platform::Device().DataFolder() + "/" + name;
}

std::string Intro_UpdateAndStory::BundleUrl(const std::string& name) {
  const auto& build = qv::platform::BuildSettings::Get();
  std::string base = build.contentBaseUrl;
  // Adds the slash only when it is missing, so a base with or without one gives the same address:
  // base, version, name. An empty base stays empty.
  if (!base.empty() && base.back() != '/') base += '/';
  return base + build.version + "/" + name;
}

// Opens the listed bundles in order and skips those already registered, so it can be called again.
// With strict, a file that is missing or will not open is forgotten and ends the call with false;
// bundles opened before it stay open. Without strict such a bundle is passed over and the result
// is true. A list without Bundles counts as success.
bool Intro_UpdateAndStory::OpenBundles(const AssetBundleInfoes& list, bool strict) {
  if (!list.Bundles) return true;
  for (const AssetBundleInfo& entry : *list.Bundles) {
    const std::string& name = entry.AssetBundleName;
    if (Global::FindAssetBundle(name)) continue;  // opened on an earlier visit
    const std::string path = BundlePath(name);
    std::error_code ec;
    if (!strict && !fs::exists(path, ec)) continue;
    if (Global::RegisterAssetBundle(name, path)) continue;
    if (!strict) continue;
    // Forget the file and its version, so the next launch fetches the bundle again.
    ForgetStoredBundle(name);
    qv::Log::Warning("bundle " + name +
                     ": the stored file cannot be opened; it is removed and fetched again next time");
    qv::Transcript::Emit("download", name + " failed: the stored file cannot be opened");
    return false;
  }
  return true;
}

// Returns the reason a file differs from its list entry, or nullopt when it matches. The size is
// compared first because it needs no reading of the content; the SHA-256 then reads the whole
// file.
std::optional<std::string> Intro_UpdateAndStory::Mismatch(const AssetBundleInfo& listed,
                                                          const std::string& path) {
  std::error_code ec;
  const std::uintmax_t size = fs::file_size(path, ec);
  if (ec) return "no file";
  // The negative case is tested first because the cast to unsigned would turn -1 into a huge size.
  if (listed.FileSize < 0 || size != static_cast<std::uintmax_t>(listed.FileSize))
    return "size mismatch: " + std::to_string(size) + " bytes where the list says " +
           std::to_string(listed.FileSize);
  const std::optional<std::string> hash = qv::Sha256FileHex(path);
  if (!hash) return "the file cannot be read";
  // This is an exact text comparison, so the list must write its hashes in the same letter case as
  // Sha256FileHex.
  if (*hash != listed.Hash) return std::string("hash mismatch: its SHA-256 differs from the list's");
  return std::nullopt;
}

void Intro_UpdateAndStory::ForgetStoredBundle(const std::string& name) {
  RemoveFile(BundlePath(name));
  // The file and its remembered hash go together: a hash left behind would describe a file that no
  // longer exists.
  qv::Preferences::DeleteKey(BundleKey(name));
  qv::Preferences::Save();
}

// Takes the list by value because the coroutine suspends below, and the caller's list might be
// gone by the time it resumes.
qv::Sequence<> Intro_UpdateAndStory::CheckStoredBundles(AssetBundleInfoes list) {
  struct Stored {
    AssetBundleInfo listed;
    std::string path;
  };
  std::vector<Stored> stored;
  if (list.Bundles) {
    for (const AssetBundleInfo& entry : *list.Bundles) {
      // An open bundle was checked when this run opened it.
      if (Global::FindAssetBundle(entry.AssetBundleName)) continue;
      // Bundles that are not current are left out, since Start queues those for download anyway.
      if (!LoginSystem::IsBundleCurrent(entry.AssetBundleName, entry.Hash)) continue;
      stored.push_back({entry, BundlePath(entry.AssetBundleName)});
    }
  }
  if (stored.empty()) co_return;
  using Verdicts = std::vector<std::pair<std::string, std::string>>;  // name, why
  // Hashing whole files is slow, so it runs as a background job on its own copy of the entries.
  // The job only returns verdicts; files and preferences are changed after the await.
  auto job = qv::Background::Run<Verdicts>([stored] {
    Verdicts bad;
    for (const Stored& s : stored)
      if (auto why = Mismatch(s.listed, s.path)) bad.emplace_back(s.listed.AssetBundleName, *why);
    return bad;
  });
  co_await job;
  for (const auto& [name, why] : job->Result()) {
    ForgetStoredBundle(name);
    qv::Log::Warning("bundle " + name + ": the stored file does not match the bundle list (" + why +
                     "); it is removed and fetched again");
  }
}

qv::Object* Intro_UpdateAndStory::Child(const char* path) const {
  return object()->FindChild(path);
}

void Intro_UpdateAndStory::ShowChild(const char* path, bool shown) const {
  if (qv::Object* o = Child(path)) o->SetActive(shown);
}

// ---- Start and frame -----------------------------------------------------------------------

void Intro_UpdateAndStory::Start() {
  // The current and outdated bundles are split here once; the later steps work on
  // m_NeedDownloadBundles and do not ask again.
  m_bundleInfoes = AssetBundleInfoes::Load();
  m_IsScrollCheck = false;
  for (const char* path : {"Story/Btn_Next", "Story/Btn_Prev", "Story/Message", "Download_Bar"})
    ShowChild(path, false);
  if (m_bundleInfoes.Bundles) {
    for (const AssetBundleInfo& entry : *m_bundleInfoes.Bundles) {
      if (LoginSystem::IsBundleCurrent(entry.AssetBundleName, entry.Hash)) continue;
      // A negative size counts as 0 here and again when the finished bundle is added to
      // m_downloadedBytes, so the two sums agree at the end.
      m_totalDownloadBytes += std::max<std::int64_t>(entry.FileSize, 0);
      m_NeedDownloadBundles.push_back(entry);
    }
  }
  if (!m_NeedDownloadBundles.empty()) {
    qv::Transcript::Emit("download", std::to_string(m_NeedDownloadBundles.size()) + " bundles, " +
                                         std::to_string(m_totalDownloadBytes) + " bytes");
    m_StoryBGNo = 1;
    m_GameStoryCount = 0;
    m_IsScrollCheck = false;
    AZ_ChangeStoryText();
  } else if (!OpenBundles(m_bundleInfoes, true)) {
    m_isLoading = true;
    OpenErrorBox();
  }
}

void Intro_UpdateAndStory::Update() {
  if (!m_NeedDownloadBundles.empty()) {
    UpdateProgress();
  } else if (!m_isLoading) {
    // Set before the attempt, so opening and the completion message happen once, whatever the
    // result. It also makes AZ_ChangeStoryText return early, which ends the slides.
    m_isLoading = true;
    if (OpenBundles(m_bundleInfoes, true)) {
      if (qv::Object* login = qv::Object::Find(LoginSystem::kObjectName))
        login->SendMessage("AZ_CompleteDownload");
    } else {
      OpenErrorBox();
    }
  }
  AZ_Update_StoryScroll();
}

void Intro_UpdateAndStory::OnDestroy() {
  // Leaving the scene mid-download: the request must not outlive the screen.
  if (request_) request_->Cancel();
  request_.reset();
}

// ---- Downloads -----------------------------------------------------------------------------

void Intro_UpdateAndStory::ReadProgress() {
  // Outside a running download the counters keep what the last step left in them, which is 0 after
  // a completed one.
  if (!request_ || !m_isDownloading || m_NeedDownloadBundles.empty()) return;
  const std::uint64_t received = request_->BytesReceived();
  // A server that announces no size is measured against the list's size.
  const std::int64_t announced = request_->BytesTotal();
  const std::int64_t whole = announced > 0 ? announced : m_NeedDownloadBundles.front().FileSize;
  m_DownloadProgress =
      whole > 0 ? static_cast<float>(static_cast<double>(received) / static_cast<double>(whole)) : 0;
  // Clamped to the largest 32-bit value, so a transfer of more than 4 GiB shows a stuck figure
  // instead of wrapping round to a small one.
  m_DownloadProgressBytes = static_cast<std::uint32_t>(
      std::min<std::uint64_t>(received, std::numeric_limits<std::uint32_t>::max()));
}

// One frame of the download: refresh the bar, then take at most one step. An error comes first, a
// running request means waiting, a finished bundle is recorded, and only then does the next one
// start.
void Intro_UpdateAndStory::UpdateProgress() {
  ReadProgress();
  if (!m_NeedDownloadBundles.empty()) {
    // Finished bundles plus the current one: 2 MiB done and 1 MiB received out of 10 MiB reads
    // "3MB/10MB - name(1MB)". Division by kMiB drops the fraction, so 1.9 MiB shows as 1MB.
    const std::int64_t done = m_downloadedBytes + static_cast<std::int64_t>(m_DownloadProgressBytes);
    const std::string text =
        std::to_string(done / kMiB) + "MB/" + std::to_string(m_totalDownloadBytes / kMiB) + "MB - " +
        m_NeedDownloadBundles.front().AssetBundleName + "(" +
        std::to_string(static_cast<std::int64_t>(m_DownloadProgressBytes) / kMiB) + "MB)";
    if (qv::Object* o = Child("Download_Bar/NowLoading"))
      if (auto* label = o->GetComponent<qv::Text>()) label->SetText(text);
    if (qv::Object* o = Child("Download_Bar/LoadingBar"))
      if (auto* bar = o->GetComponent<qv::Slider>())
        bar->SetValue(m_totalDownloadBytes > 0 ? static_cast<float>(static_cast<double>(done) /
                                                                    static_cast<double>(m_totalDownloadBytes))
                                               : 0.0f);
  }
  // Tested before m_isDownloading because a failed request leaves that flag set, and the error
  // would otherwise never be reached.
  if (m_isError) {
    OpenErrorBox();
    return;
  }
  if (m_isDownloading) return;
  if (!m_DownloadedBundle.empty()) {
    const std::string name = std::move(m_DownloadedBundle);
    // A moved-from string has no guaranteed content; clearing it makes sure the next frame does
    // not record the same bundle again.
    m_DownloadedBundle.clear();
    const AssetBundleInfo* listed = m_bundleInfoes.Item(name);
    // The hash is stored only now, after the file has passed its check, and is saved at once so
    // that a quit during the next download keeps the finished ones.
    qv::Preferences::SetString(BundleKey(name), listed ? listed->Hash : std::string());
    qv::Preferences::Save();
    auto it = std::find_if(m_NeedDownloadBundles.begin(), m_NeedDownloadBundles.end(),
                           [&](const AssetBundleInfo& b) { return b.AssetBundleName == name; });
    if (it != m_NeedDownloadBundles.end()) {
      m_downloadedBytes += std::max<std::int64_t>(it->FileSize, 0);
      m_NeedDownloadBundles.erase(it);
    }
    // The retry count belongs to one bundle, so the next one starts with its full allowance.
    redownloads_ = 0;
  }
  if (m_NeedDownloadBundles.empty()) return;
  StartDownload(m_NeedDownloadBundles.front());
}

void Intro_UpdateAndStory::StartDownload(const AssetBundleInfo& bundle) {
  // Copied because the callback needs the name long after this call, when the list entry may have
  // been erased.
  const std::string name = bundle.AssetBundleName;
  const std::string url = BundleUrl(name);
  const std::string path = BundlePath(name);
  qv::Log::Info("Download: " + url);
  qv::Transcript::Emit("download", name + ": " + std::to_string(bundle.FileSize) + " bytes");
  // The old file goes first, so nothing from an earlier version can be left at the path when the
  // new transfer begins.
  RemoveFile(path);
  m_isDownloading = true;
  m_DownloadProgress = 0;
  m_DownloadProgressBytes = 0;
  request_ = qv::Http::Download(url, path);
  const qv::Ref<Intro_UpdateAndStory> self(this);
  request_->OnComplete([self, name](const qv::HttpResult& r) {
    if (Intro_UpdateAndStory* screen = self.get())
      screen->OnDownloadCompleted(name, r.ok, r.cancelled, r.error);
  });
}

// Sorts the end of a request into three cases. A failed transfer stops the update without a retry;
// a file that matches the list is handed to the next frame by its name; a file that does not match
// is deleted and fetched again until kMaxRedownloads is used up.
void Intro_UpdateAndStory::OnDownloadCompleted(const std::string& name, bool ok, bool cancelled,
                                               const std::string& error) {
  request_.reset();
  if (!ok) {
    Fail(name, cancelled ? "cancelled" : error);  // the download flag stays set: nothing else starts
    return;
  }
  const AssetBundleInfo* listed = m_bundleInfoes.Item(name);
  const std::string path = BundlePath(name);
  const std::optional<std::string> why =
      listed ? Mismatch(*listed, path) : std::optional<std::string>("it is not in the bundle list");
  if (!why) {
    m_DownloadedBundle = name;
    qv::Log::Info("Bundle downloaded: " + name);
    qv::Transcript::Emit("download", name + " done");
  } else {
    RemoveFile(path);
    qv::Log::Warning("bundle " + name + ": the downloaded file does not match the bundle list (" + *why +
                     ")");
    // With a limit of 2, the first two bad files raise the count to 1 and 2, and the third one
    // fails with "after 3 downloads".
    if (redownloads_ >= kMaxRedownloads) {
      Fail(name, *why + " after " + std::to_string(redownloads_ + 1) + " downloads");
    } else {
      ++redownloads_;  // the bundle is still first in the list: the next frame fetches it again
    }
  }
  // Cleared even after the last retry failed; m_isError is tested earlier in UpdateProgress, so no
  // new download follows.
  m_isDownloading = false;
  m_DownloadProgress = 0;
  m_DownloadProgressBytes = 0;
}

void Intro_UpdateAndStory::Fail(const std::string& name, const std::string& cause) {
  // Only the first cause is logged; later ones are dropped.
  if (m_isError) return;
  m_isError = true;
  qv::Log::Warning("bundle " + name + ": the download failed: " + cause + "; the update stops");
  qv::Transcript::Emit("download", name + " failed: " + cause);
}

void Intro_UpdateAndStory::OpenErrorBox() {
  qv::Object* canvas = qv::Object::Find(kErrorParent);
  if (!canvas) canvas = object()->parent();
  Wnd_Popup_Error::Open(canvas);
}

// ---- Story slides --------------------------------------------------------------------------

void Intro_UpdateAndStory::AZ_ChangeStoryText() {
  if (m_isLoading || m_IsScrollCheck) return;
  m_GameStoryCount = std::clamp(m_GameStoryCount, 0, kStoryCount - 1);
  // Pictures repeat when there are more slides than pictures: with 3 pictures, slide index 4 gives
  // 4 % 3 + 1 = 2, which is "Art_002".
  const std::string picture = PicturePath(m_GameStoryCount % kPictureCount + 1);
  // m_StoryBGNo names the background now in front; the other one receives the new picture.
  if (qv::Object* back = Child(m_StoryBGNo == 1 ? "Story/BG2" : "Story/BG1")) {
    back->SetAsFirstSibling();  // drawn behind the picture that fades out
    if (auto* image = back->GetComponent<qv::Image>()) {
      image->SetSprite(picture);
      image->SetColor(qv::Color::White());
    }
  }
  ShowChild("Story/BG1", true);
  ShowChild("Story/BG2", true);
  m_IsChangeStoryBG = true;
  m_ChangeStoryBGValue = kFadeSeconds;
  const int textId = m_GameStory[m_GameStoryCount];
  if (const std::string* text = Texts::Find(textId)) {
    if (qv::Object* o = Child("Story/Message"))
      if (auto* label = o->GetComponent<qv::Text>()) label->SetText(*text);
    qv::Transcript::Emit("window", "Intro_UpdateAndStory story " + std::to_string(m_GameStoryCount + 1) +
                                       "/" + std::to_string(kStoryCount) + ": " + *text);
  }
  ShowChild("Story/Message", false);
  ShowChild("Story/Btn_Next", false);
  ShowChild("Story/Btn_Prev", false);
  m_MessageChangeTime = 0;
  // Set last, and it restarts the slide's time at the beginning of the fade, so kStorySeconds
  // includes the fade.
  m_IsScrollCheck = true;
}

void Intro_UpdateAndStory::AZ_Update_StoryScroll() {
  const float dt = qv::Time::deltaTime();
  if (m_IsScrollCheck) {
    m_MessageChangeTime += dt;
    if (m_MessageChangeTime >= kStorySeconds) {
      m_MessageChangeTime = 0;
      // The remainder brings the last slide back to the first; the flag is cleared next because
      // AZ_ChangeStoryText would return at once otherwise.
      m_GameStoryCount = (m_GameStoryCount + 1) % kStoryCount;
      m_IsScrollCheck = false;
      AZ_ChangeStoryText();
    }
  }
  if (!m_IsChangeStoryBG) return;
  m_ChangeStoryBGValue -= dt;
  if (m_ChangeStoryBGValue <= 0) {
    m_ChangeStoryBGValue = 0;
    m_IsChangeStoryBG = false;
    // The roles swap when the fade ends: if BG1 was in front it is hidden, BG2 stays visible and
    // m_StoryBGNo becomes 2, so the next change loads its picture into BG1.
    const bool firstInFront = m_StoryBGNo == 1;
    m_StoryBGNo = firstInFront ? 2 : 1;
    ShowChild("Story/BG1", !firstInFront);
    ShowChild("Story/BG2", firstInFront);
    // The download bar, hidden in Start, first appears here, after the first fade.
    for (const char* path : {"Story/Message", "Story/Btn_Next", "Story/Btn_Prev", "Download_Bar"})
      ShowChild(path, true);
    return;
  }
  // During the fade the seconds left serve directly as the front picture's alpha, so the opaque
  // picture behind shows through more each frame.
  qv::Object* front = Child(m_StoryBGNo == 1 ? "Story/BG1" : "Story/BG2");
  qv::Object* back = Child(m_StoryBGNo == 1 ? "Story/BG2" : "Story/BG1");
  if (auto* image = front ? front->GetComponent<qv::Image>() : nullptr)
    image->SetColor({1, 1, 1, m_ChangeStoryBGValue});
  if (auto* image = back ? back->GetComponent<qv::Image>() : nullptr) image->SetColor(qv::Color::White());
}

void Intro_UpdateAndStory::AZ_OnClick_NextStory() {
  // Wraps from the last slide to the first. Clearing m_IsScrollCheck lets the change begin without
  // waiting for the slide's time to run out.
  m_GameStoryCount = m_GameStoryCount + 1 >= kStoryCount ? 0 : m_GameStoryCount + 1;
  m_IsScrollCheck = false;
  AZ_ChangeStoryText();
}

void Intro_UpdateAndStory::AZ_OnClick_PrevStory() {
  // Wraps the other way: from index 0 it goes to kStoryCount - 1.
  m_GameStoryCount = m_GameStoryCount - 1 < 0 ? kStoryCount - 1 : m_GameStoryCount - 1;
  m_IsScrollCheck = false;
  AZ_ChangeStoryText();
}

void Intro_UpdateAndStory::AZ_StopStoryScroll() {
  ShowChild("Story/Btn_Next", false);
  ShowChild("Story/Message", false);
}
