/*
 * Runs the class explanation screen for the character number in Global::SelectCharNo.
 * AZ_SetClassInfo picks the class row and restarts the bars, Update fills them and reads the
 * pinch, and PlaceCamera turns the zoom and height values into a camera pose for both Update and
 * OnDrag. The three click handlers share leaving_, so only the first accepted press starts a
 * sequence that plays the exit and hands over to another screen. OnEnable clears the flag for the
 * next opening.
 */
#include "launch/canvas_class_explain.h"

#include <algorithm>
#include <string>

#include "character/armor_equip.h"
#include "core/global.h"
#include "engine/input.h"
#include "engine/ui/rect_transform.h"
#include "engine/world.h"
#include "launch/character_customize.h"
#include "launch/creation_common.h"
#include "screen/box_common.h"

namespace {

// The four abilities are fractions of a full bar, 1.0 being the whole kBarWidth. The two flags are
// independent: the second row shows both attack icons.
struct ClassRow {
  float power, intelligence, health, agility;
  const char* description;
  bool physics, esp;
};
constexpr std::array<ClassRow, 3> kClasses{{
    {1.0f, 0.3f, 0.9f, 0.3f, "Left_Info/Class_Explain_Warrior", true, false},
    {0.5f, 0.5f, 0.5f, 1.0f, "Left_Info/Class_Explain_Ghost", true, true},
    {0.3f, 1.0f, 0.3f, 0.9f, "Left_Info/Class_Explain_Esper", false, true},
}};
// Same order as the fills and targets arrays in Update, which pair with these paths by index.
constexpr std::array<const char*, 4> kBars{"Right_Info/Stat/Bar_Str/Str", "Right_Info/Stat/Bar_Int/Int",
                                           "Right_Info/Stat/Bar_Con/Con", "Right_Info/Stat/Bar_Dex/Dex"};

void SetBarWidth(qv::Object* root, const char* path, float width) {
  qv::Object* bar = root->FindChild(path);
  auto* rect = bar ? qv::RectTransform::Of(bar) : nullptr;
  if (!rect) return;
  qv::Vec2 size = rect->sizeDelta();
  size.x = width;
  rect->SetSizeDelta(size);
}

void UnequipWeapon(qv::Object* model) {
  if (auto* dresser = model ? model->GetComponent<ArmorEquip>() : nullptr)
    dresser->EquipWeapon(0, "", 1, 1, 1, Global::WeaponEquip::Single, true);
}

}  // namespace

void Canvas_ClassExplain::Methods(qv::MethodTable<Canvas_ClassExplain>& m) {
  m.Add<&Canvas_ClassExplain::AZ_SetClassInfo>("AZ_SetClassInfo");
  m.Add<&Canvas_ClassExplain::AZ_OnClick_BackCharExplain>("AZ_OnClick_BackCharExplain");
  m.Add<&Canvas_ClassExplain::AZ_OnClick_ShowClassSkill>("AZ_OnClick_ShowClassSkill");
  m.Add<&Canvas_ClassExplain::AZ_OnClick_CharacterCreate>("AZ_OnClick_CharacterCreate");
  m.Add<&Canvas_ClassExplain::AZ_ChangeToClassSelect>("AZ_ChangeToClassSelect");
  m.Add<&Canvas_ClassExplain::AZ_ChangeToShowClassSkill>("AZ_ChangeToShowClassSkill");
  m.Add<&Canvas_ClassExplain::CharacterCreateRoutine>("CharacterCreateRoutine");
  m.Add<&Canvas_ClassExplain::OnDrag>("OnDrag");
}

void Canvas_ClassExplain::OnEnable() {
  m_EnableBackBtn = false;
  m_ZoomValue = 0;
  m_ZoomHeight = 0;
  leaving_ = false;
}

