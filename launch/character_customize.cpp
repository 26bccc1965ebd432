/*
 * Builds the preview pair and keeps the two models in step, and separately glides a camera to
 * named anchors. Start runs LoadSequence, which loads one prefab, instantiates it twice and
 * dresses both copies; each finished part comes back through OnAsyncCompleted, whose counter
 * drives the progress report and the voice. The placement methods serve the creation screens
 * afterwards and go through Models(), so they can be called before the load is done.
 * CharCreateCamera shares no state with this: its AZ_ methods only pick a target, and Update does
 * the moving.
 */
#include "launch/character_customize.h"

#include <memory>

#include "character/armor_equip.h"
#include "character/character_basic_info.h"
#include "core/global.h"
#include "engine/assets/assets.h"
#include "engine/log.h"
#include "engine/smooth_damp.h"
#include "engine/world.h"
#include "launch/creation_common.h"

namespace {

// The weapon is left out because IdleWithRecruitWeapon equips it separately, with a socket. Adding
// a part here changes the number of loads, so kExpectedLoads must change with it.
constexpr std::array<Global::EquipPos, 5> kOutfit{Global::EquipPos::Chest, Global::EquipPos::Gloves,
                                                  Global::EquipPos::Legs, Global::EquipPos::Pants,
                                                  Global::EquipPos::Shoulders};
constexpr int kOutfitGrade = 6;

int RecruitWeapon(int cls) {
  return Global::recruitArmors[static_cast<std::size_t>(cls - 1)]
                              [static_cast<std::size_t>(Global::Index(Global::EquipPos::Weapon))];
}

// weaponBackSocket is indexed by the class number itself, unlike recruitArmors, which needs the
// class minus 1.
std::string BackSocket(int cls) {
  return std::string(Global::weaponBackSocket[static_cast<std::size_t>(cls)]);
}

}  // namespace

void Character_Customize::Methods(qv::MethodTable<Character_Customize>& m) {
  m.Add<&Character_Customize::OnAsyncCompleted>("OnAsyncCompleted");
  m.Add<&Character_Customize::AZ_SetCamera_ClassExplain>("AZ_SetCamera_ClassExplain");
  m.Add<&Character_Customize::AZ_SetCamera_SkillView>("AZ_SetCamera_SkillView");
  m.Add<&Character_Customize::AZ_SetCamera_CharCustomize>("AZ_SetCamera_CharCustomize");
  m.Add<&Character_Customize::AZ_PlaySkill>("AZ_PlaySkill");
  m.Add<&Character_Customize::AZ_ShowClassExplain>("AZ_ShowClassExplain", {"CharNo", "IsPlayVoice"});
}

std::string Character_Customize::VoiceOf(int n) {
  if (!creation::ValidNumber(n)) return {};
  return "Voice/" + Global::MakeShortcutName(creation::SexOf(n), creation::ClassOf(n)) + "_Intro_01";
}

// The tables are read at n - 1: number 5 takes entry 4, face 7 and hair 7. An invalid number gives
// a record with only Tribe filled in.
CharacterBasicInfo Character_Customize::RecordOf(int n) {
  CharacterBasicInfo info;
  info.Tribe = 1;
  if (!creation::ValidNumber(n)) return info;
  const auto i = static_cast<std::size_t>(n - 1);
  info.Class = creation::ClassOf(n);
  info.Sex = creation::SexOf(n);
  info.FaceNo = FaceNo[i];
  info.HairNo = HairNo[i];
  return info;
}

Character_Customize* Character_Customize::Find() {
  qv::Object* owner = qv::Object::Find(creation::kPreviewOwner);
  return owner ? owner->GetComponent<Character_Customize>() : nullptr;
}

// Compares with >=, so a completion after the 17th leaves the preview loaded.
bool Character_Customize::Loaded() const {
  return BothModels() && m_AsyncLoadCompleteCount >= kExpectedLoads;
}

std::array<qv::Object*, 2> Character_Customize::Models() const {
  return {m_CustomizeCharacter.get(), m_CustomizeCharacter_Mirror.get()};
}

bool Character_Customize::BothModels() const {
  return m_CustomizeCharacter.get() && m_CustomizeCharacter_Mirror.get();
}

void Character_Customize::SendToModels(std::string_view message, const qv::Value& arg) {
  for (qv::Object* model : Models())
    if (model) model->SendMessage(message, arg);
}

void Character_Customize::MoveCamera(std::string_view anchor) {
  qv::Object* target = creation::Anchor(anchor);
  qv::Object* camera = creation::MainCamera();
  if (target && camera) camera->SendMessage("SetMoveTarget", qv::Ref<qv::Object>(target));
}

void Character_Customize::Start() {
  StartSequence(LoadSequence(), "LoadSequence");
}

void Character_Customize::OnDestroy() {
  for (qv::Object* model : Models())
    if (model) qv::Object::Destroy(model);
}

