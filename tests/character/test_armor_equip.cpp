// ArmorEquip on a model built in code, over small bundles: paths, rebinding, colours and tints, the
// weapon slots, effects and see-through materials, missing bones and templates, superseded loads,
// wings and the vehicle, and the receiver's weapon state.
#include <gtest/gtest.h>

#include <fstream>

#include "appearance_fixture.h"
#include "character/character_object.h"
#include "core/player_info.h"
#include "engine/assets/build_paths.h"
#include "engine/assets/resources.h"

namespace appearance_test {
namespace {

using Equip = Global::WeaponEquip;

// Reads one material of a renderer's shared list, the first unless told otherwise. The checked
// at() throws when a renderer has fewer materials than the caller expects, so a part without
// materials fails its test instead of being read past the end.
qv::Color EyeColor(const qv::Renderer* r, std::size_t i = 0) {
  return r->sharedMaterials().at(i)->GetColor("_EyeColor");
}

// One component is given each record in turn through SetCharInfo and asked for its paths again. A
// path still built from the earlier record would therefore show up as a mismatch in the next row.
TEST(ArmorEquipPaths, PathsFollowTribeClassAndSex) {
  qv::World world;
  // A nullptr in a path column means that no path may be formed at all, which is not the same as a
  // wrong one. The rows also show that sex 0 and sex 2 both give the letter W, and that style 0
  // takes the plain 001 model while a style n above it takes custom n - 1 in two digits: 3 gives
  // Cust02 and 12 gives Cust11.
  struct Case {
    int tribe, cls, sex;
    const char* code;
    const char* face0;   // ChangeFace(0)
    const char* face3;   // ChangeFace(3): custom 02
    const char* hair12;  // ChangeHair(12): custom 11
    const char* armor;   // model name "Armor_1"
    const char* weapon;  // model name "W"
  } cases[] = {
      {1, 1, 1, "HMW", "Hum/Warrior/HMW_Fa_001", "Hum/Warrior/HMW_Fa_Cust02", "Hum/Warrior/HMW_Ha_Cust11",
       "Armor/Hum/Warrior/Prefab/HMW_Armor_1", "Weapon/Hum/2H/W"},
      {1, 1, 2, "HWW", "Hum/Warrior/HWW_Fa_001", "Hum/Warrior/HWW_Fa_Cust02", "Hum/Warrior/HWW_Ha_Cust11",
       "Armor/Hum/Warrior/Prefab/HWW_Armor_1", "Weapon/Hum/2H/W"},
      {1, 2, 1, "HMG", "Hum/Ghost/HMG_Fa_001", "Hum/Ghost/HMG_Fa_Cust02", "Hum/Ghost/HMG_Ha_Cust11",
       "Armor/Hum/Ghost/Prefab/HMG_Armor_1", "Weapon/Hum/MG/W"},
      {1, 2, 2, "HWG", "Hum/Ghost/HWG_Fa_001", "Hum/Ghost/HWG_Fa_Cust02", "Hum/Ghost/HWG_Ha_Cust11",
       "Armor/Hum/Ghost/Prefab/HWG_Armor_1", "Weapon/Hum/MG/W"},
      {1, 3, 1, "HME", "Hum/Esper/HME_Fa_001", "Hum/Esper/HME_Fa_Cust02", "Hum/Esper/HME_Ha_Cust11",
       "Armor/Hum/Esper/Prefab/HME_Armor_1", "Weapon/Hum/Blaster/W"},
      {1, 3, 0, "HWE", "Hum/Esper/HWE_Fa_001", "Hum/Esper/HWE_Fa_Cust02", "Hum/Esper/HWE_Ha_Cust11",
       "Armor/Hum/Esper/Prefab/HWE_Armor_1", "Weapon/Hum/Blaster/W"},
      // The second tribe has its own folders, but its weapons live in the first tribe's.
      {2, 1, 1, "NMW", "Nak/Warrior/NMW_Fa_001", "Nak/Warrior/NMW_Fa_Cust02", "Nak/Warrior/NMW_Ha_Cust11",
       "Armor/Nak/Warrior/Prefab/NMW_Armor_1", "Weapon/Hum/2H/W"},
      // No folder for a third tribe or a fourth class; the code still forms.
      {3, 1, 1, "NMW", nullptr, nullptr, nullptr, nullptr, "Weapon/Hum/2H/W"},
      {1, 4, 1, "HM", nullptr, nullptr, nullptr, nullptr, nullptr},
  };
  auto* dresser = Object::Create("Model")->AddComponent<ArmorEquip>();
  EXPECT_FALSE(dresser->FacePath(0));  // no record yet
  EXPECT_FALSE(dresser->WeaponPath("W"));
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.tribe) + "/" + std::to_string(c.cls) + "/" + std::to_string(c.sex));
    CharacterBasicInfo info;
    info.Tribe = c.tribe;
    info.Class = c.cls;
    info.Sex = c.sex;
    dresser->SetCharInfo(info);
    EXPECT_EQ(ArmorEquip::MakeShortcutName(info), c.code);
    // A wanted path is compared through value_or, so an absent one prints as "(none)" in the
    // failure. In the other branch *got is only evaluated when the check has failed, which is
    // exactly when the optional holds a value.
    auto expect = [](const std::optional<std::string>& got, const char* want) {
      if (want) {
        EXPECT_EQ(got.value_or("(none)"), want);
      } else {
        EXPECT_FALSE(got) << *got;
      }
    };
    expect(dresser->FacePath(0), c.face0);
    expect(dresser->FacePath(3), c.face3);
    expect(dresser->HairPath(12), c.hair12);
    expect(dresser->ArmorPath("Armor_1"), c.armor);
    expect(dresser->WeaponPath("W"), c.weapon);
  }
}

