#include "screen/wnd_popup_confirm.h"

#include <cmath>
#include <utility>

#include "core/player_info.h"
#include "engine/clock.h"
#include "engine/log.h"
#include "engine/text/format.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "net/client_socket.h"
#include "screen/box_common.h"

namespace {

constexpr int kTextUpgrade = 80492;
constexpr int kTextFusion = 80493;
constexpr int kTextPromotion = 80494;
constexpr int kTextCrystalExtraction = 80495;
constexpr int kTextTriniumRefine = 80496;
constexpr int kTextCraft = 80497;
constexpr int kTextCraftFinishNow = 80498;
constexpr int kTextLinkAccount = 80499;
constexpr int kTextRegisterSkill = 80500;
constexpr int kTextSupportCharge = 80709;
constexpr int kTextSupportPoint = 80529;

// The window of that name directly under the in-game canvas, when it is shown.
bool IsOpen(qv::Object* canvas, std::string_view name) {
  qv::Object* w = canvas->FindChild(name);
  return w && w->activeInHierarchy();
}

// The tutorial blocker steps aside once the guided control was used.
void RemoveBlocker() {
  qv::Object* canvas = qv::Object::Find("Canvas_InGame");
  if (qv::Object* blocker = canvas ? canvas->FindChild("UIBlocker") : nullptr) qv::Object::Destroy(blocker);
}

// Gems to finish the running craft now: 10, plus 10 for every full 30 seconds left.
int FinishNowPrice(const CombineItem& craft) {
  const float secondsLeft =
      static_cast<float>(qv::MillisBetween(qv::WallClock::NowLocal(), craft.finishTime)) / 1000.0f;
  return static_cast<int>(std::floor(secondsLeft / 30.0f + 1.0f)) * 10;
}

qv::Object* GoodsBar() {
  qv::Object* canvas = qv::Object::Find("Canvas_InGame");
  return canvas ? canvas->FindChild("Wnd_MyGoods") : nullptr;
}

}  // namespace

// ---- Wnd_Popup_Submit ----------------------------------------------------------------------

Wnd_Popup_Submit::Handler Wnd_Popup_Submit::Handler::Bind(const qv::Entity* owner, std::function<void()> fn) {
  Handler h;
  h.bound_ = true;
  h.owner_ = qv::Ref<qv::Entity>(owner);
  h.fn_ = std::move(fn);
  return h;
}

Wnd_Popup_Submit::Handler Wnd_Popup_Submit::Handler::Call(std::function<void()> fn) {
  Handler h;
  h.fn_ = std::move(fn);
  return h;
}

bool Wnd_Popup_Submit::Handler::Run() const {
  if (!fn_) return false;
  if (bound_ && !owner_) return false;  // the opener is gone: nothing of it to call
  auto fn = fn_;                        // the callback may replace the handler that holds it
  fn();
  return true;
}

void Wnd_Popup_Submit::Methods(qv::MethodTable<Wnd_Popup_Submit>& m) {
  m.Add<&Wnd_Popup_Submit::AZ_OnSubmit>("AZ_OnSubmit");
  m.Add<&Wnd_Popup_Submit::AZ_OnCancel>("AZ_OnCancel");
  m.Add<&Wnd_Popup_Submit::AZ_OnDisappearMsg>("AZ_OnDisappearMsg");
}

Wnd_Popup_Submit* Wnd_Popup_Submit::Open(Handler submit, Handler cancel, const std::string& text,
                                         qv::Object* parent) {
  qv::Object* box = boxes::MakeWindow(kTemplate, parent, kTemplate);
  auto* self = box ? box->GetComponent<Wnd_Popup_Submit>() : nullptr;
  if (!self) {
    if (box) {
      qv::Log::Warning("Wnd_Popup_Submit: the template has no confirm box component");
      qv::Object::Destroy(box);
    }
    return nullptr;
  }
  box->SetAsLastSibling();
  if (!text.empty()) boxes::SetLabel(box, "Check/Text", text);
  self->AZ_SetAction(std::move(submit), std::move(cancel));
  return self;
}

void Wnd_Popup_Submit::AZ_SetAction(Handler submit, Handler cancel) {
  submitHandler = std::move(submit);
  cancelHandler = std::move(cancel);
}

