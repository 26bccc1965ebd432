/*
 * The entry window of the AI duel and the brawl: weekly record, honor grade, ranking and start
 * button. Open stores the mode before Started runs, and the mode then picks the texts, the
 * requests, the reward flag and the number of opponents. The ranking grows page by page:
 * RequestPage asks and raises m_RequestRank, AZ_SetRank appends the rows, moves m_CurRank on and
 * lowers the flag, and LateUpdate asks for more when the list is pulled past its end.
 */
#include "modes/battle/wnd_battle.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "character/character_basic_info.h"
#include "core/global.h"
#include "core/player_info.h"
#include "core/tables/texts.h"
#include "engine/assets/assets.h"
#include "engine/log.h"
#include "engine/text/format.h"
#include "engine/ui/controls.h"
#include "engine/ui/scroll_rect.h"
#include "hud/hud_util.h"
#include "items/improvement/growth_kit.h"
#include "modes/battle/battle_kit.h"
#include "modes/battle/net_obj_battle_char_info.h"
#include "modes/battle/wnd_battle_reward_list.h"
#include "modes/battle/wnd_training_center.h"
#include "net/client_socket.h"
#include "net/payload.h"
#include "screen/in_game.h"
#include "screen/notice_util.h"

namespace {

// The button texts in Started spell this number out as "/10" and "(10/10)", so they have to change
// with it.
constexpr int kDailyEntries = 10;
constexpr const char* kInfo = "Player_Info_1VS1/";
constexpr const char* kReward = "Player_Info_1VS1/PlayerInfo/Btn_Reward";

// Does nothing when the root, the child or its Selectable is missing, so a wrong path goes
// unnoticed.
void SetInteractable(qv::Object* root, std::string_view path, bool on) {
  qv::Object* o = root ? root->FindChild(path) : nullptr;
  if (auto* s = o ? o->GetComponent<qv::Selectable>() : nullptr) s->SetInteractable(on);
}

qv::ScrollRect* Scroll(qv::Object* root) {
  qv::Object* o = root->FindChild(Wnd_Battle::kScroll);
  return o ? o->GetComponent<qv::ScrollRect>() : nullptr;
}

std::string Path(std::string_view tail) {
  return std::string(kInfo) + std::string(tail);
}

}  // namespace

void Wnd_Battle::Methods(qv::MethodTable<Wnd_Battle>& m) {
  m.Add<&Wnd_Battle::AZ_OnClick_StartBattle>("AZ_OnClick_StartBattle");
  m.Add<&Wnd_Battle::AZ_OnClick_RewardItem>("AZ_OnClick_RewardItem");
  m.Add<&Wnd_Battle::AZ_OnClick_RewardList>("AZ_OnClick_RewardList");
  m.Add<&Wnd_Battle::AZ_OnClick_Close>("AZ_OnClick_Close");
  m.Add<&Wnd_Battle::AZ_SetRank>("AZ_SetRank");
  m.Add<&Wnd_Battle::AZ_SetBattlePoint>("AZ_SetBattlePoint");
  m.Add<&Wnd_Battle::AZ_FocusForBattleMap>("AZ_FocusForBattleMap");
}

Wnd_Battle* Wnd_Battle::Open(const std::string& mode) {
  Wnd_Battle* w =
      qv::screen::Open<Wnd_Battle>(qv::screen::Source::Wnd(kTypeName), qv::screen::InGame(), kTypeName);
  // The result of Open may be null and is passed on as such. The mode has to be in place for
  // Started, which draws by it and asks for the first page.
  if (w) w->m_BattleGroundType = mode;  // before its first frame
  return w;
}

// The share of the way from the grade's own threshold to the next: with thresholds 100 and 300 a
// stack of 150 gives 0.25. From T[5] up the bar is full, and a span of 0 or less counts as full
// too, which avoids dividing by zero.
float Wnd_Battle::GradeFill(int stack, int grade) {
  const auto& T = Global::BattlePointGrades;
  const std::size_t g = static_cast<std::size_t>(std::clamp(grade, 0, 5));
  if (stack >= T[5]) return 1;
  const double span = static_cast<double>(T[g + 1]) - T[g];
  if (span <= 0) return 1;
  return static_cast<float>(std::clamp((static_cast<double>(stack) - T[g]) / span, 0.0, 1.0));
}