// Both functions round down to the start of a band, and each band is probed at its two ends so
// that a shift by one is caught. For the level, 14 still gives 10 and 15 gives 15.
TEST(ArmorEquipPaths, GlowStepsOfLevelAndEnhancement) {
  const std::pair<int, int> levels[] = {{0, 0},   {4, 0},   {5, 5},   {9, 5},  {10, 10},
                                        {14, 10}, {15, 15}, {19, 15}, {20, 20}};
  for (auto [level, step] : levels) EXPECT_EQ(ArmorEquip::WeaponLevelStep(level), step) << level;
  // The enhancement bands begin one later than the level bands, at 6, 11 and 16, but the last
  // begins at 20 in both. So 10 still gives 6, 11 gives 11, and the band from 16 ends at 19.
  const std::pair<int, int> ups[] = {{0, 0},   {5, 0},   {6, 6},   {10, 6}, {11, 11},
                                     {15, 11}, {16, 16}, {19, 16}, {20, 20}};
  for (auto [up, step] : ups) EXPECT_EQ(ArmorEquip::WeaponIntensionStep(up), step) << up;
}

// The face comes from a template with a skeleton of its own, so its drawer has to be pointed at
// the bones of the model that wears it; otherwise the face would not move with the body. The test
// then changes the face to see the replacement and the case of a bone that the model does not
// have.
TEST_F(AppearanceTest, AFaceIsReboundOntoTheModelsSkeleton) {
  ArmorEquip* dresser = MakeModel("Model", 1, 1, 1, PreviewLayer());
  Object* model = dresser->object();
  // The colours are set while the model has no face yet. The component therefore has to remember
  // them and put them on a part that arrives later, which the material checks below confirm.
  dresser->SetCustomSkinColor(qv::Color(0.2f, 0.3f, 0.4f, 1));
  dresser->SetCustomHairColor(qv::Color(0.6f, 0.5f, 0.4f, 1));
  // With false as its last argument the change is complete when the call returns, so the test
  // looks at the result without stepping a frame.
  dresser->ChangeFace(0, false);

  std::vector<Object*> faces = Tagged(model, "Face");
  ASSERT_EQ(faces.size(), 1u);
  EXPECT_EQ(faces[0]->name(), "Face");
  EXPECT_EQ(faces[0]->layer(), PreviewLayer());
  auto* drawer = faces[0]->GetComponent<qv::SkinnedMeshRenderer>();
  ASSERT_TRUE(drawer);
  EXPECT_EQ(drawer->sharedMesh(), "HMW_Fa_001");
  ASSERT_EQ(drawer->bones().size(), 2u);
  // The bones are compared by identity, not by name. The template's own bones may carry the same
  // names, so a name check would also pass for a face that was never rebound.
  EXPECT_EQ(drawer->bones()[0].get(), model->FindDeep("Bip01"));
  EXPECT_EQ(drawer->bones()[1].get(), model->FindDeep("Head"));
  EXPECT_FALSE(drawer->receiveShadows());
  EXPECT_EQ(drawer->localBounds().center, qv::Vec3(0, 1, 0));
  // The immediate face takes both colours again; the temporary instance is gone.
  EXPECT_EQ(drawer->sharedMaterials()[0]->GetColor("_SkinColor"), qv::Color(0.2f, 0.3f, 0.4f, 1));
  EXPECT_EQ(drawer->sharedMaterials()[0]->GetColor("_HairColor"), qv::Color(0.6f, 0.5f, 0.4f, 1));
  EXPECT_EQ(Object::Find("HMW_Fa_001"), nullptr);
  EXPECT_TRUE(reports.empty());  // only step sequences report

  // A new face replaces the old; a bone the skeleton lacks leaves its entry empty.
  dresser->ChangeFace(2, false);
  // The list has to be fetched again, since the earlier pointers belong to the face that was just
  // replaced. Style 2 gives custom 01 by the same rule as in the path table.
  faces = Tagged(model, "Face");
  ASSERT_EQ(faces.size(), 1u);
  drawer = faces[0]->GetComponent<qv::SkinnedMeshRenderer>();
  EXPECT_EQ(drawer->sharedMesh(), "HMW_Fa_Cust01");
  // The list keeps its length of three although one bone was not found. A skinned mesh refers to
  // its bones by index, so closing the gap would shift the entries after it onto the wrong bones.
  ASSERT_EQ(drawer->bones().size(), 3u);
  EXPECT_TRUE(drawer->bones()[1]);
  EXPECT_FALSE(drawer->bones()[2]);
  // A bone that the model lacks is an accepted case, so it must not leave a warning either.
  EXPECT_EQ(qv::Log::Count("", qv::LogLevel::Warning), 0u);
}

