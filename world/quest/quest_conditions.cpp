// Objective counting, the failure check, arrival, mining, proximity and the countdowns.
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "character/character_object.h"
#include "character/zone_hooks.h"
#include "core/player_info.h"
#include "core/tables/texts.h"
#include "engine/text/format.h"
#include "engine/world.h"
#include "screen/in_game.h"
#include "screen/ui_notice_group.h"
#include "screen/window_kit.h"
#include "world/quest/quest_common.h"
#include "world/quest/quest_system.h"
#include "world/quest/ui_quest_trace.h"

using namespace quest_common;

namespace {

constexpr int kTextItemGrowthGoal = 72004;
// Largest distance at which AZ_Update_CheckPosition counts the target NPC as found; exactly 2
// still counts.
constexpr float kFindDistance = 2.0f;

}  // namespace

// Without a trace panel the text is dropped; the counts themselves live in the slot arrays and are
// not affected.
void Quest_System::WriteRowContents(int slot, const std::string& text) {
  if (UI_QuestTrace* trace = Trace()) trace->AZ_SetContents(slot, text);
}

// Adds Count to the first slot in state 1 whose quest matches, so one event advances one quest
// even if several would fit. With a goal of 5, going from 3 to 4 sends state 1 with 4, and going
// from 4 to 5 sends state 2 with 5. The total is not capped at the goal.
void Quest_System::AZ_QuestProgressCheck(const std::string& progresscondition, int TargetID, int SubTargetID,
                                         int Count) {
  int slot = -1;
  const QuestInfo* q = nullptr;
  for (int i = 0; i < kSlots && slot < 0; ++i) {
    if (m_QuestID[i] == 0 || m_QuestState[i] != 1) continue;
    const QuestInfo* record = Quest(m_QuestID[i]);
    if (!record) return;  // a missing record ends the whole check
    if (record->progresscondition != progresscondition) continue;
    // A target or subtarget of 0 or below matches any record, so callers without one pass 0.
    if (TargetID > 0 && TargetID != record->progresstargetid) continue;
    if (SubTargetID > 0 && SubTargetID != record->progresssubtargetid) continue;
    slot = i;
    q = record;
  }
  if (slot < 0) return;
  m_QuestCurCount[slot] += Count;
  WriteRowContents(slot, CountText(*q, slot));
  const int id = m_QuestID[slot];
  if (m_QuestCurCount[slot] < q->progresscount) {
    AZ_NetReq_QuestProgress(id, 1, m_QuestCurCount[slot]);
    if (progresscondition == "ItemGrowth")
      Notice(UI_NoticeGroup::kNormal, 3, qv::Format(Texts::Get(kTextItemGrowthGoal), q->progresscount), 3.5f);
    return;
  }
  // Leaving state 1 takes the slot out of the search above, so later events no longer count
  // towards this quest.
  m_QuestState[slot] = 2;
  AZ_NetReq_QuestProgress(id, 2, m_QuestCurCount[slot]);
}

// Asks only the first slot in state 1; if that quest fails on something else, later slots are not
// tried. True means the failure popup was opened, so a match without a canvas or popup still gives
// false.
bool Quest_System::AZ_QuestProgressCheck_QuestFaild(const std::string& FaildCondition, int FaildID) {
  int slot = -1;
  for (int i = 0; i < kSlots; ++i) {
    if (m_QuestID[i] != 0 && m_QuestState[i] == 1) {
      slot = i;
      break;
    }
  }
  if (slot < 0) return false;
  const QuestInfo* q = Quest(m_QuestID[slot]);
  if (!q || q->progressfaildcondition != FaildCondition || q->progressfaildid != FaildID) return false;
  // Only the last living NPC of that id fails the quest.
  if (FaildCondition == "DieInBattle" && ZoneHooks::FindNpcById(FaildID)) return false;
  qv::Object* canvas = qv::screen::InGame();
  if (!canvas) return false;
  // Removes a popup left from an earlier failure before the new one takes its name.
  if (qv::Object* old = canvas->FindChild("WndMissionFaild")) qv::Object::Destroy(old);
  qv::Object* popup =
      qv::screen::OpenObject(qv::screen::Source::Wnd("Wnd_Popup_Fail"), canvas, "WndMissionFaild");
  if (!popup) return false;
  popup->SendMessage("AZ_SetFaildInfo", qv::ShareJson(qv::Json{{"m_FaildQuestID", m_QuestID[slot]}}));
  popup->SetAsLastSibling();
  return true;
}

