// The bundle registry, the loading helpers with their one-start-per-frame gate, and the bundle list.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/asset_bundles.h"
#include "core/global.h"
#include "engine/assets/assets.h"
#include "engine/assets/build_paths.h"
#include "engine/assets/bundle_pack.h"
#include "engine/assets/resources.h"
#include "engine/audio/audio.h"
#include "engine/log.h"
#include "engine/main_thread.h"
#include "engine/world.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;
using core_testing::WriteFile;

// Template paths carry no extension: LoadPrefab, LoadPrefabAsync and LoadPrefabGated take them as
// they stand, while LoadAssetAsync needs ".prefab" added by the caller.
constexpr const char* kWindow = "Prefab/Wnd/Wnd_Option";
constexpr const char* kOtherWindow = "Prefab/Wnd/Wnd_Inventory";

// Only messages at warning level count, so anything logged at another level does not disturb the
// expectations.
std::size_t Warnings(std::string_view fragment) {
  return qv::Log::Count(fragment, qv::LogLevel::Warning);
}

class AssetBundlesTest : public ::testing::Test {
 protected:
  // A small "ui" bundle, packed and registered.
  void RegisterUi() {
    // The tree below src/ui gives the paths inside the bundle. Templates and clips lie on disk
    // with a further ".json", which is not part of the asset's name: Click.wav.json is asked for
    // as Sound/Click.wav.
    const fs::path src = dir_ / "src/ui";
    WriteFile(src / "Prefab/Wnd/Wnd_Option.prefab.json", R"({"name": "Wnd_Option"})");
    WriteFile(src / "Prefab/Wnd/Wnd_Inventory.prefab.json", R"({"name": "Wnd_Inventory"})");
    WriteFile(src / "Icon/Item/Sword.png", "picture");
    WriteFile(src / "Sound/Click.wav.json", R"({"length": 0.5})");
    // Packing must come first, since registration opens the packed file. A failed ASSERT returns
    // from this helper only; the test is marked as failed, but its body goes on.
    ASSERT_TRUE(qv::PackBundle(src.string(), "ui", (dir_ / "ui").string()));
    ASSERT_TRUE(Global::RegisterAssetBundle("ui", (dir_ / "ui").string()));
  }

  // Each test gets its own world, whose steps advance the frame counter that the load gate
  // compares with Global::lastLoadFrame.
  qv::World world;
  core_testing::TempDir dir_;
};

// ---- registry and synchronous loads ---------------------------------------------------------

TEST_F(AssetBundlesTest, LoadsByBundleAndPathUnderTheFullName) {
  RegisterUi();
  qv::Asset icon = Global::LoadAsset("ui", "Icon/Item/Sword.png");
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->name(), "Assets/Data/ui/Icon/Item/Sword.png");
  EXPECT_EQ(icon->bytes(), "picture");

  qv::Asset window = Global::LoadPrefab("ui", kWindow);
  ASSERT_TRUE(window);
  EXPECT_EQ(window->kind(), qv::AssetKind::Template);
  EXPECT_EQ((*window->json())["name"], "Wnd_Option");

  // The typed overload gives the decoded clip instead of the raw asset. The clip's name is the
  // last path part without its extension, and its length comes from the JSON.
  auto clip = Global::LoadAsset<qv::AudioClip>("ui", "Sound/Click.wav");
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->name, "Click");
  EXPECT_FLOAT_EQ(clip->length, 0.5f);

  // Names the bundle lacks, or of another kind, give nothing and no warning.
  EXPECT_FALSE(Global::LoadAsset("ui", "Icon/Item/Shield.png"));
  // A template at this path would be Sword.prefab, but the bundle holds only Sword.png. The next
  // call finds the picture and gives nothing because it is no audio clip.
  EXPECT_FALSE(Global::LoadPrefab("ui", "Icon/Item/Sword"));
  EXPECT_FALSE(Global::LoadAsset<qv::AudioClip>("ui", "Icon/Item/Sword.png"));
  EXPECT_FALSE(Global::LoadAsset("ui", ""));
  EXPECT_EQ(Warnings(""), 0u);
}

