#pragma once
// The mailbox "Wnd_Mail": one `UI_MailEntry` row per mail of the last "mails" list (at most
// kMaxMails), receive one or all, refresh, close. The server owns the mail: every receipt is
// followed by a fresh list. A receipt, of one row or of all, goes once until its answer; Refresh
// asks again at every press. Closing by any way removes the "Mail" side notice.
//
// By name: "AZ_SetMails" (the "mails" reply), "AZ_OnReceiveAll", "AZ_OnRefresh", "AZ_OnClick_Close";
// a row "AZ_SetEntry", "AZ_OnClickReceive". Transcript: the kit's window lines, redrawn after each
// list.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "engine/text/date_time.h"
#include "engine/value.h"
#include "screen/window_kit.h"

class Wnd_Mail : public qv::screen::Window {
  QV_COMPONENT(Wnd_Mail)
 public:
  static void Methods(qv::MethodTable<Wnd_Mail>& m);
  static constexpr std::size_t kMaxMails = 100;
  static constexpr int kCountText = 80720;
  static constexpr const char* kContent = "Mail/List/Scroll View/Viewport/Content";

  std::vector<std::string> m_mailIds;

  void AZ_SetMails(const qv::JsonPtr& e);
  void AZ_OnReceiveAll();
  void AZ_OnRefresh();
  void AZ_OnClick_Close();
  // The receipt waiting for its answer, the rows' and Receive All's alike.
  static qv::screen::RequestLock& Receiving();

 protected:
  void Woken() override;
  void Destroyed() override;
};

class UI_MailEntry : public qv::Component {
  QV_COMPONENT(UI_MailEntry)
 public:
  static void Methods(qv::MethodTable<UI_MailEntry>& m);
  static constexpr int kItemMailText = 80501;
  static constexpr int kRemainingText = 80721;

  std::string m_Id;

  void AZ_SetEntry(const qv::JsonPtr& e);
  void AZ_OnClickReceive();
  // The row's "Remaining" text for a "timeout" text against now (both local); nullopt when it does
  // not parse. Time already past counts 0.
  static std::optional<std::string> RemainingText(const std::string& timeout, const qv::DateTime& now);
};
