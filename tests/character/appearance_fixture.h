/*
 * Gives each test real tables and packed bundles in a temporary folder, so that the dressing code
 * loads its items as it does from other bundles. SetUp writes the tables, then the template files,
 * then packs and registers both bundles; the prefab names in the tables must match the file names
 * for an item to be found. MakeModel then builds a character in the world, Settle steps the world
 * until its loads have ended, and what the dresser announces is gathered in `reports`. A derived
 * fixture may replace the tables or the bundles, but its bundles must still go through Pack.
 */
#pragma once
// A world with small "character" and "items" bundles and item and transform tables of the tests'
// own, and a character model built in code: a skeleton with the hand, back, wing and vehicle bones,
// a body drawer with the character colours, an animator, ArmorEquip and EventReceiver.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

#include "character/armor_equip.h"
#include "character/character_basic_info.h"
#include "character/event_receiver.h"
#include "core/global.h"
#include "core/stat_test_tables.h"
#include "core/tables/table_info.h"
#include "engine/anim/animator.h"
#include "engine/assets/assets.h"
#include "engine/assets/bundle_pack.h"
#include "engine/log.h"
#include "engine/physics/layers.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/world.h"
#include "support/temp_dir.h"

namespace appearance_test {

using qv::Json;
using qv::Object;

// Items of the tests' table.
constexpr int kArmor = 1001;        // Chest, own grade 4
// Shares its prefab with kArmor, so a change between the two changes the grade and not the model.
constexpr int kArmorGrade7 = 1002;  // same model, own grade 7
constexpr int kGloves = 1003;
constexpr int kSword = 2001;
constexpr int kAxe = 2002;
constexpr int kNoModel = 2003;  // a weapon whose template no bundle holds
constexpr int kWings = 3001;
constexpr int kBike = 1;  // transform records
// Its record exists, but its prefab "NoSuchBike" is written to no bundle, so the lookup succeeds
// and the load does not.
constexpr int kNoBike = 2;
// One frame at 60 a second; the default Settle of one second is about 60 steps.
constexpr float kFrame = 1.0f / 60.0f;

// Where the preview screens put their models.
inline int PreviewLayer() {
  return qv::LayerMask::NameToLayer("CharacterView");
}

// The tint of grade g (1-based) in the test items' colour lists.
inline qv::Color GradeColor(int g) {
  // Red alone carries the grade, 0.4 for grade 4 and 0.7 for grade 7, so a test can tell from a
  // tint which grade was applied. Grade 10 reaches 1.0, the last entry of an item's list.
  return qv::Color(0.1f * static_cast<float>(g), 0.5f, 1, 1);
}

// Bones the test skeleton has, in no particular order.
inline const std::vector<std::string>& SkeletonBones() {
  // Must agree with what MakeModel creates from "Bip01" down. "Vehicle" and "Body" hang on the
  // model itself and are not listed.
  static const std::vector<std::string> bones = {
      "Bip01",          "Spine",          "Head", "Hand_R", "Hand_L", "WeaponSocket_R",
      "WeaponSocket_L", "WeaponSocket_B", "Wing", "Leg_L",  "Leg_R"};
  return bones;
}

// A skinned part: its own copy of the named bones under "Bip01" and one mesh bound to them.
inline std::string PartTemplate(const std::string& name, const std::string& mesh,
                                const std::vector<std::string>& bones) {
  // The bones lie flat under "Bip01", whereas the model nests them, with "Head" under "Spine" for
  // instance. A part's bones therefore match the model's by name and not by path.
  Json skeleton = Json::parse(R"({"name": "Bip01", "children": []})");
  // "Bip01" is the skeleton's root already; adding it again would put a second one beneath the
  // first.
  for (const auto& b : bones)
    if (b != "Bip01") skeleton["children"].push_back(Json{{"name", b}});
  Json drawer = Json::parse(R"({"type": "SkinnedMeshRenderer", "rootBone": "../Bip01",
      "bounds": {"center": [0, 1, 0], "size": [1, 2, 1]},
      "materials": [{"shader": "Character/Part", "colors": {"_EyeColor": [1, 1, 1, 1], "_SkinColor": [1, 1, 1, 1]}}]})");
  // The drawer's mesh is called after the part, such as "HMW_ArmorA"; the parameter `mesh` names
  // the child object that carries the drawer, such as "Chest".
  drawer["mesh"] = name;
  drawer["bones"] = bones;
  Json part = Json::object();
  part["name"] = name;
  part["children"] = Json::array({skeleton, Json{{"name", mesh}, {"components", Json::array({drawer})}}});
  return part.dump();
}

