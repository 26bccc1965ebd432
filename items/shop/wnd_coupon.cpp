/*
 * Sends the entered coupon code to the server and shows its verdict as a notice. The press and the
 * answer are separate: AZ_OnClickOK sends and returns, and OnCoupon, registered once by message
 * name, later finds the window by name if it is still open.
 */
#include "items/shop/wnd_coupon.h"

#include <nlohmann/json.hpp>

#include "engine/ui/text_controls.h"
#include "items/handlers/screen_calls.h"
#include "net/client_socket.h"
#include "net/message_catalog.h"
#include "net/payload.h"
#include "platform/platform.h"
#include "screen/box_common.h"
#include "screen/in_game.h"
#include "screen/ui_notice_group.h"

namespace {

struct Refusal {
  std::string_view word;
  int text;
};
constexpr Refusal kRefusals[] = {
    {"Error", 72060}, {"CouponNotMatched", 72052}, {"CouponUsed", 72053}, {"CouponExpired", 72054}};
constexpr int kAccepted = 72050;

void OnCoupon(ClientSocket&, qv::net::Payload p) {
  if (!p.ExpectObject()) return;
  const bool ok = p.Bool("result");
  // A reply whose "result" cannot be read stops here, so it is not taken for a refusal.
  if (!p) return;
  if (ok) {
    UI_NoticeGroup::PostNormal(boxes::Text(kAccepted));
    // The player may have closed the window while waiting; the notice is posted either way.
    if (qv::Object* window = qv::screen::InGame("Wnd_Coupon")) screen_calls::CloseWindow(window);
    return;
  }
  const std::string word = p.OptString("message");
  // A word outside the table posts nothing, and after any refusal the window stays open for
  // another try.
  for (const Refusal& r : kRefusals)
    if (r.word == word) UI_NoticeGroup::PostNormal(boxes::Text(r.text));
}

}  // namespace

void Wnd_Coupon::Methods(qv::MethodTable<Wnd_Coupon>& m) {
  m.Add<&Wnd_Coupon::AZ_OnClickOK>("AZ_OnClickOK");
  m.Add<&Wnd_Coupon::AZ_OnClickPaste>("AZ_OnClickPaste");
  m.Add<&Wnd_Coupon::AZ_OnClickClose>("AZ_OnClickClose");
}

void Wnd_Coupon::RegisterHandler() {
  MessageCatalog::Register("coupon", &OnCoupon);
}

// For example, "\r\nAB 12\n" becomes "AB 12": the inner space stays, and text of line breaks alone
// becomes empty.
std::string Wnd_Coupon::Trimmed(std::string_view text) {
  const auto isBreak = [](char c) { return c == '\r' || c == '\n'; };
  while (!text.empty() && isBreak(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBreak(text.back())) text.remove_suffix(1);
  return std::string(text);
}

void Wnd_Coupon::Woken() {
  input_ = Bind<qv::InputField>("Contents/InputBox");
}

void Wnd_Coupon::AZ_OnClickOK() {
  if (closing()) return;
  const std::string code = Trimmed(input_ ? input_->text() : std::string());
  // The server judges every code, an empty one too; the window stays for its answer.
  if (ClientSocket* socket = ClientSocket::GetInstance()) socket->ReqCoupon(code);
}

void Wnd_Coupon::AZ_OnClickPaste() {
  if (closing() || !input_) return;
  // The clipboard replaces what was typed; its line breaks are trimmed later, when the code is
  // sent.
  input_->SetText(qv::platform::Platform::Device().Clipboard());
  Redrawn();
}

void Wnd_Coupon::AZ_OnClickClose() {
  if (!TakePress()) return;
  Close();
}
