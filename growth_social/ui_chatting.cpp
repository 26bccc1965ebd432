/*
 * Feeds and scrolls a short ticker of chat lines and runs the switch for automatic combat.
 * AZ_OnChatMsg appends a line object to the list and Update takes the oldest away; the list's
 * children are the only record of the lines, and m_ScrollOffset is the state the two share. The
 * combat half keeps no flag of its own: the active child of "Auto" serves as the mark, and
 * OnEnable and AZ_CancelAutoCombat bring it in line with Global::IsAutoCombat.
 */
#include "growth_social/ui_chatting.h"

#include <algorithm>

#include "character/auto/character_auto_combat.h"
#include "character/character_object.h"
#include "core/global.h"
#include "engine/anim/animator.h"
#include "engine/component_registry.h"
#include "engine/text/format.h"
#include "engine/transcript.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect_transform.h"
#include "engine/world.h"
#include "growth_social/social/wnd_chat.h"
#include "screen/box_common.h"
#include "screen/in_game.h"
#include "screen/ui_notice_group.h"
#include "screen/window_kit.h"

namespace {

// Null when there is no local character or it lacks the component, so callers test the result each
// time.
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
  m.Add<&UI_Chatting::AZ_OnClick_OpenChatWnd>("AZ_OnClick_OpenChatWnd");
  m.Add<&UI_Chatting::AZ_OnClick_QuickChat>("AZ_OnClick_QuickChat");
  m.Add<&UI_Chatting::AZ_OnClick_Filter>("AZ_OnClick_Filter");
}

// Keeps the list once found; a failed lookup is tried again on the next call.
qv::Object* UI_Chatting::MsgList() {
  if (!m_MsgList) m_MsgList = object()->FindChild("Msg_SingleLine/MessageList");
  return m_MsgList.get();
}

void UI_Chatting::Awake() {
  MsgList();
}

// Reads the kept reference without searching, so it answers 0 until MsgList has found the list.
std::size_t UI_Chatting::LineCount() const {
  const qv::Object* list = m_MsgList.get();
  return list ? list->children().size() : 0;
}

void UI_Chatting::AZ_OnChatMsg(const std::string& sender, int, const std::string& msg) {
  // The sender and the message are arguments, never the pattern.
  const std::string text = sender.empty() ? msg : qv::Format("{0} : {1}", sender, msg);
  // The transcript gets the line even when there is no list to draw it in.
  qv::Transcript::Emit("chat", "Chatting " + text);
  qv::Object* list = MsgList();
  if (!list) return;
  const qv::screen::Source source{"ui", "Prefab/Mini_Chat_Message", {}};
  qv::Object* line = qv::screen::OpenObject(source, list);
  if (!line) return;
  if (auto* label = line->GetComponentInChildren<qv::Text>(true)) label->SetText(text);
  line->SetAsLastSibling();
  // A burst drops the oldest lines at once.
  while (list->children().size() > kMaxLines) {
    // The loop counts on Destroy taking the child out of children() at once.
    qv::Object::Destroy(list->children().front());
    m_ScrollOffset = 0;
  }
  // n includes the new line. The third line at offset 0 lands at (1 - 3) * 40 - 5 = -85, the same
  // place Update gives index 2.
  const float n = static_cast<float>(list->children().size());
  if (auto* rect = qv::RectTransform::Of(line)) {
    const qv::Vec2 size = rect->sizeDelta();
    rect->SetAnchors({0, rect->anchorMin().y}, {1, rect->anchorMax().y});
    rect->SetSizeDelta({0, size.y});
    rect->SetAnchoredPosition({0, m_ScrollOffset + (1 - n) * kLineHeight - 5});
  }
}

void UI_Chatting::Update() {
  qv::Object* list = m_MsgList.get();
  // Up to three lines rest at -5, -45 and -85 and need no work.
  if (!list || list->children().size() < 4) return;
  // Capped at one line height so that a long frame cannot overshoot; a full step takes about 0.13
  // seconds.
  m_ScrollOffset = std::min(m_ScrollOffset + kScrollSpeed * qv::Time::deltaTime(), kLineHeight);
  float i = 0;
  for (qv::Object* line : list->children()) {
    if (auto* rect = qv::RectTransform::Of(line))
      rect->SetAnchoredPosition({0, -kLineHeight * i - 5 + m_ScrollOffset});
    ++i;
  }
  // At offset 40 the second line stands at -5, where the first one rests, so dropping the first
  // and resetting the offset causes no jump.
  if (m_ScrollOffset >= kLineHeight) {
    qv::Object::Destroy(list->children().front());
    m_ScrollOffset = 0;
  }
}

void UI_Chatting::AZ_OnClick_OpenChatWnd() {
  if (qv::Object* parent = object()->parent())
    if (qv::Object* window = parent->FindChild("Wnd_Chat")) window->SetActive(true);
}

void UI_Chatting::AZ_OnClick_QuickChat() {
  ToggleQuickChat();
}

// Asks for the child's own active state, so a hidden panel does not change the answer.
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
  qv::Object* canvas = qv::screen::InGame();
  if (canvas && canvas->FindChild("VS_CountDown")) return;
  // The mark, not the global flag, decides the direction: a call while it is on switches combat
  // off and goes no further.
  if (AutoShown()) {
    ShowAuto(false);
    if (Character_AutoCombat* a = AutoCombat()) a->AZ_CancelAttckCombat();
    return;
  }
  if (Global::IsAutoQuest) {
    Character_AutoCombat::StopAutoQuest();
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
  // A caller that stopped it at the local character already only wants the mark cleared.
  if (!Global::IsAutoCombat) return;
  if (Character_AutoCombat* a = AutoCombat()) {
    a->AZ_CancelAttckCombat();
  } else {
    // With no component to carry out the cancel the shared flag must still be cleared, or the next
    // OnEnable would bring the mark back.
    Character_AutoCombat::SetAutoCombatFlag(false);
  }
}

void UI_Chatting::OnEnable() {
  // The mark follows the state, whatever changed it while the panel was hidden.
  if (!Global::IsAutoCombat) {
    if (AutoShown()) ShowAuto(false);
    return;
  }
  ShowAuto(true);
  if (Character_Object* c = MainCharacter()) c->AZ_SetCharacterState(CharState::Combat);
}
