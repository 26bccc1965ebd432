/*
 * Ties server messages to handlers that bring the player's and the game's state up to date. The
 * usual order is to read the fields, stop if the payload holds a fault, write Global or
 * PlayerInfo, and tell the screen last, so a malformed message leaves the old state whole. A
 * failed read does not leave the handler by itself, which is why several reads stand in a row
 * before one test of p; a new read belongs ahead of that test. Some handlers, such as OnTWState
 * and OnConquest, store nothing and pass the message to a window. Screens are reached by object
 * path and method name, so both must match what the screen uses.
 */
#include "modes/adventure_handlers.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "character/canvas_calls.h"
#include "character/init_char_reader.h"
#include "core/global.h"
#include "core/player_info.h"
#include "core/tables/table_info.h"
#include "core/tables/texts.h"
#include "engine/clock.h"
#include "engine/json/json_access.h"
#include "engine/json/wire.h"
#include "engine/log.h"
#include "engine/ui/controls.h"
#include "engine/world.h"
#include "hud/hud_util.h"
#include "net/client_socket.h"
#include "net/message_catalog.h"
#include "net/payload.h"
#include "platform/platform.h"
#include "screen/in_game.h"
#include "screen/notice_util.h"
#include "screen/ui_notice_group.h"
#include "screen/wnd_popup_confirm.h"