// A number that is not valid leaves the description, icons and targets as they were; the bars
// restart in either case.
void Canvas_ClassExplain::AZ_SetClassInfo() {
  boxes::Show(object(), "Right_Info", false);
  boxes::Show(object(), "Left_Info", false);
  const int n = Global::SelectCharNo;
  if (creation::ValidNumber(n)) {
    // ClassOf counts from 1 and the rows from 0, hence the subtraction after the number is
    // checked.
    const auto cls = static_cast<std::size_t>(creation::ClassOf(n) - 1);
    for (std::size_t i = 0; i < kClasses.size(); ++i)
      boxes::Show(object(), kClasses[i].description, i == cls);
    boxes::Show(object(), "Right_Info/Type/Icon_Physics_Attack", kClasses[cls].physics);
    boxes::Show(object(), "Right_Info/Type/Icon_ESP_Attack", kClasses[cls].esp);
    m_Ability_MaxPower = kClasses[cls].power;
    m_Ability_MaxIntelligence = kClasses[cls].intelligence;
    m_Ability_Maxhealth = kClasses[cls].health;
    m_Ability_MaxAgility = kClasses[cls].agility;
  }
  m_Ability_Power = m_Ability_Intelligence = m_Ability_health = m_Ability_Agility = 0;
  m_DelayAbilityTime = kDelay;
  boxes::Show(object(), "Right_Info", true);
  boxes::Show(object(), "Left_Info", true);
  boxes::SetTrigger(object(), "Appear");
  // Update writes no width until the delay is over, so without this the old bars would stay
  // visible meanwhile.
  for (const char* bar : kBars) SetBarWidth(object(), bar, 0);
}

void Canvas_ClassExplain::Update() {
  if (m_DelayAbilityTime > 0) {
    m_DelayAbilityTime -= qv::Time::deltaTime();
    return;
  }
  // Taken as full until a bar below its target says otherwise. The frame in which the last bar
  // arrives still counts as filling, so Back opens one frame later.
  m_EnableBackBtn = true;
  const float step = kFillPerSecond * qv::Time::deltaTime();
  float* fills[] = {&m_Ability_Power, &m_Ability_Intelligence, &m_Ability_health, &m_Ability_Agility};
  const float targets[] = {m_Ability_MaxPower, m_Ability_MaxIntelligence, m_Ability_Maxhealth,
                           m_Ability_MaxAgility};
  for (std::size_t i = 0; i < 4; ++i) {
    if (*fills[i] >= targets[i]) continue;
    m_EnableBackBtn = false;
    *fills[i] = std::min(targets[i], *fills[i] + step);
    // A target of 0.3 ends at 0.3 * 378 = 113.4 wide after about 0.15 s; a target of 1.0 takes
    // about 0.5 s.
    SetBarWidth(object(), kBars[i], *fills[i] * kBarWidth);
  }
  float previous = 0, current = 0;
  if (!creation::Pinch(previous, current)) return;
  // 0 is the far view and -1 the near one. A current value above the previous one moves nearer:
  // from 100 to 110 adds -0.5.
  m_ZoomValue = std::clamp(m_ZoomValue + (previous - current) / 20, -1.0f, 0.0f);
  PlaceCamera();
}

void Canvas_ClassExplain::PlaceCamera() {
  const int n = Global::SelectCharNo;
  if (!creation::ValidNumber(n)) return;
  const qv::Object* far = creation::ClassAnchor(n);
  const qv::Object* near = creation::Anchor("CharacterZoomIn");
  qv::Object* camera = creation::MainCamera();
  if (!far || !near || !camera) return;
  const auto i = static_cast<std::size_t>(n - 1);
  // Only x and the rotation come from the near anchor; height and depth are set per character
  // number, the height moved by the drag.
  const qv::Vec3 z{near->position().x, kZoomHeight[i] + m_ZoomHeight, kZoomDepth[i]};
  const float t = -m_ZoomValue;
  camera->SetPosition(qv::Vec3::Lerp(far->position(), z, t));
  camera->SetRotation(qv::Quat::Slerp(far->rotation(), near->rotation(), t));
  // Back at the far view the shift is dropped, so the next zoom starts from the table height.
  if (qv::Vec3::Distance(camera->position(), far->position()) < 0.1f) m_ZoomHeight = 0;
}