// With true as the last argument a change is queued and finishes over later frames, and its report
// comes at the end. Three different kinds of part are requested together to show that they do not
// push each other out.
TEST_F(AppearanceTest, StepSequencesLoadOneAFrameAndReport) {
  ArmorEquip* dresser = MakeModel();
  Object* model = dresser->object();
  dresser->ChangeFace(3, true);
  dresser->ChangeHair(1, true);
  dresser->WearArmor(Global::EquipPos::Chest, kArmor, 3, true);
  // Nothing may be attached during the call itself; the first frame after it is still too early
  // for a report.
  EXPECT_TRUE(Tagged(model, "Face").empty());
  world.StepFrames(1);
  EXPECT_TRUE(reports.empty());
  Settle();
  // Comparing the whole list fixes both the order, which is that of the requests, and the text: a
  // face or a hair reports its path, an armour its item id.
  EXPECT_EQ(reports,
            (std::vector<std::string>{"Hum/Warrior/HMW_Fa_Cust02", "Hum/Warrior/HMW_Ha_Cust00", "1001"}));
  EXPECT_EQ(Tagged(model, "Face").size(), 1u);
  EXPECT_EQ(Tagged(model, "Hair").size(), 1u);
  EXPECT_EQ(Tagged(model, "Armor").size(), 1u);
  // The chest is position 1, so tests that pass a plain 1 to WearArmor mean the same place as this
  // one.
  ASSERT_EQ(dresser->m_EquippedArmors[1].size(), 1u);
  EXPECT_EQ(dresser->m_EquippedArmors[1][0]->name(), "Chest");
}

// Two grades decide the tint: the one passed to WearArmor must lie in 1..6, and the item's own
// must not be above six. That is why the last row stays untinted although it passes grade 3, and
// why kArmor loses its tint at 0 and at 7.
TEST_F(AppearanceTest, ArmourTintNeedsTheItemsOwnGradeAtMostSix) {
  struct Case {
    int id, grade;
    bool tinted;
  } cases[] = {{kArmor, 3, true},  {kArmor, 1, true},  {kArmor, 6, true},
               {kArmor, 0, false}, {kArmor, 7, false}, {kArmorGrade7, 3, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.id) + " grade " + std::to_string(c.grade));
    ArmorEquip* dresser = MakeModel();
    dresser->SetCustomSkinColor(qv::Color(0.5f, 0.5f, 0.5f, 1));
    dresser->WearArmor(1, c.id, c.grade, true);
    Settle(0.2f);
    ASSERT_EQ(dresser->m_EquippedArmors[1].size(), 1u);
    Object* part = dresser->m_EquippedArmors[1][0].get();
    EXPECT_EQ(part->tag(), "Armor");
    auto* drawer = part->GetComponent<qv::SkinnedMeshRenderer>();
    // The expected white is the colour of a part that received no tint.
    EXPECT_EQ(EyeColor(drawer), c.tinted ? GradeColor(c.grade) : qv::Color(1, 1, 1, 1));
    // Colours go over the whole model again, the new part included.
    EXPECT_EQ(drawer->sharedMaterials()[0]->GetColor("_SkinColor"), qv::Color(0.5f, 0.5f, 0.5f, 1));
    // Only the newest entry is read, because the list may still hold the reports of the cases
    // before this one.
    EXPECT_EQ(reports.back(), std::to_string(c.id));
    // Each case builds its own model, so the old one goes before the next is made and two dressed
    // models do not stand side by side.
    Object::Destroy(dresser->object());
  }
}

TEST_F(AppearanceTest, AnArmourIdOfNothingLeavesThePositionBareAndReportsAtOnce) {
  ArmorEquip* dresser = MakeModel();
  dresser->WearArmor(2, kGloves, 1, false);
  ASSERT_EQ(dresser->m_EquippedArmors[2].size(), 1u);
  // The first pass takes the gloves off and the second starts from a bare position, yet each must
  // report once. Both calls ask for a step sequence, but no frame is stepped before the checks:
  // with nothing to load, the report comes inside the call.
  for (int id : {0, 987654}) {
    SCOPED_TRACE(id);
    reports.clear();
    dresser->WearArmor(2, id, 1, true);
    EXPECT_TRUE(dresser->m_EquippedArmors[2].empty());
    EXPECT_EQ(reports, std::vector<std::string>{std::to_string(id)});
  }
  EXPECT_TRUE(Tagged(dresser->object(), "Armor").empty());
  // A position outside 0..5 changes nothing.
  dresser->WearArmor(6, kGloves, 1, false);
  EXPECT_TRUE(Tagged(dresser->object(), "Armor").empty());
  // A position out of range is refused before anything is stored, and one warning names it.
  // Without that check the number would be used as an index past the six positions.
  EXPECT_EQ(qv::Log::Count("armour position 6", qv::LogLevel::Warning), 1u);
}

