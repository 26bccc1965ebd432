/*
 * Shows the mailbox from the server's list and sends receipts back. Woken asks for the mails;
 * AZ_SetMails then replaces the old rows, hands each new row its JSON through AZ_SetEntry and
 * keeps the ids in m_mailIds for Receive All. Receive All and the row buttons take the same
 * request lock, so one receipt holds back the others. A row turns its mail into contents,
 * attachment picture, count and remaining time.
 */
#include "growth_social/social/wnd_mail.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "core/player_info.h"
#include "core/tables/table_info.h"
#include "core/tables/texts.h"
#include "engine/clock.h"
#include "engine/json/json_access.h"
#include "engine/log.h"
#include "engine/text/culture.h"
#include "engine/text/format.h"
#include "net/client_socket.h"
#include "screen/notice_util.h"
#include "screen/ui_notice_group_side.h"

namespace {

using Json = nlohmann::ordered_json;

// A countable attachment: the word matched against "attachtype", its picture and the text id of
// its name. Items have no entry, because their picture and name come from the item table.
struct Attachment {
  const char* type;
  const char* icon;
  int text;
};
constexpr Attachment kAttachments[] = {{"gold", "Icon/Mark/Icon_Bind_Gold.png", 71006},
                                       {"trinium", "Icon/Mark/Icon_Bind_Trinium.png", 71007},
                                       {"gem", "Icon/Mark/Icon_Bind_Gem.png", 71008},
                                       {"support", "Icon/Mark/Icon_Support_Alice.png", 71009}};

// Groups the digits by the culture's rules and falls back to plain digits when the formatting
// gives no value.
std::string N0(std::int64_t v) {
  return qv::FormatValue(v, "N0").value_or(std::to_string(v));
}

}  // namespace

void Wnd_Mail::Methods(qv::MethodTable<Wnd_Mail>& m) {
  m.Add<&Wnd_Mail::AZ_SetMails>("AZ_SetMails");
  m.Add<&Wnd_Mail::AZ_OnReceiveAll>("AZ_OnReceiveAll");
  m.Add<&Wnd_Mail::AZ_OnRefresh>("AZ_OnRefresh");
  m.Add<&Wnd_Mail::AZ_OnClick_Close>("AZ_OnClick_Close");
  BaseMethods(m);
}

void Wnd_Mail::Woken() {
  object()->SetPosition({0, 0, 0});
  if (ClientSocket* socket = ClientSocket::GetInstance()) socket->ReqMails();
}

void Wnd_Mail::Destroyed() {
  if (UI_NoticeGroupSide* side = UI_NoticeGroupSide::Find()) side->AZ_RemoveNoticeSide("Mail");
}

// Rebuilds the list from nothing at every call, so a reply that is no object or has no "mails"
// array leaves an empty window with a count of 0.
void Wnd_Mail::AZ_SetMails(const qv::JsonPtr& e) {
  m_mailIds.clear();
  qv::Object* content = object()->FindChild(kContent);
  if (content) {
    // The loop walks a copy of the child list, so destroying a row cannot disturb the iteration.
    const std::vector<qv::Object*> rows = content->children();
    for (qv::Object* row : rows) qv::Object::Destroy(row);
  }
  const Json* mails = e && e->is_object() ? qv::GetArray(*e, "mails") : nullptr;
  const std::size_t count = mails ? mails->size() : 0;
  if (count > kMaxMails)
    qv::Log::Warning("Wnd_Mail: " + std::to_string(count) + " mails; the first " + std::to_string(kMaxMails) +
                     " are listed");
  // The count text shows the listed mails, not the received ones: 130 mails read as 100.
  const std::size_t listed = std::min(count, kMaxMails);
  notice_util::SetText(object(), "Mail/Mail_Count", Texts::Get(kCountText) + " " + std::to_string(listed));
  const qv::screen::Source source{"ui", "Prefab/Mail_Entry", {}};
  for (std::size_t i = 0; i < listed && content; ++i) {
    const Json& mail = (*mails)[i];
    qv::Object* row = qv::screen::OpenObject(source, content, "Mail_Entry");
    if (!row) break;
    if (auto* entry = row->GetComponent<UI_MailEntry>()) entry->AZ_SetEntry(qv::ShareJson(mail));
    // A mail without a text "_id" still adds an empty string, so m_mailIds keeps one element per
    // opened row.
    m_mailIds.push_back(mail.is_object() ? qv::GetString(mail, "_id").value_or("") : "");
  }
  Redrawn();
}

qv::screen::RequestLock& Wnd_Mail::Receiving() {
  // A function-local static, built at the first call: the window and its rows reach the same lock,
  // and its state outlives any one window.
  static qv::screen::RequestLock lock{{"receivemail"}};
  return lock;
}

void Wnd_Mail::AZ_OnReceiveAll() {
  if (!Receiving().Take()) return;
  // No mail: the wire writer sends the empty list as null.
  if (ClientSocket* socket = ClientSocket::GetInstance()) socket->ReqReceiveMail(m_mailIds);
}

