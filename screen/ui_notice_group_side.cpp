#include "screen/ui_notice_group_side.h"

#include <algorithm>
#include <string>

#include "engine/log.h"
#include "engine/transcript.h"
#include "screen/in_game.h"
#include "screen/notice_util.h"
#include "screen/window_kit.h"

namespace {

// Each known type is listed once, but any word is accepted; a bound keeps a confused poster from
// growing the list without end.
constexpr std::size_t kMaxSideNotices = 32;

std::string_view PictureOf(std::string_view type) {
  if (type == "Skill") return "Icon/Main_Menu/Icon_Simple_Skill.png";
  if (type == "Mail") return "Btn/InGame/Btn_Mail.png";
  if (type == "Achievement") return "Icon/Main_Menu/Icon_Simple_Achievement.png";
  if (type == "NewItem") return "Btn/InGame/Btn_Inven.png";
  return {};
}

// The windows belong to other parts of the game. One already open (from a menu, say) is the one the
// tap brings, not a second by the same name; a missing one opens nothing (the kit warns).
qv::Object* OpenWindow(qv::Object* canvas, std::string_view templ, std::string_view name) {
  return qv::screen::OpenObject(qv::screen::Source::Wnd(templ), canvas, name, qv::screen::Policy::Reuse,
                                qv::screen::Place::Own);
}

// The goods bar goes only with a window.
bool Available(const qv::Object* canvas, std::string_view templ) {
  return qv::screen::Available(qv::screen::Source::Wnd(templ), canvas);
}

void ShowGoodsBar(qv::Object* canvas) {
  notice_util::SetActive(canvas, "Wnd_MyGoods", true);
}

// Opens the window a side notice of `type` points to; whether anything opened.
bool OpenWindowOf(std::string_view type, qv::Object* canvas) {
  if (!canvas) return false;
  if (type == "Mail") {
    qv::Object* w = OpenWindow(canvas, "Wnd_Mail", "Wnd_Mail");
    if (w) w->SetAsLastSibling();
    return w != nullptr;
  }
  if (type == "Achievement" || type == "Skill") {
    const bool achievement = type == "Achievement";
    std::string_view templ = achievement ? "Wnd_Achievement" : "Wnd_SkillRigister";
    // The goods bar goes with the window; without the window it stays as it was.
    if (!Available(canvas, templ)) return false;
    ShowGoodsBar(canvas);
    qv::Object* w = OpenWindow(canvas, templ, templ);
    if (w) w->SetAsLastSibling();
    return w != nullptr;
  }
  if (type == "NewItem") {
    if (!Available(canvas, "Wnd_Inventory")) return false;
    ShowGoodsBar(canvas);
    qv::Object* inventory = OpenWindow(canvas, "Wnd_Inventory", "Wnd_Inventory");
    if (inventory) inventory->SendMessage("AZ_SetTapInfo", std::string("Armor"));
    OpenWindow(canvas, "Wnd_Equipment", "Wnd_Equipment");
    return inventory != nullptr;
  }
  if (type == "AutoOption") {
    // An open shop is brought forward, where the charge box opens a new one.
    qv::Object* shop = OpenWindow(canvas, "Wnd_Shop_N", "Wnd_Shop");
    if (!shop) return false;
    shop->SetPosition({0, 0, 0});
    shop->SetLocalScale({1, 1, 1});
    shop->SetAsLastSibling();
    // Opened from outside the menu grid: its back button must not bring the grid back.
    shop->SendMessage("AZ_SetIsFromMenu", false);
    return true;
  }
  return false;
}

}  // namespace

UI_NoticeGroupSide* UI_NoticeGroupSide::Find(std::string_view canvas) {
  qv::Object* root = qv::Object::Find(canvas);
  qv::Object* panel = root ? root->FindChild(kPath) : nullptr;
  return panel ? panel->GetComponent<UI_NoticeGroupSide>() : nullptr;
}