TEST_F(AssetBundlesTest, RegistersEachNameOnce) {
  RegisterUi();
  // The pointer is kept so that the check after the second registration compares identity: an
  // equal bundle opened anew would not pass.
  qv::AssetBundle* first = Global::FindAssetBundle("ui");
  ASSERT_NE(first, nullptr);
  // A second registration under the same name keeps the first bundle, whatever the file.
  EXPECT_TRUE(Global::RegisterAssetBundle("ui", (dir_ / "nothing-here").string()));
  EXPECT_EQ(Global::FindAssetBundle("ui"), first);
  EXPECT_EQ(Global::assetBundles.size(), 1u);

  EXPECT_FALSE(Global::RegisterAssetBundle("npc", (dir_ / "nothing-here").string()));
  EXPECT_EQ(Global::FindAssetBundle("npc"), nullptr);
  // The same absent path was also given in the repeated "ui" registration above. A count of 1
  // therefore shows that the repeated name was answered without trying the file.
  EXPECT_EQ(Warnings("nothing-here"), 1u);
  EXPECT_EQ(Global::assetBundles.size(), 1u);
}

// Resetting the game state and closing the bundles are separate calls; neither does the other's work.
TEST_F(AssetBundlesTest, ResetKeepsTheBundlesAndClosingKeepsTheState) {
  RegisterUi();
  // The flag stands in for the whole game state here. It is set first so that a false afterwards
  // can only come from Reset.
  Global::IsEffectShow = true;
  Global::Reset();
  EXPECT_FALSE(Global::IsEffectShow);
  EXPECT_NE(Global::FindAssetBundle("ui"), nullptr);
  EXPECT_TRUE(Global::LoadPrefab("ui", kWindow));

  // Reset has cleared the flag, so it is set again; otherwise the check after closing could not
  // tell kept state from cleared state.
  Global::IsEffectShow = true;
  Global::CloseAssetBundles();
  EXPECT_TRUE(Global::IsEffectShow);
  EXPECT_EQ(Global::FindAssetBundle("ui"), nullptr);
  EXPECT_TRUE(Global::assetBundles.empty());
}

