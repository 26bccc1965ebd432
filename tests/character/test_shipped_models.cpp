// The shipped "character" and "items" bundles over the six model codes: every template builds
// without a warning, the bodies carry what the dressers and screens name, and a full dressing of
// each code finds every part it asks for.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "character/armor_equip.h"
#include "character/character_basic_info.h"
#include "character/companions.h"
#include "character/event_receiver.h"
#include "core/global.h"
#include "core/tables/table_info.h"
#include "engine/anim/animator.h"
#include "engine/assets/assets.h"
#include "engine/assets/build_paths.h"
#include "engine/assets/bundle_pack.h"
#include "engine/assets/resources.h"
#include "engine/log.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/world.h"
#include "support/packed_bundles.h"
#include "support/temp_dir.h"

namespace {

using qv::Object;
using Equip = Global::WeaponEquip;

struct Code {
  const char* code;
  int cls, sex;
  int skills[3];  // the skill preview's three skills
  int dualWeapon;
};
constexpr Code kCodes[] = {
    {"HMW", 1, 1, {1101000, 1100900, 1101200}, 101000910},
    {"HWW", 1, 2, {1101000, 1100900, 1101200}, 101000910},
    {"HMG", 2, 1, {1201900, 1201510, 1202010}, 103000910},
    {"HWG", 2, 2, {1201900, 1201510, 1202010}, 103000910},
    {"HME", 3, 1, {1300700, 1304200, 1302100}, 104000910},
    {"HWE", 3, 2, {1300700, 1304200, 1302100}, 104000910},
};

using testsupport::PackedShipped;

class ShippedModels : public ::testing::Test {
 protected:
  // The shared test main has put every process-wide store back already.
  void SetUp() override {
    qv::InstallAssetResolvers();
    qv::Resources::SetRoots({qv::build_paths::DataDir() + "/Resources"});
    for (const char* name : {"character", "items"}) {
      ASSERT_FALSE(PackedShipped(name).empty());
      ASSERT_TRUE(Global::RegisterAssetBundle(name, PackedShipped(name)));
    }
  }
  std::size_t Warnings() const { return qv::Log::Count("", qv::LogLevel::Warning); }