// Slot 0 is the right hand and slot 1 the left. DualRight and DualLeft each touch their own slot,
// while Single clears both and fills slot 0.
TEST_F(AppearanceTest, WeaponSlotsFollowTheAttachment) {
  ArmorEquip* dresser = MakeModel();
  Object* model = dresser->object();
  // Yields the raw pointer of a slot, or null once the slot is empty, so the result should be used
  // at once and not kept over a change of weapon.
  auto slot = [&](int i) { return dresser->m_EquippedWeapon[static_cast<std::size_t>(i)].get(); };
  // Packs item and bone into one string, for example "2001@WeaponSocket_R", so that a single
  // comparison shows a wrong weapon as well as a wrong socket. The weapon object carries the item
  // id as its name, and "-" stands for an empty slot.
  auto name = [&](int i) {
    return slot(i) ? slot(i)->name() + "@" + slot(i)->parent()->name() : std::string("-");
  };

  dresser->EquipWeapon(kSword, "WeaponSocket_R", 1, 1, 0, Equip::Single, true);
  Settle(0.2f);
  EXPECT_EQ(name(0), "2001@WeaponSocket_R");
  dresser->EquipWeapon(kAxe, "WeaponSocket_L", 1, 1, 0, Equip::DualLeft, true);
  Settle(0.2f);
  EXPECT_EQ(name(0), "2001@WeaponSocket_R");
  EXPECT_EQ(name(1), "2002@WeaponSocket_L");

  // The old right-hand weapon stays until the new one has loaded; the left hand keeps its own.
  const qv::Ref<Object> oldRight = slot(0);
  // A load now takes five frames, so after four the request is still open and slot 0 must hold the
  // very same object. The setting is shared by all loads, so it is put back to one frame before
  // the test goes on.
  qv::Assets::SetAsyncLoadFrames(5);
  dresser->EquipWeapon(kAxe, "WeaponSocket_R", 1, 1, 0, Equip::DualRight, true);
  world.StepFrames(4);
  EXPECT_TRUE(oldRight.SameAs(slot(0)));
  qv::Assets::SetAsyncLoadFrames(1);
  Settle(0.2f);
  // A Ref does not keep its object alive and turns false when the object is destroyed. This shows
  // that the old weapon is really gone and was not merely dropped from its slot.
  EXPECT_FALSE(oldRight);
  EXPECT_EQ(name(0), "2002@WeaponSocket_R");
  EXPECT_EQ(name(1), "2002@WeaponSocket_L");

  // Single empties both hands first.
  dresser->EquipWeapon(kSword, "WeaponSocket_R", 1, 1, 0, Equip::Single, true);
  Settle(0.2f);
  EXPECT_EQ(name(0), "2001@WeaponSocket_R");
  EXPECT_EQ(name(1), "-");
  // An empty slot alone would not prove the removal, so the hierarchy is searched as well for a
  // weapon left hanging on a bone.
  EXPECT_EQ(model->FindDeep("2002"), nullptr);

  // Id 0 empties the named slots at once and reports.
  dresser->EquipWeapon(kAxe, "WeaponSocket_L", 1, 1, 0, Equip::DualLeft, false);
  // Cleared here so that the list checked below holds nothing but the reports of the two calls
  // that empty the hands.
  reports.clear();
  // The attachment still chooses the slot when the id is 0: DualLeft leaves the sword in the right
  // hand, and it takes the Single call further down to empty that one too.
  dresser->EquipWeapon(0, "", 1, 1, 1, Equip::DualLeft, true);
  EXPECT_EQ(name(0), "2001@WeaponSocket_R");
  EXPECT_EQ(name(1), "-");
  dresser->EquipWeapon(0, "", 1, 1, 1, Equip::Single, true);
  EXPECT_EQ(name(0), "-");
  EXPECT_EQ(reports, (std::vector<std::string>{"0", "0"}));
  EXPECT_EQ(model->FindDeep("2001"), nullptr);

  // An id the table lacks changes nothing but reports.
  dresser->EquipWeapon(kSword, "WeaponSocket_R", 1, 1, 0, Equip::Single, false);
  // This differs from armour, where an unknown id strips the position. Here the sword stays in the
  // hand and only the report with the id comes.
  dresser->EquipWeapon(123, "WeaponSocket_R", 1, 1, 0, Equip::Single, true);
  EXPECT_EQ(name(0), "2001@WeaponSocket_R");
  EXPECT_EQ(reports.back(), "123");
}