// Takes the first occupied slot, whatever its state, and finishes a travel quest on arrival by
// going straight to state 3. Scenes are compared and not map ids, so another map that shares the
// scene counts as arrival too.
void Quest_System::AZ_QuestProgressCheck_MoveMap() {
  int slot = -1;
  for (int i = 0; i < kSlots; ++i) {
    if (m_QuestID[i] != 0) {
      slot = i;
      break;
    }
  }
  if (slot < 0) return;
  const QuestInfo* q = Quest(m_QuestID[slot]);
  if (!q) return;
  const std::string scene = MapScene(q->progressmap);
  if (scene.empty()) return;
  // Searched as substrings, so the condition may hold more text around either word.
  if (q->progresscondition.find("MoveMap") == std::string::npos &&
      q->progresscondition.find("MoveRegion") == std::string::npos)
    return;
  if (scene != ActiveScene()) return;
  m_QuestState[slot] = 3;
  AZ_NetReq_QuestProgress(m_QuestID[slot], 3, 0);
}

// Only the first slot in state 1 is considered, and the amount is ignored unless that quest's
// condition is "Mining".
void Quest_System::AZ_QuestProgressCheck_Mining(int Amount) {
  int slot = -1;
  for (int i = 0; i < kSlots; ++i) {
    if (m_QuestID[i] != 0 && m_QuestState[i] == 1) {
      slot = i;
      break;
    }
  }
  if (slot < 0) return;
  const QuestInfo* q = Quest(m_QuestID[slot]);
  if (!q || q->progresscondition != "Mining") return;
  m_QuestCurCount[slot] += Amount;
  WriteRowContents(slot, Texts::Of(q->progresstitle) + " " +
                             qv::Format("{0}/{1}", m_QuestCurCount[slot], q->progresscount));
  if (m_QuestCurCount[slot] >= q->progresscount) {
    m_QuestState[slot] = 2;
    if (Character_Object* character = LocalChar()) character->AZ_SetCollect(nullptr);
  }
  // Sent after the state may have changed, so one request serves both outcomes: with a goal of 10,
  // 7 plus 2 sends state 1 with 9, and 7 plus 4 sends state 2 with 11.
  AZ_NetReq_QuestProgress(m_QuestID[slot], m_QuestState[slot], m_QuestCurCount[slot]);
}

// Waits until the local character is near the NPC whose id is in m_FindTargetID; 0 means that no
// search is running.
void Quest_System::AZ_Update_CheckPosition() {
  if (m_FindTargetID == 0) return;
  qv::Object* character = LocalCharObject();
  if (!character) return;
  for (qv::Object* npc : qv::Object::FindAllWithTag("Object")) {
    if (npc->name() != "NPC" || ZoneHooks::NpcId(npc) != m_FindTargetID) continue;
    // The first NPC of that id decides.
    if (qv::Vec3::Distance(npc->position(), character->position()) > kFindDistance) return;
    // Cleared before the request, so later calls return at once and one arrival is reported once.
    // The search ends here even if no slot holds a "FindTarget" quest.
    m_FindTargetID = 0;
    for (int i = 0; i < kSlots; ++i) {
      const QuestInfo* q = m_QuestID[i] != 0 ? Quest(m_QuestID[i]) : nullptr;
      if (q && q->progresscondition == "FindTarget") {
        AZ_NetReq_QuestProgress(m_QuestID[i], 2, 1);
        break;
      }
    }
    return;
  }
}

// Halts the countdown without sending anything and leaves the remaining time in place. A quest
// without a slot is ignored.
void Quest_System::AZ_StopKillingTime(int QuestID) {
  if (const int slot = AZ_GetSlotNoFromQuestID(QuestID); slot >= 0) m_IsKillingTime[slot] = false;
}

void Quest_System::AZ_Update_KillingTime() {
  for (int i = 0; i < kSlots; ++i) {
    if (!m_IsKillingTime[i]) continue;
    m_KillingTime[i] -= qv::Time::deltaTime();
    if (m_KillingTime[i] <= 0) {
      m_KillingTime[i] = 0;
      // With the flag cleared, the completion request goes out once per countdown.
      m_IsKillingTime[i] = false;
      AZ_NetReq_QuestProgress(m_QuestID[i], 2, 0);
      continue;
    }
    const int whole = static_cast<int>(m_KillingTime[i]);
    // The last fraction of a second shows no "0": the completion follows.
    if (whole == m_QuestCurCount[i] || whole <= 0) continue;
    m_QuestCurCount[i] = whole;
    const QuestInfo* q = Quest(m_QuestID[i]);
    const std::string text = qv::Format("{0} {1}초", q ? Texts::Of(q->progresstitle) : std::string(), whole);
    WriteRowContents(i, text);
    Notice(UI_NoticeGroup::kQuest, 1, text, 3.5f);
  }
}
