/*
 * Checks the state that drawing would be based on, without drawing: material properties and
 * sharing, the material lists of drawers, bone binding, the points of lines and trails, and the
 * play state of particle systems. Objects are made by hand or from JSON templates through
 * Assets::Instantiate, changed through setters or by stepping the world, and read back through
 * getters. Bad input is judged twice, by the value that remains and by the number of logged
 * warnings containing a given text. Because of those counts, the log is emptied before every test
 * and again inside tests that count a second batch.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "engine/assets/assets.h"
#include "engine/assets/bundle.h"
#include "engine/assets/bundle_pack.h"
#include "engine/assets/resources.h"
#include "engine/log.h"
#include "engine/render/lines.h"
#include "engine/render/material.h"
#include "engine/render/particles.h"
#include "engine/render/register.h"
#include "engine/render/renderer.h"
#include "engine/world.h"
#include "support/temp_dir.h"

namespace {

using qv::Json;
using qv::Material;
using qv::MaterialPtr;
using qv::Object;

constexpr float kFrame = 1.0f / 60.0f;

// The log, the resource roots and the component registry are reached through static calls and so
// outlive a single test, while gtest builds a new fixture object, with its own world and folder,
// for each one. That is why the shared part is reset around every test.
class RenderTest : public ::testing::Test {
 protected:
  // Runs once the members exist and before the test body. The log is cleared because the tests
  // expect exact warning counts, and the component types are registered before a template names
  // one by its "type".
  void SetUp() override {
    qv::Log::Clear();
    qv::Resources::Reset();
    qv::RegisterRenderComponents();
  }
  // gtest calls this before the members are destroyed, so roots that a test pointed into dir_ are
  // dropped while the folder object is still alive.
  void TearDown() override { qv::Resources::Reset(); }

  // Packs `files` (path -> content) as the bundle "items" and opens it.
  std::unique_ptr<qv::AssetBundle> OpenItems(const std::vector<std::pair<std::string, std::string>>& files) {
    for (const auto& [path, text] : files) testsupport::WriteFile(dir_ / ("src/items/" + path), text);
    // The output lies beside the source folder, not inside it, so packing does not find its own
    // result among the files to pack.
    const std::string out = (dir_ / "out/items").string();
    // EXPECT instead of ASSERT, because a fatal assertion needs a function that returns void. A
    // failed pack is reported here, and the callers stop on their own check of the returned
    // pointer.
    EXPECT_TRUE(qv::PackBundle((dir_ / "src/items").string(), "items", out));
    return qv::AssetBundle::Open(out);
  }

  // Object::Create takes no world, yet the objects it makes are the ones this world steps, so the
  // fixture needs it even in tests that don't mention it.
  qv::World world;
  testsupport::TempDir dir_;
};

// ---- materials ------------------------------------------------------------------------------

TEST_F(RenderTest, ABadBagKeepsWhatIsRight) {
  // One entry in each map is wrong: a string as a float, a colour with one component, a number as
  // a texture. Each is dropped with its own warning, which makes 3, and the good _A and _C make
  // the property count 2.
  auto m = Material::FromJson(
      Json::parse(R"({"name": "M", "floats": {"_A": 1, "_B": "x"}, "colors": {"_C": [1, 0, 0], "_D": [1]},
                      "textures": {"_T": 3}})"),
      "test");
  ASSERT_TRUE(m);
  EXPECT_FLOAT_EQ(m->GetFloat("_A"), 1);
  EXPECT_FALSE(m->HasFloat("_B"));
  // Three components are enough for a colour; the alpha then becomes 1.
  EXPECT_EQ(m->GetColor("_C"), qv::Color(1, 0, 0, 1));
  EXPECT_FALSE(m->HasColor("_D"));
  EXPECT_FALSE(m->HasTexture("_T"));
  EXPECT_EQ(m->propertyCount(), 2u);
  EXPECT_EQ(qv::Log::Count("material test", qv::LogLevel::Warning), 3u);
  // A description that is not an object gives no material at all. This comes after the warning
  // count, so whatever it logs cannot disturb the 3.
  EXPECT_FALSE(Material::FromJson(Json::array(), "test"));
}

TEST_F(RenderTest, TexturesKeepOffsetAndScale) {
  // A texture can be given as an object with offset and scale or as a bare path. The scale of _Bad
  // has one component, and that costs it the whole entry, not just the scale.
  auto m = Material::FromJson(Json::parse(R"({"shader": "Effect/Line", "textures": {
      "_MainTex": {"texture": "Effect/Textures/Beam", "offset": [0.5, 0], "scale": [2, 1]},
      "_NoiseTex": "Effect/Textures/Noise",
      "_Bad": {"texture": "X", "scale": [1]}}})"),
                              "test");
  ASSERT_TRUE(m);
  EXPECT_EQ(m->shader(), "Effect/Line");
  EXPECT_EQ(m->mainTexture(), "Effect/Textures/Beam");
  EXPECT_EQ(m->mainTextureOffset(), qv::Vec2(0.5f, 0));
  EXPECT_EQ(m->mainTextureScale(), qv::Vec2(2, 1));
  // A bare path gets the neutral scale of 1 on both axes.
  EXPECT_EQ(m->GetTextureScale("_NoiseTex"), qv::Vec2(1, 1));
  EXPECT_FALSE(m->HasTexture("_Bad"));
  EXPECT_EQ(qv::Log::Count("texture \"_Bad\"", qv::LogLevel::Warning), 1u);

  // Scrolling a texture the material lacks creates the slot, without a picture.
  m->SetTextureOffset("_DetailTex", {0.25f, 0});
  EXPECT_TRUE(m->HasTexture("_DetailTex"));
  EXPECT_EQ(m->GetTexture("_DetailTex"), "");
  EXPECT_EQ(m->GetTextureScale("_DetailTex"), qv::Vec2(1, 1));
  // Reading, shifting and writing back is how a scrolling texture is driven. The y offset stays 0
  // and x goes from 0.5 to 0.4, compared with float tolerance.
  m->SetMainTextureOffset(m->mainTextureOffset() - qv::Vec2(0.1f, 0));
  EXPECT_FLOAT_EQ(m->mainTextureOffset().x, 0.4f);
}

TEST_F(RenderTest, PropertyIdsAndNamesReachTheSameValue) {
  // The test compares ids with each other and with no fixed number, since the value may depend on
  // which names were asked for earlier.
  const int clip = qv::ShaderProperty::ToId("_Clipping");
  EXPECT_EQ(qv::ShaderProperty::ToId("_Clipping"), clip);
  EXPECT_NE(qv::ShaderProperty::ToId("_clipping"), clip);  // names are exact
  EXPECT_EQ(qv::ShaderProperty::Name(clip), "_Clipping");

  Material m("UI/Dissolve");
  // Written by id and read by name, then the other way round. The property count of 1 shows that
  // both ways lead to one slot instead of two that happen to agree.
  m.SetFloat(clip, 0.25f);
  EXPECT_FLOAT_EQ(m.GetFloat("_Clipping"), 0.25f);
  m.SetFloat("_Clipping", 0.5f);
  EXPECT_FLOAT_EQ(m.GetFloat(clip), 0.5f);
  EXPECT_TRUE(m.HasProperty(clip));
  EXPECT_EQ(m.propertyCount(), 1u);

  // Ids never handed out name nothing: reads give the fallback, writes change nothing.
  for (int bad : {-1, 1 << 30}) {
    SCOPED_TRACE(bad);
    m.SetFloat(bad, 1);
    m.SetColor(bad, qv::Color::Black());
    // SetTextureOffset creates a missing slot when the name is known, so the texture setters are
    // the likeliest to add something here. The count after the loop must still be 1.
    m.SetTextureScale(bad, {3, 3});
    // The fallback of -7 differs from both the 1 just written and a plain 0, so neither of those
    // could pass for it.
    EXPECT_FLOAT_EQ(m.GetFloat(bad, -7), -7);
    EXPECT_FALSE(m.HasProperty(bad));
    EXPECT_EQ(qv::ShaderProperty::Name(bad), "");
  }
  EXPECT_EQ(m.propertyCount(), 1u);
}

TEST_F(RenderTest, ADescriptionKeepsAtMostItsBound) {
  Json floats = Json::object();
  // Ten distinct names more than the limit. The surplus is dropped and reported in a single
  // warning, not one for each name.
  for (std::size_t i = 0; i < Material::kMaxProperties + 10; ++i) floats["_F" + std::to_string(i)] = 1;
  auto m = Material::FromJson(Json{{"floats", floats}}, "big");
  ASSERT_TRUE(m);
  EXPECT_EQ(m->propertyCount(), Material::kMaxProperties);
  EXPECT_EQ(qv::Log::Count("material big", qv::LogLevel::Warning), 1u);
}

TEST_F(RenderTest, MaterialAssetsAreSharedWhileHeld) {
  // The bundle is held for the whole test, although Load is not handed it and finds the asset by
  // path. Icon.png holds no JSON and serves below as an asset that exists but is not a material.
  auto bundle =
      OpenItems({{"XRay.mat.json", R"({"shader": "Corvant/XRay", "colors": {"_Color": [0, 0.5, 1]}})"},
                 {"Icon.png", "\x89PNG"}});
  ASSERT_TRUE(bundle);
  // The path has the bundle name as its folder and leaves out the .json ending of the packed file.
  MaterialPtr a = Material::Load("Assets/Data/items/XRay.mat");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->name(), "XRay");  // no name in the file: the asset's
  EXPECT_EQ(a->shader(), "Corvant/XRay");
  EXPECT_EQ(a->GetColor("_Color"), qv::Color(0, 0.5f, 1, 1));
  // The lookup ignores case and returns the very same object, not an equal one, so the change made
  // through a below is seen through b.
  MaterialPtr b = Material::Load("assets/data/ITEMS/xray.mat");
  EXPECT_EQ(a, b);
  a->SetFloat("_Visibility", 0.5f);
  EXPECT_FLOAT_EQ(b->GetFloat("_Visibility"), 0.5f);

  // Once nothing holds it, the next load starts from the description again.
  a.reset();
  b.reset();
  // Both handles had to go first. With either one still held, the load would return the old object
  // with its changed _Visibility.
  MaterialPtr c = Material::Load("Assets/Data/items/XRay.mat");
  ASSERT_TRUE(c);
  EXPECT_FALSE(c->HasFloat("_Visibility"));

  // Cleared so that the 2 below counts just the two failed loads: a path that is not in the
  // bundle, and one that is but cannot be read as a material. Both warnings contain the start of
  // the path.
  qv::Log::Clear();
  EXPECT_FALSE(Material::Load("Assets/Data/items/Missing.mat"));
  EXPECT_FALSE(Material::Load("Assets/Data/items/Icon.png"));
  EXPECT_EQ(qv::Log::Count("material Assets/Data/items/", qv::LogLevel::Warning), 2u);
}

TEST_F(RenderTest, BuiltInMaterialsLoadByPath) {
  testsupport::WriteFile(dir_ / "res/Effect/Materials/Dissolve.mat.json",
                         R"({"name": "Dissolve", "floats": {"_Clipping": 0}, "textures": {"_MainTex": ""}})");
  // The root is the folder above Effect, so the load path begins at Effect and leaves out the
  // .mat.json ending. TearDown removes this root again.
  qv::Resources::SetRoots({(dir_ / "res").string()});
  MaterialPtr m = Material::Load("Effect/Materials/Dissolve");
  ASSERT_TRUE(m);
  EXPECT_TRUE(m->HasFloat("_Clipping"));
  EXPECT_TRUE(m->HasTexture(Material::kMainTexture));
}

// ---- material lists of drawers --------------------------------------------------------------

TEST_F(RenderTest, AnOwnCopyIsMadeOnceAndChangesOneDrawer) {
  MaterialPtr shared = Material::Create("Standard");
  shared->SetColor("_EyeColor", qv::Color::White());
  auto* a = Object::Create("A")->AddComponent<qv::MeshRenderer>();
  auto* b = Object::Create("B")->AddComponent<qv::MeshRenderer>();
  a->SetSharedMaterial(shared);
  b->SetSharedMaterial(shared);

  // Asking for material() puts a copy in the drawer's slot, which is why even reading through it
  // separates this drawer from the shared material.
  MaterialPtr own = a->material();
  ASSERT_TRUE(own);
  EXPECT_NE(own, shared);
  EXPECT_EQ(a->material(), own);  // copied once
  // The slot now holds the copy, so sharedMaterial() returns it too. That getter means "without
  // copying", not "used by others".
  EXPECT_EQ(a->sharedMaterial(), own);
  EXPECT_TRUE(a->ownsMaterial(0));
  own->SetColor("_EyeColor", qv::Color::Black());
  EXPECT_EQ(shared->GetColor("_EyeColor"), qv::Color::White());
  EXPECT_EQ(b->sharedMaterial()->GetColor("_EyeColor"), qv::Color::White());

  // Changing the shared one shows in every drawer that shares it.
  b->sharedMaterial()->SetFloat("_Visibility", 1);
  EXPECT_FLOAT_EQ(shared->GetFloat("_Visibility"), 1);
  // The copy was taken before this change and does not follow its source afterwards.
  EXPECT_FALSE(own->HasFloat("_Visibility"));
}

TEST_F(RenderTest, ExtendingTheListKeepsOwnCopiesOwn) {
  auto* r = Object::Create("Body")->AddComponent<qv::SkinnedMeshRenderer>();
  MaterialPtr skin = Material::Create("Skin"), mask = Material::Create("XRayMask"),
              xray = Material::Create("XRay");
  r->SetSharedMaterials({skin, nullptr});
  const auto& mine = r->materials();
  ASSERT_EQ(mine.size(), 2u);
  EXPECT_FALSE(mine[1]);  // an empty entry stays empty
  // Kept as a handle of its own, because the list it came from is replaced further down and this
  // pointer is what the later check compares with.
  MaterialPtr ownSkin = mine[0];
  EXPECT_NE(ownSkin, skin);

  // Read the list, append, write it back: the usual way to add an effect material. Entry 0 read
  // here is already the drawer's copy, and the drawer must recognise it on the way back in.
  std::vector<MaterialPtr> list = r->sharedMaterials();
  list.push_back(mask);
  list.push_back(xray);
  r->SetSharedMaterials(list);
  EXPECT_TRUE(r->ownsMaterial(0));
  // The mask was handed in as shared and nobody has asked for a copy since. Index 9 is past the
  // end of the four entries and answers false instead of failing.
  EXPECT_FALSE(r->ownsMaterial(2));
  EXPECT_FALSE(r->ownsMaterial(9));
  EXPECT_EQ(r->materials()[0], ownSkin);  // not copied again
  // This call to materials() copied the two new entries, while entry 0 stayed the copy made
  // earlier.
  EXPECT_NE(r->materials()[3], xray);

  // Materials handed over as the drawer's own are used as they are.
  MaterialPtr dissolve = Material::Create("Dissolve");
  // Contrast with SetSharedMaterials: the following materials() and material() return this very
  // object and make no copy.
  r->SetMaterials({dissolve});
  EXPECT_EQ(r->materials()[0], dissolve);
  EXPECT_EQ(r->material(), dissolve);

  // Five more than the limit; the surplus entries are dropped.
  std::vector<MaterialPtr> many(qv::Renderer::kMaxMaterials + 5, skin);
  r->SetSharedMaterials(many);
  EXPECT_EQ(r->materialCount(), qv::Renderer::kMaxMaterials);
}

TEST_F(RenderTest, TemplatesCarryDrawersWithTheirFields) {
  auto bundle = OpenItems({{"XRay.mat.json", R"({"shader": "Corvant/XRay"})"}});
  ASSERT_TRUE(bundle);
  // The list mixes a path, an inline description, a path that leads nowhere and a number. The
  // first two are kept and the others are left out with one warning each, without leaving empty
  // entries, so the count is 2.
  Object* o = qv::Assets::Instantiate(Json::parse(R"({"name": "Rock", "components": [
      {"type": "MeshRenderer", "mesh": "Rock_01", "enabled": false, "receiveShadows": false,
       "bounds": {"center": [0, 1, 0], "size": [2, 2, 4]},
       "materials": ["Assets/Data/items/XRay.mat", {"name": "Inline", "floats": {"_Visibility": 0.5}},
                     "Assets/Data/items/Gone.mat", 7]}]})"));
  ASSERT_TRUE(o);
  auto* r = o->GetComponent<qv::MeshRenderer>();
  ASSERT_TRUE(r);
  EXPECT_EQ(r->sharedMesh(), "Rock_01");
  EXPECT_FALSE(r->enabled());
  EXPECT_FALSE(r->receiveShadows());
  // The template gives the full size and the box keeps half of it: 2, 2, 4 becomes 1, 1, 2.
  EXPECT_EQ(r->localBounds().extents, qv::Vec3(1, 1, 2));
  ASSERT_EQ(r->materialCount(), 2u);
  // The drawer holds the material, so this load returns the same object and comparing pointers is
  // valid.
  EXPECT_EQ(r->sharedMaterials()[0], Material::Load("Assets/Data/items/XRay.mat"));
  EXPECT_FLOAT_EQ(r->sharedMaterials()[1]->GetFloat("_Visibility"), 0.5f);
  EXPECT_EQ(qv::Log::Count("Gone.mat", qv::LogLevel::Warning), 1u);
  EXPECT_EQ(qv::Log::Count("neither a path nor a material", qv::LogLevel::Warning), 1u);

  // The world box follows the object.
  o->SetPosition({10, 0, 0});
  o->SetLocalScale({2, 2, 2});
  // Scale comes before position: the centre is (0, 1, 0) * 2 + (10, 0, 0) = (10, 2, 0), and the
  // extents (1, 1, 2) double to (2, 2, 4).
  qv::Bounds box = r->bounds();
  EXPECT_EQ(box.center, qv::Vec3(10, 2, 0));
  EXPECT_EQ(box.extents, qv::Vec3(2, 2, 4));
}

// ---- skinned drawers and bones --------------------------------------------------------------

// A chain-and-branch skeleton: Bip01 > (Spine > (Neck > Head, Arm_L), Arm_L, Leg_0 .. Leg_n).
Object* MakeSkeleton(Object* parent, int extraBones) {
  Object* root = Object::Create("Bip01", parent);
  Object* spine = Object::Create("Spine", root);
  Object* neck = Object::Create("Neck", spine);
  Object::Create("Head", neck);
  Object::Create("Arm_L", spine);  // found first: it comes before the one below in depth-first order
  Object::Create("Arm_L", root);
  for (int i = 0; i < extraBones; ++i) Object::Create("Leg_" + std::to_string(i), root);
  return root;
}

TEST_F(RenderTest, TheBoneIndexAnswersAsTheDepthFirstSearch) {
  Object* model = Object::Create("Model");
  Object* skeleton = MakeSkeleton(model, 200);  // more than the first table holds
  qv::BoneIndex index(model);
  // Below the model there are 206 objects: Bip01, Spine, Neck, Head, two named Arm_L and 200 legs.
  // The two Arm_L share one entry, which gives 205. The model itself is not counted, so looking up
  // "Model" finds nothing.
  EXPECT_EQ(index.size(), 205u);  // distinct names only
  for (std::string name : {"Bip01", "Spine", "Head", "Arm_L", "Leg_0", "Leg_199", "Missing", "", "Model"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(index.Find(name), model->FindDeep(name));
  }
  EXPECT_EQ(index.Find("Arm_L")->parent()->name(), "Spine");
  // With true as the second argument the starting object is part of the index as well.
  EXPECT_EQ(qv::BoneIndex(skeleton, true).Find("Bip01"), skeleton);
  // A null start gives an empty index whose lookups return null.
  EXPECT_EQ(qv::BoneIndex(nullptr).Find("Bip01"), nullptr);

  // Built again after a change, with the same memory.
  Object::Destroy(skeleton->FindChild("Spine"));
  index.Build(model);
  EXPECT_EQ(index.Find("Head"), nullptr);
  // Destroying Spine took Neck, Head and the first Arm_L with it, so the name now leads to the one
  // directly below Bip01.
  EXPECT_EQ(index.Find("Arm_L")->parent(), skeleton);
}

TEST_F(RenderTest, APartRebindsOntoTheCharactersSkeletonByName) {
  // The loaded part brings its own copy of the skeleton, with a bone the character lacks.
  Object* character = Object::Create("HMW");
  MakeSkeleton(character, 3);
  Object* part = Object::Create("HMW_Chest");
  Object* partSkeleton = MakeSkeleton(part, 3);
  Object* extra = Object::Create("Cape", partSkeleton);
  auto* source = Object::Create("Chest", part)->AddComponent<qv::SkinnedMeshRenderer>();
  // One slot for each case: a bone both skeletons have, an empty slot, a bone the character lacks,
  // and a found bone after those two to show that the later slots keep their index.
  source->SetBones({partSkeleton->FindChild("Spine"), nullptr, extra, partSkeleton->FindChild("Leg_2")});
  source->SetLocalBounds(qv::Bounds({0, 1, 0}, {1, 2, 1}));

  auto* target = Object::Create("Chest", character)->AddComponent<qv::SkinnedMeshRenderer>();
  // The index is a temporary that ends with this statement, so the target has to take the bones
  // out of it during the call.
  target->BindBonesLike(*source, qv::BoneIndex(character));
  const auto& bones = target->bones();
  ASSERT_EQ(bones.size(), 4u);
  EXPECT_EQ(bones[0].get(), character->FindDeep("Spine"));
  EXPECT_FALSE(bones[1]);  // empty stays empty
  EXPECT_FALSE(bones[2]);  // the character has no cape
  EXPECT_EQ(bones[3].get(), character->FindDeep("Leg_2"));
  EXPECT_EQ(target->boneName(3), "Leg_2");
  EXPECT_EQ(target->boneName(2), "");

  // Bones are weak: destroying the part leaves the character's bones; destroying a bone empties it.
  Object::Destroy(part);
  // The target's bones lie in the character's skeleton, so destroying the part leaves them alone,
  // while this bone's slot reads empty afterwards through the same list.
  Object::Destroy(character->FindDeep("Leg_2"));
  EXPECT_TRUE(bones[0]);
  EXPECT_FALSE(bones[3]);
}

TEST_F(RenderTest, TemplateBonesBindBelowTheRootBone) {
  // The root bone path starts at the drawer's object: ".." leads from Face to HMW_Fa_001 and then
  // down to Bip01. The bones are looked up by name from there, with the root bone itself included.
  Object* o = qv::Assets::Instantiate(Json::parse(R"({"name": "HMW_Fa_001", "children": [
      {"name": "Bip01", "children": [{"name": "Head", "position": [0, 2, 0]}]},
      {"name": "Face", "components": [{"type": "SkinnedMeshRenderer", "mesh": "Face_01", "rootBone": "../Bip01",
        "bones": ["Bip01", "Head", "Jaw"], "bounds": {"center": [0, 0, 0], "size": [1, 1, 1]}}]}]})"));
  ASSERT_TRUE(o);
  auto* r = o->FindChild("Face")->GetComponent<qv::SkinnedMeshRenderer>();
  ASSERT_TRUE(r);
  EXPECT_EQ(r->sharedMesh(), "Face_01");
  ASSERT_EQ(r->rootBone(), o->FindChild("Bip01"));
  ASSERT_EQ(r->bones().size(), 3u);
  EXPECT_EQ(r->bones()[0].get(), r->rootBone());
  EXPECT_EQ(r->bones()[1].get(), o->FindChild("Bip01/Head"));
  // An unknown bone leaves an empty slot instead of shortening the list, so the slots keep the
  // order of the template.
  EXPECT_FALSE(r->bones()[2]);
  // The box follows the root bone, not the drawer's own object.
  r->rootBone()->SetLocalPosition({0, 5, 0});
  // Face has not moved. The box centre of 0, 0, 0 is carried up by the 5 units of the root bone.
  EXPECT_EQ(r->bounds().center, qv::Vec3(0, 5, 0));

  // A template built inactive binds when first asked.
  Object* hidden = qv::Assets::Instantiate(Json::parse(R"({"name": "Hidden", "active": false, "children": [
      {"name": "Bip01"}, {"name": "Mesh", "components": [{"type": "SkinnedMeshRenderer", "bones": ["Bip01"]}]}]})"));
  auto* late = hidden->FindChild("Mesh")->GetComponent<qv::SkinnedMeshRenderer>();
  // This is the first question put to the drawer and must trigger the binding by itself. The
  // template names no root bone, yet Bip01, a sibling of Mesh, is found.
  EXPECT_EQ(late->boneName(0), "Bip01");
  ASSERT_EQ(late->bones().size(), 1u);
  EXPECT_EQ(late->bones()[0].get(), hidden->FindChild("Bip01"));

  qv::Log::Clear();
  qv::Assets::Instantiate(Json::parse(R"({"name": "Bad", "components": [
      {"type": "SkinnedMeshRenderer", "rootBone": "../Nowhere", "bones": ["A"]}]})"));
  EXPECT_EQ(qv::Log::Count("no root bone at '../Nowhere'", qv::LogLevel::Warning), 1u);
}

// ---- lines and trails -----------------------------------------------------------------------

TEST_F(RenderTest, ALineKeepsItsPointsWithinBounds) {
  Object* o = Object::Create("Beam");
  auto* line = o->AddComponent<qv::LineRenderer>();
  line->SetPositionCount(2);
  line->SetPosition(0, {0, 0, 0});
  line->SetPosition(1, {4, 0, 0});
  line->style.startWidth = 0.5f;
  line->style.endWidth = 1;
  EXPECT_EQ(line->GetPosition(1), qv::Vec3(4, 0, 0));
  EXPECT_EQ(line->bounds().center, qv::Vec3(2, 0, 0));
  // Half the length is 2, and half of the wider end's width of 1 is 0.5. That gives 2 + 0.5 in x
  // and 0.5 in y and z.
  EXPECT_EQ(line->bounds().extents, qv::Vec3(2.5f, 0.5f, 0.5f));

  // With two points the valid indices are 0 and 1, so this is one past the end. Both bad writes
  // are logged and leave the count unchanged; a read outside the range gives a zero point.
  line->SetPosition(2, {9, 9, 9});
  line->SetPosition(-1, {9, 9, 9});
  EXPECT_EQ(qv::Log::Count("LineRenderer on Beam: point", qv::LogLevel::Warning), 2u);
  EXPECT_EQ(line->positionCount(), 2);
  EXPECT_EQ(line->GetPosition(5), qv::Vec3());
  // Counts are clamped at both ends: far too many becomes kMaxPoints, and a negative number
  // becomes 0.
  line->SetPositionCount(1 << 20);
  EXPECT_EQ(line->positionCount(), qv::LineRenderer::kMaxPoints);
  line->SetPositionCount(-3);
  EXPECT_EQ(line->positionCount(), 0);

  // Points in the object's own space move with it.
  line->SetUseWorldSpace(false);
  // The count was 0 before this call; SetPositions replaces the list and sets the count with it.
  line->SetPositions({{1, 0, 0}});
  o->SetPosition({0, 10, 0});
  EXPECT_EQ(line->bounds().center, qv::Vec3(1, 10, 0));
}

TEST_F(RenderTest, LineFieldsComeFromTheTemplate) {
  // The second position has two components, so its z becomes 0, and the three-component start
  // colour gets an alpha of 1.
  Object* o = qv::Assets::Instantiate(Json::parse(R"({"name": "Beam", "components": [
      {"type": "LineRenderer", "useWorldSpace": false, "positions": [[0, 0, 0], [0, 1]],
       "startWidth": 0.2, "endWidth": 0.1, "startColor": [1, 0, 0], "endColor": [0, 0, 1, 0.5]}]})"));
  auto* line = o->GetComponent<qv::LineRenderer>();
  ASSERT_TRUE(line);
  EXPECT_FALSE(line->useWorldSpace());
  ASSERT_EQ(line->positionCount(), 2);
  EXPECT_EQ(line->GetPosition(1), qv::Vec3(0, 1, 0));
  // The outer parentheses are needed because the preprocessor would otherwise split the macro
  // arguments at the commas inside the braces.
  EXPECT_EQ(line->style, (qv::LineStyle{0.2f, 0.1f, qv::Color(1, 0, 0), qv::Color(0, 0, 1, 0.5f)}));
}

TEST_F(RenderTest, ATrailRecordsWhereItWentForItsTime) {
  Object* o = Object::Create("Sword");
  auto* trail = o->AddComponent<qv::TrailRenderer>();
  // Between two multiples of the 0.1 s step, so rounding in the added-up time cannot decide
  // whether a point has aged out.
  trail->SetTime(0.45f);
  trail->SetMinVertexDistance(0.5f);
  // One unit a frame for ten frames, then standing still.
  for (int i = 0; i < 10; ++i) {
    o->SetPosition({static_cast<float>(i), 0, 0});
    world.Step(0.1f);
  }
  // Points of the last 0.45 s: x = 5 .. 9 (born at 0.5 .. 0.9 s, recorded at 0.9 s).
  ASSERT_EQ(trail->positionCount(), 5);
  EXPECT_EQ(trail->GetPosition(0), qv::Vec3(5, 0, 0));
  EXPECT_EQ(trail->GetPosition(4), qv::Vec3(9, 0, 0));
  EXPECT_EQ(trail->bounds().center, qv::Vec3(7, 0, 0));

  // Standing still adds nothing; moving less than the distance adds nothing.
  o->SetPosition({9.2f, 0, 0});
  world.Step(0.1f);
  // One more step makes the point at x = 5 0.5 s old, beyond the limit of 0.45, so it goes. The
  // move of 0.2 is below 0.5 and adds nothing, which leaves 6 to 9.
  EXPECT_EQ(trail->positionCount(), 4);
  EXPECT_EQ(trail->GetPosition(3), qv::Vec3(9, 0, 0));

  // Not emitting: old points still age out, no new one comes.
  trail->SetEmitting(false);
  // Six steps are 0.6 s, longer than the trail's time. The object moves a whole unit a frame, so
  // it is the emitting flag and not the distance that keeps new points out.
  for (int i = 0; i < 6; ++i) {
    o->SetPosition({20.0f + static_cast<float>(i), 0, 0});
    world.Step(0.1f);
  }
  EXPECT_EQ(trail->positionCount(), 0);
  trail->SetEmitting(true);
  // The object has not moved since the last step, but an empty trail has no last point to measure
  // from, so one is recorded.
  world.Step(0.1f);
  EXPECT_EQ(trail->positionCount(), 1);
  trail->Clear();
  EXPECT_EQ(trail->positionCount(), 0);
}

TEST_F(RenderTest, AHiddenTrailRecordsNothing) {
  Object* o = qv::Assets::Instantiate(Json::parse(R"({"name": "Fx", "components": [
      {"type": "TrailRenderer", "enabled": false, "time": 2, "minVertexDistance": 0, "emitting": true,
       "startWidth": 0.3}]})"));
  auto* trail = o->GetComponent<qv::TrailRenderer>();
  ASSERT_TRUE(trail);
  EXPECT_FLOAT_EQ(trail->time(), 2);
  EXPECT_FLOAT_EQ(trail->style.startWidth, 0.3f);
  // With a time of 2 s nothing ages out during the six frames, so the 3 points at the end can all
  // be traced to the frames after enabling.
  world.StepFrames(3, 0.1f);
  EXPECT_EQ(trail->positionCount(), 0);
  trail->SetEnabled(true);
  world.StepFrames(3, 0.1f);
  EXPECT_EQ(trail->positionCount(), 3);  // no distance needed: one a frame
}

// ---- particle systems -----------------------------------------------------------------------

TEST_F(RenderTest, AOneCycleSystemEndsAfterItsLastParticle) {
  Object* o = qv::Assets::Instantiate(Json::parse(R"({"name": "FX_Hit", "components": [
      {"type": "ParticleSystem", "duration": 1, "loop": false, "startLifetime": 0.5},
      {"type": "ParticleSystemRenderer"}]})"));
  auto* ps = o->GetComponent<qv::ParticleSystem>();
  ASSERT_TRUE(ps);
  // The lookup by base class finds the particle drawer, which identifies itself through
  // isParticles().
  EXPECT_TRUE(o->GetComponent<qv::Renderer>()->isParticles());
  EXPECT_TRUE(ps->isPlaying());  // plays when shown
  struct Step {
    float at;  // game time after the step
    bool playing, emitting, alive;
  };
  // Emission ends with the duration at 1.0 s, but a particle born just before that lives 0.5 s
  // longer. The system therefore still counts as playing at 1.25 s and ends at 1.5 s.
  const Step steps[] = {{0.5f, true, true, true},
                        {1.0f, true, false, true},
                        {1.25f, true, false, true},
                        {1.5f, false, false, false}};
  float now = 0;
  for (const auto& s : steps) {
    SCOPED_TRACE(s.at);
    // Time carries on from row to row. Steps of 0.25 are exact in binary, so the sum meets the
    // times in the table without drift.
    for (; now < s.at; now += 0.25f) world.Step(0.25f);
    EXPECT_EQ(ps->isPlaying(), s.playing);
    EXPECT_EQ(ps->isEmitting(), s.emitting);
    EXPECT_EQ(ps->IsAlive(), s.alive);
  }
  EXPECT_TRUE(ps->isStopped());
  // Playing a system that has run out starts a new cycle from time 0.
  ps->Play();
  EXPECT_TRUE(ps->isEmitting());
  EXPECT_FLOAT_EQ(ps->time(), 0);
}

TEST_F(RenderTest, StopAndEmissionReachTheSystemsBelow) {
  Object* root = Object::Create("FX");
  auto* a = root->AddComponent<qv::ParticleSystem>();
  Object* child = Object::Create("Sparks", root);
  auto* b = child->AddComponent<qv::ParticleSystem>();
  // Two frames of emission, so there are particles for the stop below to leave alive.
  world.StepFrames(2);
  ASSERT_TRUE(a->isPlaying() && b->isPlaying());
  EXPECT_TRUE(a->loop());

  a->Stop();
  EXPECT_FALSE(a->isPlaying());
  EXPECT_FALSE(b->isPlaying());
  EXPECT_TRUE(b->IsAlive());  // its particles live on
  // With false the call stays with this system; the plain Stop() above reached the child too.
  a->Play(false);
  EXPECT_TRUE(a->isPlaying());
  EXPECT_FALSE(b->isPlaying());
  // The first flag includes the systems below, the second also removes the particles. That is why
  // b counts as stopped here although it was still alive after the plain Stop().
  a->Stop(true, true);
  EXPECT_TRUE(a->isStopped());
  EXPECT_TRUE(b->isStopped());

  // Emission off: still playing, nothing emitted, the particles age out.
  b->Play();
  world.StepFrames(2);
  b->SetEmissionEnabled(false);
  EXPECT_TRUE(b->isPlaying());
  EXPECT_FALSE(b->isEmitting());
  world.StepSeconds(b->startLifetime() + 0.1f);
  EXPECT_TRUE(b->isPlaying());
  // The wait was longer than a particle's life, so being in the playing state is enough to count
  // as alive.
  EXPECT_TRUE(b->IsAlive());
  b->Clear();
  EXPECT_TRUE(b->isPlaying());

  // Hiding stops and clears; showing plays again. A hidden system does not start.
  child->SetActive(false);
  EXPECT_TRUE(b->isStopped());
  // The request made while hidden is ignored; b plays again later because it is shown.
  b->Play();
  EXPECT_FALSE(b->isPlaying());
  child->SetActive(true);
  EXPECT_TRUE(b->isPlaying());
}

TEST_F(RenderTest, ParticleFieldsAreBounded) {
  // Numbers out of range are pulled back to a usable value, while a value of the wrong type is
  // refused: "yes" is no boolean, so loop keeps its default of true and one warning is logged.
  Object* o = qv::Assets::Instantiate(Json::parse(R"({"name": "FX", "components": [
      {"type": "ParticleSystem", "duration": -3, "startLifetime": -1, "playOnAwake": false, "emission": false,
       "loop": "yes"}]})"));
  auto* ps = o->GetComponent<qv::ParticleSystem>();
  ASSERT_TRUE(ps);
  EXPECT_GT(ps->duration(), 0);
  EXPECT_FLOAT_EQ(ps->startLifetime(), 0);
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_FALSE(ps->emissionEnabled());
  EXPECT_TRUE(ps->loop());
  EXPECT_EQ(qv::Log::Count("field 'loop'", qv::LogLevel::Warning), 1u);
}

}  // namespace