qv::Sequence<> Character_Customize::LoadSequence() {
  // Copied once, so the record, colours and angles all belong to the same character even if the
  // global changes during the load.
  const int n = Global::SelectCharNo;
  if (!creation::ValidNumber(n)) {
    qv::Log::Warning("preview: character number " + std::to_string(n) + " has no model");
    co_return;
  }
  const auto record = std::make_shared<const CharacterBasicInfo>(RecordOf(n));
  const int cls = record->Class;
  auto load = std::make_shared<Global::PrefabLoad>();
  co_await Global::LoadPrefabGated("character", "Prefabs/" + Global::MakeShortcutName(record->Sex, cls),
                                   load);
  if (!load->asset) {
    qv::Log::Warning("preview: the model " + Global::MakeShortcutName(record->Sex, cls) + " did not load");
    co_return;
  }
  qv::Object* model = qv::Assets::Instantiate(load->asset, object(), "CustomizeCharacter");
  qv::Object* mirror = qv::Assets::Instantiate(load->asset, object(), "CustomizeCharacter_Mirror");
  if (!model || !mirror) co_return;
  // The references are stored only after both copies exist, so the other methods do not start
  // working on half a pair.
  m_CustomizeCharacter = model;
  m_CustomizeCharacter_Mirror = mirror;
  // The callback holds a reference to the owner and finds the component again on each call.
  // Capturing this would leave a dangling pointer if a part finished loading after the preview was
  // destroyed.
  const qv::Ref<qv::Object> owner = object();
  const auto completed = [owner](const std::string& path) {
    qv::Object* o = owner.get();
    if (auto* c = o ? o->GetComponent<Character_Customize>() : nullptr) c->OnAsyncCompleted(path);
  };
  m_AsyncLoadCompleteCount = 0;
  // Counts the two models together as one load, which reports 1/17. The reset and this call come
  // before the dressing, because a part that completes at once would otherwise be wiped from the
  // count.
  OnAsyncCompleted({});

  const int layer = creation::ViewLayer();
  const auto i = static_cast<std::size_t>(n - 1);
  for (qv::Object* m : {model, mirror}) {
    m->SetTag("Object");
    m->SetLocalPosition({0, 0, 0});
    m->SetLocalRotation(qv::Quat::Identity());
    if (m == mirror) m->SetLocalScale(creation::kMirrorScale);
    ArmorEquip::SetLayer(m, layer);
    auto* dresser = m->GetComponent<ArmorEquip>();
    if (!dresser) continue;
    // Set before the first part is requested, or early completions would go uncounted.
    dresser->m_OnAsyncCompleted = completed;
    dresser->SetCharInfo(record);
    dresser->ChangeFace(FaceNo[i], true);
    dresser->ChangeHair(HairNo[i], true);
    dresser->SetCustomSkinColor(kSkinColor.ToColor());
    dresser->SetCustomHairColor(HairColor[i].ToColor());
    for (Global::EquipPos pos : kOutfit)
      dresser->WearArmor(pos,
                         Global::recruitArmors[static_cast<std::size_t>(cls - 1)]
                                              [static_cast<std::size_t>(Global::Index(pos))],
                         kOutfitGrade, true);
  }
  AZ_SetCamera_ClassExplain(n);
  for (qv::Object* m : Models()) creation::FaceAhead(m, CharRotation[i]);
  // Brings the last load of each model. The sum is 1 for the pair plus 2 times 8 (face, hair, five
  // armour parts, weapon), which makes 17.
  IdleWithRecruitWeapon(cls);
}

// A model without a dresser still gets the state and the trigger, so both copies go idle together.
void Character_Customize::IdleWithRecruitWeapon(int cls) {
  for (qv::Object* m : Models()) {
    if (!m) continue;
    if (auto* dresser = m->GetComponent<ArmorEquip>())
      dresser->EquipWeapon(RecruitWeapon(cls), BackSocket(cls), 1, 1, 1, Global::WeaponEquip::Single, true);
    m->SendMessage("SetWeaponState", false);
    m->SendMessage("SetTrigger", std::string("Idle"));
  }
}

void Character_Customize::OnAsyncCompleted(const std::string& path) {
  (void)path;
  ++m_AsyncLoadCompleteCount;
  // Tests for equality, not >=, so that a later completion cannot start the voice again.
  if (m_AsyncLoadCompleteCount == kExpectedLoads) {
    if (qv::Object* sound = qv::Object::Find("GeneratorSound"))
      sound->SendMessage("AZ_PlayVoiceSound", VoiceOf(Global::SelectCharNo));
  }
  qv::Object* screen = creation::Screen("Intro_SelectClass");
  // A closed class choice no longer listens.
  if (screen && screen->activeInHierarchy())
    screen->SendMessage("OnLoadCharacter", static_cast<float>(m_AsyncLoadCompleteCount) / kExpectedLoads);
}

// The range check protects the CharRotation index: number 2 goes to anchor "Character2" and turns
// the models to -40.
void Character_Customize::AZ_SetCamera_ClassExplain(int CharNo) {
  if (!creation::ValidNumber(CharNo)) return;
  MoveCamera("Character" + std::to_string(CharNo));
  for (qv::Object* m : Models()) creation::FaceAhead(m, CharRotation[static_cast<std::size_t>(CharNo - 1)]);
  SendToModels("SetWeaponState", false);
}