// While a skill runs, the character may hold another weapon than its own, chosen by the skill's
// row. A positive item replaces the weapon, -1 empties the hand and 0 leaves everything as it is.
// Either the "Dual_Top" action or the "ChangeWeaponDual" marker on its own is enough to fill both
// hands.
TEST_F(AppearanceTest, ASkillsTemporaryWeaponIsPutBackAfterItsTime) {
  struct Case {
    const char* what;
    const char* actiontype;
    const char* actionprefab;
    int item;
    const char* right;  // during the skill
    const char* left;
  };
  const Case cases[] = {
      {"both hands", "Dual_Top", "ChangeWeaponDual", kAxe, "2002@WeaponSocket_R", "2002@WeaponSocket_L"},
      {"both hands by the marker alone", "General", "ChangeWeaponDual", kAxe, "2002@WeaponSocket_R",
       "2002@WeaponSocket_L"},
      {"the right hand", "General", "ChangeWeapon", kAxe, "2002@WeaponSocket_R", "-"},
      {"the right hand emptied", "General", "ChangeWeapon", -1, "-", "-"},
      {"no item: no change", "General", "ChangeWeapon", 0, "2001@WeaponSocket_R", "-"},
  };
  // The shipped two-handed skill (1.5 s, the weapon for all of it), with the test's own items.
  std::ifstream in(qv::build_paths::DataDir() + "/Resources/Tables/Skill.json");
  const Json table = Json::parse(in);
  Json shipped;
  // Searches the real table for one row, to be used as a pattern, so the skill times in the test
  // are those the game runs with.
  for (const Json& row : table.at("Skills"))
    if (row.at("id") == 1100900) shipped = row;
  // Without this stop an absent row would leave the pattern null, and the assignments below would
  // quietly build rows that lack the skill's times.
  ASSERT_TRUE(shipped.is_object());
  Json rows = Json::array();
  // Each case gets a copy of the row under its own id, 10 plus its index. The same sum picks the
  // skill at OnSkillStart below, so the two must be changed together.
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    Json row = shipped;
    row["id"] = 10 + static_cast<int>(i);
    row["actiontype"] = cases[i].actiontype;
    row["actionprefab"] = cases[i].actionprefab;
    row["actionitemid"] = cases[i].item;
    row["autorotation"] = 0;
    rows.push_back(row);
  }
  // The temporary stream is flushed and closed at the end of this statement, so the file is
  // complete before the two calls that follow. The rows have to be on disk first, or the tables
  // could be read again without them.
  std::ofstream(tables_.root() / "Tables" / "Skill.json") << Json{{"Skills", rows}}.dump();
  qv::Resources::Refresh();
  TableInfo::Reset();
  // The same key is given to the character below, which makes it the player's own.
  PlayerInfo::keyId = "me";

  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    ArmorEquip* dresser = MakeModel("MainCharacter");
    auto* character = dresser->object()->AddComponent<Character_Object>();
    character->m_KeyID = "me";
    // The character's own record has to name the weapon that the dresser is about to wear, because
    // the sword is what must be back in the hand at the end.
    character->m_WeaponItemID = kSword;
    auto name = [&](int slot) {
      Object* w = dresser->m_EquippedWeapon[static_cast<std::size_t>(slot)].get();
      return w ? w->name() + "@" + w->parent()->name() : std::string("-");
    };
    dresser->EquipWeapon(kSword, "WeaponSocket_R", 1, 1, 1, Equip::Single, true);
    Settle(0.2f);
    ASSERT_EQ(name(0), "2001@WeaponSocket_R");
    character->OnSkillStart(10 + static_cast<int>(i));
    // The skill lasts 1.5 s. The first look comes at 1.3 s, still inside it, and the second at 1.7
    // s, which leaves 0.2 s for the own weapon to load again.
    Settle(1.3f);
    EXPECT_EQ(name(0), c.right) << "while the skill lasts";
    EXPECT_EQ(name(1), c.left);
    Settle(0.4f);
    EXPECT_EQ(name(0), "2001@WeaponSocket_R") << "the own weapon is back";
    EXPECT_EQ(name(1), "-");
    Object::Destroy(dresser->object());
    // Gives the destroyed model a moment before the next case builds another one under the same
    // name.
    Settle(0.1f);
  }
}

// The glow effects follow the step functions tested above. Level 14 with enhancement 10 gives the
// steps 10 and 6, hence FX_Item_10 and FX_Item_up_06, while level 4 with enhancement 5 stays below
// both first steps and shows nothing. The tint is independent of this: the preview model has it
// without any glow. Unlike armour, a weapon is still tinted at grade 10.
TEST_F(AppearanceTest, WeaponTintAndGlowOnlyInTheWorld) {
  struct Case {
    int layer, grade, level, intension;
    std::vector<std::string> effects;
    bool tinted;
  } cases[] = {
      {0, 3, 4, 5, {}, true},
      {0, 10, 14, 10, {"FX_Item_10", "FX_Item_up_06"}, true},
      {0, 1, 20, 20, {"FX_Item_20", "FX_Item_up_20"}, true},
      {0, 11, 5, 0, {"FX_Item_05"}, false},   // no colour for a grade past the list
      {PreviewLayer(), 3, 20, 20, {}, true},  // a preview model: no glow
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("layer " + std::to_string(c.layer) + " level " + std::to_string(c.level));
    ArmorEquip* dresser = MakeModel("Model", 1, 1, 1, c.layer);
    dresser->EquipWeapon(kSword, "WeaponSocket_R", c.grade, c.level, c.intension, Equip::Single, true);
    Settle(0.2f);
    Object* weapon = dresser->m_EquippedWeapon[0].get();
    ASSERT_TRUE(weapon);
    EXPECT_EQ(weapon->layer(), c.layer);
    std::vector<std::string> effects;
    // Glint belongs to the weapon's template and is there whatever the level, so it is left out.
    // The order of the remaining names counts as well: the level's effect comes before that of the
    // enhancement.
    for (Object* child : weapon->children())
      if (child->name() != "Glint") {
        effects.push_back(child->name());
        EXPECT_EQ(child->layer(), c.layer);
      }
    EXPECT_EQ(effects, c.effects);
    auto* drawer = weapon->GetComponent<qv::MeshRenderer>();
    EXPECT_EQ(EyeColor(drawer, 0), c.tinted ? GradeColor(c.grade) : qv::Color(1, 1, 1, 1));
    EXPECT_FALSE(drawer->sharedMaterials()[1]->HasProperty("_EyeColor"));  // only where the property is
    Object::Destroy(dresser->object());
  }
}

