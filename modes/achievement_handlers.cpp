/*
 * Handles two achievement messages from the server, each registered under its name. Both handlers
 * read their fields into locals first and test the payload afterwards, so a malformed message
 * changes no player data. Progress is stored, reported and redrawn; a reward message either shows
 * a refusal text or replaces the balances, announces the reward and refreshes the display.
 */
#include "modes/achievement_handlers.h"

#include <nlohmann/json.hpp>

#include "character/canvas_calls.h"
#include "character/init_char_reader.h"
#include "core/achievements.h"
#include "core/player_info.h"
#include "core/tables/table_info.h"
#include "core/tables/texts.h"
#include "engine/log.h"
#include "engine/text/format.h"
#include "net/client_socket.h"
#include "net/message_catalog.h"
#include "net/payload.h"
#include "screen/in_game.h"
#include "screen/ui_notice_group.h"

namespace achievement_handlers {

namespace {

constexpr int kTextGold = 72016;
constexpr int kTextTrinium = 72017;
constexpr int kTextGem = 72018;
constexpr int kTextSupport = 72019;
constexpr int kTextItem = 72020;
constexpr int kTextNotFound = 72048;
constexpr int kTextAlready = 72049;

// Makes the group the last sibling, so that notices are drawn over the other children of its
// parent.
void NoticeGroupToFront() {
  if (qv::Object* group = qv::screen::InGame("NoticeGroup")) group->SetAsLastSibling();
}

}  // namespace

void Register() {
  MessageCatalog::Register("achievementprogress", &OnAchievementProgress);
  MessageCatalog::Register("achievementreward", &OnAchievementReward);
}

void OnAchievementProgress(ClientSocket&, qv::net::Payload p) {
  if (!p.ExpectObject()) return;
  const std::string type = p.String("type");
  qv::net::Payload a = p.Object("achievement");
  const MyAchievementInfo read = init_char::ReadAchievement(type, a);
  if (!p || !a) return;
  auto& progress = PlayerInfo::AchievementProgress;
  // The limit holds back new types only: with 256 kept, a known type is still updated, while a
  // 257th is logged and dropped.
  if (!progress.contains(type) && progress.size() >= kMaxTypes) {
    qv::Log::Warning("achievementprogress: more than " + std::to_string(kMaxTypes) + " types; \"" + type +
                     "\" is not kept");
    return;
  }
  // Stored before the report and the redraw, which are given no progress values themselves.
  progress[type] = read;
  achievements::ReportPermanent(type, false);
  qv::screen::CallInGame("Wnd_Achievement", "AZ_SetAchievements");
}

// A null row or an unknown kind gives an empty line. For the first four kinds the value is the
// amount shown; for "item" it is the id looked up in the item table, and the line shows a count of
// 1.
RewardLine RewardOf(const AchievementInfo* row) {
  if (!row) return {};
  const std::string& kind = row->rewardtype;
  const int value = row->rewardvalue;
  if (kind == "gold") return {qv::Format(Texts::Get(kTextGold), value), "Icon/Mark/Icon_Gold.png"};
  if (kind == "trinium") return {qv::Format(Texts::Get(kTextTrinium), value), "Icon/Mark/Icon_Trinium.png"};
  if (kind == "gem") return {qv::Format(Texts::Get(kTextGem), value), "Icon/Mark/Icon_Gem.png"};
  if (kind == "support")
    return {qv::Format(Texts::Get(kTextSupport), value), "Icon/Mark/Icon_Support_Alice.png"};
  if (kind == "item") {
    const Table_Item* items = TableInfo::Item();
    const ItemInfo* item = items ? items->Item(value) : nullptr;
    if (!item) {
      qv::Log::Warning("achievementreward: item " + std::to_string(value) +
                       " is not in the item table; an empty reward line");
      return {};
    }
    return {qv::Format(Texts::Get(kTextItem), Texts::Of(item->name), 1),
            qv::Format("Icon/Item/{0}.png", item->GetIconName(PlayerInfo::Sex, 1))};
  }
  return {};
}

void OnAchievementReward(ClientSocket&, qv::net::Payload p) {
  if (!p.ExpectObject()) return;
  const bool result = p.Bool("result");
  if (!p) return;
  NoticeGroupToFront();
  if (!result) {
    const std::string message = p.OptString("message");
    // 0 stands for no text, so a refusal with any other message shows no notice.
    const int text = message == "AchievementNotFound"        ? kTextNotFound
                     : message == "AchievementRewardAlready" ? kTextAlready
                                                             : 0;
    if (text != 0)
      if (UI_NoticeGroup* normal = UI_NoticeGroup::Find(UI_NoticeGroup::kNormal))
        normal->AZ_SetNoticeInfo(0, Texts::Get(text), "", 0, 0, 3.5f, "");
    return;
  }
  const int id = p.Int("id");
  const std::int64_t bindGold = p.Int64("bindgold");
  const int bindGem = p.Int("bindgem");
  const int explorePoint = p.Int("explorepoint");
  const int exploreStack = p.Int("explorepointstack");
  // All five fields are checked together: one bad field leaves every balance as it was.
  if (!p) return;
  // The values replace the stored ones, they are not added, so the message has to carry totals.
  PlayerInfo::BindGold = bindGold;
  PlayerInfo::BindGem = bindGem;
  PlayerInfo::ExplorePoint = explorePoint;
  PlayerInfo::ExplorePointStack = exploreStack;
  const Table_Achievement* table = TableInfo::Achievement();
  // An id the table lacks still has its balances stored; only the notice gets an empty text and
  // icon.
  const RewardLine line = RewardOf(table ? table->Item(id) : nullptr);
  if (UI_NoticeGroup* reward = UI_NoticeGroup::Find(UI_NoticeGroup::kReward)) {
    reward->AZ_SetNoticeShowTime(0);
    reward->AZ_SetNoticeInfo(3, "Mail", line.text, 0, 0, 1.75f, line.icon);
  }
  NoticeGroupToFront();
  // Runs after the balances are stored, so the refreshed display can show the new ones.
  canvas_calls::RefreshGoodsAndSupport();
}

}  // namespace achievement_handlers