// The share is cut to a whole percent, so rank 1 of 3 gives 33. The rank counts from 0, which
// makes the leader 0 percent; an empty ranking gives 0 instead of a division by zero.
int Wnd_Battle::Percentage(int rank, int count) {
  if (count == 0) return 0;
  const double p = std::trunc(static_cast<double>(rank) / count * 100.0);
  return static_cast<int>(std::clamp(p, 0.0, 100.0));
}

void Wnd_Battle::Started() {
  qv::Object* self = object();
  const bool duel = m_BattleGroundType == kDuel;
  const bool brawl = m_BattleGroundType == kBrawl;
  const WeeklyRecord& w = PlayerInfo::weeklyRecord;
  // With another mode the record, the start button and the ranking request are skipped; the
  // player's own data below is drawn all the same.
  if (duel || brawl) {
    notice_util::SetText(self, "Title", Texts::Get(duel ? 80214 : 80440));
    const std::string& key = duel ? Global::ConquestDual : Global::ConquestMelee;
    const auto entry = PlayerInfo::conquestInfo.find(key);
    // No entry for this mode is taken as none used yet, hence the full "(10/10)" in the else
    // branch.
    if (entry != PlayerInfo::conquestInfo.end()) {
      const int used = entry->second.count;
      // With 3 used the button works and reads "(7/10)". With 12 used it is disabled, and the max
      // keeps the text at 0 instead of -2.
      SetInteractable(self, "Btn_Start", used < kDailyEntries);
      notice_util::SetText(self, "Btn_Start/Text",
                           qv::Format("{0}({1}/10)", Texts::Get(80485), std::max(0, kDailyEntries - used)));
    } else {
      notice_util::SetActive(self, "Btn_Start", true);
      notice_util::SetText(self, "Btn_Start/Text", Texts::Get(80485) + " (10/10)");
    }
    notice_util::SetActive(self, "Btn_Gem_Start", false);
    if (duel) {
      notice_util::SetText(
          self, Path("Successive_Record/Count"),
          qv::Format("{0:N0}{1}{2:N0}{3}", w.dualCount, Texts::Get(80486), w.dualWin, Texts::Get(80487)));
      notice_util::SetText(self, Path("Successive_Record/Current_Successive"), Texts::Get(80218));
      notice_util::SetText(self, Path("Successive_Record/Successive"),
                           qv::Format("{0:N0}{1}", w.dualStreak, Texts::Get(80488)));
      notice_util::SetText(self, Path("WeeklyScore/Score"),
                           qv::Format("{0:N0}{1}", w.dualScore, Texts::Get(80489)));
      // Kept as the base for the gain that UI_VSResult::AZ_SetScores works out after the fight, so
      // it has to be the score of the mode about to be played.
      Global::PrevBattleScore = w.dualScore;
    } else {
      notice_util::SetText(self, Path("Successive_Record/Count"),
                           std::to_string(w.meleeCount) + Texts::Get(80589));
      notice_util::SetText(self, Path("Successive_Record/Current_Successive"), Texts::Get(80689));
      notice_util::SetText(self, Path("Successive_Record/Successive"),
                           std::to_string(w.meleeWin) + Texts::Get(80589));
      notice_util::SetText(self, Path("WeeklyScore/Score"),
                           qv::Format("{0:N0}{1}", w.meleeScore, Texts::Get(80489)));
      Global::PrevBattleScore = w.meleeScore;
    }
    // Rank 0 and 100 percent are placeholders until AZ_SetRank brings the real values.
    notice_util::SetText(self, Path("Player_Ranking/Ranking"), qv::Format(Texts::Get(80590), 0));
    notice_util::SetText(self, Path("Player_Ranking/Percentage"), qv::Format(Texts::Get(80591), 100));
    RequestPage();
  }
  AZ_SetBattlePoint();
  battle_kit::SetEmblem(self, Path("PlayerInfo/Class_Emblem"), PlayerInfo::Class);
  notice_util::SetText(self, Path("PlayerInfo/Level"), "Lv." + std::to_string(PlayerInfo::Level));
  notice_util::SetText(self, Path("PlayerInfo/NickName"), PlayerInfo::CharName);
  notice_util::SetText(self, Path("PlayerInfo/Battle_Value"), hud_util::N0(PlayerInfo::GetBattleLevel()));
  if (qv::ScrollRect* scroll = Scroll(self)) {
    // 1 is the top of the list and 0 its end; LateUpdate relies on the same scale.
    scroll->SetVerticalNormalizedPosition(1);
    scroll->StopMovement();
  }
  growth_kit::GuideEvent("OpenBattleWnd");
}

