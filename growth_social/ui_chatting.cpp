#include "growth_social/ui_chatting.h"

#include "character/auto/character_auto_combat.h"
#include "character/character_object.h"
#include "core/global.h"
#include "engine/anim/animator.h"
#include "engine/component_registry.h"
#include "screen/box_common.h"
#include "screen/ui_notice_group.h"

namespace {

Character_AutoCombat* AutoCombat() {
  qv::Object* main = Global::MainCharObject.get();
  return main ? main->GetComponent<Character_AutoCombat>() : nullptr;
}

Character_Object* MainCharacter() {
  qv::Object* main = Global::MainCharObject.get();
  return main ? main->GetComponent<Character_Object>() : nullptr;
}

}  // namespace

void UI_Chatting::Methods(qv::MethodTable<UI_Chatting>& m) {
  m.Add<&UI_Chatting::AZ_OnAutoCombat>("AZ_OnAutoCombat");
  m.Add<&UI_Chatting::AZ_CancelAutoCombat>("AZ_CancelAutoCombat");
}

bool UI_Chatting::AutoShown() const {
  qv::Object* active = object()->FindChild("Auto/Active");
  return active && active->activeSelf();
}

void UI_Chatting::ShowAuto(bool active) {
  boxes::Show(object(), "Auto/Active", active);
  boxes::Show(object(), "Auto/Disable", !active);
  boxes::SetTrigger(object()->FindChild("Auto"), active ? "Active" : "Disable");
}

void UI_Chatting::AZ_OnAutoCombat() {
  qv::Object* capsule = qv::Object::Find("MyTransformCapsule");
  if (capsule && capsule->activeInHierarchy()) return;
  qv::Object* canvas = qv::Object::Find("Canvas_InGame");
  if (canvas && canvas->FindChild("VS_CountDown")) return;
  if (AutoShown()) {
    ShowAuto(false);
    if (Character_AutoCombat* a = AutoCombat()) a->AZ_CancelAttckCombat();
    return;
  }
  if (Global::IsAutoQuest) {
    if (canvas) {
      if (qv::Object* tracker = canvas->FindChild("QuestAndParty/QuestInfo"))
        tracker->SendMessage("AZ_CancelAutoQuest");
    }
    UI_NoticeGroup::PostNormal(boxes::Text(kAutoQuestEndedText), 3, 3.5f);
  }
  ShowAuto(true);
  if (Character_AutoCombat* a = AutoCombat()) {
    a->AZ_StartAutoCombat();
    a->AZ_StopAutoMove(false);
  }
  if (Character_Object* c = MainCharacter()) c->AZ_SetCharacterState(CharState::Combat);
}

void UI_Chatting::AZ_CancelAutoCombat() {
  if (AutoShown()) ShowAuto(false);
  if (Character_AutoCombat* a = AutoCombat()) {
    a->AZ_CancelAttckCombat();
  } else {
    Character_AutoCombat::SetAutoCombatFlag(false);
  }
}

void UI_Chatting::OnEnable() {
  if (!AutoShown()) return;
  boxes::SetTrigger(object()->FindChild("Auto"), "Active");
  if (Character_Object* c = MainCharacter()) c->AZ_SetCharacterState(CharState::Combat);
}