void Canvas_ClassExplain::OnDrag(qv::Vec3 delta) {
  // Two fingers belong to the pinch in Update and must not turn the model as well.
  if (qv::Input::touchCount() == 2) return;
  qv::Object* model = creation::PreviewModel();
  if (!model) return;
  const float degrees = -(delta.x * Global::CameraRotateReverse);
  creation::Turn(model, degrees);
  qv::Object* mirror = creation::PreviewMirror();
  if (!mirror) return;
  creation::Turn(mirror, degrees);
  const int n = Global::SelectCharNo;
  if (!creation::ValidNumber(n)) return;
  const float limit = kHeightLimit[static_cast<std::size_t>(n - 1)];
  // A delta.y of 100 lowers the view by 0.5. For number 1 the near height stays within 1.2 ± 0.75,
  // that is 0.45 to 1.95.
  m_ZoomHeight = std::clamp(m_ZoomHeight + delta.y * -0.005f, -limit, limit);
  PlaceCamera();
}

bool Canvas_ClassExplain::PreviewReady() {
  const Character_Customize* preview = Character_Customize::Find();
  return preview && preview->Loaded();
}

void Canvas_ClassExplain::AZ_OnClick_BackCharExplain() {
  if (!m_EnableBackBtn || leaving_) return;
  leaving_ = true;
  StartSequence(AZ_ChangeToClassSelect(), "AZ_ChangeToClassSelect");
}

void Canvas_ClassExplain::AZ_OnClick_ShowClassSkill() {
  if (!PreviewReady() || leaving_) return;
  leaving_ = true;
  StartSequence(AZ_ChangeToShowClassSkill(), "AZ_ChangeToShowClassSkill");
}

void Canvas_ClassExplain::AZ_OnClick_CharacterCreate() {
  if (!PreviewReady() || leaving_) return;
  leaving_ = true;
  StartSequence(CharacterCreateRoutine(), "CharacterCreateRoutine");
}

// The preview goes at once, while the screen itself stays for the 0.75 s given to its exit before
// the class choice opens.
qv::Sequence<> Canvas_ClassExplain::AZ_ChangeToClassSelect() {
  if (qv::Object* owner = qv::Object::Find(creation::kPreviewOwner)) qv::Object::Destroy(owner);
  boxes::SetTrigger(object(), "Disappear");
  co_await qv::Seconds(0.75f);
  creation::ReopenClassChoice();
  creation::SetShown(kScreen, false);
}

qv::Sequence<> Canvas_ClassExplain::AZ_ChangeToShowClassSkill() {
  if (Character_Customize* preview = Character_Customize::Find())
    preview->AZ_SetCamera_SkillView(Global::SelectCharNo);
  boxes::SetTrigger(object(), "Disappear");
  co_await qv::Seconds(0.75f);
  creation::ShowFilled("Intro_Skill_View", "AZ_SetViewSkillInfo");
  creation::SetShown(kScreen, false);
}

// Both models lose their weapon before customization; Canvas_Customize::AZ_RestoreCharArmorEquip
// puts one back on the main preview.
qv::Sequence<> Canvas_ClassExplain::CharacterCreateRoutine() {
  if (Character_Customize* preview = Character_Customize::Find())
    preview->AZ_SetCamera_CharCustomize(Global::SelectCharNo);
  UnequipWeapon(creation::PreviewModel());
  UnequipWeapon(creation::PreviewMirror());
  boxes::SetTrigger(object(), "Disappear");
  co_await qv::Seconds(0.5f);
  creation::SetShown("Intro_Customize", true);
  creation::SetShown(kScreen, false);
}