void Wnd_Battle::AZ_SetBattlePoint() {
  qv::Object* self = object();
  const int s = PlayerInfo::BattlePointStack;
  // The clamped grade indexes BattleGradeNames and names the icon, whose files count from 1: grade
  // 0 shows Icon_Achievement_B_1.png.
  const int g = std::clamp(PlayerInfo::BattleGrade(), 0, 5);
  notice_util::SetText(self, Path("HonorPoint/Point"), hud_util::N0(s));
  const float r = GradeFill(s, g);
  if (qv::Object* bar = self->FindChild("Ranking/Battle_Grade/Bar"))
    if (auto* slider = bar->GetComponent<qv::Slider>()) slider->SetValue(r);
  // Cut, not rounded, so that a share of 0.996 reads 99% and does not promise a grade that is not
  // reached.
  notice_util::SetText(self, "Ranking/Battle_Grade/Bar/Value",
                       std::to_string(static_cast<int>(std::floor(r * 100))) + "%");
  notice_util::SetText(self, "Ranking/Battle_Grade/Title",
                       Texts::Get(Global::BattleGradeNames[static_cast<std::size_t>(g)]));
  notice_util::SetPicture(self, "Ranking/Battle_Grade/Icon_Achievement",
                          qv::Format("Icon/Mark/Icon_Achievement_B_{0}.png", g + 1));
  Redrawn();
}

void Wnd_Battle::RequestPage() {
  ClientSocket* socket = ClientSocket::GetInstance();
  if (!socket) return;
  if (m_BattleGroundType == kDuel) {
    // Both ends are included: with 20 rows loaded and a page of 20 this would ask for 20 to 39.
    socket->ReqDualRanks(m_CurRank, m_CurRank + kPage - 1);
  } else if (m_BattleGroundType == kBrawl) {
    socket->ReqMeleeRanks(m_CurRank, m_CurRank + kPage - 1);
  } else {
    return;
  }
  // Raised only once a request went out. Raising it without a socket or a known mode would make
  // LateUpdate wait for an answer that never comes.
  m_RequestRank = true;
}

void Wnd_Battle::AZ_SetRank(qv::JsonPtr e) {
  if (!e) return;
  const bool duel = m_BattleGroundType == kDuel;
  qv::net::Payload p(duel ? "dualranks" : "meleeranks", *e);
  const double prevscore = p.Double("prevscore");
  const int rank = p.Int("rank");
  const int count = p.Int("count");
  qv::net::Payload list = p.Array("list", kPage);
  qv::Object* self = object();
  const bool claimed = duel ? PlayerInfo::weeklyRecord.dualReward : PlayerInfo::weeklyRecord.meleeReward;
  // The reward needs a score above 0 in "prevscore" and must not be claimed yet. This runs for
  // each page, so the claimed flag also keeps the button off after a claim.
  SetInteractable(self, kReward, prevscore > 0 && !claimed);
  // The server's rank counts from 0, the shown one from 1.
  notice_util::SetText(self, Path("Player_Ranking/Ranking"), qv::Format(Texts::Get(80590), rank + 1));
  notice_util::SetText(self, Path("Player_Ranking/Percentage"),
                       qv::Format(Texts::Get(80591), Percentage(rank, count)));
  const char* rowPath = duel ? "Prefab/Btn/Battle_Rank_Entry" : "Prefab/Btn/BrawlsField_Rank_Entry";
  const qv::Asset row = Global::LoadPrefab("ui", rowPath);
  qv::Object* content = self->FindChild(kContent);
  // The loop below then stops at its first entry and m_CurRank stays put, so the next pull asks
  // for the same page again.
  if (!row || !content)
    qv::Log::Warning(std::string("Wnd_Battle: no rows (\"") + rowPath + "\" or the list is missing)");
  // Numbering goes on from the rows already present: after 20 rows the first new one is "Rank_21"
  // and shows rank 21.
  int n = m_CurRank;
  for (qv::net::Payload entry : list) {
    // Rows end at kMaxRows, however many entries the answer holds.
    if (!row || !content || n >= kMaxRows) break;
    ++n;
    qv::Object* r = qv::Assets::Instantiate(row, content, "Rank_" + std::to_string(n));
    if (!r) break;
    r->SetLocalScale({1, 1, 1});
    const CharacterBasicInfo info(entry);
    const auto stats = info.GetBattleStats();
    notice_util::SetText(r, "Ranking", qv::Format(Texts::Get(80590), n));
    notice_util::SetText(r, "Score", hud_util::N0(entry.Double("score")));
    // A class outside 0 to 3 is treated as 0, which protects the index into classNames; for 0 the
    // row keeps the emblem of its prefab.
    const std::size_t cls = info.Class >= 0 && info.Class <= 3 ? static_cast<std::size_t>(info.Class) : 0;
    if (cls != 0)
      notice_util::SetPicture(r, "Class_Guild/Class_Emblem",
                              qv::Format("Icon/Logo/Emblem_Class_{0}.png", Global::classNames[cls]));
    notice_util::SetActive(r, "Class_Guild/Guild_Mark", false);
    notice_util::SetText(r, "Level", "Lv." + std::to_string(info.Level));
    notice_util::SetText(r, "NickName", info.CharName);
    // The first stat is cast so that the whole sum runs in double.
    notice_util::SetText(r, "Battle_Value",
                         hud_util::N0(static_cast<double>(stats[0]) + stats[1] + stats[2] + stats[3]));
  }
  // Stored before the flag is lowered, so the next request starts behind the last row added.
  m_CurRank = n;
  m_RequestRank = false;
  Redrawn();
}