void Wnd_Mail::AZ_OnRefresh() {
  if (ClientSocket* socket = ClientSocket::GetInstance()) socket->ReqMails();
}

void Wnd_Mail::AZ_OnClick_Close() {
  Close();
}

void UI_MailEntry::Methods(qv::MethodTable<UI_MailEntry>& m) {
  m.Add<&UI_MailEntry::AZ_SetEntry>("AZ_SetEntry");
  m.Add<&UI_MailEntry::AZ_OnClickReceive>("AZ_OnClickReceive");
}

std::optional<std::string> UI_MailEntry::RemainingText(const std::string& timeout, const qv::DateTime& now) {
  // A server text, read the same whatever culture the chat window set.
  const std::optional<qv::DateTime> until = qv::ParseDateTime(timeout, qv::Culture::EnUs());
  // AZ_SetEntry hides the "Remaining" part when it gets no text.
  if (!until) return std::nullopt;
  const std::int64_t left = std::max<std::int64_t>(0, qv::MillisBetween(now, *until));
  // Tenths of a day, cut rather than rounded, so 6 days 23 hours never reads 7.0.
  const double days = static_cast<double>(left / 8640000) / 10.0;
  // The hours beyond the last whole day. With 6 days 23 hours left, 601200000 ms give 69 tenths,
  // so 6.9 days, and 167 % 24 = 23 hours.
  const std::int64_t hours = (left / 3600000) % 24;
  return qv::Format(Texts::Get(kRemainingText), days, hours);
}

void UI_MailEntry::AZ_SetEntry(const qv::JsonPtr& e) {
  if (!e || !e->is_object()) {
    qv::Log::Warning("UI_MailEntry: a mail that is not an object; the row stays as designed");
    return;
  }
  const Json& mail = *e;
  qv::Object* row = object();
  m_Id = qv::GetString(mail, "_id").value_or("");
  const std::string type = qv::GetString(mail, "attachtype").value_or("");
  // The contents come in three forms: a string shown as it is, a number looked up as a text id, or
  // nothing, for which an item mail gets a standard text. Another shape, or an id the texts do not
  // know, leaves the row's contents as designed.
  const Json* text = qv::FindMember(mail, "text");
  if (text && text->is_string()) {
    // Set as sent: never a pattern.
    notice_util::SetText(row, "Contents", text->get<std::string>());
  } else if (text && text->is_number()) {
    if (const std::string* known = Texts::Find(qv::AsInt(*text).value_or(0)))
      notice_util::SetText(row, "Contents", *known);
  } else if ((!text || text->is_null()) && type == "item") {
    notice_util::SetText(row, "Contents", Texts::Get(kItemMailText));
  }
  const std::int64_t count = qv::GetInt64(mail, "attachcount").value_or(0);
  // Decides whether "Reward/Count" is written below. An unknown type, or an item that is not in
  // the table, keeps it false.
  bool shown = false;
  for (const Attachment& a : kAttachments) {
    if (type != a.type) continue;
    notice_util::SetPicture(row, "Reward/Icon", a.icon);
    // Type "gold" with a count of 1500 gives "1,500" in a culture that groups by commas, then a
    // space and text 71006.
    notice_util::SetText(row, "Reward_Text", N0(count) + " " + Texts::Get(a.text));
    shown = true;
  }
  if (type == "item") {
    const Table_Item* table = TableInfo::Item();
    const int id = qv::GetInt(mail, "attachvalue").value_or(0);
    if (const ItemInfo* item = table ? table->Item(id) : nullptr) {
      notice_util::SetPicture(row, "Reward/Icon",
                              "Icon/Item/" + item->GetIconName(PlayerInfo::Sex, 1) + ".png");
      notice_util::SetText(row, "Reward_Text", Texts::Of(item->name));
      shown = true;
    } else {
      qv::Log::Warning("UI_MailEntry: item " + std::to_string(id) +
                       " is not in the item table; no attachment shown");
    }
  }
  if (shown) notice_util::SetText(row, "Reward/Count", N0(count));
  const Json* timeout = qv::FindMember(mail, "timeout");
  std::optional<std::string> remaining;
  if (timeout && timeout->is_string())
    remaining = RemainingText(timeout->get<std::string>(), qv::WallClock::NowLocal());
  // Set both ways, so filling the same row again also corrects the visibility left by its earlier
  // mail.
  notice_util::SetActive(row, "Remaining", remaining.has_value());
  if (remaining) notice_util::SetText(row, "Remaining", *remaining);
}

void UI_MailEntry::AZ_OnClickReceive() {
  if (!Wnd_Mail::Receiving().Take()) return;
  // The braces make a list of one id, so a single mail goes out by the same request as Receive
  // All.
  if (ClientSocket* socket = ClientSocket::GetInstance()) socket->ReqReceiveMail({m_Id});
}