TEST_F(AppearanceTest, SeeThroughMaterialsOnlyOnTheMainCharacter) {
  // The two models are dressed alike and differ only in their name, so the name is what decides
  // about the extra materials.
  for (std::string name : {"MainCharacter", "OtherCharacter"}) {
    SCOPED_TRACE(name);
    const bool main = name == "MainCharacter";
    ArmorEquip* dresser = MakeModel(name);
    dresser->ChangeHair(0, false);
    dresser->WearArmor(1, kArmor, 1, false);
    dresser->EquipWeapon(kSword, "WeaponSocket_R", 1, 1, 0, Equip::Single, false);
    dresser->RideVehicle(kBike);
    std::vector<qv::Renderer*> drawers = {
        Tagged(dresser->object(), "Hair").at(0)->GetComponent<qv::Renderer>(),
        dresser->m_EquippedArmors[1].at(0)->GetComponent<qv::Renderer>(),
        dresser->m_EquippedWeapon[0]->GetComponent<qv::Renderer>(),
        dresser->m_Vehicle->FindChild("Seat")->GetComponent<qv::Renderer>()};
    // The number of materials each drawer has of its own, in the order of the list above. The two
    // extra ones go behind them: the weapon with its 2 ends at 4, with the mask at index 2 and the
    // see-through material at 3. The seat has none and gets them at 0 and 1.
    const std::size_t own[] = {1, 1, 2, 0};
    for (std::size_t i = 0; i < drawers.size(); ++i) {
      SCOPED_TRACE(drawers[i]->object()->name());
      const auto& list = drawers[i]->sharedMaterials();
      // This has to stop the test on a wrong count, because the lines after it index the list up
      // to own + 1.
      ASSERT_EQ(list.size(), own[i] + (main ? 2 : 0));
      if (main) {
        EXPECT_EQ(list[own[i]]->shader(), "Character/XRayMask");
        EXPECT_EQ(list[own[i] + 1]->shader(), "Character/XRay");
      }
    }
    // Particle drawers never get them.
    auto* particles = dresser->m_EquippedWeapon[0]->FindChild("Glint")->GetComponent<qv::Renderer>();
    EXPECT_EQ(particles->materialCount(), 1u);
    Object::Destroy(dresser->object());
  }
}

TEST_F(AppearanceTest, WithoutTheirBonesPartsStayUnderTheModel) {
  ArmorEquip* dresser = MakeModel();
  Object* model = dresser->object();
  // Renaming the bones is enough to make a search by name come back empty. It must happen before
  // the parts are put on, since the parent is chosen at that moment.
  for (const char* bone : {"WeaponSocket_R", "Wing", "Vehicle"}) model->FindDeep(bone)->SetName("Gone");
  dresser->EquipWeapon(kSword, "WeaponSocket_R", 1, 1, 0, Equip::Single, false);
  // With no socket to hang on, the weapon falls back to the model itself. It stays in its slot and
  // can still be replaced or removed as usual.
  EXPECT_EQ(dresser->m_EquippedWeapon[0]->parent(), model);
  dresser->EquipWings(kWings);
  dresser->RideVehicle(kBike);
  EXPECT_EQ(dresser->m_Wings->parent(), model);
  EXPECT_EQ(dresser->m_Vehicle->parent(), model);
  // They go with the model.
  const qv::Ref<Object> wings = dresser->m_Wings, vehicle = dresser->m_Vehicle;
  Object::Destroy(model);
  EXPECT_FALSE(wings);
  EXPECT_FALSE(vehicle);
}

TEST_F(AppearanceTest, AMissingTemplateAttachesNothingAndReportsNothing) {
  ArmorEquip* dresser = MakeModel();
  Object* model = dresser->object();
  dresser->ChangeFace(0, false);
  dresser->EquipWeapon(kSword, "WeaponSocket_R", 1, 1, 0, Equip::Single, false);
  // Kept to compare by identity later: the slot must hold this very object, not a new copy of the
  // same item.
  Object* sword = dresser->m_EquippedWeapon[0].get();

  // The two requests fail in different ways. A face is taken off when the change is asked for, so
  // the model is left without one, while a weapon is only removed once its successor has loaded,
  // so the sword stays.
  dresser->ChangeFace(5, true);  // custom 04 is not in the bundle
  dresser->EquipWeapon(kNoModel, "WeaponSocket_R", 1, 1, 0, Equip::Single, true);
  Settle();
  EXPECT_TRUE(Tagged(model, "Face").empty());  // the old face went at the call
  EXPECT_EQ(dresser->m_EquippedWeapon[0].get(), sword);
  // A caller that waits for a report gets none here, in contrast to an item id the table lacks,
  // which does report. The warnings below are the only trace.
  EXPECT_TRUE(reports.empty());
  EXPECT_EQ(qv::Log::Count("has no template 'Hum/Warrior/HMW_Fa_Cust04'", qv::LogLevel::Warning), 1u);
  EXPECT_EQ(qv::Log::Count("has no template 'Weapon/Hum/2H/Nowhere'", qv::LogLevel::Warning), 1u);

  // A record without folders dresses nothing; a negative style changes nothing.
  CharacterBasicInfo odd;
  // The path table shows that a class without a folder forms no path for hair or weapon, so these
  // requests end before any load is started.
  odd.Class = 7;
  dresser->SetCharInfo(odd);
  dresser->ChangeHair(0, true);
  dresser->EquipWeapon(kAxe, "WeaponSocket_R", 1, 1, 0, Equip::Single, true);
  dresser->ChangeFace(-1, false);
  Settle();
  EXPECT_TRUE(Tagged(model, "Hair").empty());
  EXPECT_EQ(dresser->m_EquippedWeapon[0].get(), sword);
  EXPECT_TRUE(reports.empty());
}