void Wnd_Popup_Submit::Start() {
  boxes::SetTrigger(object(), "Appear");
  ChooseText();
  qv::Object* label = object()->FindChild("Check/Text");
  auto* text = label ? label->GetComponent<qv::Text>() : nullptr;
  boxes::Report(kTemplate, text ? text->text() : "");
}

void Wnd_Popup_Submit::ChooseText() {
  qv::Object* canvas = qv::Object::Find("Canvas_InGame");
  if (!canvas) return;
  int id = 0;
  std::string text;
  if (IsOpen(canvas, "Wnd_Upgrade")) {
    id = kTextUpgrade;
  } else if (IsOpen(canvas, "Wnd_Fusion")) {
    id = kTextFusion;
  } else if (IsOpen(canvas, "Wnd_Promotion")) {
    id = kTextPromotion;
  } else if (IsOpen(canvas, "Wnd_Trinium")) {
    qv::Object* page = canvas->FindChild("Wnd_Trinium/Crystal_Extraction");
    id = page && page->activeInHierarchy() ? kTextCrystalExtraction : kTextTriniumRefine;
  } else if (IsOpen(canvas, "Wnd_Combine")) {
    if (PlayerInfo::combineItem) {
      const std::string price = qv::FormatValue(FinishNowPrice(*PlayerInfo::combineItem), "N0").value_or("");
      text = qv::Format(boxes::Text(kTextCraftFinishNow), price);
    } else {
      id = kTextCraft;
    }
  } else if (IsOpen(canvas, "Wnd_Options")) {
    id = kTextLinkAccount;
  } else if (IsOpen(canvas, "Wnd_SkillRigister")) {
    id = kTextRegisterSkill;
  } else if (IsOpen(canvas, "Wnd_Popup_Support")) {
    id = kTextSupportCharge;
  } else {
    return;  // the opener's or the template's text stays
  }
  if (id != 0) text = boxes::Text(id);
  boxes::SetLabel(object(), "Check/Text", text);
}

void Wnd_Popup_Submit::AZ_OnSubmit() {
  if (locked_) return;
  locked_ = true;
  boxes::LockControls(object());
  RemoveBlocker();
  // Forgotten before the submit runs, so a submit that closes the box cannot also cancel it.
  cancelHandler = {};
  Handler submit = std::move(submitHandler);
  submitHandler = {};
  submit.Run();
  if (!object()->destroyed()) boxes::SetTrigger(object(), "Disappear");
}

void Wnd_Popup_Submit::AZ_OnCancel() {
  if (locked_) return;
  locked_ = true;
  boxes::LockControls(object());
  boxes::SetTrigger(object(), "Disappear");
}

void Wnd_Popup_Submit::AZ_OnDisappearMsg() {
  qv::Object::Destroy(object());
}

void Wnd_Popup_Submit::OnDestroy() {
  Handler cancel = std::move(cancelHandler);
  cancelHandler = {};
  cancel.Run();
}

// ---- Wnd_Popup_Confirm ---------------------------------------------------------------------

void Wnd_Popup_Confirm::Methods(qv::MethodTable<Wnd_Popup_Confirm>& m) {
  m.Add<&Wnd_Popup_Confirm::AZ_OnClickCharge>("AZ_OnClickCharge");
  m.Add<&Wnd_Popup_Confirm::AZ_OnClickClose>("AZ_OnClickClose");
  m.Add<&Wnd_Popup_Confirm::AZ_OnDisappearMsg>("AZ_OnDisappearMsg");
}

Wnd_Popup_Confirm* Wnd_Popup_Confirm::Open(const std::string& message, qv::Object* parent) {
  qv::Object* box = boxes::MakeWindow(kTemplate, parent, kTemplate);
  auto* self = box ? box->GetComponent<Wnd_Popup_Confirm>() : nullptr;
  if (!self) {
    if (box) {
      qv::Log::Warning("Wnd_Popup_Confirm: the template has no charge box component");
      qv::Object::Destroy(box);
    }
    return nullptr;
  }
  if (!message.empty()) boxes::SetLabel(box, "Contents/Message", message);
  return self;
}

