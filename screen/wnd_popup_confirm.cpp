/*
 * Runs three in-game pop-ups: a yes-or-no question, a currency shortage and the support-point
 * charges. Each is opened through the window kit; Woken binds its label, and Started then fills or
 * places it, so a text chosen there replaces the one Open wrote. The closing buttons claim the
 * press with TakePress, act, and call Close. The question box keeps two callbacks: OK drops the
 * cancel one and runs the submit one, while another end leads to Destroyed, which runs cancel. The
 * support box asks through that same question box and remembers it, so that questions cannot
 * stack.
 */
#include "screen/wnd_popup_confirm.h"

#include <utility>

#include "core/craft_clock.h"
#include "core/player_info.h"
#include "engine/text/format.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "net/client_socket.h"
#include "screen/box_common.h"
#include "screen/in_game.h"
#include "screen/window_kit.h"

namespace {

// Ids for boxes::Text. Two of these texts are formats: kTextCraftFinishNow takes the price and
// kTextSupportPoint the points. The others are shown as they come.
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
  // A window that exists but is inactive, by itself or through a parent, counts as closed.
  qv::Object* w = canvas->FindChild(name);
  return w && w->activeInHierarchy();
}

// The tutorial blocker steps aside once the guided control was used.
void RemoveBlocker() {
  if (qv::Object* blocker = qv::screen::InGame("UIBlocker")) qv::Object::Destroy(blocker);
}

qv::Object* GoodsBar() {
  return qv::screen::InGame("Wnd_MyGoods");
}

}  // namespace

// ---- Wnd_Popup_Submit ----------------------------------------------------------------------

Wnd_Popup_Submit::Handler Wnd_Popup_Submit::Handler::Bind(const qv::Entity* owner, std::function<void()> fn) {
  Handler h;
  // bound_ is kept apart from owner_, because an empty owner_ alone could not tell a handler whose
  // owner is gone from one made by Call, which has no owner and must still run.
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
  // An empty handler, such as the {} the support box passes for cancel, ends here.
  if (!fn_) return false;
  if (bound_ && !owner_.getUntilFreed()) return false;  // the opener is gone: nothing of it to call
  auto fn = fn_;                                        // the callback may replace the handler that holds it
  fn();
  return true;
}

void Wnd_Popup_Submit::Methods(qv::MethodTable<Wnd_Popup_Submit>& m) {
  m.Add<&Wnd_Popup_Submit::AZ_OnSubmit>("AZ_OnSubmit");
  m.Add<&Wnd_Popup_Submit::AZ_OnCancel>("AZ_OnCancel");
}

Wnd_Popup_Submit* Wnd_Popup_Submit::Open(Handler submit, Handler cancel, const std::string& text,
                                         qv::Object* parent) {
  // One question at a time: while a box asks, a second press of its opener asks nothing more.
  auto* self = qv::screen::Open<Wnd_Popup_Submit>(qv::screen::Source::Wnd(kTemplate), parent, kTemplate,
                                                  qv::screen::Policy::Once);
  // Null also means that another question is already open. Both handlers are then dropped without
  // running, cancel included, so an opener that changed state beforehand has to undo it itself.
  if (!self) return nullptr;
  self->object()->SetAsLastSibling();
  if (qv::Text* label = self->text_.get(); label && !text.empty()) label->SetText(text);
  self->AZ_SetAction(std::move(submit), std::move(cancel));
  return self;
}

void Wnd_Popup_Submit::AZ_SetAction(Handler submit, Handler cancel) {
  submitHandler = std::move(submit);
  cancelHandler = std::move(cancel);
}

void Wnd_Popup_Submit::Woken() {
  text_ = Bind<qv::Text>("Check/Text");
}

void Wnd_Popup_Submit::Started() {
  ChooseText();
}

std::string Wnd_Popup_Submit::LineTexts() const {
  const qv::Text* text = text_.get();
  return text ? text->text() : "";
}