// One anchor serves every class, so the number is not used.
void Character_Customize::AZ_SetCamera_SkillView(int CharNo) {
  (void)CharNo;
  MoveCamera("ClassExplainSkillView");
  SendToModels("SetWeaponState", true);
  // Looking along -x.
  for (qv::Object* m : Models()) creation::FaceAhead(m, -90);
}

// CharNo only becomes part of the anchor name and indexes no table, hence no range check here. The
// models face ahead without a class angle.
void Character_Customize::AZ_SetCamera_CharCustomize(int CharNo) {
  MoveCamera("CharacterZoomIn_" + std::to_string(CharNo));
  SendToModels("SetWeaponState", false);
  for (qv::Object* m : Models()) creation::FaceAhead(m);
}

void Character_Customize::AZ_PlaySkill(int SkillID) {
  SendToModels("SetTrigger", "SKILL_" + std::to_string(SkillID));
}

// CharNo counts from 0 here, unlike the 1..6 of the camera methods. With 3 the class is 3 / 2 + 1
// = 2, and the voice is asked for with number 4.
qv::Sequence<> Character_Customize::AZ_ShowClassExplain(int CharNo, bool IsPlayVoice) {
  if (CharNo < 0 || CharNo >= creation::kCharacterNumbers) co_return;
  const int cls = CharNo / 2 + 1;
  IdleWithRecruitWeapon(cls);
  if (IsPlayVoice) {
    if (qv::Object* sound = qv::Object::Find("GeneratorSound"))
      sound->SendMessage("AZ_vPlayEffectSound", VoiceOf(CharNo + 1));
  }
  co_await qv::NextFrame{};
}

// ---- CharCreateCamera -------------------------------------------------------------------------

void CharCreateCamera::Methods(qv::MethodTable<CharCreateCamera>& m) {
  m.Add<&CharCreateCamera::AZ_StartCameraMoveForChar>("AZ_StartCameraMoveForChar");
  m.Add<&CharCreateCamera::AZ_StartCameraMoveForFarChar>("AZ_StartCameraMoveForFarChar");
  m.Add<&CharCreateCamera::AZ_StartCameraMoveForCustomize>("AZ_StartCameraMoveForCustomize");
  m.Add<&CharCreateCamera::AZ_StartCameraMoveForDistance>("AZ_StartCameraMoveForDistance");
  m.Add<&CharCreateCamera::AZ_StartCameraMoveForSelectChar>("AZ_StartCameraMoveForSelectChar");
  m.Add<&CharCreateCamera::AZ_StartCameraMoveForCoordinate>("AZ_StartCameraMoveForCoordinate");
}

// The velocities are not reset, so a new target in mid-glide carries on from the current speed. A
// null anchor may be passed: the next Update finds no target and stops.
void CharCreateCamera::Target(qv::Object* anchor) {
  m_TargetTrans = anchor;
  m_IsStart = true;
}

void CharCreateCamera::AZ_StartCameraMoveForChar(int CharNo) {
  Target(qv::Object::Find("Character/pc" + std::to_string(CharNo) + "/Camera"));
}
void CharCreateCamera::AZ_StartCameraMoveForFarChar(int CharNo) {
  Target(qv::Object::Find("Character/pc" + std::to_string(CharNo) + "/Camera_Far"));
}
void CharCreateCamera::AZ_StartCameraMoveForCustomize(int CharNo) {
  Target(qv::Object::Find("Character/pc" + std::to_string(CharNo) + "/Customize"));
}
void CharCreateCamera::AZ_StartCameraMoveForDistance() {
  Target(qv::Object::Find("MainCameraPos"));
}
void CharCreateCamera::AZ_StartCameraMoveForSelectChar() {
  Target(qv::Object::Find("CharacterSelect/CharSelectCamera"));
}
void CharCreateCamera::AZ_StartCameraMoveForCoordinate(const std::string& name) {
  Target(qv::Object::Find(name));
}

// Moves one smoothing step per frame. m_PosVel and m_RotVel are members because SmoothDamp needs
// the speed of the previous step.
void CharCreateCamera::Update() {
  if (!m_IsStart) return;
  const qv::Object* target = m_TargetTrans.get();
  // The anchor went away: nothing to glide to.
  if (!target) {
    m_IsStart = false;
    return;
  }
  const qv::Vec3 position = qv::SmoothDamp(object()->position(), target->position(), m_PosVel, kSmoothTime);
  // The angles as plain numbers, without wrapping.
  const qv::Vec3 angles =
      qv::SmoothDamp(object()->eulerAngles(), target->eulerAngles(), m_RotVel, kSmoothTime);
  object()->SetPosition(position);
  object()->SetEulerAngles(angles);
  // Distance alone decides the end, and position and angles stop in the same frame. The camera
  // rests within 0.05 of the anchor and is not snapped onto it.
  if (qv::Vec3::Distance(position, target->position()) < kStopDistance) m_IsStart = false;
}