// A still model with one material that carries the tint property and one without it, and a particle
// child.
inline std::string WeaponTemplate(const std::string& name) {
  Json w = Json::parse(R"({"components": [{"type": "MeshRenderer", "materials": [
      {"shader": "Item/Weapon", "colors": {"_EyeColor": [1, 1, 1, 1]}}, {"shader": "Item/Plain"}]}],
      "children": [{"name": "Glint", "components": [{"type": "ParticleSystem"},
                   {"type": "ParticleSystemRenderer", "materials": [{"shader": "FX"}]}]}]})");
  w["name"] = name;
  w["components"][0]["mesh"] = name;
  return w.dump();
}

// Does not loop and lasts one second, so the effect can run out within a test.
inline std::string EffectTemplate(const std::string& name) {
  Json e = Json::parse(R"({"components": [{"type": "ParticleSystem", "loop": false, "duration": 1},
                                          {"type": "ParticleSystemRenderer"}]})");
  e["name"] = name;
  return e.dump();
}

// The test framework makes a new fixture for each test, so folder, tables, world and reports are
// never shared between tests.
class AppearanceTest : public ::testing::Test {
 protected:
  // The shared test main has put every process-wide store back already.
  void SetUp() override {
    qv::InstallAssetResolvers();
    WriteTables();
    WriteBundles();
  }

  // Virtual and called from SetUp rather than from a constructor, where an override in a derived
  // fixture would not yet be reached.
  virtual void WriteTables() {
    Table_Item items;
    auto add = [&](int id, std::string prefab, int grade, std::string type, int pos) {
      ItemInfo i;
      i.id = id;
      i.name = {"이름", "Name"};
      i.prefab = std::move(prefab);
      i.grade = grade;
      i.itemType = std::move(type);
      i.equipPos = pos;
      // Grades count from 1 and the list from 0, so the tint of grade 4 stands at index 3. Every
      // item gets the same ten colours.
      for (int g = 1; g <= 10; ++g) i.colors[static_cast<std::size_t>(g - 1)] = GradeColor(g);
      items.ItemInfoes.push_back(i);
    };
    add(kArmor, "ArmorA", 4, "Armor", 1);
    add(kArmorGrade7, "ArmorA", 7, "Armor", 1);
    add(kGloves, "GlovesA", 2, "Armor", 2);
    add(kSword, "Sword", 1, "Weapon", 6);
    add(kAxe, "Axe", 1, "Weapon", 6);
    add(kNoModel, "Nowhere", 1, "Weapon", 6);
    add(kWings, "Wings", 4, "Costume", 13);
    tables_.Write(items);

    Table_Transform transforms;
    TransformTableInfo bike;
    bike.id = kBike;
    bike.type = "vehicle";
    bike.prefab = "Bike";
    bike.scale = 1.5f;
    transforms.TransformInfos.push_back(bike);
    // A copy of the good record with only id and prefab changed, so a test that fails to mount it
    // fails for the missing template alone.
    TransformTableInfo none = bike;
    none.id = kNoBike;
    none.prefab = "NoSuchBike";
    transforms.TransformInfos.push_back(none);
    tables_.Write(transforms);
  }

