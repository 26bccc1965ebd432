/*
 * Takes the player from six class buttons to a loaded preview. m_SelectedClass is the gate: it is
 * set before the first wait and cleared on enabling, so further taps and the back button do
 * nothing in between. The chosen number travels through Global::SelectCharNo, which must be set
 * before the preview owner is created because its load reads it. Progress comes back as the
 * OnLoadCharacter message, is kept in m_Progress and is drawn by Update until the full report
 * closes the screen.
 */
#include "launch/canvas_select_class.h"

#include <nlohmann/json.hpp>

#include <cmath>

#include "core/global.h"
#include "engine/json/json_access.h"
#include "engine/world.h"
#include "launch/character_customize.h"
#include "launch/character_list.h"
#include "launch/creation_common.h"
#include "screen/box_common.h"
#include "screen/sprite_burn.h"

void Canvas_SelectClass::Methods(qv::MethodTable<Canvas_SelectClass>& m) {
  m.Add<&Canvas_SelectClass::AZ_ShowSelectClass>("AZ_ShowSelectClass");
  m.Add<&Canvas_SelectClass::AZ_OnClick_SelectClass>("AZ_OnClick_SelectClass");
  m.Add<&Canvas_SelectClass::AZ_ShowClassExplain>("AZ_ShowClassExplain");
  m.Add<&Canvas_SelectClass::AZ_OnClick_BackSelectClass>("AZ_OnClick_BackSelectClass");
  m.Add<&Canvas_SelectClass::AZ_CreateCharacterData>("AZ_CreateCharacterData");
  m.Add<&Canvas_SelectClass::OnLoadCharacter>("OnLoadCharacter");
}

// Until the first real report the figure creeps with time and stops at 1/17, so it moves without
// running ahead of the loads: 2 s gives 0.04, "4%", and from about 3 s it stays at "6%". A report
// of 2/17 then shows "12%".
std::string Canvas_SelectClass::ProgressText(float progress, double sinceChoice) {
  float shown = progress;
  if (progress < kFirstReport)
    shown = std::min(static_cast<float>(sinceChoice) * kCreepPerSecond, kFirstReport);
  return std::to_string(std::lround(shown * 100)) + "%";
}

void Canvas_SelectClass::OnEnable() {
  m_SelectedClass = false;
  m_Progress = 0;
  if (qv::Object* picture = object()->FindChild("RawImage")) {
    picture->SetActive(true);
    if (auto* burn = picture->GetComponent<SpriteBurn>()) burn->SetClipping(0);
  }
  for (const char* name : {"SelectCharModel", "SelectCharModel_Mirror"}) {
    if (qv::Object* o = qv::Object::Find(name)) qv::Object::Destroy(o);
  }
  StartSequence(AZ_ShowSelectClass(), "AZ_ShowSelectClass");
}

qv::Sequence<> Canvas_SelectClass::AZ_ShowSelectClass() {
  boxes::Show(object(), "Progress", false);
  for (int i = 0; i < 5; ++i) {
    boxes::SetTrigger(object()->FindChild(kButtons[i]), "Appear");
    co_await qv::Seconds(0.1f);
  }
  // The sixth button stands outside the loop so that the back button and the title follow it
  // without another 0.1 s wait.
  boxes::SetTrigger(object()->FindChild(kButtons[5]), "Appear");
  boxes::Show(object(), "Btn_Back", !CharacterList::CharList.empty());
  boxes::Show(object(), "Title", true);
}

void Canvas_SelectClass::AZ_OnClick_SelectClass(int BtnNo) {
  if (m_SelectedClass || !creation::ValidNumber(BtnNo)) return;
  StartSequence(AZ_ShowClassExplain(BtnNo), "AZ_ShowClassExplain");
}

qv::Sequence<> Canvas_SelectClass::AZ_ShowClassExplain(int BtnNo) {
  // Checked again because the sequence is also registered by name and can start without the click
  // handler.
  if (m_SelectedClass || !creation::ValidNumber(BtnNo)) co_return;
  m_SelectedClass = true;
  Global::SelectCharNo = BtnNo;
  m_SelectTime = qv::Time::time();
  boxes::Show(object(), "Title", false);
  boxes::Show(object(), "Btn_Back", false);
  for (int i = 0; i < 6; ++i)
    boxes::SetTrigger(object()->FindChild(kButtons[i]), i + 1 == BtnNo ? "Select" : "Disappear");
  co_await qv::Seconds(kChoiceDelay);

  creation::PlaceCameraAt(creation::ClassAnchor(Global::SelectCharNo));
  boxes::Show(object(), "Progress", true);
  boxes::SetLabel(object(), "Progress/Text", "0%");
  // Has to come before the preview is created, whose reports write this field.
  m_Progress = 0;
  AZ_CreateCharacterData();
  creation::ShowFilled("Intro_ClassExplain", "AZ_SetClassInfo");
}

void Canvas_SelectClass::AZ_CreateCharacterData() {
  if (qv::Object* old = qv::Object::Find(creation::kPreviewOwner)) qv::Object::Destroy(old);
  qv::Object* owner = qv::Object::Create(std::string(creation::kPreviewOwner));
  owner->AddComponent<Character_Customize>();
}

void Canvas_SelectClass::Update() {
  if (!m_SelectedClass) return;
  // The text only changes once "Progress" is shown, half a second after the choice.
  qv::Object* progress = object()->FindChild("Progress");
  if (!progress || !progress->activeSelf()) return;
  boxes::SetLabel(object(), "Progress/Text", ProgressText(m_Progress, qv::Time::time() - m_SelectTime));
}

void Canvas_SelectClass::OnLoadCharacter(float progress) {
  StartSequence(LoadReport(progress), "OnLoadCharacter");
}

qv::Sequence<> Canvas_SelectClass::LoadReport(float progress) {
  m_Progress = progress;
  // Reports are k/17, so the nearest one, 16/17, is still 0.059 away from 1. The tolerance absorbs
  // float rounding and lets only the full load go on to the dissolve.
  if (std::fabs(progress - 1.0f) > 1e-5f) co_return;
  boxes::Show(object(), "Progress", false);
  if (qv::Object* picture = object()->FindChild("RawImage")) picture->SendMessage("BurnOut", kBurnSeconds);
  // One second longer than kBurnSeconds, so the screen is not hidden in the middle of the
  // dissolve.
  co_await qv::Seconds(kCloseDelay);
  creation::SetShown(kScreen, false);
}

void Canvas_SelectClass::AZ_OnClick_BackSelectClass() {
  if (m_SelectedClass) return;
  creation::SetShown("Intro_SelectCharacter", true);
  creation::SetShown(kScreen, false);
}

void Canvas_TrainingSchool::LoadFields(const qv::Json& fields) {
  if (auto t = qv::GetString(fields, "m_Template")) m_Template = *t;
}