TEST_F(AssetBundlesTest, UnregisteredBundleGivesNothingWithOneWarning) {
  RegisterUi();
  world.Step(1 / 60.f);  // past frame 0, so the gate would accept
  struct Case {
    const char* what;
    // The helpers return different handle types, so each case compares its own result with nullptr
    // and passes on a plain bool.
    std::function<bool()> loadsSomething;
  };
  // Starts as true so that the false expected after the loop must have been written by the
  // accepted call.
  bool alreadyCall = true;
  const std::vector<Case> cases = {
      {"LoadAsset", [] { return Global::LoadAsset("npc", "Prefabs/Wolf.prefab") != nullptr; }},
      {"LoadAsset clip", [] { return Global::LoadAsset<qv::AudioClip>("npc", "Wolf.wav") != nullptr; }},
      {"LoadPrefab", [] { return Global::LoadPrefab("npc", "Prefabs/Wolf") != nullptr; }},
      {"LoadAssetAsync", [] { return Global::LoadAssetAsync("npc", "Prefabs/Wolf.prefab") != nullptr; }},
      {"LoadPrefabAsync",
       [&alreadyCall] { return Global::LoadPrefabAsync("npc", "Prefabs/Wolf", alreadyCall) != nullptr; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Clearing before each case makes the count below belong to that case alone.
    qv::Log::Clear();
    EXPECT_FALSE(c.loadsSomething());
    EXPECT_EQ(Warnings("'npc' is not loaded"), 1u);
  }
  // The gated call was accepted all the same: its frame is used up.
  EXPECT_FALSE(alreadyCall);
  // One Step was taken, so the frame is 1. The gate records it before the bundle is looked up,
  // which is why the registered "ui" bundle is refused next in the same frame.
  EXPECT_EQ(Global::lastLoadFrame, 1);
  bool second = false;
  EXPECT_FALSE(Global::LoadPrefabAsync("ui", kWindow, second));
  EXPECT_TRUE(second);
}

// ---- asynchronous loads and the frame gate ----------------------------------------------------

TEST_F(AssetBundlesTest, AsyncLoadCompletesWithTheAssetAndRefusesBadNames) {
  RegisterUi();
  // This call does not go through the gate, so it may start in frame 0, where LoadPrefabAsync
  // would be refused.
  qv::AssetRequest req = Global::LoadAssetAsync("ui", std::string(kWindow) + ".prefab");
  ASSERT_TRUE(req);
  EXPECT_FALSE(req->IsDone());
  // The request is not done in the frame that starts it; two steps are enough to finish it.
  world.StepFrames(2);
  ASSERT_TRUE(req->IsDone());
  ASSERT_TRUE(req->asset());
  EXPECT_EQ(req->asset()->name(), "Assets/Data/ui/Prefab/Wnd/Wnd_Option.prefab");

  EXPECT_FALSE(Global::LoadAssetAsync("ui", ""));             // full name ends with "/"
  EXPECT_FALSE(Global::LoadAssetAsync("ui", "Prefab/Wnd/"));  // likewise
  // A name the bundle lacks gives no request at all, rather than a request that finishes without
  // an asset.
  EXPECT_FALSE(Global::LoadAssetAsync("ui", "Prefab/Wnd/Wnd_Missing.prefab"));
  EXPECT_EQ(Warnings(""), 0u);
}

TEST_F(AssetBundlesTest, GateAcceptsOneStartPerFrameAndRefusesFrameZero) {
  RegisterUi();
  // The refusal below depends on no step having been taken yet.
  ASSERT_EQ(qv::Time::frameCount(), 0u);
  bool alreadyCall = false;
  EXPECT_FALSE(Global::LoadPrefabAsync("ui", kWindow, alreadyCall));
  EXPECT_TRUE(alreadyCall) << "frame 0 equals the initial lastLoadFrame";

  world.Step(1 / 60.f);
  // The flag still holds true from the refusal, so the false checked next shows that the gate
  // writes it on acceptance as well as on refusal.
  qv::AssetRequest first = Global::LoadPrefabAsync("ui", kWindow, alreadyCall);
  EXPECT_FALSE(alreadyCall);
  EXPECT_TRUE(first);
  bool secondRefused = false;
  EXPECT_FALSE(Global::LoadPrefabAsync("ui", kOtherWindow, secondRefused));
  EXPECT_TRUE(secondRefused);

  world.Step(1 / 60.f);
  bool secondAgain = true;
  qv::AssetRequest second = Global::LoadPrefabAsync("ui", kOtherWindow, secondAgain);
  EXPECT_FALSE(secondAgain);
  ASSERT_TRUE(second);
  world.StepFrames(2);
  ASSERT_TRUE(second->asset());
  // The content is that of the second window, so the request belongs to the repeated ask and not
  // to the first one.
  EXPECT_EQ((*second->asset()->json())["name"], "Wnd_Inventory");

  // An accepted call for a missing template uses up its frame too.
  world.Step(1 / 60.f);
  // Both a refused call and an accepted one for a missing template return nothing. Only the flag
  // tells them apart: true means ask again in a later frame, false means the answer is final.
  bool missing = true;
  EXPECT_FALSE(Global::LoadPrefabAsync("ui", "Prefab/Wnd/Wnd_Missing", missing));
  EXPECT_FALSE(missing);
  bool after = false;
  EXPECT_FALSE(Global::LoadPrefabAsync("ui", kWindow, after));
  EXPECT_TRUE(after);
}

TEST_F(AssetBundlesTest, GatedCallersStartOnePerFrameAndAllGetTheirAsset) {
  RegisterUi();
  qv::Object* host = qv::Object::Create("Loader");
  struct Caller {
    explicit Caller(std::string p) : path(std::move(p)) {}
    std::string path;
    // Shared with the running sequence, which writes the asset into it, so the test can read the
    // outcome after the sequence has ended.
    std::shared_ptr<Global::PrefabLoad> result = std::make_shared<Global::PrefabLoad>();
    qv::SequenceHandle handle;
  };
  std::vector<Caller> callers;
  // One path is missing and one is repeated, to show that neither a failed load nor a second ask
  // for the same template is spared its own frame.
  for (const char* path : {kWindow, kOtherWindow, "Prefab/Wnd/Wnd_Missing", kWindow})
    callers.emplace_back(path);
  // All ask in frame 0, which refuses everyone.
  for (auto& c : callers) c.handle = qv::StartSequence(host, Global::LoadPrefabGated("ui", c.path, c.result));

  std::vector<int> acceptedFrames;
  for (int frame = 0; frame < 10; ++frame) {
    // lastLoadFrame moves only when the gate accepts a call, so comparing it around Step finds the
    // frames in which a load started.
    const int before = Global::lastLoadFrame;
    world.Step(1 / 60.f);
    if (Global::lastLoadFrame != before) acceptedFrames.push_back(Global::lastLoadFrame);
  }
  // Four callers take four successive frames. The missing template takes frame 3 although it loads
  // nothing.
  EXPECT_EQ(acceptedFrames, (std::vector<int>{1, 2, 3, 4}));
  for (const auto& c : callers) {
    SCOPED_TRACE(c.path);
    EXPECT_FALSE(qv::IsSequenceRunning(c.handle));
    if (c.path == "Prefab/Wnd/Wnd_Missing") {
      EXPECT_FALSE(c.result->asset);
    } else {
      ASSERT_TRUE(c.result->asset);
      EXPECT_EQ(c.result->asset->name(), "Assets/Data/ui/" + c.path + ".prefab");
    }
  }
}

// Asks for a gated load in its update of one frame, before the frame's waiting sequences resume.
class FrameAsker : public qv::Component {
  QV_COMPONENT(FrameAsker)
 public:
  int atFrame = 0;
  std::shared_ptr<Global::PrefabLoad> result = std::make_shared<Global::PrefabLoad>();
  void Update() override {
    // Testing for equality makes the component ask in a single frame instead of starting a new
    // sequence in each later update.
    if (static_cast<int>(qv::Time::frameCount()) == atFrame)
      StartSequence(Global::LoadPrefabGated("ui", kOtherWindow, result));
  }
};

TEST_F(AssetBundlesTest, GatedWaitersTakeLaterFramesInTheirOrderAndANewAskInAnUpdateGoesFirst) {
  RegisterUi();
  qv::Object* host = qv::Object::Create("Loader");
  std::vector<std::pair<std::string, std::shared_ptr<Global::PrefabLoad>>> loads;
  for (const char* name : {"A", "B", "C"}) loads.emplace_back(name, std::make_shared<Global::PrefabLoad>());
  for (auto& [name, result] : loads) qv::StartSequence(host, Global::LoadPrefabGated("ui", kWindow, result));
  auto* asker = qv::Object::Create("Asker")->AddComponent<FrameAsker>();
  // By frame 2, A has been accepted in frame 1 while B and C still wait, so D competes with
  // waiters that asked earlier.
  asker->atFrame = 2;
  loads.emplace_back("D", asker->result);

  std::vector<int> acceptedFrames;
  std::string finished;
  for (int frame = 0; frame < 12; ++frame) {
    const int before = Global::lastLoadFrame;
    world.Step(1 / 60.f);
    if (Global::lastLoadFrame != before) acceptedFrames.push_back(Global::lastLoadFrame);
    for (const auto& [name, result] : loads)
      if (result->asset && finished.find(name) == std::string::npos) finished += name;
  }
  EXPECT_EQ(acceptedFrames, (std::vector<int>{1, 2, 3, 4}));
  // Frame 1 takes A. In frame 2 the update runs before the waiters resume, so D takes it, and B
  // and C follow in frames 3 and 4.
  EXPECT_EQ(finished, "ADBC") << "the waiters in the order they asked, the update's ask in its own frame";
}

// ---- bundle list ----------------------------------------------------------------------------

TEST_F(AssetBundlesTest, BundleListIsReadFromTheBuiltInResources) {
  // The shipped sound bundle and a small ui bundle, packed as the build does.
  const fs::path src = dir_ / "bundles";
  // The recursive copy creates the target folder itself but not its parents, so the source root
  // has to exist first.
  fs::create_directories(src);
  fs::copy(fs::path(qv::build_paths::DataDir()) / "bundles/sound", src / "sound",
           fs::copy_options::recursive);
  WriteFile(src / "ui/Prefab/Wnd/Wnd_Option.prefab.json", R"({"name": "Wnd_Option"})");
  auto packed = qv::PackAllBundles(src.string(), (dir_ / "out").string(), (dir_ / "res").string());
  ASSERT_TRUE(packed);
  ASSERT_EQ(packed->size(), 2u);
  // Load reads the list through these roots, so they must point at the folder PackAllBundles wrote
  // its list to.
  qv::Resources::SetRoots({(dir_ / "res").string()});

  AssetBundleInfoes list = AssetBundleInfoes::Load();
  ASSERT_TRUE(list.Bundles);
  ASSERT_EQ(list.Bundles->size(), 2u);
  for (const auto& record : *packed) {
    SCOPED_TRACE(record.AssetBundleName);
    const AssetBundleInfo* info = list.Item(record.AssetBundleName);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->Hash, record.Hash);
    EXPECT_EQ(info->FileSize, record.FileSize);
    // Measures the packed file itself, so a wrong size written alike to the record and the list
    // would still show.
    EXPECT_EQ(info->FileSize,
              static_cast<std::int64_t>(fs::file_size(dir_ / "out" / record.AssetBundleName)));
  }
  EXPECT_EQ(list.Item("npc"), nullptr);
  EXPECT_EQ(Warnings(""), 0u);
}

TEST_F(AssetBundlesTest, ItemSearchesTheSortedList) {
  // The names leave gaps between neighbours, so an absent name can fall before the first, between
  // two or after the last.
  const std::vector<std::string> names = {"b", "d", "f", "h", "j", "l", "n"};
  // Growing the list from 0 to 7 records covers the empty list, a single record and both even and
  // odd lengths.
  for (std::size_t count = 0; count <= names.size(); ++count) {
    SCOPED_TRACE("records: " + std::to_string(count));
    AssetBundleInfoes list;
    // Bundles is optional: this makes an empty list, which differs from the list without an array
    // checked at the end.
    list.Bundles.emplace();
    for (std::size_t i = 0; i < count; ++i) list.Bundles->push_back({names[i], "h" + names[i], int(i)});
    for (std::size_t i = 0; i < count; ++i) {
      const AssetBundleInfo* found = list.Item(names[i]);
      ASSERT_NE(found, nullptr) << names[i];
      EXPECT_EQ(found->Hash, "h" + names[i]);
    }
    for (const char* absent : {"", "a", "c", "m", "o", "z", "bb"})
      EXPECT_EQ(list.Item(absent), nullptr) << absent;
  }
  AssetBundleInfoes noArray;
  EXPECT_EQ(noArray.Item("b"), nullptr);
}

TEST_F(AssetBundlesTest, BundleListFaults) {
  struct Case {
    const char* what;
    const char* json;
    bool hasArray;
    std::size_t records;
    std::size_t warnings;
  };
  // A bad record or member costs only itself, but names that are not strictly ascending drop the
  // whole array, because Item searches by order. A missing member gives no warning; one of the
  // wrong type does.
  const Case cases[] = {
      {"no Bundles member", R"({})", false, 0, 0},
      {"Bundles not an array", R"({"Bundles": 3})", false, 0, 1},
      {"not an object", R"([1, 2])", false, 0, 1},
      {"record not an object", R"({"Bundles": [7, {"AssetBundleName": "ui"}]})", true, 1, 1},
      {"member of the wrong type keeps its default",
       R"({"Bundles": [{"AssetBundleName": "ui", "Hash": 5, "FileSize": "big"}]})", true, 1, 2},
      {"names out of order", R"({"Bundles": [{"AssetBundleName": "ui"}, {"AssetBundleName": "sound"}]})",
       false, 0, 1},
      {"repeated name", R"({"Bundles": [{"AssetBundleName": "ui"}, {"AssetBundleName": "ui"}]})", false, 0,
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    qv::Log::Clear();
    AssetBundleInfoes list = AssetBundleInfoes::FromJson(qv::Json::parse(c.json));
    EXPECT_EQ(list.Bundles.has_value(), c.hasArray);
    if (list.Bundles) {
      EXPECT_EQ(list.Bundles->size(), c.records);
    }
    EXPECT_EQ(Warnings("bundle list"), c.warnings);
  }
  auto kept = AssetBundleInfoes::FromJson(
      qv::Json::parse(R"({"Bundles": [{"AssetBundleName": "ui", "Hash": 5, "FileSize": "big"}]})"));
  // The record survives its two bad members and is still found by name, with Hash and FileSize
  // left at their defaults.
  ASSERT_NE(kept.Item("ui"), nullptr);
  EXPECT_EQ(kept.Item("ui")->Hash, "");
  EXPECT_EQ(kept.Item("ui")->FileSize, 0);

  // No list among the built-in resources at all.
  qv::Log::Clear();
  // Nothing is written to this folder, so Load finds no list. It warns once and returns a list
  // without an array, on which Item can still be called.
  qv::Resources::SetRoots({(dir_ / "empty").string()});
  AssetBundleInfoes none = AssetBundleInfoes::Load();
  EXPECT_FALSE(none.Bundles);
  EXPECT_EQ(none.Item("ui"), nullptr);
  EXPECT_EQ(Warnings("bundle list"), 1u);
}

TEST_F(AssetBundlesTest, RecordsCompareByNameAndAboveAnAbsentOne) {
  const AssetBundleInfo a{"character", "", 0};
  const AssetBundleInfo b{"ui", "", 0};
  // Only the sign is checked, so the size of the result is not part of the contract.
  EXPECT_LT(a.CompareTo(&b), 0);
  EXPECT_GT(b.CompareTo(&a), 0);
  EXPECT_EQ(a.CompareTo(&a), 0);
  EXPECT_GT(a.CompareTo(nullptr), 0);
}

}  // namespace