  qv::World world;
};

TEST_F(ShippedModels, EveryTemplateBuildsWithoutAWarning) {
  std::size_t templates = 0;
  for (const char* name : {"character", "items"}) {
    qv::AssetBundle* bundle = Global::FindAssetBundle(name);
    ASSERT_TRUE(bundle);
    for (const std::string& full : bundle->GetAllAssetNames()) {
      SCOPED_TRACE(full);
      qv::Asset asset = bundle->LoadAsset(full);
      ASSERT_TRUE(asset);
      if (asset->extension() == ".mat") {
        EXPECT_TRUE(qv::Material::FromAsset(asset));
        continue;
      }
      if (asset->kind() != qv::AssetKind::Template) continue;
      ++templates;
      Object* o = qv::Assets::Instantiate(asset);
      ASSERT_TRUE(o);
      // Drawers bind their template bones when first asked; none may be left unbound.
      for (auto* r : o->GetComponentsInChildren<qv::SkinnedMeshRenderer>(true))
        for (std::size_t i = 0; i < r->bones().size(); ++i) EXPECT_TRUE(r->bones()[i]) << r->boneName(i);
      Object::Destroy(o);
      EXPECT_EQ(Warnings(), 0u);
    }
  }
  // Six bodies with ten faces and ten hairs each, fifteen armour pieces a code, twelve weapons, 24
  // glows, wings, the vehicle and the ride effect; the three units, their capsule and the barrier
  // shield; the revival and potion effects and the two pets; the skills' nine effects.
  EXPECT_EQ(templates, 6u * 21 + 6u * 15 + 12 + 24 + 3 + 5 + 4 + 9);
}

// Every model the item, character, transformation and NPC tables name, by the paths the dressers and
// managers form, is in its packed bundle with what the game looks up on it: the bodies their bones,
// sockets and anchors ("Rhand", where effects and soul balls fly, and the digging tool), armour the
// bones it binds to, pets their companion, vehicles their run and idle triggers, units and NPCs their
// anchors (and the tank its turret).
TEST_F(ShippedModels, EveryModelTheTablesNameShipsWithWhatItsUsersFind) {
  ASSERT_FALSE(PackedShipped("npc").empty());
  ASSERT_TRUE(Global::RegisterAssetBundle("npc", PackedShipped("npc")));
  std::vector<std::string> missing;
  std::size_t models = 0;
  // The model at path, built; nullptr (and a line) when the bundle lacks it.
  const auto build = [&](const char* bundle, const std::string& path, const std::string& who) -> Object* {
    ++models;
    qv::Asset templ = Global::LoadPrefab(bundle, path);
    Object* o = templ ? qv::Assets::Instantiate(templ) : nullptr;
    if (!o) missing.push_back(who + ": bundle '" + bundle + "' has no " + path);
    return o;
  };
  const auto lacks = [&](const std::string& who, const std::string& what) {
    missing.push_back(who + " lacks " + what);
  };
  const auto hasTriggers = [](Object* o) {
    auto* a = o->GetComponentInChildren<qv::Animator>(true);
    return a && a->HasParameter("Run") && a->HasParameter("Idle");
  };

  // The bodies of every class of the character table, both sexes, dressed by the item rows of their
  // class.
  ASSERT_TRUE(TableInfo::Character() && TableInfo::Item() && TableInfo::Transform() && TableInfo::NPC());
  for (const CharacterTableInfo& c : TableInfo::Character()->CharacterInfos) {
    for (int sex : {1, 2}) {
      const std::string code = Global::MakeShortcutName(sex, c.cls);
      Object* body = build("character", "Prefabs/" + code, code);
      if (!body) continue;
      for (const char* node : {"Rhand", "Name", "Target", "T_Camera", "WeaponSocket_R", "WeaponSocket_L",
                               "WeaponSocket_B", "WeaponSocket_B_Gun", "Wing", "Vehicle", "Equip_Hum_Digger"})
        if (!ArmorEquip::FindBoneByName(node, body)) lacks(code, node);
      auto* dresser = body->GetComponent<ArmorEquip>();
      CharacterBasicInfo info;
      info.Tribe = 1;
      info.Class = c.cls;
      info.Sex = sex;
      dresser->SetCharInfo(info);
      for (const ItemInfo& row : TableInfo::Item()->ItemInfoes) {
        const std::string who = code + " item " + std::to_string(row.id);
        if (row.cls != c.cls) continue;
        if (row.itemType == "Weapon") {
          if (Object* w = build("items", dresser->WeaponPath(row.prefab).value_or("?"), who))
            Object::Destroy(w);
        } else if (row.itemType == "Armor" && row.equipPos >= 0 &&
                   row.equipPos < ArmorEquip::kArmorPositions) {
          Object* part = build("items", dresser->ArmorPath(row.prefab).value_or("?"), who);
          if (!part) continue;
          for (auto* r : part->GetComponentsInChildren<qv::SkinnedMeshRenderer>(true))
            for (std::size_t i = 0; i < r->bones().size(); ++i)
              if (!ArmorEquip::FindBoneByName(r->boneName(i), body))
                lacks(who, "bone " + std::string(r->boneName(i)));
          Object::Destroy(part);
        }
      }
      Object::Destroy(body);
    }
  }
  // Wings, pets and vehicles of any class.
  for (const ItemInfo& row : TableInfo::Item()->ItemInfoes) {
    if (row.itemType != "Costume") continue;
    const std::string who = "item " + std::to_string(row.id);
    Object* o = nullptr;
    if (row.equipPos == 13) {
      o = build("items", "Wing/" + row.prefab, who);
    } else if (row.equipPos == 16) {
      o = build("items", "Pet/" + row.prefab, who);
      if (o && !o->GetComponent<Pet_Object>()) lacks(who, "its Pet_Object");
    } else if (row.subType == "Vehicle") {
      o = build("character", "Prefabs/" + row.prefab, who);
      if (o && !hasTriggers(o)) lacks(who, "the triggers Run and Idle");
    }
    if (o) Object::Destroy(o);
  }
  for (const TransformTableInfo& row : TableInfo::Transform()->TransformInfos) {
    const std::string who = "transform " + std::to_string(row.id);
    Object* o = build("character", "Prefabs/" + row.prefab, who);
    if (!o) continue;
    if (row.type == "vehicle") {
      if (!hasTriggers(o)) lacks(who, "the triggers Run and Idle");
    } else {
      for (const char* node : {"Rhand", "Name", "Target", "T_Camera"})
        if (!ArmorEquip::FindBoneByName(node, o)) lacks(who, node);
      if (row.type == "tank" && !ArmorEquip::FindBoneByName("Turret", o)) lacks(who, "Turret");
    }
    Object::Destroy(o);
  }
  // NPC models carry the NPC component of a layer above this one: read as templates, not built.
  for (const NPCInfo& row : TableInfo::NPC()->NPCs) {
    const std::string who = "npc " + std::to_string(row.id);
    ++models;
    qv::Asset templ = Global::LoadPrefab("npc", "Prefabs/" + row.prefab);
    if (!templ || !templ->json()) {
      missing.push_back(who + ": bundle 'npc' has no Prefabs/" + row.prefab);
      continue;
    }
    for (const char* node : {"Name", "Target"}) {
      bool found = false;
      for (const auto& child : templ->json()->value("children", nlohmann::ordered_json::array()))
        found = found || child.value("name", "") == node;
      if (!found) lacks(who, node);
    }
  }
  EXPECT_GT(models, 130u);  // six bodies with their class's armour and weapons, the costumes, units and NPCs
  std::string m;
  for (const std::string& line : missing) m += "\n  " + line;
  EXPECT_TRUE(missing.empty()) << m;
  EXPECT_EQ(Warnings(), 0u);
}

TEST_F(ShippedModels, BodiesCarryTheirBonesDresserReceiverAndAnimator) {
  for (const Code& c : kCodes) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(Global::MakeShortcutName(c.sex, c.cls), c.code);
    qv::Asset templ = Global::LoadPrefab("character", std::string("Prefabs/") + c.code);
    ASSERT_TRUE(templ);
    Object* body = qv::Assets::Instantiate(templ);
    ASSERT_TRUE(body->GetComponent<ArmorEquip>());
    auto* receiver = body->GetComponent<EventReceiver>();
    ASSERT_TRUE(receiver);
    EXPECT_EQ(receiver->m_WeaponBackBone, Global::weaponBackSocket[static_cast<std::size_t>(c.cls)]);
    for (const char* bone :
         {"WeaponSocket_R", "WeaponSocket_L", "WeaponSocket_B", "WeaponSocket_B_Gun", "Wing", "Vehicle"})
      EXPECT_TRUE(ArmorEquip::FindBoneByName(bone, body)) << bone;
    const std::pair<const char*, qv::Vec3> anchors[] = {
        {"T_Camera", {0, 1.5f, 0}}, {"Name", {0, 2.2f, 0}}, {"Target", {0, 1, 0}}};
    for (const auto& [name, at] : anchors) {
      ASSERT_TRUE(body->FindChild(name)) << name;
      EXPECT_EQ(body->FindChild(name)->localPosition(), at) << name;
    }
    auto* drawer = body->FindChild(std::string(c.code) + "_Body")->GetComponent<qv::SkinnedMeshRenderer>();
    ASSERT_TRUE(drawer && drawer->materialCount() == 1);
    EXPECT_TRUE(drawer->sharedMaterial()->HasColor("_SkinColor"));
    EXPECT_TRUE(drawer->sharedMaterial()->HasColor("_HairColor"));

    auto* animator = body->GetComponent<qv::Animator>();
    ASSERT_TRUE(animator && animator->hasController());
    EXPECT_EQ(animator->GetCurrentState().name, "Idle");
    for (const char* p : {"Idle", "Weapon", "Ride", "GetOffInst"})
      EXPECT_TRUE(animator->HasParameter(p)) << p;
    for (int skill : c.skills) {
      const std::string trigger = "SKILL_" + std::to_string(skill);
      body->SendMessage("SetTrigger", trigger);
      world.StepFrames(1);
      EXPECT_EQ(animator->GetCurrentState().name, trigger);
      animator->FastForward(5);
      EXPECT_EQ(animator->GetCurrentState().name, "Idle");
    }
    Object::Destroy(body);
  }
  EXPECT_EQ(Warnings(), 0u);
}

