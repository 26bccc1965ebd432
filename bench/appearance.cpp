// Dressing a character model: face, hair, five armour parts and a weapon from loaded templates,
// each part of 50 bones rebound onto a skeleton of 100; and a snapshot's battle stats against the
// live player's on the shipped tables.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "character/armor_equip.h"
#include "character/character_basic_info.h"
#include "character/register.h"
#include "core/global.h"
#include "core/player_info.h"
#include "core/tables/table_info.h"
#include "engine/anim/register.h"
#include "engine/assets/assets.h"
#include "engine/assets/bundle_pack.h"
#include "engine/assets/resources.h"
#include "engine/log.h"
#include "engine/render/register.h"
#include "engine/render/renderer.h"
#include "engine/world.h"
#include "tests/character/snapshot_player.h"
#include "tests/core/stat_test_tables.h"

namespace {

using qv::Json;

constexpr int kBones = 100;
// Half of kBones, because PartTemplate takes every second bone: 0, 2, up to 98. The check after
// the dressing benchmark relies on it.
constexpr int kPartBones = 50;
constexpr int kArmorIds[5] = {9001, 9002, 9003, 9004, 9005};  // Chest .. Shoulders
constexpr int kWeaponId = 9101;

std::string BoneName(int i) {
  return "Bip01 Bone" + std::to_string(i);
}

// The stream is a temporary, so the file is flushed and closed when the statement ends, before
// PackBundle reads it.
void Write(const std::filesystem::path& file, const Json& j) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary | std::ios::trunc) << j.dump();
}

// A part with its own copy of every second bone and one mesh bound to them.
Json PartTemplate(const std::string& name) {
  Json skeleton = {{"name", "Bip01"}, {"children", Json::array()}};
  std::vector<std::string> bones;
  for (int i = 0; i < kBones; i += 2) {
    // Bone 0 is the root itself, and the others hang flat beneath it. The names match those the
    // model's bones are created with, though the model nests them differently.
    bones.push_back(i == 0 ? std::string("Bip01") : BoneName(i));
    if (i) skeleton["children"].push_back({{"name", BoneName(i)}});
  }
  Json drawer = Json::parse(R"({"type": "SkinnedMeshRenderer", "rootBone": "../Bip01",
      "materials": [{"shader": "Character/Part", "colors": {"_EyeColor": [1, 1, 1, 1], "_SkinColor": [1, 1, 1, 1]}}]})");
  drawer["mesh"] = name;
  drawer["bones"] = bones;
  return {{"name", name},
          {"children", Json::array({skeleton, {{"name", "Mesh"}, {"components", Json::array({drawer})}}})}};
}

// The world, bundles, tables and the model, made once for the process.
struct Dressing {
  // Declared first, so the world exists before the constructor creates objects in it and is
  // destroyed after the other members.
  qv::World world;
  std::filesystem::path dir;
  std::unique_ptr<stat_test::TableFolder> tables;
  ArmorEquip* dresser = nullptr;

  // Any early return leaves dresser null, which is how the benchmark learns that the setup failed.
  Dressing() {
    qv::Log::SetStderrLevel(qv::LogLevel::Error);
    qv::RegisterRenderComponents();
    qv::RegisterAnimAudioComponents();
    RegisterCharacterComponents();
    std::string pattern = (std::filesystem::temp_directory_path() / "qv_bench_XXXXXX").string();
    // mkdtemp fills in the X's in place, so it needs a writable buffer. On failure dir stays empty
    // and the destructor removes nothing.
    if (!mkdtemp(pattern.data())) return;
    dir = pattern;

    tables = std::make_unique<stat_test::TableFolder>();
    Table_Item items;
    // Rows 0 to 4 are armour for positions 1 to 5 and row 5 is the weapon at position 6. Their
    // prefabs are "Part0" to "Part5", and the files written below must carry these names, the
    // armour ones with "HMW_" in front.
    for (int k = 0; k < 6; ++k) {
      ItemInfo i;
      i.id = k < 5 ? kArmorIds[k] : kWeaponId;
      i.prefab = "Part" + std::to_string(k);
      i.grade = 3;
      i.itemType = k < 5 ? "Armor" : "Weapon";
      i.equipPos = k < 5 ? k + 1 : 6;
      items.ItemInfoes.push_back(i);
    }
    tables->Write(items);

    Write(dir / "src/character/Hum/Warrior/HMW_Fa_001.prefab.json", PartTemplate("HMW_Fa_001"));
    Write(dir / "src/character/Hum/Warrior/HMW_Ha_001.prefab.json", PartTemplate("HMW_Ha_001"));
    for (int k = 0; k < 5; ++k)
      Write(dir / ("src/items/Armor/Hum/Warrior/Prefab/HMW_Part" + std::to_string(k) + ".prefab.json"),
            PartTemplate("HMW_Part" + std::to_string(k)));
    Write(dir / "src/items/Weapon/Hum/2H/Part5.prefab.json",
          Json::parse(R"({"name": "Part5", "components": [{"type": "MeshRenderer", "mesh": "Part5",
              "materials": [{"shader": "Item/Weapon", "colors": {"_EyeColor": [1, 1, 1, 1]}}]}]})"));
    for (const char* name : {"character", "items"}) {
      const std::string out = (dir / "out" / name).string();
      // Each folder must be packed before its bundle can be registered, and the src files must all
      // be written by then.
      if (!qv::PackBundle((dir / "src" / name).string(), name, out) ||
          !Global::RegisterAssetBundle(name, out))
        return;
    }

    // The model: 100 bones, a body drawer, the dresser.
    qv::Object* model = qv::Object::Create("OtherCharacter");
    qv::Object* spine = qv::Object::Create("Bip01", model);
    // Builds a branching skeleton. Every fourth bone hangs on the current spine bone, the others
    // on that bone's latest child, and every tenth becomes the new spine. So bones 5, 6 and 7 go
    // under 4, bone 10 goes under 8 and becomes the spine, and bone 11 finds no child there yet
    // and falls back to the spine.
    for (int i = 1; i < kBones; ++i) {
      qv::Object* parent = (i % 4 == 0) ? spine : spine->GetChild(spine->childCount() - 1);
      qv::Object* bone = qv::Object::Create(BoneName(i), parent ? parent : spine);
      if (i % 10 == 0) spine = bone;
    }
    // DressOnce names this socket when it equips the weapon, so the two strings must agree.
    qv::Object::Create("WeaponSocket_R", model->FindDeep(BoneName(kBones - 1)));
    qv::Object::Create("Body", model)->AddComponent<qv::SkinnedMeshRenderer>();
    dresser = model->AddComponent<ArmorEquip>();
    CharacterBasicInfo info;
    dresser->SetCharInfo(info);
  }
  // The bundles are closed before the folder that holds them is deleted. The error_code form of
  // remove_all reports a failed removal without throwing a filesystem error from the destructor.
  ~Dressing() {
    Global::CloseAssetBundles();
    tables.reset();
    std::error_code ec;
    if (!dir.empty()) std::filesystem::remove_all(dir, ec);
  }

  void DressOnce() {
    dresser->ChangeFace(0, false);
    dresser->ChangeHair(0, false);
    // Position k + 1 matches the equipPos given to the same item in the table.
    for (int k = 0; k < 5; ++k) dresser->WearArmor(k + 1, kArmorIds[k], 3, false);
    dresser->EquipWeapon(kWeaponId, "WeaponSocket_R", 3, 1, 0, Global::WeaponEquip::Single, false);
  }
};