// For each kind of part a second request follows while the first is still loading. Loads cannot be
// relied on to be dropped, so each one has to notice on completion that it is out of date and
// attach nothing.
TEST_F(AppearanceTest, ALaterRequestWinsOverALoadStillUnderWay) {
  ArmorEquip* dresser = MakeModel();
  Object* model = dresser->object();
  dresser->ChangeFace(0, true);
  dresser->ChangeFace(3, true);
  dresser->ChangeHair(0, true);
  dresser->ChangeHair(1, false);  // at once, while the load above is under way
  dresser->WearArmor(1, kArmor, 1, true);
  dresser->WearArmor(1, kArmor, 2, true);
  dresser->EquipWeapon(kSword, "WeaponSocket_R", 1, 1, 0, Equip::Single, true);
  // Empties the hands during the call, while the sword asked for just before is still loading. The
  // sword must not appear in the slot when its load ends.
  dresser->EquipWeapon(0, "", 1, 1, 1, Equip::Single, true);
  Settle();
  // Every load still reports, so a caller counting completions sees them all.
  EXPECT_EQ(reports.size(), 7u);
  ASSERT_EQ(Tagged(model, "Face").size(), 1u);
  EXPECT_EQ(Tagged(model, "Face")[0]->GetComponent<qv::SkinnedMeshRenderer>()->sharedMesh(), "HMW_Fa_Cust02");
  ASSERT_EQ(Tagged(model, "Hair").size(), 1u);
  EXPECT_EQ(Tagged(model, "Hair")[0]->GetComponent<qv::SkinnedMeshRenderer>()->sharedMesh(), "HMW_Ha_Cust00");
  ASSERT_EQ(Tagged(model, "Armor").size(), 1u);
  // Both armour requests name the same item, so the tint is the only thing that tells which of
  // them won.
  EXPECT_EQ(EyeColor(dresser->m_EquippedArmors[1][0]->GetComponent<qv::Renderer>()), GradeColor(2));
  EXPECT_FALSE(dresser->m_EquippedWeapon[0]);
  // The late sword must not be left anywhere under the model either, where no slot would know of
  // it.
  EXPECT_EQ(model->FindDeep("2001"), nullptr);
}

// Follows one ride from start to end: mounting puts the weapon away and starts an effect, a second
// mount is ignored, and getting off removes the vehicle and starts the effect again.
TEST_F(AppearanceTest, RidingMountsOnceAndTheRideEffectEndsByItself) {
  ArmorEquip* dresser = MakeModel();
  Object* model = dresser->object();
  auto* animator = model->GetComponent<qv::Animator>();
  dresser->EquipWeapon(kSword, "WeaponSocket_R", 1, 1, 0, Equip::Single, false);
  dresser->RideVehicle(kBike);
  ASSERT_TRUE(dresser->IsRiding());
  const qv::Ref<Object> bike = dresser->m_Vehicle;
  ASSERT_TRUE(bike);
  EXPECT_EQ(bike->parent()->name(), "Vehicle");
  EXPECT_EQ(bike->localScale(), qv::Vec3(1.5f, 1.5f, 1.5f));
  // The weapon is sheathed.
  EXPECT_EQ(dresser->m_EquippedWeapon[0]->parent()->name(), "WeaponSocket_B");
  EXPECT_FALSE(animator->GetBool("Weapon"));
  // The trigger is set during the call, but the animator changes its state only when a frame is
  // stepped.
  world.StepFrames(1);
  EXPECT_EQ(animator->GetCurrentState().name, "Ride");
  const qv::Ref<Object> effect = model->FindChild("FX_PC_Ride");
  ASSERT_TRUE(effect);

  // Riding twice does nothing.
  dresser->RideVehicle(kBike);
  // Comparing the references shows that the vehicle was not created a second time.
  EXPECT_EQ(dresser->m_Vehicle, bike);
  int effects = 0;
  // Counts by adding the result of each comparison, since FindChild returns one object and would
  // hide a second effect.
  for (Object* c : model->children()) effects += c->name() == "FX_PC_Ride";
  EXPECT_EQ(effects, 1);

  // The vehicle's own animation, also by name.
  auto* bikeAnimator = bike->GetComponent<qv::Animator>();
  // Called once through its message name and once directly, because both ways must reach the same
  // method.
  model->SendMessage("SetVehicleRun", true);
  world.StepFrames(1);
  EXPECT_EQ(bikeAnimator->GetCurrentState().name, "Run");
  dresser->SetVehicleRun(false);
  world.StepFrames(1);
  EXPECT_EQ(bikeAnimator->GetCurrentState().name, "Idle");

  // Nobody removes the effect in this test. It has to end when its own time is over, and the Ref
  // then reads as empty.
  world.StepSeconds(ArmorEquip::kRideEffectSeconds);
  EXPECT_FALSE(effect);

  dresser->GetOffVehicle(false);
  EXPECT_FALSE(dresser->IsRiding());
  EXPECT_FALSE(bike);
  // Getting off plays an effect of the same name. The first one is known to be gone by now, so
  // this can only be a new one.
  EXPECT_TRUE(model->FindChild("FX_PC_Ride"));
  world.StepFrames(1);
  EXPECT_EQ(animator->GetCurrentState().name, "Idle");
  dresser->GetOffVehicle(true);  // not riding: nothing
  dresser->SetVehicleRun(true);  // no vehicle: nothing
  // Covers the whole ride, including the two calls above that had nothing to act on.
  EXPECT_EQ(qv::Log::Count("", qv::LogLevel::Warning), 0u);
}