TEST_F(ShippedModels, EachCodeDressesFully) {
  for (const Code& c : kCodes) {
    SCOPED_TRACE(c.code);
    Object* body = qv::Assets::Instantiate(Global::LoadPrefab("character", std::string("Prefabs/") + c.code));
    ASSERT_TRUE(body);
    auto* dresser = body->GetComponent<ArmorEquip>();
    CharacterBasicInfo info;
    info.Class = c.cls;
    info.Sex = c.sex;
    dresser->SetCharInfo(info);
    std::multiset<std::string> reports;
    dresser->m_OnAsyncCompleted = [&](const std::string& what) { reports.insert(what); };
    std::size_t asked = 0;
    for (int style = 0; style < 10; ++style) {
      dresser->ChangeFace(style, true);
      dresser->ChangeHair(style, true);
      asked += 2;
    }
    const auto row = static_cast<std::size_t>(c.cls - 1);
    for (int pos = 0; pos < 6; ++pos) {
      for (int id : {Global::basicArmors[row][static_cast<std::size_t>(pos)],
                     Global::recruitArmors[row][static_cast<std::size_t>(pos)]}) {
        dresser->WearArmor(pos, id, 6, true);
        ++asked;
      }
    }
    const int recruit = Global::recruitArmors[row][6];
    const std::string back(Global::weaponBackSocket[static_cast<std::size_t>(c.cls)]);
    dresser->EquipWeapon(c.dualWeapon, "WeaponSocket_R", 1, 1, 1, Equip::DualRight, true);
    dresser->EquipWeapon(c.dualWeapon, "WeaponSocket_L", 1, 1, 1, Equip::DualLeft, true);
    world.StepSeconds(2);
    EXPECT_TRUE(dresser->m_EquippedWeapon[1]);
    asked += 2;
    // Every glow of the class, one step at a time.
    for (int step : {5, 10, 15, 20}) {
      const int up = step == 20 ? 20 : step + 1;
      dresser->EquipWeapon(recruit, back, 1, step, up, Equip::Single, true);
      ++asked;
      world.StepSeconds(0.2f);
      Object* weapon = dresser->m_EquippedWeapon[0].get();
      ASSERT_TRUE(weapon);
      const std::string two = step < 10 ? "0" + std::to_string(step) : std::to_string(step);
      const std::string level = "FX_Item_" + two;
      const std::string enhancement =
          "FX_Item_up_" + (up < 10 ? "0" + std::to_string(up) : std::to_string(up));
      EXPECT_TRUE(weapon->FindChild(level)) << level;
      EXPECT_TRUE(weapon->FindChild(enhancement)) << enhancement;
    }
    EXPECT_EQ(reports.size(), asked);
    EXPECT_EQ(reports.count(std::to_string(recruit)), 4u);

    // The last of each kind is worn, once, its bones all found on the body.
    EXPECT_EQ(body->FindChild("Face")->GetComponent<qv::SkinnedMeshRenderer>()->sharedMesh(),
              std::string(c.code) + "_Fa_Cust08");
    int parts = 0;
    for (Object* child : body->children()) {
      auto* r = child->GetComponent<qv::SkinnedMeshRenderer>();
      if (!r || child->tag() == "Untagged") continue;
      ++parts;
      for (const auto& bone : r->bones()) EXPECT_TRUE(bone && bone->IsChildOf(body)) << child->name();
    }
    EXPECT_EQ(parts, 2 + 5);  // face, hair, the recruit outfit (no belt)
    Object* weapon = dresser->m_EquippedWeapon[0].get();
    ASSERT_TRUE(weapon);
    EXPECT_EQ(weapon->parent()->name(), back);
    EXPECT_FALSE(dresser->m_EquippedWeapon[1]);

    dresser->EquipWings(207000010);
    EXPECT_TRUE(dresser->m_Wings);
    dresser->RideVehicle(1);
    EXPECT_TRUE(dresser->IsRiding());
    EXPECT_TRUE(body->FindChild("FX_PC_Ride"));
    dresser->GetOffVehicle(false);
    EXPECT_EQ(Warnings(), 0u);
    Object::Destroy(body);
  }
}

}  // namespace