void BM_FullDressingFromLoadedTemplates(benchmark::State& state) {
  Dressing d;
  if (!d.dresser) {
    state.SkipWithError("could not set up the bundles");
    return;
  }
  // The setup stays outside the timing: the loop measures repeated dressing, not the first load.
  d.DressOnce();  // the templates are loaded and cached from here on
  d.world.Step(1.0f / 60);
  for (auto _ : state) {
    d.DressOnce();
    state.PauseTiming();
    d.world.Step(1.0f / 60);  // frees what the dressing replaced
    state.ResumeTiming();
  }
  const auto& armour = d.dresser->m_EquippedArmors[1];
  // The size is tested first, so armour[0] is read only when there is exactly one part. Only entry
  // 1 of the armour and entry 0 of the weapons are looked at.
  if (armour.size() != 1 ||
      armour[0]->GetComponent<qv::SkinnedMeshRenderer>()->bones().size() != kPartBones ||
      !d.dresser->m_EquippedWeapon[0])
    state.SkipWithError("the dressing did not attach its parts");
}
BENCHMARK(BM_FullDressingFromLoadedTemplates)->Unit(benchmark::kMicrosecond);

// ---- battle stats -----------------------------------------------------------------------------

CharacterBasicInfo StatRecord() {
  // Points the tables at the shipped data and resets them, so that rows from another source are
  // not used for the stats.
  qv::Resources::SetRoots({std::string(QV_SOURCE_DIR) + "/data/Resources"});
  TableInfo::Reset();
  qv::Log::SetStderrLevel(qv::LogLevel::Error);
  CharacterBasicInfo r;
  r.Level = 40;
  r.Class = 2;
  r.Strength = 60;
  r.Intelligence = 20;
  r.Constitution = 45;
  r.Dexterity = 30;
  r.passiveSkills[5] = 3;
  // Slots 0 to 5 take the recruit armour ids and slot 6 an id of its own. Point runs from 120 to
  // 126, so each slot carries a different value.
  for (int slot = 0; slot <= 6; ++slot) {
    auto item = std::make_shared<MyItemInfo>();
    item->ID = slot == 6 ? 103000210 : Global::recruitArmors[1][static_cast<std::size_t>(slot)];
    item->Level = 12;
    item->Point = 120.0f + static_cast<float>(slot);
    item->Intension = 4;
    r.Equipments[static_cast<std::size_t>(slot)] = item;
  }
  // Cleared before the record's inputs are copied over; values left by an earlier benchmark would
  // make the two sets of stats differ.
  PlayerInfo::Reset();
  snapshot_test::GivePlayerTheInputsOf(r);
  return r;
}

void BM_SnapshotGetBattleStats(benchmark::State& state) {
  const CharacterBasicInfo r = StatRecord();
  // Compared once before the timing, since the two times are only worth comparing if both formulas
  // give the same result. After SkipWithError the loop below does not run.
  if (r.GetBattleStats() != PlayerInfo::GetPlayerStats()) state.SkipWithError("the two formulas differ");
  for (auto _ : state) benchmark::DoNotOptimize(r.GetBattleStats());
}
BENCHMARK(BM_SnapshotGetBattleStats);

void BM_PlayerGetPlayerStats(benchmark::State& state) {
  // Called for what it puts into PlayerInfo; the returned record is not needed here.
  StatRecord();
  for (auto _ : state) benchmark::DoNotOptimize(PlayerInfo::GetPlayerStats());
}
BENCHMARK(BM_PlayerGetPlayerStats);

}  // namespace

BENCHMARK_MAIN();