TEST_F(AppearanceTest, AVehicleWithoutAModelOnlyPlaysTheTrigger) {
  // Both ids lead to the same result: the rider's animation is triggered, but no vehicle, no
  // effect and no riding state follow. IsRiding therefore depends on a vehicle that is really
  // there, not on the request.
  for (int id : {kNoBike, 99}) {
    SCOPED_TRACE(id);
    ArmorEquip* dresser = MakeModel();
    dresser->RideVehicle(id);
    world.StepFrames(1);
    EXPECT_FALSE(dresser->IsRiding());
    EXPECT_FALSE(dresser->m_Vehicle);
    EXPECT_FALSE(dresser->object()->FindChild("FX_PC_Ride"));
    EXPECT_EQ(dresser->object()->GetComponent<qv::Animator>()->GetCurrentState().name, "Ride");
    Object::Destroy(dresser->object());
  }
}

TEST_F(AppearanceTest, WingsGoOnTheWingBoneAndComeOff) {
  ArmorEquip* dresser = MakeModel("Model", 1, 1, 1, PreviewLayer());
  dresser->EquipWings(kWings);
  const qv::Ref<Object> wings = dresser->m_Wings;
  ASSERT_TRUE(wings);
  EXPECT_EQ(wings->parent()->name(), "Wing");
  // A weapon takes over the preview layer of its model, as the glow test shows; wings do not.
  EXPECT_EQ(wings->layer(), 0);  // wings keep their own layer
  for (int id : {0, 4242}) {
    // The wings are put on again in each pass, so that both ids have something to take off.
    dresser->EquipWings(kWings);
    dresser->EquipWings(id);
    EXPECT_FALSE(dresser->m_Wings) << id;
  }
  // This still refers to the very first wings, which the later calls replaced.
  EXPECT_FALSE(wings);
  EXPECT_EQ(dresser->object()->FindDeep("Wings"), nullptr);
}

// Drawing and sheathing move the same weapon object between the right-hand and the back socket,
// and the animator's flag changes along with it. The raw pointer taken below stays good because
// nothing is created anew.
TEST_F(AppearanceTest, TheReceiverDrawsAndSheathesTheFirstWeapon) {
  ArmorEquip* dresser = MakeModel();
  Object* model = dresser->object();
  auto* receiver = model->GetComponent<EventReceiver>();
  auto* animator = model->GetComponent<qv::Animator>();
  dresser->EquipWeapon(kSword, "WeaponSocket_B", 1, 1, 0, Equip::Single, false);
  Object* sword = dresser->m_EquippedWeapon[0].get();
  // An offset that cannot come about by chance. Drawing the weapon must reset it, or the sword
  // would hang beside the hand.
  sword->SetLocalPosition({1, 2, 3});

  model->SendMessage("SetWeaponState", true);
  EXPECT_TRUE(animator->GetBool("Weapon"));
  EXPECT_EQ(sword->parent()->name(), "WeaponSocket_R");
  EXPECT_EQ(sword->localPosition(), qv::Vec3(0, 0, 0));
  receiver->SetWeaponState(false);
  EXPECT_FALSE(animator->GetBool("Weapon"));
  EXPECT_EQ(sword->parent()->name(), "WeaponSocket_B");

  // A model whose template names no back bone only changes the flag.
  receiver->m_WeaponBackBone.clear();
  receiver->SetWeaponState(true);
  EXPECT_TRUE(animator->GetBool("Weapon"));
  // Without a back bone the sword is not moved at all, so it stays where the step before had put
  // it.
  EXPECT_EQ(sword->parent()->name(), "WeaponSocket_B");

  model->SendMessage("SetTrigger", std::string("Ride"));
  world.StepFrames(1);
  EXPECT_EQ(animator->GetCurrentState().name, "Ride");
}

}  // namespace
}  // namespace appearance_test