  virtual void WriteBundles() {
    const std::vector<std::string> head = {"Bip01", "Head"};
    // The first letter picks "Hum/" or "Nak/", the third "Ghost/" or "Warrior/": HMW goes to
    // Hum/Warrior/, HWG to Hum/Ghost/, NMW to Nak/Warrior/. With three styles and a face and hair
    // for each, this writes 18 templates, such as Hum/Warrior/HMW_Fa_001.
    for (const char* code : {"HMW", "HWG", "NMW"}) {
      const std::string folder =
          std::string(code[0] == 'H' ? "Hum/" : "Nak/") + (code[2] == 'G' ? "Ghost/" : "Warrior/");
      for (std::string style : {"001", "Cust00", "Cust02"}) {
        Character(folder + code + "_Fa_" + style,
                  PartTemplate(std::string(code) + "_Fa_" + style, "Face", head));
        Character(folder + code + "_Ha_" + style,
                  PartTemplate(std::string(code) + "_Ha_" + style, "Hair", head));
      }
    }
    // A face whose skeleton names a bone the model lacks, and one with two meshes.
    Character("Hum/Warrior/HMW_Fa_Cust01", PartTemplate("HMW_Fa_Cust01", "Face", {"Bip01", "Head", "Jaw"}));
    // Armour is written for HMW only; a model that asks for another code finds none in this
    // bundle.
    Items("Armor/Hum/Warrior/Prefab/HMW_ArmorA",
          PartTemplate("HMW_ArmorA", "Chest", {"Spine", "Hand_L", "Hand_R"}));
    Items("Armor/Hum/Warrior/Prefab/HMW_GlovesA",
          PartTemplate("HMW_GlovesA", "Gloves", {"Hand_L", "Hand_R"}));
    // The sword is in both weapon folders, the axe only in 2H, so the two behave differently when
    // the folder changes.
    Items("Weapon/Hum/2H/Sword", WeaponTemplate("Sword"));
    Items("Weapon/Hum/2H/Axe", WeaponTemplate("Axe"));
    Items("Weapon/Hum/MG/Sword", WeaponTemplate("Sword"));
    // Only these numbers have a template; any other finds nothing.
    for (const char* fx : {"FX_Item_05", "FX_Item_10", "FX_Item_20", "FX_Item_up_06", "FX_Item_up_20"})
      Items(std::string("Effects/Warrior/") + fx, EffectTemplate(fx));
    Items("Wing/Wings", R"({"name": "Wings", "components": [{"type": "MeshRenderer", "mesh": "Wings"}]})");
    // Written directly because Items() would add the ending of a template, and these are
    // materials.
    testsupport::WriteFile(dir_ / "src/items/XRayMask.mat.json", R"({"shader": "Character/XRayMask"})");
    testsupport::WriteFile(dir_ / "src/items/XRay.mat.json", R"({"shader": "Character/XRay"})");
    Character("Prefabs/Bike", R"({"name": "Bike", "components": [{"type": "Animator", "controller": {
        "parameters": [{"name": "Run", "type": "trigger"}, {"name": "Idle", "type": "trigger"}],
        "states": [{"name": "Idle", "length": 1, "loop": true}, {"name": "Run", "length": 1, "loop": true}],
        "transitions": [{"to": "Run", "conditions": ["Run"]}, {"to": "Idle", "conditions": ["Idle"]}]}}],
        "children": [{"name": "Seat", "components": [{"type": "MeshRenderer", "mesh": "Bike"}]}]})");
    Character("Effects/FX_PC_Ride", EffectTemplate("FX_PC_Ride"));
    // Comes last: packing takes the source folders as they are now, and files written later are
    // not in the bundles.
    Pack();
  }

  // Takes the path without its ending, relative to the bundle's source folder.
  void Character(const std::string& path, const std::string& text) {
    testsupport::WriteFile(dir_ / ("src/character/" + path + ".prefab.json"), text);
  }
  void Items(const std::string& path, const std::string& text) {
    testsupport::WriteFile(dir_ / ("src/items/" + path + ".prefab.json"), text);
  }
  // A failed assertion leaves this function only, but the framework then skips the test's body, so
  // no test runs on half the bundles.
  void Pack() {
    for (const char* name : {"character", "items"}) {
      const std::string out = (dir_ / (std::string("out/") + name)).string();
      ASSERT_TRUE(qv::PackBundle((dir_ / (std::string("src/") + name)).string(), name, out));
      ASSERT_TRUE(Global::RegisterAssetBundle(name, out));
    }
  }

  // A dressed-nothing model: skeleton, body drawer, animator, dresser and receiver.
  ArmorEquip* MakeModel(std::string name = "Model", int tribe = 1, int cls = 1, int sex = 1, int layer = 0) {
    Object* model = Object::Create(std::move(name));
    model->SetLayer(layer);
    Object* bip = Object::Create("Bip01", model);
    // Each socket hangs under its hand, except the back socket, which hangs under the spine like
    // the wing bone.
    Object* spine = Object::Create("Spine", bip);
    Object::Create("Head", spine);
    Object::Create("WeaponSocket_R", Object::Create("Hand_R", spine));
    Object::Create("WeaponSocket_L", Object::Create("Hand_L", spine));
    Object::Create("WeaponSocket_B", spine);
    Object::Create("Wing", spine);
    Object::Create("Leg_L", bip);
    Object::Create("Leg_R", bip);
    Object::Create("Vehicle", model);
    auto* body = Object::Create("Body", model)->AddComponent<qv::SkinnedMeshRenderer>();
    // Both colours start white, so any tint the dresser applies shows as a change.
    auto material = qv::Material::Create("Character/Body");
    material->SetColor("_SkinColor", qv::Color(1, 1, 1, 1));
    material->SetColor("_HairColor", qv::Color(1, 1, 1, 1));
    body->SetSharedMaterials({material});
    auto* animator = model->AddComponent<qv::Animator>();
    // "GetOffInst" and "Idle" both lead back to the idle state. "Weapon" drives no transition; it
    // is there to be set and read.
    animator->SetController(Json::parse(R"({
        "parameters": [{"name": "Ride", "type": "trigger"}, {"name": "GetOffInst", "type": "trigger"},
                       {"name": "Idle", "type": "trigger"}, {"name": "Weapon", "type": "bool"}],
        "states": [{"name": "Idle", "length": 1, "loop": true}, {"name": "Ride", "length": 1, "loop": true}],
        "transitions": [{"to": "Ride", "conditions": ["Ride"]}, {"to": "Idle", "conditions": ["GetOffInst"]},
                        {"to": "Idle", "conditions": ["Idle"]}]})"));
    auto* receiver = model->AddComponent<EventReceiver>();
    // Must name a bone created above.
    receiver->m_WeaponBackBone = "WeaponSocket_B";
    auto* dresser = model->AddComponent<ArmorEquip>();
    CharacterBasicInfo info;
    info.Tribe = tribe;
    info.Class = cls;
    info.Sex = sex;
    dresser->SetCharInfo(info);
    // Set after SetCharInfo, so `reports` holds only what is announced from here on, in order of
    // completion. It captures the fixture, which must therefore outlive the model's loads.
    dresser->m_OnAsyncCompleted = [this](const std::string& what) { reports.push_back(what); };
    return dresser;
  }

  // Steps until the model's own loads ended (a few frames each), with a bound.
  void Settle(float seconds = 1) { world.StepSeconds(seconds, kFrame); }

  // Looks at direct children only and passes over those already destroyed, which may still be
  // listed under the model.
  static std::vector<Object*> Tagged(Object* model, std::string_view tag) {
    std::vector<Object*> out;
    for (Object* c : model->children())
      if (!c->destroyed() && c->tag() == tag) out.push_back(c);
    return out;
  }

  // Members are destroyed in reverse order, so the world and its models go before the tables and
  // the folder they were loaded from; keep the folder first.
  testsupport::TempDir dir_;
  stat_test::TableFolder tables_;
  qv::World world;
  std::vector<std::string> reports;
};

}  // namespace appearance_test