// Replaces the label by the question that fits the window behind. The tests run in order and the
// first shown window wins: with Wnd_Upgrade and Wnd_Options both open, the upgrade question
// appears. The windows are looked up under the in-game canvas, whatever parent the box was given.
void Wnd_Popup_Submit::ChooseText() {
  qv::Object* canvas = qv::screen::InGame();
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
    // With a combineItem the question is about finishing it for a price, worked out when the box
    // starts. The text is built here and id stays 0, so the lookup below does not overwrite it.
    if (PlayerInfo::combineItem) {
      const std::string price =
          qv::FormatValue(craft_clock::FinishNowPrice(*PlayerInfo::combineItem), "N0").value_or("");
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
  if (qv::Text* label = text_.get()) label->SetText(text);
}

void Wnd_Popup_Submit::AZ_OnSubmit() {
  if (!TakePress()) return;
  RemoveBlocker();
  // Forgotten before the submit runs, so a submit that closes the box cannot also cancel it.
  cancelHandler = {};
  Handler submit = std::move(submitHandler);
  // A moved-from std::function has an unspecified content, so the member is emptied explicitly.
  // The submit then runs from the local copy and may set new handlers or destroy the box.
  submitHandler = {};
  submit.Run();
  Close();
}

// Does not run the cancel callback itself. Closing ends in Destroyed, which does, so the callback
// runs once and only when the box goes.
void Wnd_Popup_Submit::AZ_OnCancel() {
  if (TakePress()) Close();
}

// After OK the handler is already empty and Run does nothing.
void Wnd_Popup_Submit::Destroyed() {
  Handler cancel = std::move(cancelHandler);
  cancelHandler = {};
  cancel.Run();
}

// ---- Wnd_Popup_Confirm ---------------------------------------------------------------------

void Wnd_Popup_Confirm::Methods(qv::MethodTable<Wnd_Popup_Confirm>& m) {
  m.Add<&Wnd_Popup_Confirm::AZ_OnClickCharge>("AZ_OnClickCharge");
  m.Add<&Wnd_Popup_Confirm::AZ_OnClickClose>("AZ_OnClickClose");
}

Wnd_Popup_Confirm* Wnd_Popup_Confirm::Open(const std::string& message, qv::Object* parent) {
  // One shortage box: a second shortage while it is open tells nothing new.
  auto* self = qv::screen::Open<Wnd_Popup_Confirm>(qv::screen::Source::Wnd(kTemplate), parent, kTemplate,
                                                   qv::screen::Policy::Once);
  // Without a box the label is null as well, so the text is skipped and null is returned.
  if (qv::Text* label = self ? self->message_.get() : nullptr; label && !message.empty())
    label->SetText(message);
  return self;
}

void Wnd_Popup_Confirm::Woken() {
  message_ = Bind<qv::Text>("Contents/Message");
}

void Wnd_Popup_Confirm::Started() {
  object()->SetLocalScale({1, 1, 1});
  object()->SetLocalPosition({0, 0, 0});
}

std::string Wnd_Popup_Confirm::LineTexts() const {
  const qv::Text* text = message_.get();
  return text ? text->text() : "";
}

void Wnd_Popup_Confirm::AZ_OnClickCharge() {
  if (!TakePress()) return;
  RemoveBlocker();
  // A new shop every time, as the box asks for one; the side notice's tap brings an open one forward.
  if (qv::Object* shop =
          qv::screen::OpenObject(qv::screen::Source::Wnd("Wnd_Shop_N"), qv::screen::InGame(), "Wnd_Shop")) {
    shop->SetPosition({0, 0, 0});
    shop->SetLocalScale({1, 1, 1});
    shop->SetAsLastSibling();
    // Not opened from the menu grid, so its back button leaves the grid closed.
    shop->SendMessage("AZ_SetIsFromMenu", false);
    qv::Object* tab = shop->FindChild("Shop/Top_Tab/Btn_Tab_PackageShop");
    // If the tab or its toggle is not found, the shop simply stays on the page it opened with.
    if (auto* toggle = tab ? tab->GetComponent<qv::Toggle>() : nullptr) toggle->SetIsOn(true);
  }
  // Reached even when no shop could be opened, since the press is already taken.
  Close();
}

void Wnd_Popup_Confirm::AZ_OnClickClose() {
  if (TakePress()) Close();
}

// ---- Wnd_Popup_Support ---------------------------------------------------------------------

void Wnd_Popup_Support::Methods(qv::MethodTable<Wnd_Popup_Support>& m) {
  m.Add<&Wnd_Popup_Support::AZ_OnClickCharge>("AZ_OnClickCharge");
  m.Add<&Wnd_Popup_Support::AZ_OnClickClose>("AZ_OnClickClose");
  m.Add<&Wnd_Popup_Support::AZ_SetPoint>("AZ_SetPoint");
}

Wnd_Popup_Support* Wnd_Popup_Support::Open(qv::Object* parent) {
  return qv::screen::Open<Wnd_Popup_Support>(qv::screen::Source::Wnd(kTemplate), parent, kTemplate);
}

void Wnd_Popup_Support::Woken() {
  point_ = Bind<qv::Text>("Contents/Support_Point");
}

void Wnd_Popup_Support::Started() {
  AZ_SetPoint();
  // Shown for as long as the charges are on offer; AZ_OnClickClose hides it again.
  if (qv::Object* goods = GoodsBar()) goods->SetActive(true);
}

std::string Wnd_Popup_Support::LineTexts() const {
  const qv::Text* text = point_.get();
  return text ? text->text() : "";
}

// Also registered by name, so a message can make the open box read PlayerInfo::SupportPoint again.
void Wnd_Popup_Support::AZ_SetPoint() {
  if (qv::Text* text = point_.get())
    text->SetText(qv::Format(boxes::Text(kTextSupportPoint), PlayerInfo::SupportPoint));
  Redrawn();
}

void Wnd_Popup_Support::AZ_OnClickCharge(int index) {
  // No TakePress here: it would lock the box after one charge. question_ empties once the question
  // is destroyed, and charging is possible again.
  if (locked() || question_) return;
  auto charge =
      Wnd_Popup_Submit::Handler::Call([index] { ClientSocket::GetInstance()->ReqSupportCharge(index); });
  if (Wnd_Popup_Submit* box = Wnd_Popup_Submit::Open(std::move(charge), {}, boxes::Text(kTextSupportCharge),
                                                     qv::screen::InGame()))
    question_ = box->object();
}

void Wnd_Popup_Support::AZ_OnClickClose() {
  if (!TakePress()) return;
  if (qv::Object* goods = GoodsBar()) goods->SetActive(false);
  Close();
}