void Wnd_Popup_Confirm::Start() {
  boxes::SetTrigger(object(), "Appear");
  object()->SetLocalScale({1, 1, 1});
  object()->SetLocalPosition({0, 0, 0});
  qv::Object* label = object()->FindChild("Contents/Message");
  auto* text = label ? label->GetComponent<qv::Text>() : nullptr;
  boxes::Report(kTemplate, text ? text->text() : "");
}

void Wnd_Popup_Confirm::AZ_OnClickCharge() {
  if (locked_) return;
  locked_ = true;
  boxes::LockControls(object());
  RemoveBlocker();
  if (qv::Object* shop = boxes::MakeWindow("Wnd_Shop_N", qv::Object::Find("Canvas_InGame"), "Wnd_Shop")) {
    shop->SetPosition({0, 0, 0});
    shop->SetLocalScale({1, 1, 1});
    shop->SetAsLastSibling();
    // A fresh shop is not opened from the menu grid, so its back button leaves the grid closed.
    qv::Object* tab = shop->FindChild("Shop/Top_Tab/Btn_Tab_PackageShop");
    if (auto* toggle = tab ? tab->GetComponent<qv::Toggle>() : nullptr) toggle->SetIsOn(true);
  }
  if (!object()->destroyed()) boxes::SetTrigger(object(), "Disappear");
}

void Wnd_Popup_Confirm::AZ_OnClickClose() {
  if (locked_) return;
  locked_ = true;
  boxes::LockControls(object());
  boxes::SetTrigger(object(), "Disappear");
}

void Wnd_Popup_Confirm::AZ_OnDisappearMsg() {
  qv::Object::Destroy(object());
}

// ---- Wnd_Popup_Support ---------------------------------------------------------------------

void Wnd_Popup_Support::Methods(qv::MethodTable<Wnd_Popup_Support>& m) {
  m.Add<&Wnd_Popup_Support::AZ_OnClickCharge>("AZ_OnClickCharge");
  m.Add<&Wnd_Popup_Support::AZ_OnClickClose>("AZ_OnClickClose");
  m.Add<&Wnd_Popup_Support::AZ_SetPoint>("AZ_SetPoint");
  m.Add<&Wnd_Popup_Support::AZ_OnDisappearMsg>("AZ_OnDisappearMsg");
}

Wnd_Popup_Support* Wnd_Popup_Support::Open(qv::Object* parent) {
  qv::Object* box = boxes::MakeWindow(kTemplate, parent, kTemplate);
  auto* self = box ? box->GetComponent<Wnd_Popup_Support>() : nullptr;
  if (!self && box) {
    qv::Log::Warning("Wnd_Popup_Support: the template has no support box component");
    qv::Object::Destroy(box);
  }
  return self;
}

void Wnd_Popup_Support::Start() {
  AZ_SetPoint();
  if (qv::Object* goods = GoodsBar()) goods->SetActive(true);
  boxes::SetTrigger(object(), "Appear");
  boxes::Report(kTemplate, qv::Format(boxes::Text(kTextSupportPoint), PlayerInfo::SupportPoint));
}

void Wnd_Popup_Support::AZ_SetPoint() {
  boxes::SetLabel(object(), "Contents/Support_Point",
                  qv::Format(boxes::Text(kTextSupportPoint), PlayerInfo::SupportPoint));
}

void Wnd_Popup_Support::AZ_OnClickCharge(int index) {
  if (locked_ || question_) return;
  auto charge =
      Wnd_Popup_Submit::Handler::Call([index] { ClientSocket::GetInstance()->ReqSupportCharge(index); });
  if (Wnd_Popup_Submit* box = Wnd_Popup_Submit::Open(std::move(charge), {}, boxes::Text(kTextSupportCharge),
                                                     qv::Object::Find("Canvas_InGame")))
    question_ = box->object();
}

void Wnd_Popup_Support::AZ_OnClickClose() {
  if (locked_) return;
  locked_ = true;
  boxes::LockControls(object());
  if (qv::Object* goods = GoodsBar()) goods->SetActive(false);
  boxes::SetTrigger(object(), "Disappear");
}

void Wnd_Popup_Support::AZ_OnDisappearMsg() {
  qv::Object::Destroy(object());
}