void Wnd_Battle::LateUpdate() {
  // One page at a time: while an answer is pending m_CurRank is still old, and a second request
  // would fetch the same rows twice.
  if (m_RequestRank) return;
  qv::ScrollRect* scroll = Scroll(object());
  // Only a pull past the end goes below 0; a list resting at its end, at exactly 0, asks for
  // nothing.
  if (!scroll || scroll->verticalNormalizedPosition() >= 0) return;
  RequestPage();
  // Back to the end and at rest, so that the same pull does not trigger another page once this one
  // has arrived.
  scroll->SetVerticalNormalizedPosition(0);
  scroll->StopMovement();
}

void Wnd_Battle::AZ_OnClick_RewardItem() {
  const bool duel = m_BattleGroundType == kDuel;
  ClientSocket* socket = ClientSocket::GetInstance();
  // Without a socket or a successful request nothing is marked, and the button stays usable. After
  // success the flag is set here at once, without waiting for an answer, so that AZ_SetRank does
  // not enable the button again with the next page.
  if (!socket || !socket->ReqRewardRank(duel ? "dual" : "melee")) return;
  (duel ? PlayerInfo::weeklyRecord.dualReward : PlayerInfo::weeklyRecord.meleeReward) = true;
  SetInteractable(object(), kReward, false);
}

void Wnd_Battle::AZ_OnClick_RewardList() {
  Wnd_Battle_RewardList::Open();
}

void Wnd_Battle::AZ_OnClick_StartBattle() {
  // The opponents are asked for once until they came.
  static qv::screen::RequestLock starting{{"battleinfo"}};
  // The lock is static and so outlives this window: closing and reopening it does not allow a
  // second request while one is pending.
  if (!starting.Take()) return;
  hud_util::DestroyBlocker();
  growth_kit::QuestCheck("EnterBattleGround");
  // One opponent for the duel, four for the brawl. The count has to be set before Create, which
  // takes it; with another mode the earlier count stays.
  if (m_BattleGroundType == kDuel) Global::BattleCharCount = 1;
  if (m_BattleGroundType == kBrawl) Global::BattleCharCount = 4;
  NetObj_BattleCharInfo::Create(Global::BattleCharCount);
}

void Wnd_Battle::AZ_OnClick_Close() {
  if (!TakePress()) return;
  // The training center is opened before this window is destroyed, and TakePress keeps a second
  // press from opening it twice.
  Wnd_TrainingCenter::Open();
  qv::Object::Destroy(object());
}

qv::Sequence<> Wnd_Battle::AZ_FocusForBattleMap() {
  // The focus lasts over several frames in which the window may be closed, so it is handed a Ref
  // instead of a bare pointer.
  co_await growth_kit::FocusOn(qv::Ref<qv::Object>(object()), "Btn_Start", {590, 110});
}
