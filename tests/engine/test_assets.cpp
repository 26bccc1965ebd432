/*
 * Packs small asset folders written to a temporary folder into bundle files, opens them and checks
 * what comes back, from single look-ups to whole object trees and scenes. A typical test writes
 * sources, packs them, opens the bundle, loads an asset and builds it in a World, while Probe
 * components record when their fields and life-cycle calls arrive. Damaged bundles and malformed
 * content must be refused or cut down with a fixed number of warnings, which the tests count in
 * the shared log. That log, the resource roots, the component registry and the open bundles are
 * shared by the whole process, so tests clear or set what they depend on first.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/assets/asset_path.h"
#include "engine/assets/assets.h"
#include "engine/assets/build_paths.h"
#include "engine/assets/bundle.h"
#include "engine/assets/bundle_pack.h"
#include "engine/assets/resources.h"
#include "engine/assets/scenes.h"
#include "engine/component_registry.h"
#include "engine/json/wire.h"
#include "engine/log.h"
#include "engine/main_thread.h"
#include "engine/nav/nav_mesh.h"
#include "engine/physics/physics.h"
#include "engine/text/sha256.h"
#include "engine/world.h"
#include "support/deep_json.h"

namespace {

namespace fs = std::filesystem;
using qv::Json;

// Records the order of LoadFields and the life-cycle calls of every instance.
std::vector<std::string> g_events;

// Writes its label into g_events at each call, so a test can compare the order across a whole tree
// of objects.
class Probe : public qv::Component {
  QV_COMPONENT(Probe)
 public:
  void LoadFields(const Json& fields) override {
    // A component's fields should arrive without the type name that chose the class; the tests
    // expect this to stay false.
    hadType = fields.contains("type");
    // Kept to compare addresses: two components that saw the same pointer were given the same
    // description and not a copy each.
    seen = &fields;
    // Without a string label the "-" stays, so the call still shows in the events.
    if (auto it = fields.find("label"); it != fields.end() && it->is_string()) label = it->get<std::string>();
    g_events.push_back("fields " + label);
  }
  void Awake() override {
    g_events.push_back("awake " + label);
    // Recorded during the call, since the object's state may have changed by the time a test
    // looks.
    activeAtAwake = object()->activeInHierarchy();
  }
  void OnEnable() override { g_events.push_back("enable " + label); }

  std::string label = "-";
  bool hadType = false;
  bool activeAtAwake = false;
  const Json* seen = nullptr;  // the description LoadFields was given
};

// Asks the walkable area from its Awake, to see what a scene's objects find when they start.
class AreaProbe : public qv::Component {
  QV_COMPONENT(AreaProbe)
 public:
  // Static, so the result can be read without finding the object; the test sets it back to false
  // before loading.
  static inline bool sawArea = false;
  void Awake() override {
    sawArea = qv::NavMesh::SamplePosition({0, 0, 0}, nullptr, 1, qv::NavMesh::kAllAreas);
  }
};

// Binary, so that bundle bytes come back unchanged. A file that cannot be opened reads as an empty
// string.
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Makes the parent folders first, so tests can name nested files directly, and replaces a file
// that is already there.
void WriteFile(const fs::path& p, std::string_view bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

class AssetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the unique name over the X characters in place, which is why the pattern is a
    // string that can be changed and is read back afterwards.
    std::string pattern = (fs::temp_directory_path() / "qv_assets_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    // Templates name their components by text, so Probe must be registered before a tree that uses
    // it is built.
    qv::ComponentRegistry::Register<Probe>();
    g_events.clear();
  }
  void TearDown() override {
    // The form with an error code does not throw, so a failed clean-up cannot end the test run.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  // A small "ui" bundle source with one asset of every kind.
  fs::path WriteUiSource() {
    fs::path src = dir_ / "src" / "ui";
    WriteFile(
        src / "Prefab/Wnd/Wnd_Popup.prefab.json",
        R"({"name": "Wnd_Popup", "children": [{"name": "Contents", "children": [{"name": "Title_Text"}]}]})");
    // The length is given because the content has a zero byte in the middle; as a plain literal it
    // would end after four bytes.
    WriteFile(src / "Icon/Item/Sword.png", std::string("\x89PNG\0\x01\x02", 7));
    WriteFile(src / "Text/Notes.txt", "hello");
    WriteFile(src / "Tables/Data.json", R"([1, 2, 3])");
    WriteFile(src / "Theme/Song.mp3.json", R"({"length": 12.5})");
    WriteFile(src / "Anim/Door.controller.json",
              R"({"states": [{"name": "Idle", "length": 1, "loop": true}]})");
    // Must be left out of the bundle, so seven files give six assets.
    WriteFile(src / ".hidden", "skip me");
    return src;
  }

  // Packs the sample source again at every call, to the same path, and returns the bundle file.
  fs::path PackUi() {
    fs::path out = dir_ / "out" / "ui";
    EXPECT_TRUE(qv::PackBundle(WriteUiSource().string(), "ui", out.string()));
    return out;
  }

  fs::path dir_;
};

// ---- paths --------------------------------------------------------------------------------

TEST_F(AssetsTest, PathHelpersAreCaseInsensitive) {
  // Keys are lower case with forward slashes, so names that differ just in case or slash direction
  // meet in one entry.
  EXPECT_EQ(qv::PathKey("Assets/Data/UI\\Prefab/Wnd_A.PREFAB"), "assets/data/ui/prefab/wnd_a.prefab");
  EXPECT_TRUE(qv::PathEquals("Tables/Item", "tables/ITEM"));
  EXPECT_FALSE(qv::PathEquals("Tables/Item", "Tables/Items"));

  WriteFile(dir_ / "Scenes" / "Zone_A.json", "{}");
  // The answer carries the case found on disk and not the case asked for.
  auto found = qv::FindFileNoCase(dir_.string(), "scenes/ZONE_a.json");
  ASSERT_TRUE(found);
  EXPECT_EQ(fs::path(*found).filename(), "Zone_A.json");
  EXPECT_FALSE(qv::FindFileNoCase(dir_.string(), "scenes/missing.json"));
  EXPECT_FALSE(qv::FindFileNoCase(dir_.string(), "scenes"));  // a folder is no file
  // A path that climbs out with ".." is refused, although it would lead back to an existing file.
  EXPECT_FALSE(qv::FindFileNoCase((dir_ / "Scenes").string(), "../Scenes/Zone_A.json"));
}

TEST_F(AssetsTest, FileRuleNamesAndKinds) {
  struct Case {
    const char* file;
    const char* asset;
    const char* ext;
    qv::AssetKind kind;
  };
  // A trailing ".json" is dropped when another extension stands before it, as in "A.prefab.json",
  // and kept when it is the only one, as in "Item.json". The extension is given in lower case
  // while the asset path keeps its own, as "Y.TXT" shows.
  const Case cases[] = {
      {"Prefab/Wnd/A.prefab.json", "Prefab/Wnd/A.prefab", ".prefab", qv::AssetKind::Template},
      {"Prefab/B.prefab", "Prefab/B.prefab", ".prefab", qv::AssetKind::Template},
      {"Theme/S.mp3.json", "Theme/S.mp3", ".mp3", qv::AssetKind::JsonData},
      {"Tables/Item.json", "Tables/Item.json", ".json", qv::AssetKind::JsonData},
      {"Icon/X.png", "Icon/X.png", ".png", qv::AssetKind::Bytes},
      {"Text/Y.TXT", "Text/Y.TXT", ".txt", qv::AssetKind::Text},
      {"NoExtension", "NoExtension", "", qv::AssetKind::Bytes},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    auto info = qv::ClassifyAssetFile(c.file);
    EXPECT_EQ(info.assetPath, c.asset);
    EXPECT_EQ(info.extension, c.ext);
    EXPECT_EQ(info.kind, c.kind);
  }
}

// ---- packing and opening ------------------------------------------------------------------

TEST_F(AssetsTest, PackedBundleLoadsEveryKind) {
  auto bundle = qv::AssetBundle::Open(PackUi().string());
  ASSERT_TRUE(bundle);
  EXPECT_EQ(bundle->name(), "ui");
  auto names = bundle->GetAllAssetNames();
  EXPECT_EQ(names.size(), 6u);  // the hidden file is left out
  // Sorted by the folded key, the form look-ups use, and not by the stored spelling.
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return qv::PathKey(a) < qv::PathKey(b);
  }));

  // Full names are "Assets/Data/", the bundle name, then the asset path without the ".json" that
  // only describes the source file.
  auto popup = bundle->LoadAsset("Assets/Data/ui/Prefab/Wnd/Wnd_Popup.prefab");
  ASSERT_TRUE(popup);
  EXPECT_EQ(popup->kind(), qv::AssetKind::Template);
  ASSERT_TRUE(popup->json());
  EXPECT_EQ((*popup->json())["name"], "Wnd_Popup");

  auto icon = bundle->LoadAsset("Assets/Data/ui/Icon/Item/Sword.png");
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->kind(), qv::AssetKind::Bytes);
  // Compares all seven bytes, so a load that stopped at the zero byte would fail.
  EXPECT_EQ(icon->bytes(), std::string("\x89PNG\0\x01\x02", 7));
  EXPECT_TRUE(icon->isPicture());
  EXPECT_EQ(icon->stem(), "Sword");
  EXPECT_FALSE(icon->json());

  auto notes = bundle->LoadAsset("Assets/Data/ui/Text/Notes.txt");
  ASSERT_TRUE(notes);
  EXPECT_EQ(notes->kind(), qv::AssetKind::Text);
  EXPECT_EQ(notes->text(), "hello");

  auto data = bundle->LoadAsset("Assets/Data/ui/Tables/Data.json");
  ASSERT_TRUE(data && data->json());
  EXPECT_EQ(data->kind(), qv::AssetKind::JsonData);
  EXPECT_EQ(data->json()->size(), 3u);

  auto song = bundle->LoadAsset("Assets/Data/ui/Theme/Song.mp3");
  ASSERT_TRUE(song);
  // The packed file is JSON holding a length, but its ".mp3" name is what makes it a clip.
  EXPECT_TRUE(song->isAudioClip());
  EXPECT_FLOAT_EQ(song->clipLength(), 12.5f);
  EXPECT_EQ(song->stem(), "Song");
}

TEST_F(AssetsTest, LookUpIsCaseInsensitiveAndCached) {
  auto bundle = qv::AssetBundle::Open(PackUi().string());
  ASSERT_TRUE(bundle);
  auto a = bundle->LoadAsset("Assets/Data/ui/Prefab/Wnd/Wnd_Popup.prefab");
  auto b = bundle->LoadAsset("assets/data/UI/prefab/wnd/WND_POPUP.PREFAB");
  ASSERT_TRUE(a);
  EXPECT_EQ(a, b);  // one asset, parsed once
  EXPECT_EQ(a->json(), b->json());
  EXPECT_EQ(b->name(), "Assets/Data/ui/Prefab/Wnd/Wnd_Popup.prefab");  // the stored case
  EXPECT_TRUE(bundle->Contains("ASSETS/DATA/UI/ICON/ITEM/SWORD.PNG"));

  // Folders, names without extension and paths without the bundle prefix are all absent: a bundle
  // look-up takes nothing but the full name.
  for (const char* missing :
       {"", "Assets/Data/ui/", "Assets/Data/ui/Prefab/Wnd/", "Assets/Data/ui/Nope.prefab",
        "Assets/Data/ui/Prefab/Wnd/Wnd_Popup", "Prefab/Wnd/Wnd_Popup.prefab"}) {
    SCOPED_TRACE(missing);
    EXPECT_FALSE(bundle->Contains(missing));
    EXPECT_EQ(bundle->LoadAsset(missing), nullptr);
  }
  // The empty text matches every message, so this checks that no warning at all was logged.
  EXPECT_FALSE(qv::Log::Contains("", qv::LogLevel::Warning));  // a missing name is no fault
}

TEST_F(AssetsTest, PackingIsDeterministicAndRefusesBadSources) {
  fs::path src = WriteUiSource();
  ASSERT_TRUE(qv::PackBundle(src.string(), "ui", (dir_ / "a").string()));
  ASSERT_TRUE(qv::PackBundle(src.string(), "ui", (dir_ / "b").string()));
  // Equal input must give equal bytes, because the bundle list identifies a file by its hash.
  EXPECT_EQ(ReadFile(dir_ / "a"), ReadFile(dir_ / "b"));

  struct Case {
    const char* file;
    const char* content;
    const char* why;
  };
  // The first case clashes with Sword.png once case is ignored; the others are a template cut off
  // in the middle and one that is valid JSON but no object.
  const Case bad[] = {
      {"Icon/Item/SWORD.PNG", "x", "name the same asset"},
      {"Prefab/Broken.prefab.json", "{\"name\": ", "not valid JSON"},
      {"Prefab/List.prefab.json", "[1]", "must be an object"},
  };
  for (const auto& c : bad) {
    SCOPED_TRACE(c.file);
    fs::path extra = src / c.file;
    WriteFile(extra, c.content);
    // Cleared in each round so that the count below covers this refusal alone.
    qv::Log::Clear();
    EXPECT_FALSE(qv::PackBundle(src.string(), "ui", (dir_ / "c").string()));
    EXPECT_EQ(qv::Log::Count(c.why, qv::LogLevel::Warning), 1u);
    // A refused pack must not leave a file behind that could be taken for a bundle.
    EXPECT_FALSE(fs::exists(dir_ / "c"));
    // Removed again, so the next case fails for its own reason.
    fs::remove(extra);
  }
}

TEST_F(AssetsTest, GeneratedFilesJoinTheBundleAndTheFoldersOwnWin) {
  fs::path src = WriteUiSource();
  // Three made files test two rules: a second file of the same name loses to the first, and a name
  // that differs from the folder's Sword.png just in case loses to the folder.
  const std::vector<qv::GeneratedFile> made = {
      {"Icon/Item/Shield.png", "made"}, {"icon/item/SWORD.png", "made"}, {"Icon/Item/Shield.png", "again"}};
  ASSERT_TRUE(qv::PackBundle(src.string(), "ui", (dir_ / "g").string(), made));
  auto bundle = qv::AssetBundle::Open((dir_ / "g").string());
  ASSERT_TRUE(bundle);
  auto shield = bundle->LoadAsset("Assets/Data/ui/Icon/Item/Shield.png");
  ASSERT_TRUE(shield);
  EXPECT_EQ(shield->bytes(), "made") << "the first of two made files";
  auto sword = bundle->LoadAsset("Assets/Data/ui/Icon/Item/Sword.png");
  ASSERT_TRUE(sword);
  EXPECT_EQ(sword->bytes(), std::string("\x89PNG\0\x01\x02", 7)) << "the folder's own picture";
}

TEST_F(AssetsTest, PackAllWritesBundlesAndSortedList) {
  WriteUiSource();
  WriteFile(dir_ / "src" / "sound" / "Effect/Beep.wav.json", R"({"length": 0.25})");
  fs::create_directories(dir_ / "src" / "items");  // an empty bundle is still a bundle
  // Every folder below "src" becomes one bundle of that name, here "items", "sound" and "ui".
  auto records =
      qv::PackAllBundles((dir_ / "src").string(), (dir_ / "bundles").string(), (dir_ / "res").string());
  ASSERT_TRUE(records);
  ASSERT_EQ(records->size(), 3u);

  Json list = Json::parse(ReadFile(dir_ / "res" / "AssetBundles.json"));
  ASSERT_TRUE(list["Bundles"].is_array());
  std::vector<std::string> names;
  for (const auto& r : list["Bundles"]) {
    std::string name = r["AssetBundleName"];
    names.push_back(name);
    fs::path file = dir_ / "bundles" / name;
    // The listed hash and size must describe the file as it lies on disk.
    EXPECT_EQ(r["Hash"], *qv::Sha256FileHex(file.string())) << name;
    EXPECT_EQ(r["FileSize"].get<std::int64_t>(), static_cast<std::int64_t>(fs::file_size(file))) << name;
    EXPECT_TRUE(qv::AssetBundle::Open(file.string())) << name;
  }
  EXPECT_EQ(names, (std::vector<std::string>{"items", "sound", "ui"}));
}

// ---- damaged files ------------------------------------------------------------------------

class DamagedBundleTest : public AssetsTest {
 protected:
  // The base set-up comes first, since PackUi writes into the folder it creates.
  void SetUp() override {
    AssetsTest::SetUp();
    good_ = ReadFile(PackUi());
    // The offsets used below must lie inside the file, or the changes would not hit what they are
    // meant to.
    ASSERT_GT(good_.size(), 100u);
  }
  // Opens `bytes` as a bundle; expects a refusal with exactly one warning.
  void ExpectRefused(const std::string& bytes, const std::string& what) {
    SCOPED_TRACE(what);
    fs::path p = dir_ / "damaged";
    WriteFile(p, bytes);
    // Packing and earlier refusals may have logged too; the count must cover this one open.
    qv::Log::Clear();
    EXPECT_EQ(qv::AssetBundle::Open(p.string()), nullptr);
    EXPECT_EQ(qv::Log::Count("asset bundle", qv::LogLevel::Warning), 1u);
  }
  // Writes the number in the file's byte order, lowest byte first: 2 becomes 02 00 00 00. The text
  // must already reach four bytes past the position.
  static void PutU32(std::string& s, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>((v >> (8 * i)) & 0xff);
  }
  // Offsets of the layout in bundle_format.h for the bundle "ui".
  static constexpr std::size_t kCountAt = 16 + 2;
  // With the two letters of "ui" after a 16-byte head, the entry count stands at 18 and the first
  // entry starts at 30. Another bundle name length would move both.
  static constexpr std::size_t kFirstEntryAt = kCountAt + 12;

  std::string good_;
};

TEST_F(DamagedBundleTest, TruncatedAnywhereIsRefused) {
  // Cuts on and beside the edges of the fields, then in the asset data. The set drops positions
  // that happen to coincide.
  std::set<std::size_t> cuts = {0,
                                1,
                                7,
                                8,
                                11,
                                12,
                                15,
                                16,
                                17,
                                kCountAt,
                                kCountAt + 3,
                                kCountAt + 11,
                                kFirstEntryAt,
                                kFirstEntryAt + 1,
                                kFirstEntryAt + 2,
                                kFirstEntryAt + 20,
                                good_.size() / 2,
                                good_.size() - 2,
                                good_.size() - 1};
  for (std::size_t cut : cuts) ExpectRefused(good_.substr(0, cut), "cut at " + std::to_string(cut));
}

TEST_F(DamagedBundleTest, BadHeaderAndIndexAreRefused) {
  std::string s = good_;
  s[0] = 'X';
  ExpectRefused(s, "wrong magic");

  s = good_;
  // The version follows the eight magic bytes, and the name length stands after it at 12.
  PutU32(s, 8, 2);
  ExpectRefused(s, "unknown version");

  s = good_;
  // A length close to the 32-bit limit must be checked against the bytes that are there before it
  // is added to a position or used for memory.
  PutU32(s, 12, 0xFFFFFFFFu);
  ExpectRefused(s, "huge name length");

  // 7 is one more than the bundle holds, so the index would run on into the data; the large counts
  // must be refused without first reserving room for them.
  for (std::uint32_t count : {0xFFFFFFFFu, 1u << 20, 1000u, 7u}) {
    s = good_;
    PutU32(s, kCountAt, count);
    ExpectRefused(s, "entry count " + std::to_string(count));
  }

  s = good_;
  // The path length takes two bytes, so this claims 65535 characters.
  s[kFirstEntryAt] = '\xff';
  s[kFirstEntryAt + 1] = '\xff';
  ExpectRefused(s, "huge path length");

  // The first entry's path is "Assets/Data/ui/Anim/Door.controller" (sorted first).
  const std::size_t pathLen = static_cast<unsigned char>(good_[kFirstEntryAt]);
  // The low length byte is enough, as the path has 35 characters. The kind is then at 30 + 2 + 35
  // = 67, the offset fills the eight bytes from 68 and the size the eight from 76.
  const std::size_t kindAt = kFirstEntryAt + 2 + pathLen;
  s = good_;
  s[kindAt] = 9;
  ExpectRefused(s, "bad kind");

  s = good_;
  // Each byte is 0x7f, so the size is enormous yet still positive if it is read as a signed
  // number.
  for (int i = 0; i < 8; ++i) s[kindAt + 1 + 8 + i] = '\x7f';
  ExpectRefused(s, "entry size past the data");

  s = good_;
  // With all bits set, adding the entry's size would wrap round to a small number, so a check on
  // the plain sum would let it through.
  for (int i = 0; i < 8; ++i) s[kindAt + 1 + i] = '\xff';
  ExpectRefused(s, "entry offset overflowing");

  // The file must end where its contents end; one byte more is refused as well.
  ExpectRefused(good_ + "x", "trailing bytes");
  ExpectRefused("", "empty file");
}

TEST_F(DamagedBundleTest, FlippedBytesNeverCrash) {
  // Every byte of the file flipped in turn: either refused or loadable, never out of bounds.
  qv::Log::SetStderrLevel(qv::LogLevel::Error);
  // Far too many warnings for the console would come from this loop, hence the raised level above,
  // which is put back at the end because it holds for the whole process.
  for (std::size_t i = 0; i < good_.size(); ++i) {
    std::string s = good_;
    // The pattern is not zero, so every byte really changes.
    s[i] = static_cast<char>(s[i] ^ 0x5a);
    fs::path p = dir_ / "flipped";
    WriteFile(p, s);
    auto b = qv::AssetBundle::Open(p.string());
    // These eight bytes must match exactly, so here a refusal is certain; further on a flip may
    // hit plain content and still open.
    if (i < 8) {
      EXPECT_EQ(b, nullptr) << "magic byte " << i;
    }
    if (!b) continue;
    // Loading makes the reader use every offset, size and kind from the index and parse the
    // damaged content too.
    for (const auto& name : b->GetAllAssetNames()) (void)b->LoadAsset(name);
  }
  qv::Log::SetStderrLevel(qv::LogLevel::Warning);
}

TEST_F(AssetsTest, MissingFileIsRefusedWithWarning) {
  EXPECT_EQ(qv::AssetBundle::Open((dir_ / "nope").string()), nullptr);
  EXPECT_EQ(qv::Log::Count("cannot open", qv::LogLevel::Warning), 1u);
  qv::Log::Clear();
  // Opening a folder can succeed on some systems and fail just when it is read, so it gets its own
  // check.
  EXPECT_EQ(qv::AssetBundle::Open(dir_.string()), nullptr);  // a folder
  EXPECT_EQ(qv::Log::Count("asset bundle", qv::LogLevel::Warning), 1u);
}

// ---- asynchronous loads -------------------------------------------------------------------

TEST_F(AssetsTest, AsyncLoadCompletesAfterExactlyNFrames) {
  auto bundle = qv::AssetBundle::Open(PackUi().string());
  ASSERT_TRUE(bundle);
  for (int frames : {1, 2, 5}) {
    SCOPED_TRACE(frames);
    qv::World world;
    qv::Assets::SetAsyncLoadFrames(frames);
    auto found = bundle->LoadAssetAsync("assets/data/ui/text/notes.TXT");
    // A missing name still gives a request, which ends in the same frame as the other but without
    // an asset, so a waiting caller goes on.
    auto missing = bundle->LoadAssetAsync("Assets/Data/ui/Text/Missing.txt");
    ASSERT_TRUE(found && missing);
    // Below every possible progress, so the first comparison accepts 0; after that the value must
    // grow with each frame.
    float lastProgress = -1;
    // Runs one step fewer than the delay, so with a delay of 1 the loop is skipped and the request
    // must be done after the single step below.
    for (int i = 0; i < frames - 1; ++i) {
      world.Step(1 / 60.f);
      EXPECT_FALSE(found->IsDone());
      EXPECT_FALSE(missing->IsDone());
      EXPECT_GT(found->progress(), lastProgress);
      lastProgress = found->progress();
    }
    world.Step(1 / 60.f);
    ASSERT_TRUE(found->IsDone());
    EXPECT_TRUE(found->succeeded());
    ASSERT_TRUE(found->asset());
    EXPECT_EQ(found->asset()->text(), "hello");
    // The asynchronous way shares the cache with the direct one and gives the same asset.
    EXPECT_EQ(found->asset(), bundle->LoadAsset("Assets/Data/ui/Text/Notes.txt"));
    EXPECT_TRUE(missing->IsDone());
    EXPECT_FALSE(missing->succeeded());
    EXPECT_EQ(missing->asset(), nullptr);
  }
}

// Waits for a request in a sequence and records in which frame it went on. The request must be set
// before the sequence starts.
class AwaitsLoad : public qv::Component {
  QV_COMPONENT(AwaitsLoad)
 public:
  qv::AssetRequest req;
  std::uint64_t doneFrame = 0;
  qv::Asset got;
  qv::Sequence<> Run() {
    co_await req;
    doneFrame = qv::Time::frameCount();
    got = req->asset();
  }
};

TEST_F(AssetsTest, SequenceWaitsForTheRequestAndUnloadCompletesWithNothing) {
  auto bundle = qv::AssetBundle::Open(PackUi().string());
  ASSERT_TRUE(bundle);
  qv::World world;
  qv::Assets::SetAsyncLoadFrames(3);
  auto* c = qv::Object::Create("Loader")->AddComponent<AwaitsLoad>();
  c->req = bundle->LoadAssetAsync("Assets/Data/ui/Prefab/Wnd/Wnd_Popup.prefab");
  c->StartSequence(c->Run());
  world.StepFrames(3);
  ASSERT_TRUE(c->got);
  EXPECT_EQ(c->doneFrame, 2u);  // resumed within the third frame (frames count from 0)

  auto late = bundle->LoadAssetAsync("Assets/Data/ui/Text/Notes.txt");
  // Unloading with a request still open must end it empty-handed at its usual time and not leave
  // it waiting forever.
  bundle->Unload();
  EXPECT_FALSE(bundle->loaded());
  EXPECT_FALSE(bundle->Contains("Assets/Data/ui/Text/Notes.txt"));
  world.StepFrames(3);
  EXPECT_TRUE(late->IsDone());
  EXPECT_EQ(late->asset(), nullptr);
  EXPECT_TRUE(c->got->json());  // handed-out assets outlive the bundle

  // The old bundle is dropped before the same path is packed and opened anew.
  bundle.reset();
  auto other = qv::AssetBundle::Open(PackUi().string());
  auto orphan = other->LoadAssetAsync("Assets/Data/ui/Text/Notes.txt");
  other.reset();  // destroyed before completion
  // The request must get along without its bundle, which is already gone when these frames run.
  world.StepFrames(3);
  EXPECT_TRUE(orphan->IsDone());
  EXPECT_EQ(orphan->asset(), nullptr);
}

// ---- templates ----------------------------------------------------------------------------

TEST_F(AssetsTest, InstantiateSetsEveryFieldBeforeAnyAwake) {
  qv::World world;
  // Four probes, one under an inactive object, make both the order of the tree and the skipping of
  // inactive parts visible.
  Json t = Json::parse(R"({
    "name": "Wnd_Popup_N", "tag": "Canvas", "layer": 5,
    "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2],
    "components": [{"type": "Probe", "label": "root"}],
    "children": [
      {"name": "Contents", "components": [{"type": "Probe", "label": "contents"}],
       "children": [{"name": "Title_Text", "position": [0, 5, 0], "components": [{"type": "Probe", "label": "title"}]}]},
      {"name": "Hidden", "active": false, "components": [{"type": "Probe", "label": "hidden"}]}
    ]})");
  qv::Object* parent = qv::Object::Create("Canvas");
  qv::Object* root = qv::Assets::Instantiate(t, parent);
  ASSERT_TRUE(root);

  // All fields of the whole tree first, then the active objects wake, root first.
  ASSERT_EQ(g_events.size(), 10u);
  // Fields load depth first in document order: the title below "contents" comes before its sibling
  // "hidden".
  EXPECT_EQ(std::vector<std::string>(g_events.begin(), g_events.begin() + 4),
            (std::vector<std::string>{"fields root", "fields contents", "fields title", "fields hidden"}));
  EXPECT_EQ(std::vector<std::string>(g_events.begin() + 4, g_events.end()),
            (std::vector<std::string>{"awake root", "enable root", "awake contents", "enable contents",
                                      "awake title", "enable title"}));

  auto* probe = root->GetComponent<Probe>();
  ASSERT_TRUE(probe);
  EXPECT_FALSE(probe->hadType);
  EXPECT_TRUE(probe->activeAtAwake);

  EXPECT_EQ(root->name(), "Wnd_Popup_N");
  EXPECT_EQ(root->parent(), parent);
  EXPECT_EQ(root->tag(), "Canvas");
  EXPECT_EQ(root->layer(), 5);
  EXPECT_EQ(root->localPosition().y, 2.0f);
  EXPECT_NEAR(root->localEulerAngles().y, 90.0f, 1e-3);
  EXPECT_EQ(root->localScale().x, 2.0f);
  EXPECT_TRUE(root->activeInHierarchy());
  qv::Object* title = root->FindChild("Contents/Title_Text");
  ASSERT_TRUE(title);
  EXPECT_EQ(title->localPosition().y, 5.0f);
  EXPECT_EQ(qv::Object::Find("Canvas/Wnd_Popup_N/Contents/Title_Text"), title);
  qv::Object* hidden = root->FindChild("Hidden");
  ASSERT_TRUE(hidden);
  EXPECT_FALSE(hidden->activeSelf());

  // The inactive object got its fields when it was built, so switching it on runs just its awake
  // and enable.
  g_events.clear();
  hidden->SetActive(true);
  EXPECT_EQ(g_events, (std::vector<std::string>{"awake hidden", "enable hidden"}));
}

TEST_F(AssetsTest, ATemplateAssetBuiltAgainReusesItsComponentFields) {
  qv::World world;
  // Made directly from text, without a bundle, so what the two builds share can only hang on the
  // asset itself.
  qv::Asset t = qv::MakeAsset("Assets/Data/ui/Prefab/A.prefab", ".prefab", qv::AssetKind::Template,
                              R"({"name": "A", "components": [{"type": "Probe", "label": "a"}],
                                  "children": [{"name": "B", "components": [{"type": "Probe", "label": "b"}]}]})");
  ASSERT_TRUE(t);
  qv::Object* first = qv::Assets::Instantiate(t);
  qv::Object* second = qv::Assets::Instantiate(t);
  for (qv::Object* o : {first, second, first->FindChild("B"), second->FindChild("B")}) {
    auto* probe = o->GetComponent<Probe>();
    ASSERT_TRUE(probe);
    EXPECT_FALSE(probe->hadType);
  }
  EXPECT_EQ(first->GetComponent<Probe>()->label, "a");
  EXPECT_EQ(second->FindChild("B")->GetComponent<Probe>()->label, "b");
  // Each component's description was made once for the asset, not once a build.
  EXPECT_EQ(first->GetComponent<Probe>()->seen, second->GetComponent<Probe>()->seen);
  // Sharing is per component and not per tree: the root and its child saw different descriptions.
  EXPECT_NE(first->GetComponent<Probe>()->seen, first->FindChild("B")->GetComponent<Probe>()->seen);
}

TEST_F(AssetsTest, InstanceNameAndInactiveRoot) {
  qv::World world;
  Json t = Json::parse(R"({"name": "Wnd_Option", "active": false, "components": [{"type": "Probe"}]})");
  qv::Object* a = qv::Assets::Instantiate(t, nullptr);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->name(), "Wnd_Option");
  EXPECT_FALSE(a->activeSelf());
  EXPECT_EQ(g_events, (std::vector<std::string>{"fields -"}));  // no Awake while inactive

  // The third argument replaces the template's own name, and a template without one falls back to
  // "Object".
  qv::Object* b = qv::Assets::Instantiate(t, nullptr, "Wnd_Option_2");
  EXPECT_EQ(b->name(), "Wnd_Option_2");
  qv::Object* c = qv::Assets::Instantiate(Json::parse(R"({"components": []})"), nullptr);
  EXPECT_EQ(c->name(), "Object");
}

TEST_F(AssetsTest, BadTemplateMembersWarnAndTheObjectStays) {
  qv::World world;
  // Every member here has the wrong form except the name and the last component. Each bad one must
  // cost a single warning and leave the rest of the build alone.
  Json t = Json::parse(R"({"name": "W", "position": [1, 2], "layer": "UI", "active": 1, "children": {},
    "components": [{"type": "NoSuchWidget", "x": 1}, {"label": "no type"}, 7, {"type": "Probe", "label": "ok"}]})");
  qv::Object* w = qv::Assets::Instantiate(t, nullptr);
  ASSERT_TRUE(w);
  // The number 1 is no valid value for "active", so the object keeps the default and is active.
  EXPECT_TRUE(w->activeInHierarchy());
  EXPECT_EQ(qv::Log::Count("unknown component type 'NoSuchWidget'", qv::LogLevel::Warning), 1u);
  // Two entries count here: the object that has no "type" and the bare number 7.
  EXPECT_EQ(qv::Log::Count("without a type name", qv::LogLevel::Warning), 2u);
  EXPECT_EQ(qv::Log::Count("'position'", qv::LogLevel::Warning), 1u);
  EXPECT_EQ(qv::Log::Count("'layer'", qv::LogLevel::Warning), 1u);
  EXPECT_EQ(qv::Log::Count("'active'", qv::LogLevel::Warning), 1u);
  EXPECT_EQ(qv::Log::Count("'children'", qv::LogLevel::Warning), 1u);
  ASSERT_EQ(w->components().size(), 1u);
  EXPECT_EQ(w->GetComponent<Probe>()->label, "ok");

  qv::Log::Clear();
  // With nothing to build from, neither call makes an object, and each logs one warning.
  EXPECT_EQ(qv::Assets::Instantiate(Json::array(), nullptr), nullptr);
  EXPECT_EQ(qv::Assets::Instantiate(qv::Asset(), nullptr), nullptr);
  EXPECT_EQ(qv::Log::Count("Instantiate", qv::LogLevel::Warning), 2u);
}

TEST_F(AssetsTest, DeepTemplateIsCutWithAWarning) {
  qv::World world;
  // Builds a chain of 200 nested objects, L0 to L199. The pointer steps down to each new child,
  // and later writes touch just what lies below it.
  Json t = {{"name", "L0"}};
  Json* cur = &t;
  for (int i = 1; i < 200; ++i) {
    (*cur)["children"] = Json::array({{{"name", "L" + std::to_string(i)}}});
    cur = &(*cur)["children"][0];
  }
  qv::Object* root = qv::Assets::Instantiate(t, nullptr);
  ASSERT_TRUE(root);
  // One warning for the cut, not one for every level left out.
  EXPECT_EQ(qv::Log::Count("deeper than", qv::LogLevel::Warning), 1u);
  EXPECT_LT(world.objectCount(), 200u);
}

// ---- built-in resources -------------------------------------------------------------------

TEST_F(AssetsTest, ResourcesLoadByPathWithoutExtension) {
  fs::path shipped = dir_ / "data" / "Resources";
  fs::path built = dir_ / "build" / "Resources";
  WriteFile(shipped / "Tables/Item.json", R"({"Items": []})");
  WriteFile(shipped / "UI/Wnd_TOC.prefab.json", R"({"name": "Wnd_TOC", "children": [{"name": "Btn_OK"}]})");
  WriteFile(shipped / "Sound/BGM_InstanceField.mp3.json", R"({"length": 95})");
  WriteFile(shipped / "UI/Art/Art_001.png", "PNG1");
  WriteFile(shipped / "Text/Readme.txt", "read me");
  WriteFile(built / "AssetBundles.json", R"({"Bundles": []})");
  // The same path exists in both roots, to show which of them answers.
  WriteFile(built / "Tables/Item.json", R"({"shadowed": true})");
  // The order of the roots is the order of search.
  qv::Resources::SetRoots({shipped.string(), built.string()});

  struct Case {
    const char* path;
    qv::AssetKind kind;
  };
  // Paths leave out the extension, ignore case and may begin with a slash.
  const Case cases[] = {
      {"Tables/Item", qv::AssetKind::JsonData}, {"AssetBundles", qv::AssetKind::JsonData},
      {"UI/Wnd_TOC", qv::AssetKind::Template},  {"Sound/BGM_InstanceField", qv::AssetKind::JsonData},
      {"UI/Art/Art_001", qv::AssetKind::Bytes}, {"Text/Readme", qv::AssetKind::Text},
      {"tables/ITEM", qv::AssetKind::JsonData}, {"/UI/art/art_001", qv::AssetKind::Bytes}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    auto a = qv::Resources::Load(c.path);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->kind(), c.kind);
  }
  EXPECT_TRUE(qv::Resources::Load("Tables/Item")->json()->contains("Items"));  // the first root wins
  EXPECT_EQ(qv::Resources::Load("Tables/Item"), qv::Resources::Load("TABLES/item"));
  auto clip = qv::Resources::Load("Sound/BGM_InstanceField");
  EXPECT_TRUE(clip->isAudioClip());
  EXPECT_FLOAT_EQ(clip->clipLength(), 95.0f);
  EXPECT_EQ(clip->stem(), "BGM_InstanceField");
  EXPECT_TRUE(qv::Resources::Load("UI/Art/Art_001")->isPicture());

  // Here a path with its extension finds nothing, the opposite of the look-up in a bundle; a
  // folder and an empty path find nothing either.
  for (const char* missing : {"Tables/Item.json", "UI/Wnd_TOC.prefab", "Tables", "Nope", ""}) {
    SCOPED_TRACE(missing);
    EXPECT_EQ(qv::Resources::Load(missing), nullptr);
  }

  qv::World world;
  qv::Object* canvas = qv::Object::Create("Canvas_Login");
  qv::Object* toc = qv::Resources::Instantiate("ui/wnd_toc", canvas);
  ASSERT_TRUE(toc);
  EXPECT_EQ(toc->name(), "Wnd_TOC");
  EXPECT_TRUE(toc->FindChild("Btn_OK"));
  qv::Log::Clear();
  EXPECT_EQ(qv::Resources::Instantiate("UI/Missing", canvas), nullptr);
  // This asset exists but is a picture, so it cannot be built; it warns just as the missing one
  // does.
  EXPECT_EQ(qv::Resources::Instantiate("UI/Art/Art_001", canvas), nullptr);
  EXPECT_EQ(qv::Log::Count("", qv::LogLevel::Warning), 2u);

  // A file written later shows after a refresh.
  WriteFile(shipped / "UI/Later.prefab.json", R"({"name": "Later"})");
  // The folder listing is remembered, so a new file stays unseen until Refresh reads it again.
  EXPECT_FALSE(qv::Resources::Exists("UI/Later"));
  qv::Resources::Refresh();
  EXPECT_TRUE(qv::Resources::Exists("UI/Later"));
}

TEST_F(AssetsTest, UnloadUnusedReleasesOnlyWhatNothingHolds) {
  WriteFile(dir_ / "res" / "Tables/A.json", "{}");
  WriteFile(dir_ / "res" / "Tables/B.json", "{}");
  qv::Resources::SetRoots({(dir_ / "res").string()});
  auto bundle = qv::AssetBundle::Open(PackUi().string());
  ASSERT_TRUE(bundle);

  qv::Asset heldRes = qv::Resources::Load("Tables/A");
  // Once this statement ends, the cache holds the last strong reference, so the weak pointer shows
  // when the cache lets go.
  std::weak_ptr<const qv::AssetData> droppedRes = qv::Resources::Load("Tables/B");
  qv::Asset heldBundle = bundle->LoadAsset("Assets/Data/ui/Text/Notes.txt");
  std::weak_ptr<const qv::AssetData> droppedBundle = bundle->LoadAsset("Assets/Data/ui/Icon/Item/Sword.png");
  ASSERT_FALSE(droppedRes.expired());
  ASSERT_FALSE(droppedBundle.expired());

  // Counts Tables/B and the sword picture: the call also clears the caches of open bundles, and
  // what a test variable holds is kept.
  EXPECT_EQ(qv::Resources::UnloadUnused(), 2u);
  EXPECT_TRUE(droppedRes.expired());
  EXPECT_TRUE(droppedBundle.expired());
  // The held asset is still the cached one, so asking again gives the same pointer and not a
  // second copy.
  EXPECT_EQ(qv::Resources::Load("Tables/A"), heldRes);
  EXPECT_EQ(bundle->LoadAsset("Assets/Data/ui/Text/Notes.txt"), heldBundle);
  EXPECT_TRUE(bundle->LoadAsset("Assets/Data/ui/Icon/Item/Sword.png"));  // loads again
}

TEST_F(AssetsTest, FindSearchesEveryOpenBundle) {
  auto ui = qv::AssetBundle::Open(PackUi().string());
  WriteFile(dir_ / "snd" / "Effect/Beep.wav.json", R"({"length": 0.5})");
  ASSERT_TRUE(qv::PackBundle((dir_ / "snd").string(), "sound", (dir_ / "sound").string()));
  auto sound = qv::AssetBundle::Open((dir_ / "sound").string());
  ASSERT_TRUE(ui && sound);
  // Listed in the order they were opened, not by name.
  EXPECT_EQ(qv::AssetBundle::OpenBundleNames(), (std::vector<std::string>{"ui", "sound"}));
  EXPECT_TRUE(qv::Assets::Find(qv::Assets::FullName("sound", "Effect/Beep.wav")));
  EXPECT_TRUE(qv::Assets::Find("assets/data/ui/text/notes.txt"));
  // One asset whichever way it is asked for, until nothing holds it.
  std::weak_ptr<const qv::AssetData> notes = qv::Assets::Find("ASSETS/DATA/UI/TEXT/NOTES.TXT");
  // The locked pointer is released at the end of the line, so nothing outside the cache holds the
  // notes when the unload runs.
  EXPECT_EQ(notes.lock(), ui->LoadAsset("Assets/Data/ui/Text/Notes.txt"));
  EXPECT_EQ(qv::AssetBundle::UnloadUnusedAssets(), 2u);  // the notes and the beep found above
  EXPECT_TRUE(notes.expired());
  EXPECT_EQ(qv::Assets::Find("assets/data/ui/text/notes.txt")->name(), "Assets/Data/ui/Text/Notes.txt");
  // Unloading is enough to take a bundle out of the search, although the object still exists.
  sound->Unload();
  EXPECT_FALSE(qv::Assets::Find("Assets/Data/sound/Effect/Beep.wav"));
  EXPECT_EQ(qv::AssetBundle::OpenBundleNames(), (std::vector<std::string>{"ui"}));
}

TEST_F(AssetsTest, AnimatorControllersResolveFromOpenBundles) {
  auto ui = qv::AssetBundle::Open(PackUi().string());
  ASSERT_TRUE(ui);
  // Connects the Animator's controller paths to the open bundles; it must run before the tree is
  // built, when the paths are resolved.
  qv::InstallAssetResolvers();
  qv::ComponentRegistry::Register<qv::Animator>();
  qv::World world;
  // The second child leaves out ".controller" and uses another case, and must still find its
  // controller; the third names none that exists and costs the one warning.
  Json t = Json::parse(R"({"name": "Door", "children": [
    {"name": "Full", "components": [{"type": "Animator", "controllerPath": "Assets/Data/ui/Anim/Door.controller"}]},
    {"name": "NoExt", "components": [{"type": "Animator", "controllerPath": "assets/data/ui/anim/door"}]},
    {"name": "Missing", "components": [{"type": "Animator", "controllerPath": "Assets/Data/ui/Anim/Nope.controller"}]}]})");
  qv::Object* door = qv::Assets::Instantiate(t, nullptr);
  ASSERT_TRUE(door);
  EXPECT_TRUE(door->FindChild("Full")->GetComponent<qv::Animator>()->hasController());
  EXPECT_TRUE(door->FindChild("NoExt")->GetComponent<qv::Animator>()->hasController());
  EXPECT_FALSE(door->FindChild("Missing")->GetComponent<qv::Animator>()->hasController());
  EXPECT_EQ(qv::Log::Count("controller not found", qv::LogLevel::Warning), 1u);
  // The loader is shared by the process, so it is taken out again before other tests run.
  qv::Animator::SetControllerLoader(nullptr);
}

// ---- scenes as data -----------------------------------------------------------------------

TEST_F(AssetsTest, DataSceneBuildsObjectsMarkersAndRunsHooks) {
  WriteFile(dir_ / "data" / "scenes" / "Zone_Field.json", R"({
    "objects": [
      {"name": "Terrain", "children": [{"name": "Rock", "position": [4, 0, 2]}]},
      {"name": "Spawn", "components": [{"type": "Probe", "label": "spawn"}]}
    ],
    "markers": {"PlayerStart": [10, 0, -5], "Broken": [1, 2]},
    "ground": {"height": 0},
    "walkable": [[0, 0], [10, 0], [10, 10]]
  })");
  qv::Scenes::InstallDataFallback((dir_ / "data").string());
  std::vector<std::string> hookCalls;
  // The hook runs once the scene's objects exist, so it can find one of them and attach a
  // component that the file does not mention.
  qv::Scenes::OnBuilt("Zone_Field", [&](std::string_view name) {
    hookCalls.emplace_back(name);
    qv::Object* spawn = qv::Object::Find("Spawn");
    ASSERT_TRUE(spawn);
    spawn->AddComponent<Probe>()->label = "attached";
  });

  qv::World world;
  // Answers for scenes that exist just as files, before they are loaded.
  EXPECT_TRUE(qv::SceneRegistry::Has("Zone_Field"));
  EXPECT_FALSE(qv::SceneRegistry::Has("Zone_Missing"));
  auto op = world.LoadSceneAsync("Zone_Field");
  world.StepUntil([&] { return op->IsDone(); }, 1.0f);
  ASSERT_TRUE(op->succeeded());
  EXPECT_EQ(world.activeSceneName(), "Zone_Field");
  qv::Object* rock = qv::Object::Find("Terrain/Rock");
  ASSERT_TRUE(rock);
  EXPECT_EQ(rock->position().x, 4.0f);
  // One probe comes from the file and one from the hook.
  EXPECT_EQ(qv::Object::Find("Spawn")->GetComponents<Probe>().size(), 2u);
  EXPECT_EQ(hookCalls, (std::vector<std::string>{"Zone_Field"}));

  auto start = qv::Scenes::Marker("Zone_Field", "PlayerStart");
  ASSERT_TRUE(start);
  EXPECT_EQ(start->z, -5.0f);
  // A marker with two numbers instead of three is treated as if it were not there.
  EXPECT_FALSE(qv::Scenes::Marker("Zone_Field", "Broken"));
  EXPECT_FALSE(qv::Scenes::Marker("Zone_Field", "Nope"));
  auto data = qv::Scenes::Data("Zone_Field");
  ASSERT_TRUE(data);
  EXPECT_EQ((*data)["walkable"].size(), 3u);

  // A file name matches in any case; a C++ builder wins over the file.
  world.LoadScene("zone_field");
  world.Step(1 / 60.f);
  EXPECT_TRUE(qv::Object::Find("Terrain/Rock"));
  bool builtInCode = false;
  // Registered after the file has been used, and still takes over for the next load of that name.
  qv::SceneRegistry::Register("Zone_Field", [&](std::string_view) { builtInCode = true; });
  world.LoadScene("Zone_Field");
  world.Step(1 / 60.f);
  EXPECT_TRUE(builtInCode);
  EXPECT_FALSE(qv::Object::Find("Terrain"));
  // Neither later load called the hook again: not the one by a name in another case, nor the one
  // built in code.
  EXPECT_EQ(hookCalls.size(), 1u);
}

TEST_F(AssetsTest, DataSceneBuildsGroundAndTheWalkableAreaFirst) {
  qv::ComponentRegistry::Register<AreaProbe>();
  // The first ground entry gives neither name nor layer and shows the defaults; the second sets
  // its own. The walkable square reaches from -60 to 60 on x and z.
  WriteFile(dir_ / "data" / "scenes" / "Zone_Dawnmere.json", R"({
    "objects": [{"name": "GameSystem", "components": [{"type": "AreaProbe"}]}],
    "ground": [
      {"components": [{"type": "PlaneCollider"}]},
      {"name": "Cliff", "layer": 0, "position": [0, 0, 50], "components": [{"type": "BoxCollider", "size": [10, 10, 1]}]}
    ],
    "walkable": {"polygons": [{"points": [[-60, 0, -60], [60, 0, -60], [60, 0, 60], [-60, 0, 60]], "area": 0}]}
  })");
  qv::Scenes::InstallDataFallback((dir_ / "data").string());
  qv::World world;
  AreaProbe::sawArea = false;
  world.LoadScene("Zone_Dawnmere");
  world.Step(1 / 60.f);
  // True only if the walkable area was in place before the scene's objects woke.
  EXPECT_TRUE(AreaProbe::sawArea);
  qv::Object* ground = qv::Object::Find("Ground");
  ASSERT_TRUE(ground);
  EXPECT_EQ(ground->layer(), qv::LayerMask::NameToLayer("HeliGround"));
  // An explicit layer 0 is kept and not mistaken for a missing one.
  EXPECT_EQ(qv::Object::Find("Cliff")->layer(), 0);
  qv::RaycastHit hit;
  // Shot down from height 10 with just the default ground layer in the mask, so the hit at height
  // 0 must be the plane.
  ASSERT_TRUE(qv::Physics::Raycast({3, 10, 3}, {0, -1, 0}, &hit, qv::Physics::kInfinity,
                                   qv::LayerMask::GetMask({"HeliGround"})));
  EXPECT_EQ(hit.object(), ground);
  EXPECT_FLOAT_EQ(hit.point.y, 0);
  qv::NavMeshHit near;
  // The point at x = 70 lies 10 beyond the edge, within the search distance of 20, so the nearest
  // walkable point is at x = 60.
  ASSERT_TRUE(qv::NavMesh::SamplePosition({70, 0, 0}, &near, 20, qv::NavMesh::kAllAreas));
  EXPECT_FLOAT_EQ(near.position.x, 60);
  // The next single load takes the area and the ground away with the scene.
  qv::SceneRegistry::Register("Empty", [](std::string_view) {});
  world.LoadScene("Empty");
  world.Step(1 / 60.f);
  // Even with a distance of 100, which covered the old area, nothing is found.
  EXPECT_FALSE(qv::NavMesh::SamplePosition({0, 0, 0}, nullptr, 100, qv::NavMesh::kAllAreas));
  EXPECT_FALSE(qv::Physics::Raycast({3, 10, 3}, {0, -1, 0}));
}

TEST_F(AssetsTest, TemplateReferencesAreBuiltInTheirPlace) {
  fs::path src = dir_ / "src" / "ui";
  // An entry with "template" stands for another template, named by its path in the bundle or by
  // its full name. Position, active state and name given here override the template's own;
  // "children" is not accepted.
  WriteFile(src / "Prefab/Canvas_InGame.prefab.json", R"({"name": "Canvas_InGame", "children": [
      {"name": "Top"},
      {"template": "Prefab/InGame/Joypad", "position": [1, 2, 3], "active": false},
      {"template": "Prefab/InGame/Missing"},
      {"template": "Assets/Data/ui/Prefab/InGame/Chatting", "name": "Chat", "children": []},
      {"name": "Last"}]})");
  WriteFile(src / "Prefab/InGame/Joypad.prefab.json",
            R"({"name": "Joypad", "layer": 5, "components": [{"type": "Probe", "label": "pad"}],
                "children": [{"name": "Arrow_Up"}]})");
  WriteFile(src / "Prefab/InGame/Chatting.prefab.json",
            R"({"name": "Chatting", "children": [{"template": "Prefab/InGame/Loop"}]})");
  // This one names itself, which would build forever without a check.
  WriteFile(src / "Prefab/InGame/Loop.prefab.json",
            R"({"name": "Loop", "children": [{"template": "Prefab/InGame/Loop"}]})");
  ASSERT_TRUE(qv::PackBundle(src.string(), "ui", (dir_ / "ui").string()));
  auto bundle = qv::AssetBundle::Open((dir_ / "ui").string());
  ASSERT_TRUE(bundle);
  qv::World world;
  qv::Object* canvas =
      qv::Assets::Instantiate(bundle->LoadAsset("Assets/Data/ui/Prefab/Canvas_InGame.prefab"));
  ASSERT_TRUE(canvas);
  std::vector<std::string> names;
  for (qv::Object* c : canvas->children()) names.push_back(c->name());
  // The missing reference leaves no object, and the others keep their places among the plain
  // children.
  EXPECT_EQ(names, (std::vector<std::string>{"Top", "Joypad", "Chat", "Last"}));
  qv::Object* pad = canvas->FindChild("Joypad");
  EXPECT_FALSE(pad->activeSelf());
  EXPECT_EQ(pad->localPosition(), (qv::Vec3{1, 2, 3}));
  // The reference says nothing about the layer, so the template's 5 remains.
  EXPECT_EQ(pad->layer(), 5);
  EXPECT_TRUE(pad->FindChild("Arrow_Up"));
  ASSERT_TRUE(pad->GetComponent<Probe>());
  EXPECT_EQ(pad->GetComponent<Probe>()->label, "pad");
  EXPECT_TRUE(canvas->FindChild("Chat/Loop"));
  // The first Loop is built and the reference inside it is dropped with the "contains itself"
  // warning.
  EXPECT_FALSE(canvas->FindChild("Chat/Loop/Loop"));
  EXPECT_EQ(qv::Log::Count("no template 'Prefab/InGame/Missing'", qv::LogLevel::Warning), 1u);
  EXPECT_EQ(qv::Log::Count("contains itself", qv::LogLevel::Warning), 1u);
  EXPECT_EQ(qv::Log::Count("member 'children' of a template reference is ignored", qv::LogLevel::Warning),
            1u);
  // A referenced template's component fields are made once for that template's own asset.
  qv::Object* again =
      qv::Assets::Instantiate(bundle->LoadAsset("Assets/Data/ui/Prefab/Canvas_InGame.prefab"));
  qv::Object* alone =
      qv::Assets::Instantiate(bundle->LoadAsset("Assets/Data/ui/Prefab/InGame/Joypad.prefab"));
  ASSERT_TRUE(again && alone);
  // The description belongs to the Joypad asset, so it is shared by two builds through the canvas
  // and by one built alone.
  EXPECT_EQ(again->FindChild("Joypad")->GetComponent<Probe>()->seen, pad->GetComponent<Probe>()->seen);
  EXPECT_EQ(alone->GetComponent<Probe>()->seen, pad->GetComponent<Probe>()->seen);

  // Built-in resources refer to each other by resource path.
  WriteFile(dir_ / "res" / "UI/Frame.prefab.json",
            R"({"name": "Frame", "children": [{"template": "UI/Part"}]})");
  WriteFile(dir_ / "res" / "UI/Part.prefab.json", R"({"name": "Part", "tag": "Canvas"})");
  qv::Resources::SetRoots({(dir_ / "res").string()});
  // The path inside the template leaves out the extension, as other resource paths do.
  qv::Object* frame = qv::Resources::Instantiate("UI/Frame");
  ASSERT_TRUE(frame);
  ASSERT_TRUE(frame->FindChild("Part"));
  EXPECT_EQ(frame->FindChild("Part")->tag(), "Canvas");
}

TEST_F(AssetsTest, BrokenSceneFileWarnsAndLoadsEmpty) {
  WriteFile(dir_ / "data" / "scenes" / "Broken.json", "{\"objects\": [");
  qv::Scenes::InstallDataFallback((dir_ / "data").string());
  qv::World world;
  world.LoadScene("Broken");
  world.Step(1 / 60.f);
  // The scene still becomes the active one, so the change of scene completes, just without
  // objects.
  EXPECT_EQ(world.activeSceneName(), "Broken");
  EXPECT_EQ(qv::Log::Count("not valid JSON", qv::LogLevel::Warning), 1u);
  EXPECT_TRUE(world.Roots().empty());
}

TEST_F(AssetsTest, JsonNestedPastTheLimitIsRefusedWithOneWarningWhereverItIsRead) {
  const std::string deep = testsupport::DeepMember(R"("name": "W", )");
  // One level below the limit for the nested part, to check the edge from the permitted side.
  const std::string atLimit = testsupport::DeepMember(R"("name": "W", )", qv::kMaxContentDepth - 1);
  fs::path res = dir_ / "res";
  WriteFile(res / "UI/Deep.prefab.json", deep);
  WriteFile(res / "Config/Deep.json", deep);
  WriteFile(res / "UI/AtLimit.prefab.json", atLimit);
  qv::Resources::SetRoots({res.string()});
  qv::World world;

  struct Case {
    const char* what;
    std::function<bool()> refused;  // also true when nothing was built
  };
  // The same deep text goes through each reader in turn. The functions run in the loop below, so
  // the packer and scene cases write their files just before reading them.
  const Case cases[] = {
      {"template resource", [] { return !qv::Resources::Load("UI/Deep"); }},
      {"template instance", [] { return !qv::Resources::Instantiate("UI/Deep"); }},
      {"JSON resource", [] { return !qv::Resources::Load("Config/Deep"); }},
      {"packer",
       [&] {
         WriteFile(dir_ / "src" / "ui" / "Prefab/Deep.prefab.json", deep);
         // Refusing is not enough; no packed file may remain either.
         return !qv::PackBundle((dir_ / "src" / "ui").string(), "ui", (dir_ / "packed").string()) &&
                !fs::exists(dir_ / "packed");
       }},
      {"data scene",
       [&] {
         WriteFile(dir_ / "data" / "scenes" / "Deep.json", R"({"objects": [)" + deep + "]}");
         qv::Scenes::InstallDataFallback((dir_ / "data").string());
         world.LoadScene("Deep");
         world.Step(1 / 60.f);
         // A refused scene file still switches to the scene, which must then be empty.
         return world.activeSceneName() == "Deep" && world.Roots().empty();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The first two cases ask for the same file, so the resources are reset and given their roots
    // again for each; every case must log its own single warning.
    qv::Resources::Reset();
    qv::Resources::SetRoots({res.string()});
    qv::Log::Clear();
    EXPECT_TRUE(c.refused());
    EXPECT_EQ(qv::Log::Count("nested deeper than 256", qv::LogLevel::Warning), 1u);
  }
  // Just inside the limit is read; the template build cuts what it cannot hold on its own.
  qv::Log::Clear();
  EXPECT_TRUE(qv::Resources::Load("UI/AtLimit"));
  EXPECT_EQ(qv::Log::Count("nested deeper than", qv::LogLevel::Warning), 0u);
}

// ---- what the build packed ----------------------------------------------------------------

TEST_F(AssetsTest, BuildPackedTheShippedBundles) {
  // Uses the real output of the build instead of the temporary folder, so the bundles must have
  // been packed before this test runs.
  qv::Resources::SetRoots(qv::build_paths::ResourceRoots());
  auto list = qv::Resources::Load("AssetBundles");
  ASSERT_TRUE(list && list->json());
  // A reference into the loaded asset, which "list" keeps alive for the rest of the test.
  const Json& bundles = (*list->json())["Bundles"];
  ASSERT_TRUE(bundles.is_array());
  std::vector<std::string> names;
  for (const auto& r : bundles) {
    std::string name = r["AssetBundleName"];
    names.push_back(name);
    std::string file = qv::build_paths::BundlesDir() + "/" + name;
    // A bundle changed or packed again without its list would differ here.
    EXPECT_EQ(r["Hash"], *qv::Sha256FileHex(file)) << name;
    EXPECT_EQ(r["FileSize"].get<std::int64_t>(), static_cast<std::int64_t>(fs::file_size(file))) << name;
  }
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
  auto ui = qv::AssetBundle::Open(qv::build_paths::BundlesDir() + "/ui");
  ASSERT_TRUE(ui);
  EXPECT_TRUE(ui->Contains(qv::Assets::FullName("ui", "Prefab/Wnd/Sample.prefab")));
}

}  // namespace
