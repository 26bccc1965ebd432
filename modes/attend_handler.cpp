/*
 * Takes over a paid attendance claim all or nothing: the three records are read into local Period
 * values, and PlayerInfo::Attend is written only after the last test of p. The goods display, the
 * attendance book and the notice follow, so they run with the new records in place.
 */
#include "modes/attend_handler.h"

#include <nlohmann/json.hpp>
#include <string>

#include "character/canvas_calls.h"
#include "character/init_char_reader.h"
#include "core/player_info.h"
#include "core/tables/texts.h"
#include "engine/json/json_access.h"
#include "net/client_socket.h"
#include "net/message_catalog.h"
#include "net/payload.h"
#include "screen/in_game.h"
#include "screen/ui_notice_group.h"

namespace attend_handler {

namespace {

constexpr int kTextAttended = 72055;

struct Period {
  int count = 0;
  qv::DateTime time;
};

// Only the count is read through the payload and can fault it; the time goes straight to
// ServerTime, so a bad time does not reject the claim by itself.
Period Read(qv::net::Payload& attend, std::string_view name) {
  qv::net::Payload p = attend.Object(name);
  Period out;
  out.count = p.Int("count");
  out.time = init_char::ServerTime(qv::FindMember(p.json(), "time"));
  return out;
}

}  // namespace

void Register() {
  MessageCatalog::Register("attend", &OnAttend);
}

void OnAttend(ClientSocket&, qv::net::Payload p) {
  if (!p.ExpectObject()) return;
  const bool result = p.Bool("result");
  // A refusal leaves here and need not carry the records.
  if (!p || !result) return;
  const std::string type = p.OptString("type");
  qv::net::Payload attend = p.Object("attend");
  const Period daily = Read(attend, "daily");
  const Period weekly = Read(attend, "weekly");
  const Period monthly = Read(attend, "monthly");
  if (!p) return;
  AttendInfo& a = PlayerInfo::Attend;
  a.dailyCount = daily.count;
  a.dailyTime = daily.time;
  a.weeklyCount = weekly.count;
  a.weeklyTime = weekly.time;
  a.monthlyCount = monthly.count;
  a.monthlyTime = monthly.time;
  canvas_calls::RefreshGoodsAndSupport();
  qv::screen::CallInGame("Wnd_Event_RollBook", "OnAttendReceived", type);
  if (UI_NoticeGroup* reward = UI_NoticeGroup::Find(UI_NoticeGroup::kReward))
    reward->AZ_SetNoticeInfo(3, "Attend", Texts::Get(kTextAttended), 0, 0, 1.75f, "");
}

}  // namespace attend_handler