namespace adventure_handlers {

namespace {

// 0001-01-01 and 9999-12-31 23:59:59.999 UTC in milliseconds from 1970.
constexpr std::int64_t kEarliestMillis = -62135596800000;
constexpr std::int64_t kLatestMillis = 253402300799999;

constexpr std::string_view kWarScene = "TriniumWar";

// Both ends are included. Handlers test a time with this before they store it as a DateTime.
bool InCalendar(std::int64_t millis) {
  return millis >= kEarliestMillis && millis <= kLatestMillis;
}

// True only for an object that is active together with all its parents, so a window that exists
// but is hidden counts as closed.
bool Open(std::string_view path) {
  qv::Object* o = qv::screen::InGame(path);
  return o && o->activeInHierarchy();
}

// The last sibling is drawn over the others, which keeps notices from being covered by a window
// opened earlier.
void NoticeGroupToFront() {
  if (qv::Object* group = qv::screen::InGame("NoticeGroup")) group->SetAsLastSibling();
}

// An alliance outside 1..3 counts as none.
int AllianceOrNone(int alliance) {
  return alliance >= 1 && alliance <= 3 ? alliance : 0;
}

// A raid outranks the alliance: (true, 2) gives the raid mark, (false, 2) gives
// "Icon/Mark/Mark_Alliance_2.png". The alliance must already have gone through AllianceOrNone,
// since any value but 0 is put into the file name.
std::string AllianceMark(bool raid, int alliance) {
  if (raid) return "Icon/Mark/Mark_Adam.png";
  if (alliance == 0) return "Icon/Mark/Mark_Neutrality_Mini.png";
  return "Icon/Mark/Mark_Alliance_" + std::to_string(alliance) + ".png";
}

// The war scene and the other scenes show the mark on different buttons. In the war scene the
// three marks beside the trinium amount exclude each other: the raid mark during a raid, otherwise
// the alliance's for 1..3 or the neutral one for 0. Each message sets all three, so none is left
// on from the state before.
void ShowRaidMarks(bool raid, int alliance) {
  qv::Object* canvas = qv::screen::InGame();
  if (!canvas) return;
  qv::World* world = qv::World::Current();
  if (world && world->activeSceneName() == kWarScene) {
    constexpr std::string_view kExit = "MainMenu/Menu/Btn_Quick_TriniumWar_Exit/Mark_Buff_Alliance";
    notice_util::SetPicture(canvas, kExit, AllianceMark(raid, alliance));
    notice_util::SetActive(canvas, kExit, true);
    notice_util::SetActive(canvas, "Trinium_Accrue/Accrue_Amount/Mark_Raid", raid);
    notice_util::SetActive(canvas, "Trinium_Accrue/Accrue_Amount/Mark_Buff_Alliance", !raid && alliance > 0);
    notice_util::SetActive(canvas, "Trinium_Accrue/Accrue_Amount/Mark_Neutrality", !raid && alliance == 0);
    if (!raid && alliance > 0)
      notice_util::SetPicture(canvas, "Trinium_Accrue/Accrue_Amount/Mark_Buff_Alliance/Alliance",
                              "Icon/Mark/Mark_Raid_Alliance_" + std::to_string(alliance) + ".png");
    return;
  }
  notice_util::SetPicture(canvas, "MainMenu/Menu/Btn_Quick_TriniumWar/Mark_Raid",
                          AllianceMark(raid, alliance));
}

// The level of the first box row above the one claimed; 0 when none is left.
int NextBoxLevel() {
  // Takes the first match in table order, so it gives the next level only while the rows ascend.
  // With rows 10, 20 and 30 and box 20 claimed it returns 30, and with 30 claimed it returns 0. A
  // table that is not there also gives 0, which OnLevelUpBox treats as no box left.
  const Table_LevelUpBox* table = TableInfo::LevelUpBox();
  if (!table) return 0;
  for (const LevelUpBoxInfo& row : table->LevelUpBoxInfoes)
    if (row.level > PlayerInfo::LevelUPBox) return row.level;
  return 0;
}

// 0 stands for a reason without a text; OnLevelUpBox then posts no notice.
int RefusalText(std::string_view message) {
  if (message == "LevelNotEnough") return 72065;
  if (message == "AlreadyReceived") return 72066;
  if (message == "InvalidLevel") return 72067;
  if (message == "NotEnoughInventory") return 72068;
  return 0;
}

}  // namespace

void Register() {
  MessageCatalog::Register("twuserstate", &OnTWUserState);
  MessageCatalog::Register("twstate", &OnTWState);
  MessageCatalog::Register("triniumcharge", &OnTriniumCharge);
  MessageCatalog::Register("triniumraidstate", &OnTriniumRaidState);
  MessageCatalog::Register("exploreresult", &OnExploreResult);
  MessageCatalog::Register("enterphase", &OnEnterPhase);
  MessageCatalog::Register("conquest", &OnConquest);
  MessageCatalog::Register("openflag", &OnOpenFlag);
  MessageCatalog::Register("conquestinfo", &OnConquestInfo);
  MessageCatalog::Register("supportcharge", &OnSupportCharge);
  MessageCatalog::Register("levelupbox", &OnLevelUpBox);
  MessageCatalog::Register("eventBuff", &OnEventBuff);
  MessageCatalog::Register("adreward", &OnAdReward);
}

// Both counts are read before the test, so a message with only one good count does not change the
// button.
void OnTWUserState(ClientSocket&, qv::net::Payload p) {
  const int kill = p.Int("kill");
  const int death = p.Int("death");
  if (!p) return;
  // The button keeps both counts, then redraws.
  qv::screen::CallInGame("Chatting/TW_StatBtn", "AZ_NetRev_TWStatInfo",
                         canvas_calls::Arg(qv::Json{{"kill", kill}, {"death", death}}));
}

// The whole message goes on unread, since the window does its own checks and drawing. With the
// window closed it is dropped; nothing is lost, because the window asks again each time it starts.
void OnTWState(ClientSocket&, qv::net::Payload p) {
  if (!p.ExpectObject()) return;
  if (Open("Wnd_TWStat"))
    qv::screen::CallInGame("Wnd_TWStat", "AZ_NetRev_TWStatInfo", canvas_calls::Arg(p.json()));
}

// The amount is not kept here: it reaches the display only if that is open when the message comes.
void OnTriniumCharge(ClientSocket&, qv::net::Payload p) {
  const int amount = p.Int("amount");
  if (!p) return;
  if (Open("Trinium_Accrue")) qv::screen::CallInGame("Trinium_Accrue", "AZ_NetRev_AccumulateTrinium", amount);
}

void OnTriniumRaidState(ClientSocket&, qv::net::Payload p) {
  const bool state = p.Bool("state");
  const int alliance = p.Int("alliance");
  const std::int64_t start = p.Int64("startTime");
  const std::int64_t end = p.Int64("endTime");
  if (!p) return;
  // Both times are tested before the first write, so a bad end time cannot leave a new raid state
  // beside old times. If both are bad, the fault names startTime.
  if (!InCalendar(start) || !InCalendar(end)) {
    p.Fault(InCalendar(start) ? "endTime" : "startTime", "time within the years 1 to 9999");
    return;
  }
  Global::TriniumMineState = state;
  // Kept as the server sent it; only the marks below use the value narrowed to 0..3.
  Global::AdamGuideAlliance = alliance;
  Global::TriniumRaidStartTime = qv::DateTime::FromUnixMillis(start);
  Global::TriniumRaidEndTime = qv::DateTime::FromUnixMillis(end);
  // Seconds from now to the raid's end, so an end 90000 ms ahead gives 90.0. The device's clock is
  // the reference, and a clock that is off shifts the time by as much. Without a raid it is 0.
  const double raidTime =
      state ? static_cast<double>(qv::MillisBetween(qv::WallClock::NowUtc(), Global::TriniumRaidEndTime)) /
                  1000.0
            : 0.0;
  qv::screen::CallInGame("MainMenu", "AZ_NetRev_TriniumRaid",
                         canvas_calls::Arg(qv::Json{{"RaidOn", state}, {"RaidTime", raidTime}}));
  ShowRaidMarks(state, AllianceOrNone(alliance));
}

void OnExploreResult(ClientSocket&, qv::net::Payload p) {
  qv::Log::Debug("OnExploreResult: " + qv::WireWrite(p.json()));
  const int point = p.Int("explorepoint");
  const int stack = p.Int("explorepointstack");
  // The game's writer sends an empty object as null.
  std::optional<qv::net::Payload> weekly = p.OptObject("weeklyexplore");
  // Entries are gathered here first and reach PlayerInfo only after p has been tested, so a bad
  // entry late in the list does not leave the earlier ones half applied.
  std::vector<std::pair<std::string, WeeklyExplore>> read;
  if (weekly && weekly->json().is_object())
    for (const auto& item : weekly->json().items()) {
      qv::net::Payload entry = weekly->Object(item.key());
      read.emplace_back(item.key(), WeeklyExplore{entry.Int("point"), entry.Int("count")});
    }
  if (!p) return;
  PlayerInfo::ExplorePoint = point;
  PlayerInfo::ExplorePointStack = stack;
  auto& kept = PlayerInfo::WeeklyExplore;
  for (auto& [key, record] : read) {
    // The bound is on the kept map, across messages, and holds back new keys only. With 16 keys
    // kept, a known key is still updated, while a seventeenth is logged and skipped and the loop
    // goes on.
    if (!kept.contains(key) && kept.size() >= kMaxWeeklyExplore) {
      qv::Log::Warning("exploreresult: more than " + std::to_string(kMaxWeeklyExplore) +
                       " weekly explore keys; \"" + key + "\" is not kept");
      continue;
    }
    kept[key] = record;
  }
  if (Open("Wnd_Adventure")) qv::screen::CallInGame("Wnd_Adventure", "AZ_SetExplorePoint");
}

// Automatic questing and combat are stopped once the new phase is stored, so that neither runs on
// from the phase before.
void OnEnterPhase(ClientSocket&, qv::net::Payload p) {
  const int index = p.Int("phaseIndex");
  const std::string id = p.String("phaseId");
  if (!p) return;
  Global::PhaseIndex = index;
  Global::PhaseId = id;
  hud_util::CancelAutoQuest();
  hud_util::CancelAutoCombat();
}

void OnConquest(ClientSocket&, qv::net::Payload p) {
  qv::Log::Debug("OnConquest: " + qv::WireWrite(p.json()));
  // This is the one test that ends the handler early. p is not tested after the reads below, so a
  // clear with a faulty gain still opens its window.
  if (!p.ExpectObject()) return;
  // The window reads the gains itself; these reads only warn about a malformed clear.
  p.OptInt64("exp");
  p.OptInt64("gold");
  for (qv::net::Payload item : p.Array("items", kMaxConquestItems)) {
    if (item.json().is_null()) continue;  // a null entry is no item
    item.Int("id");
    item.Int("count");
  }
  // Asks whether the window exists, not whether it is visible as Open does. While one is there,
  // even hidden, a second clear is dropped.
  if (qv::screen::InGame("Wnd_Clear")) return;
  if (qv::Object* window = canvas_calls::OpenWindow("Prefab/Wnd/Wnd_Clear", "Wnd_Clear", "conquest"))
    window->SendMessage("AZ_SetResult", canvas_calls::Arg(p.json()));
}

void OnOpenFlag(ClientSocket&, qv::net::Payload p) {
  const int flag = p.Int("openflag");
  if (!p) return;
  // The new value replaces the old one whole; nothing is merged.
  PlayerInfo::OpenFlag = flag;
}

void OnConquestInfo(ClientSocket&, qv::net::Payload p) {
  if (!p.ExpectObject()) return;
  const std::string id = p.String("id");
  const int count = p.Int("count");
  if (!p) return;
  // Replaces the record kept under this id, or adds one. The time is not read through p, so a bad
  // time does not stop the count from being stored. battle_kit::ShowEntriesLeft works out the
  // remaining entries from this count.
  PlayerInfo::conquestInfo[id] =
      ConquestInfo{id, init_char::ServerTime(qv::FindMember(p.json(), "time")), count};
  // Called after the write, so whatever it sets off finds the new record.
  init_char::ConquestPushed(id);
}

void OnSupportCharge(ClientSocket&, qv::net::Payload p) {
  const bool result = p.Bool("result");
  if (!p) return;
  // A refusal is handled before the balances are read, so it need not carry them.
  if (!result) {
    if (qv::Object* canvas = qv::screen::InGame()) Wnd_Popup_Confirm::Open({}, canvas);
    return;
  }
  const int points = p.Int("supportPoint");
  const std::int64_t bindGold = p.Int64("bindgold");
  const std::int64_t gold = p.Int64("gold");
  if (!p) return;
  // Has to be worked out before SupportPoint is overwritten below, or it would always be 0. With
  // 120 points kept and 150 in the message it is 30. Widening first keeps the subtraction from
  // overflowing an int.
  const std::int64_t gained = static_cast<std::int64_t>(points) - PlayerInfo::SupportPoint;
  qv::platform::Platform::Analytics().LogEvent(
      "Support",
      qv::platform::EventParam{std::string(qv::platform::analytics::kParamValue), std::to_string(gained)});
  PlayerInfo::BindGold = bindGold;
  PlayerInfo::Gold = gold;
  PlayerInfo::SupportPoint = points;
  canvas_calls::RefreshGoodsAndSupport();
  if (Open("Wnd_Popup_Support")) qv::screen::CallInGame("Wnd_Popup_Support", "AZ_SetPoint");
}

void OnLevelUpBox(ClientSocket&, qv::net::Payload p) {
  qv::Log::Debug("levelupbox: " + qv::WireWrite(p.json()));
  const bool result = p.Bool("result");
  if (!p) return;
  // Done for both outcomes, since a refusal posts its notice in this group.
  NoticeGroupToFront();
  if (!result) {
    if (const int text = RefusalText(p.OptString("message")); text != 0)
      UI_NoticeGroup::PostNormal(Texts::Get(text), 0);
    return;
  }
  const int bindTrinium = p.Int("bindtrinium");
  const int level = p.Int("level");
  if (!p) return;
  PlayerInfo::BindTrinium = bindTrinium;
  // Must be written before NextBoxLevel runs, which compares the table's rows with it; otherwise
  // the button would offer the box just claimed.
  PlayerInfo::LevelUPBox = level;
  qv::Object* canvas = qv::screen::InGame();
  if (const int next = NextBoxLevel(); next != 0) {
    notice_util::SetText(canvas, "Event/Btn_Level_Box/Text", "Lv." + std::to_string(next));
    // With the next box at 30 and the player at 27, the button reads "Lv.30" and is switched off.
    // At 30 or above it is left as it is; this handler does not switch it on.
    if (PlayerInfo::Level < next)
      if (auto* button = qv::screen::InGameComponent<qv::Selectable>("Event/Btn_Level_Box"))
        button->SetInteractable(false);
  } else {
    notice_util::SetActive(canvas, "Event/Btn_Level_Box", false);
    hud_util::Trigger(canvas, "Event", "FullOpen");
  }
  if (qv::Object* list =
          canvas_calls::OpenWindow("Prefab/Wnd/Wnd_Package_Item", "Wnd_Package_Item", "levelupbox"))
    list->SendMessage("AZ_SetLevelUpItems");
  canvas_calls::RefreshGoodsAndSupport();
}

// The message carries the full list: it takes the place of the stored one, so a buff that is no
// longer in it disappears, and an empty list clears them all.
void OnEventBuff(ClientSocket&, qv::net::Payload p) {
  qv::net::Payload list = p.Elements(kMaxEventBuffs);
  std::vector<MyBuffInfo> buffs;
  for (qv::net::Payload b : list) {
    const int id = b.Int("eventid");
    const int value = b.Int("eventvalue");
    const std::int64_t end = b.Int64("end");
    // Tested only for an entry that has read well so far, so a fault already found is not followed
    // by a second one about its end.
    if (b && !InCalendar(end)) b.Fault("end", "time within the years 1 to 9999");
    buffs.push_back({id, value, qv::DateTime::FromUnixMillis(end)});
  }
  if (!p) return;
  PlayerInfo::EventBuffInfo = std::move(buffs);
  if (qv::screen::InGame()) qv::screen::CallInGame("Buff", "SetBuffIcons");
}

void OnAdReward(ClientSocket&, qv::net::Payload p) {
  qv::Log::Debug("AdReward:" + qv::WireWrite(p.json()));
  const bool result = p.Bool("result");
  // A refusal ends here without a notice, and before bindgem is read, which only a paid reward
  // needs to carry.
  if (!p || !result) return;
  const int bindGem = p.Int("bindgem");
  if (!p) return;
  PlayerInfo::BindGem = bindGem;
  qv::screen::CallInGame("PlayerInfo", "AZ_SetPlayerInfo");
  canvas_calls::RefreshGoodsAndSupport();
  if (UI_NoticeGroup* reward = UI_NoticeGroup::Find(UI_NoticeGroup::kReward)) {
    reward->AZ_SetNoticeShowTime(0);
    reward->AZ_SetNoticeInfo(1, "AdReward", Texts::Get(80728), 0, 0, 1.75f, "Icon/Mark/Icon_Gem.png");
  }
  NoticeGroupToFront();
}

}  // namespace adventure_handlers
