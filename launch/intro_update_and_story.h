#pragma once
// The update screen "Intro_UpdateAndStory" of "Canvas_Login", shown on a phone after the terms and
// the bundle check. It downloads, one after another in list order, every bundle whose stored hash
// ("Bundle_" + name) differs from the bundle list, from the content folder (<base><version>/<name>)
// into the device's data folder, with a progress text and bar and a slideshow of 16 story texts
// over 6 pictures; then it opens every bundle into Global's registry and calls
// "AZ_CompleteDownload" on "LoginSystem".
//
// A download counts only when the file's size equals the list's FileSize and its SHA-256 equals
// the list's Hash; any other file is deleted and fetched again, up to kMaxRedownloads more times,
// then the error box opens. A failed request opens the error box at once. The box's text is always
// the same; the transcript line "download NAME failed: CAUSE" and the log name the cause (HTTP
// status, size or hash mismatch, stall, write failure).
//
// Stored bundles are checked against the list when the login scene's bundle check starts
// (CheckStoredBundles, off the main thread): one whose file is missing or does not match is deleted
// with its preference, so that check finds it not current and it is downloaded again. A stored
// bundle that still cannot be opened is deleted with its preference and the error box opens, so the
// next launch fetches it again.
//
// Main thread only: the HTTP client hands completions to the main thread, and its byte counts are
// read here once a frame.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/asset_bundles.h"
#include "engine/object.h"
#include "engine/sequence.h"

namespace qv {
class HttpRequest;
}

class Intro_UpdateAndStory : public qv::Component {
  QV_COMPONENT(Intro_UpdateAndStory)
 public:
  static void Methods(qv::MethodTable<Intro_UpdateAndStory>& m);

  static constexpr int kStoryCount = 16;
  static constexpr int kPictureCount = 6;
  static constexpr float kStorySeconds = 15.0f;
  static constexpr float kFadeSeconds = 0.85f;
  static constexpr int kMaxRedownloads = 3;
  static constexpr const char* kErrorParent = "Canvas_Login";

  int m_GameStoryCount = 0;
  int m_GameStory[kStoryCount] = {50001, 50002, 50003, 50004, 50005, 50006, 50007, 50008,
                                  50009, 50010, 50011, 50012, 50013, 50014, 50015, 50016};
  AssetBundleInfoes m_bundleInfoes;
  bool m_isDownloading = false;
  bool m_isError = false;  // never cleared
  float m_DownloadProgress = 0;
  std::uint32_t m_DownloadProgressBytes = 0;
  std::string m_DownloadedBundle;  // set by a completion that passed the size and hash check
  std::vector<AssetBundleInfo> m_NeedDownloadBundles;
  std::int64_t m_totalDownloadBytes = 0;
  std::int64_t m_downloadedBytes = 0;
  bool m_isLoading = false;
  bool m_IsScrollCheck = false;
  float m_MessageChangeTime = 0;
  bool m_IsChangeStoryBG = false;
  float m_ChangeStoryBGValue = 0;
  int m_StoryBGNo = 1;

  // The sprite of picture n (1..6): "UI/Art/Art_00n".
  static std::string PicturePath(int n);
  // Where a bundle is kept on the device, and where it is fetched from.
  static std::string BundlePath(const std::string& name);
  static std::string BundleUrl(const std::string& name);
  // Opens every bundle of the list that Global does not hold yet. With `strict`, the first one that
  // cannot be opened loses its file and preference, and false comes back; without it, bundles not
  // on the device are skipped (a run off a phone).
  static bool OpenBundles(const AssetBundleInfoes& list, bool strict);
  // Why the file at `path` is not the bundle the list describes ("no file", "size mismatch: ...",
  // "hash mismatch: ..."); nothing when it is. Reads the whole file; any thread.
  static std::optional<std::string> Mismatch(const AssetBundleInfo& listed, const std::string& path);
  // Deletes a stored bundle's file and its "Bundle_" preference, so it is fetched again.
  static void ForgetStoredBundle(const std::string& name);
  // Checks every bundle of the list that its preference calls current and that is not open yet
  // against the list, off the main thread, and forgets each that does not match (one warning each).
  static qv::Sequence<> CheckStoredBundles(AssetBundleInfoes list);

  // Progress text and bar, the error box, recording a finished bundle and starting the next.
  void UpdateProgress();
  void AZ_ChangeStoryText();
  void AZ_Update_StoryScroll();
  void AZ_OnClick_NextStory();
  void AZ_OnClick_PrevStory();
  void AZ_StopStoryScroll();

  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void StartDownload(const AssetBundleInfo& bundle);
  void OnDownloadCompleted(const std::string& name, bool ok, bool cancelled, const std::string& error);
  // The update stops: the error box opens at the next progress step.
  void Fail(const std::string& name, const std::string& cause);
  void ReadProgress();
  void OpenErrorBox();
  qv::Object* Child(const char* path) const;
  void ShowChild(const char* path, bool shown) const;

  std::shared_ptr<qv::HttpRequest> request_;
  std::string requestBundle_;
  int redownloads_ = 0;  // of the bundle first in the pending list
};