void UI_NoticeGroupSide::AZ_OnSideNotice(int Priority, const std::string& NoticeType,
                                         const std::string& Message) {
  if (notice_util::OnNoticeFreeMap()) return;
  if (NoticeType == "Mail" && qv::Object::Find("Wnd_Mail")) return;
  if (NoticeType == "Achievement" && qv::Object::Find("Wnd_Achievement")) return;
  auto sameType = [&](const NoticeSideInfo& e) { return e.Type == NoticeType; };
  if (std::any_of(m_NoticeSideList.begin(), m_NoticeSideList.end(), sameType)) return;
  if (m_NoticeSideList.size() >= kMaxSideNotices) {
    qv::Log::Warning("side notice '" + NoticeType + "': the list is full; dropped");
    return;
  }
  auto at = std::find_if(m_NoticeSideList.begin(), m_NoticeSideList.end(),
                         [&](const NoticeSideInfo& e) { return e.Priority > Priority; });
  m_NoticeSideList.insert(at, {Priority, NoticeType, Message});
  object()->SetActive(true);
  StartShow();
}

void UI_NoticeGroupSide::AZ_RemoveNoticeSide(const std::string& NoticeType) {
  auto it = std::find_if(m_NoticeSideList.begin(), m_NoticeSideList.end(),
                         [&](const NoticeSideInfo& e) { return e.Type == NoticeType; });
  if (it != m_NoticeSideList.end()) m_NoticeSideList.erase(it);
  if (m_NoticeSideList.empty()) {
    Hide();
  } else {
    DrawFirst();
  }
}

void UI_NoticeGroupSide::AZ_OnClick_Notice() {
  if (m_NoticeSideList.empty()) return;
  const std::string type = m_NoticeSideList.front().Type;
  qv::Object* canvas = qv::screen::InGame();
  const bool opened = OpenWindowOf(type, canvas);

  // The window may have changed the list while it opened: remove the tapped entry by its type.
  auto tapped = std::find_if(m_NoticeSideList.begin(), m_NoticeSideList.end(),
                             [&](const NoticeSideInfo& e) { return e.Type == type; });
  if (tapped != m_NoticeSideList.end()) m_NoticeSideList.erase(tapped);
  if (m_NoticeSideList.empty()) {
    Hide();
  } else {
    StartShow();
  }
  // Hiding the screen without a window in its place would leave the player with neither.
  const bool hidesScreen =
      type == "Achievement" || type == "Skill" || type == "NewItem" || type == "AutoOption";
  if (opened && hidesScreen && canvas) canvas->SendMessage("AZ_HideInGameUI", true);
}

void UI_NoticeGroupSide::DrawFirst() {
  if (m_NoticeSideList.empty()) return;
  const NoticeSideInfo& first = m_NoticeSideList.front();
  qv::Object* self = object();
  std::string_view picture = PictureOf(first.Type);
  if (picture.empty()) {
    notice_util::SetActive(self, "Icon", false);
  } else {
    notice_util::SetActive(self, "Icon", true);
    notice_util::SetPicture(self, "Icon", picture);
  }
  notice_util::SetText(self, "Message/Contents", first.Message);
  if (first.Message != lastShown_) {
    lastShown_ = first.Message;
    qv::Transcript::Emit("notice", first.Message);
  }
}

void UI_NoticeGroupSide::Hide() {
  lastShown_.clear();
  object()->SetActive(false);
}

void UI_NoticeGroupSide::StartShow() {
  // Runs may overlap: each hides the highlight 1.5 s after it started.
  StartSequence(AZ_ShowNoticeSide(), "AZ_ShowNoticeSide");
}

qv::Sequence<> UI_NoticeGroupSide::AZ_ShowNoticeSide() {
  if (m_NoticeSideList.empty()) co_return;
  DrawFirst();
  notice_util::SetActive(object(), "FX_Circle", true);
  co_await qv::Seconds(1.5f);
  notice_util::SetActive(object(), "FX_Circle", false);
}
