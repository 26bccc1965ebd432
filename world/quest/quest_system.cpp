// Slots, the synchronisation with the server and the four quest sequences.
#include "world/quest/quest_system.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>

#include "character/auto/character_auto_combat.h"
#include "character/character_object.h"
#include "core/global.h"
#include "core/player_info.h"
#include "core/sound/generator_sound.h"
#include "core/tables/table_info.h"
#include "core/tables/texts.h"
#include "engine/log.h"
#include "engine/nav/nav_agent.h"
#include "engine/text/format.h"
#include "engine/world.h"
#include "net/client_socket.h"
#include "platform/platform.h"
#include "screen/box_common.h"
#include "screen/fx_fade_out.h"
#include "screen/in_game.h"
#include "screen/ui_notice_group.h"
#include "screen/window_kit.h"
#include "world/map_props.h"
#include "world/quest/quest_common.h"
#include "world/quest/ui_dialog.h"
#include "world/quest/ui_quest_trace.h"

using namespace quest_common;

namespace {

constexpr int kTextDungeonOpen = 72003;

// A LevelUp object that exists but is hidden does not count, so it holds up neither dialogs nor
// rewards.
bool LevelUpShowing() {
  qv::Object* levelUp = qv::screen::InGame("LevelUp");
  return levelUp && levelUp->activeInHierarchy();
}

bool BlockerUp() {
  return qv::screen::InGame("UIBlocker") != nullptr;
}

// The map's scene is the one now active; false when the map record is missing.
bool InMap(int mapId) {
  const std::string scene = MapScene(mapId);
  // An empty name is ruled out first, so a missing map record cannot match by accident.
  return !scene.empty() && scene == ActiveScene();
}

// Only asks the server. PlayerInfo::TransformId is not changed here, so a comparison made right
// afterwards may still see the old value.
void SendTransform(int transformId) {
  if (ClientSocket* socket = ClientSocket::GetInstance()) socket->ReqTransform(transformId);
}

void CallOnNpcManager(std::string_view method, qv::CallSite site = qv::CallSite::current()) {
  qv::SendAt("NPCManager", method, {}, site);
}

// Puts the character on a position: through its agent when it has one.
void PlaceCharacter(qv::Object* character, qv::Vec3 position) {
  // An enabled agent has to be warped, since it holds a position of its own.
  if (auto* agent = character->GetComponent<qv::NavMeshAgent>(); agent && agent->enabled()) {
    agent->Warp(position);
  } else {
    character->SetPosition(position);
  }
}

}  // namespace

// Binds methods to the names they are called by in messages. The string is independent of the C++
// name, so renaming a method alone leaves callers on the old string. AZ_ShowFxFocusInDetail is
// bound both without and with its parameter name.
void Quest_System::Methods(qv::MethodTable<Quest_System>& m) {
  m.Add<&Quest_System::AZ_NetRev_UpdateQuestInfo>("AZ_NetRev_UpdateQuestInfo");
  m.Add<&Quest_System::AZ_NetReq_QuestProgress>("AZ_NetReq_QuestProgress", {"QuestID", "QuestStep", "Count"});
  m.Add<&Quest_System::AZ_QuestProcess_Reward>("AZ_QuestProcess_Reward");
  m.Add<&Quest_System::AZ_SetClearQuestInfo>("AZ_SetClearQuestInfo");
  m.Add<&Quest_System::AZ_QuestProgressCheck>("AZ_QuestProgressCheck",
                                              {"progresscondition", "TargetID", "SubTargetID", "Count"});
  m.Add<&Quest_System::AZ_QuestProgressCheck_QuestFaild>("AZ_QuestProgressCheck_QuestFaild",
                                                         {"FaildCondition", "FaildID"});
  m.Add<&Quest_System::AZ_QuestProgressCheck_MoveMap>("AZ_QuestProgressCheck_MoveMap");
  m.Add<&Quest_System::AZ_QuestProgressCheck_Mining>("AZ_QuestProgressCheck_Mining");
  m.Add<&Quest_System::AZ_ShowFxFocusInDetail>("AZ_ShowFxFocusInDetail");
  m.Add<&Quest_System::AZ_ShowFxFocusInDetail>("AZ_ShowFxFocusInDetail", {"eventKey"});
  m.Add<&Quest_System::AZ_StopKillingTime>("AZ_StopKillingTime");
  m.Add<&Quest_System::AZ_WaitingMenuLinkQuest>("AZ_WaitingMenuLinkQuest");
  m.Add<&Quest_System::AZ_FindQuestCodinate>("AZ_FindQuestCodinate", {"QuestID", "FromQuestTrace"});
}

// Looks for the object by name on each call; null when the scene has none, so callers have to
// check.
Quest_System* Quest_System::Find() {
  qv::Object* o = qv::Object::Find("QuestSystem");
  return o ? o->GetComponent<Quest_System>() : nullptr;
}

void Quest_System::Start() {
  // The phase is global and outlives the zone. Without the reset, a quest wanting phase 3 here
  // after phase 3 in the last zone would look unchanged, and AZ_EnterQuestPhase would send no
  // request.
  Global::PhaseIndex = 0;
  Global::PhaseQuestID = 0;
  // A direction cut short by the last zone change must not keep the name plates frozen here.
  Global::IsOnAir = false;
}

void Quest_System::OnDestroy() {
  // The start sequence keeps this flag set across a timed wait, and the object can go during that
  // wait.
  Global::IsOnAir = false;
}

void Quest_System::Update() {
  AZ_Update_CheckPosition();
  AZ_Update_KillingTime();
}

// Keeps a reference to the trace window and searches again whenever it is empty, so a window that
// appears late or is rebuilt is still found. Null is a normal result.
UI_QuestTrace* Quest_System::Trace() {
  if (!traceLooked_ || !m_WndQuestTrace) {
    traceLooked_ = true;
    m_WndQuestTrace = qv::screen::InGame("QuestAndParty/QuestInfo");
  }
  qv::Object* trace = m_WndQuestTrace.get();
  return trace ? trace->GetComponent<UI_QuestTrace>() : nullptr;
}

// ---- Slots -----------------------------------------------------------------------------------

void Quest_System::AZ_NetRev_UpdateQuestInfo(int TempQuestID) {
  // A copy: a sequence started below may not run before the loop ends, but the list must not
  // change under it either way.
  const std::vector<MyQuestInfo> list = PlayerInfo::QuestList;
  for (const MyQuestInfo& entry : list) {
    // State 3 is a rewarded quest, which no longer takes a slot.
    if (entry.QuestState < 0 || entry.QuestState > 2) continue;
    // A positive id limits the update to that one quest; 0 or less takes the whole list.
    if (TempQuestID > 0 && entry.QuestID != TempQuestID) continue;
    const QuestInfo* q = Quest(entry.QuestID);
    if (!q) continue;
    int slot = -1;
    if (q->type == "Main") {
      slot = 0;
      Global::MainQuestID = q->id;
    } else if (q->type == "Sub") {
      // Slot 0 belongs to the main quest, 1 and 2 to sub quests. Both are searched for the quest
      // itself before a free one is taken: if slot 1 is empty and slot 2 holds quest 57, an update
      // of 57 stays in slot 2 instead of filling both.
      if (m_QuestID[1] == q->id) {
        slot = 1;
      } else if (m_QuestID[2] == q->id) {
        slot = 2;
      } else if (m_QuestID[1] == 0) {
        slot = 1;
      } else if (m_QuestID[2] == 0) {
        slot = 2;
      }
    }
    // Reached by quests of other types and by a sub quest that finds both slots taken. They stay
    // in the player's list but get no sequence.
    if (slot < 0) {
      if (TempQuestID > 0) return;
      continue;
    }
    m_QuestID[slot] = q->id;
    m_QuestState[slot] = entry.QuestState;
    m_QuestCurCount[slot] = entry.QuestCurCount;
    // Runs on each update, also when only the count changed, so the sequences have to bear being
    // started repeatedly for the same state.
    StartStateSequence(slot);
    if (TempQuestID > 0) return;
  }
}

// States 0, 1 and 2 map to start, progress and complete; any other state starts nothing.
void Quest_System::StartStateSequence(int slot) {
  const int id = m_QuestID[slot];
  switch (m_QuestState[slot]) {
    case 0:
      StartSequence(AZ_QuestProcess_Start(id, slot), "AZ_QuestProcess_Start");
      break;
    case 1:
      StartSequence(AZ_QuestProcess_Progress(id, slot), "AZ_QuestProcess_Progress");
      break;
    case 2:
      StartSequence(AZ_QuestProcess_Complete(id, slot), "AZ_QuestProcess_Complete");
      break;
    default:
      break;
  }
}

void Quest_System::AZ_NetReq_QuestProgress(int QuestID, int QuestStep, int Count) {
  // Step 3 is not sent from here but goes through the reward sequence. That sequence reports step
  // 3 on the socket itself, since a call back to this method would start it again.
  if (QuestStep == 3) {
    StartSequence(AZ_QuestProcess_Reward(QuestID), "AZ_QuestProcess_Reward");
    return;
  }
  if (ClientSocket* socket = ClientSocket::GetInstance()) socket->ReqQuestProgress(QuestID, QuestStep, Count);
}

void Quest_System::AZ_SetClearQuestInfo(int QuestID) {
  const int slot = AZ_GetSlotNoFromQuestID(QuestID);
  if (slot < 0) return;
  // The trace is cleared while the slot still holds the id; after that the zeroed slot is free for
  // another quest. A quest without a slot changes nothing.
  if (UI_QuestTrace* trace = Trace()) trace->AZ_DisableQuestInfo(QuestID);
  m_QuestID[slot] = 0;
  m_QuestState[slot] = 0;
  m_QuestCurCount[slot] = 0;
  m_Progress_OneExcute[slot] = false;
  m_IsKillingTime[slot] = false;
}

int Quest_System::AZ_GetSlotNoFromQuestID(int QuestID) const {
  // Empty slots hold 0, so a search for 0 would find one of them and pass it off as a quest.
  if (QuestID <= 0) return -1;
  for (int i = 0; i < kSlots; ++i)
    if (m_QuestID[i] == QuestID) return i;
  return -1;
}

// 0 is returned both for a quest in state 0 and for one that holds no slot; use
// AZ_GetSlotNoFromQuestID to tell them apart.
int Quest_System::AZ_GetQuestState(int QuestID) const {
  const int slot = AZ_GetSlotNoFromQuestID(QuestID);
  return slot < 0 ? 0 : m_QuestState[slot];
}

int Quest_System::AZ_GetCurQuestProgressCount(int QuestID) const {
  const int slot = AZ_GetSlotNoFromQuestID(QuestID);
  return slot < 0 ? 0 : m_QuestCurCount[slot];
}

// Searches the player's whole list, not just the slots, and returns the id of the first quest that
// fits, or 0. Only states 0 and 1 can be asked for.
int Quest_System::AZ_GetIsQuestCondition(const std::string& Condition, int QuestState) const {
  if (QuestState != 0 && QuestState != 1) return 0;
  for (const MyQuestInfo& entry : PlayerInfo::QuestList) {
    if (entry.QuestState != QuestState) continue;
    const QuestInfo* q = Quest(entry.QuestID);
    if (!q) continue;
    const std::string& condition = QuestState == 0 ? q->startcondition : q->progresscondition;
    // A part of the condition is enough: "MoveMap" also finds "MoveMapDirect" and
    // "MoveMapTrinium".
    if (condition.find(Condition) != std::string::npos) return q->id;
  }
  return 0;
}

// A quest counts as pending from the moment its reward sequence commits to it until RewardReported
// takes it out. While it is pending, a further start of the reward ends at once.
bool Quest_System::RewardPending(int QuestID) const {
  return std::find(rewardQuests_.begin(), rewardQuests_.end(), QuestID) != rewardQuests_.end();
}

void Quest_System::RewardReported(int QuestID) {
  std::erase(rewardQuests_, QuestID);
}

// ---- The sequences ---------------------------------------------------------------------------

qv::Sequence<> Quest_System::AZ_QuestProcess_Start(int QuestID, int SlotNo) {
  while (!LocalCharObject()) co_await qv::EndOfFrame{};
  if (SlotNo == 0) HideNotice(UI_NoticeGroup::kQuest);
  m_FocusEftIndex = 0;
  const QuestInfo* q = Quest(QuestID);
  if (!q) co_return;
  // The slot may have held another quest before, so the one-time progress set-up is armed again.
  m_Progress_OneExcute[SlotNo] = false;
  UI_QuestTrace* trace = Trace();
  if (!trace) co_return;
  trace->AZ_SetQuestInfo(*q, m_QuestState[SlotNo], Texts::Of(q->name), Texts::Of(q->starttitle),
                         q->startphase, true);
  trace->AZ_ShowQuestCompleteMark(SlotNo, false);

  // The trace is filled before these two checks, so a quest still out of reach is shown but goes
  // no further. At level 9 with reqlevel 10, for instance, there is no sound, phase or dialog. A
  // startmap of 0 fits any map.
  if (PlayerInfo::Level < q->reqlevel) co_return;
  if (q->startmap > 0 && !InMap(q->startmap)) co_return;
  if (!IsNull(q->effectsound))
    if (GeneratorSound* sound = GeneratorSound::Find()) sound->AZ_PlayBGMEffect(q->effectsound, true);
  StartSequence(
      AZ_QuestSettingPosition("QuestInfo/" + std::to_string(QuestID) + "/StartPosition", q->phaseoption),
      "AZ_QuestSettingPosition");
  if (AZ_EnterQuestPhase(QuestID, 0, q->startphase, q->phaseoption)) co_await qv::Seconds(0.5f);

  // The record is looked up anew after a wait, since a pointer into the table need not outlive it.
  // The direction's name and time are copied because they are used across further waits.
  q = Quest(QuestID);
  if (!q) co_return;
  const std::string direct = q->startdirect;
  const float directTime = q->startdirecttime;
  // The name decides the kind of direction and is also its argument: for "Camera" the animation to
  // start, for "CutScene" the scene to load.
  if (direct.find("Camera") != std::string::npos) {
    Global::IsOnAir = true;
    CallOnNpcManager("AZ_HideNPCInfo");
    if (qv::Object* camera = qv::Object::Find("Main Camera"))
      camera->SendMessage("AZ_OnAnimationStart", direct);
    co_await qv::Seconds(directTime);
    Global::IsOnAir = false;
  } else if (direct.find("CutScene") != std::string::npos) {
    Global::IsOnAir = true;
    CallOnNpcManager("AZ_HideNPCInfo");
    if (GeneratorSound* sound = GeneratorSound::Find()) sound->AZ_StopBGM();
    qv::SendAt(qv::screen::kInGame, "AZ_HideInGameUI", false);
    // Loading additively keeps the map's scene in place, so this sequence can go on once the
    // cutscene is over.
    qv::AsyncOp load = qv::World::Current()->LoadSceneAsync(direct, qv::LoadMode::Additive);
    if (qv::Object* canvas = qv::screen::InGame()) {
      // The fade is raised to the top while the scene loads, then fades in once loading is done.
      if (qv::Object* fade = canvas->FindChild(FX_FadeOut::kObjectName)) {
        fade->SetActive(true);
        fade->SetAsLastSibling();
      }
    }
    if (load) co_await load;
    if (qv::Object* canvas = qv::screen::InGame())
      FX_FadeOut::Begin(canvas, "In", 2, 1, qv::Color{0, 0, 0, 1}, true);
    qv::Vec3 position{};
    qv::Quat rotation{};
    // The cutscene takes hold of the player's character, so position and rotation are noted first
    // and put back afterwards. The character is looked up again after the wait instead of being
    // kept as a pointer.
    if (qv::Object* character = LocalCharObject()) {
      position = character->position();
      rotation = character->rotation();
      CutscenePlay::BindPlayer(direct, character);
    }
    co_await qv::Seconds(directTime);
    // After "CutScene_Start" the in-game interface stays hidden; other cutscenes bring it back.
    if (direct != "CutScene_Start") qv::SendAt(qv::screen::kInGame, "AZ_ShowInGameUI", true);
    if (qv::Object* character = LocalCharObject()) {
      PlaceCharacter(character, position);
      character->SetRotation(rotation);
    }
    if (GeneratorSound* sound = GeneratorSound::Find()) sound->AZ_PlayBGMMap();
    Global::IsOnAir = false;
  }

  q = Quest(QuestID);
  if (!q) co_return;
  CallOnNpcManager("AZ_UpdateQuestMark");
  if (q->type == "Main") AZ_FindQuestCodinate(QuestID, false);
  // Compares for any difference, 0 included: a player in transform 5 who starts a quest with
  // transform 0 is sent back to 0. The progress sequence, in contrast, only asks for transforms
  // above 0.
  if (PlayerInfo::TransformId != q->transform) {
    SendTransform(q->transform);
    co_await qv::Seconds(3.0f);
    q = Quest(QuestID);
    if (!q) co_return;
  }
  const std::string condition = q->startcondition;
  if (condition == "ImmediateCommit") {
    AZ_NetReq_QuestProgress(QuestID, 1, 0);
  } else if (condition == "Meet" || condition == "OpenNPCMenu") {
    if (QuestID <= kLastGuidedQuest && !BlockerUp())
      if (UI_QuestTrace* t = Trace()) t->AZ_ShowAutoQuestFocus();
  } else if (condition.find("Talk") != std::string::npos) {
    // Without a script no dialog could open and the quest would stay unaccepted, so it is accepted
    // directly.
    if (Script(q->starttalk)) {
      StartSequence(AZ_WaitingOpenTalkingTime(QuestID, 0, q->starttalk), "AZ_WaitingOpenTalkingTime");
    } else {
      AZ_NetReq_QuestProgress(QuestID, 1, 0);
    }
  }
  co_await qv::NextFrame{};
}

// Adds the count to the progress title, as in "title 3/10"; a title without a count is returned
// unchanged.
std::string Quest_System::CountText(const QuestInfo& q, int slot) const {
  const std::string& title = Texts::Of(q.progresstitle);
  if (IsNull(title) || q.progresscount <= 0) return title;
  int shown = m_QuestCurCount[slot];
  // Once the slot's set-up has run, Annihilation shows the rest instead of the count: 3 of 10
  // reads 7/10.
  if (q.progresscondition == "Annihilation" && m_Progress_OneExcute[slot]) shown = q.progresscount - shown;
  return qv::Format("{0} {1}/{2}", title, shown, q.progresscount);
}

// Started again on each count update. The trace and notice at the top are refreshed every time;
// everything below the m_Progress_OneExcute test runs once per quest and slot.
qv::Sequence<> Quest_System::AZ_QuestProcess_Progress(int QuestID, int SlotNo) {
  while (!LocalCharObject()) co_await qv::EndOfFrame{};
  const QuestInfo* q = Quest(QuestID);
  if (!q) co_return;
  const std::string text = CountText(*q, SlotNo);
  if (UI_QuestTrace* trace = Trace())
    trace->AZ_SetQuestInfo(*q, m_QuestState[SlotNo], Texts::Of(q->name), text, q->progressphase,
                           m_QuestCurCount[SlotNo] == 0);
  if (SlotNo == 0 && q->progresscondition != "ImmediateCommit") Notice(UI_NoticeGroup::kQuest, 1, text, 3.5f);
  // MoveMap is exempt because the player is still on the way to that map. For the others, leaving
  // here keeps the set-up due, so it runs when an update finds the player on the right map.
  if (q->progressmap > 0 && q->progresscondition != "MoveMap" && !InMap(q->progressmap)) co_return;
  if (m_Progress_OneExcute[SlotNo]) {
    co_await qv::NextFrame{};
    co_return;
  }
  // Set before the phase wait, so an update arriving in that half second does not run the set-up a
  // second time.
  m_Progress_OneExcute[SlotNo] = true;
  if (AZ_EnterQuestPhase(QuestID, 0, q->progressphase, q->phaseoption)) {
    co_await qv::Seconds(0.5f);
    q = Quest(QuestID);
    if (!q) co_return;
  }

  CallOnNpcManager("AZ_UpdateQuestMark");
  const std::string condition = q->progresscondition;
  const std::string progressMarker = "QuestInfo/" + std::to_string(QuestID) + "/ProgressPosition";
  // MoveForce makes the character move to the marker with the interface hidden; the other
  // conditions place it there directly.
  if (condition == "MoveForce") {
    if (qv::Object* marker = qv::Object::Find(progressMarker)) {
      qv::SendAt(qv::screen::kInGame, "AZ_HideInGameUI", false);
      if (Character_Object* character = LocalChar())
        character->AZ_SetStartMove(marker->position(), 7.5f, true);
    }
  } else {
    StartSequence(AZ_QuestSettingPosition(progressMarker, q->phaseoption), "AZ_QuestSettingPosition");
  }
  if (!IsNull(q->progressnpccontrol)) {
    if (qv::Object* npcs = qv::Object::Find("NPCManager")) {
      qv::Json args = {{"command", q->progressnpccontrol},
                       {"targetId", q->progressnpccontrolid},
                       {"region", q->progressnpccontrolregion}};
      npcs->SendMessage("AZ_ControlNpc", qv::ShareJson(args));
    }
  }
  if (condition == "ImmediateCommit") {
    AZ_NetReq_QuestProgress(QuestID, 2, 0);
    co_return;
  }
  // Returns early, so the quest's own transform further down cannot replace the one the progress
  // step asks for.
  if (condition == "Transform" && q->progresstargetid > 0) {
    SendTransform(q->progresstargetid);
    co_return;
  }
  if (condition == "SelectAlliance") {
    qv::Object* canvas = qv::screen::InGame();
    if (canvas && !canvas->FindChild("Wnd_Select_Alliance"))
      qv::screen::OpenObject(qv::screen::Source::Wnd("Wnd_Select_Alliance"), canvas, "Wnd_Select_Alliance");
  } else if (condition == "KillingTime" || condition == "Guard") {
    // For these two conditions progresscount is a time, not a number of targets: 60 sets the timer
    // to 60.0. The count therefore starts from 0 whatever the server reported.
    m_QuestCurCount[SlotNo] = 0;
    m_IsKillingTime[SlotNo] = true;
    m_KillingTime[SlotNo] = static_cast<float>(q->progresscount);
  } else if (condition == "FindTarget") {
    m_FindTargetID = q->progresstargetid;
  } else if (condition == "ViewNPC") {
    if (qv::Object* camera = qv::Object::Find("Main Camera")) {
      qv::Json args = {{"TargetID", q->progresstargetid}, {"ViewTime", q->progresscount}};
      camera->SendMessage("AZ_SetViewCamera", qv::ShareJson(args));
    }
  }
  AZ_ShowFxFocusInGameScreen(SlotNo);
  if (q->type == "Main") AZ_FindQuestCodinate(QuestID, false);
  // Sent only for a transform above 0 that the player does not already have, so a quest without
  // one leaves the current form alone.
  if (q->transform > 0 && q->transform != PlayerInfo::TransformId) SendTransform(q->transform);
  static constexpr const char* kInvited[] = {"Hunt",   "ProgressBar", "Annihilation", "MoveMap",
                                             "Mining", "MoveRegion",  "HitNPC"};
  // The focus on the trace is offered only up to kLastGuidedQuest, and not while a blocker already
  // guides the player.
  if (QuestID <= kLastGuidedQuest && !BlockerUp() &&
      std::any_of(std::begin(kInvited), std::end(kInvited), [&](const char* c) { return condition == c; }))
    if (UI_QuestTrace* trace = Trace()) trace->AZ_ShowAutoQuestFocus();
  co_await qv::NextFrame{};
}

qv::Sequence<> Quest_System::AZ_QuestProcess_Complete(int QuestID, int SlotNo) {
  while (!LocalCharObject()) co_await qv::EndOfFrame{};
  const QuestInfo* q = Quest(QuestID);
  if (!q) co_return;
  if (q->completeshowtime > 0) {
    const float showTime = q->completeshowtime;
    // Automatic skills are held back one second longer than the wait itself: a show time of 2
    // passes 3.
    if (qv::Object* character = LocalCharObject())
      character->SendMessage("AZ_SetDelayAutoSkill", showTime + 1.0f);
    co_await qv::Seconds(showTime);
    q = Quest(QuestID);
    if (!q) co_return;
  }
  if (SlotNo == 0) HideNotice(UI_NoticeGroup::kQuest);
  if (AZ_EnterQuestPhase(QuestID, 0, q->completephase, q->phaseoption)) {
    co_await qv::Seconds(0.5f);
    q = Quest(QuestID);
    if (!q) co_return;
  }
  // Comes before the map check, so the trace shows the quest as complete even when it has to be
  // handed in elsewhere.
  if (UI_QuestTrace* trace = Trace()) {
    trace->AZ_SetQuestInfo(*q, m_QuestState[SlotNo], Texts::Of(q->name), Texts::Of(q->completetitle),
                           q->completephase, false);
    trace->AZ_ShowQuestCompleteMark(SlotNo, true);
    trace->AZ_HideAutoQuestFocus();
  }
  if (q->completemap > 0 && !InMap(q->completemap)) co_return;
  CallOnNpcManager("AZ_UpdateQuestMark");
  if (const Table_InstantDungeon* dungeons = TableInfo::InstantDungeon()) {
    for (const InstantDungeonInfo& dungeon : dungeons->InstantDungeons) {
      // Only the first dungeon this quest opens is announced.
      if (dungeon.openquest != QuestID) continue;
      Notice(UI_NoticeGroup::kNormal, 3, qv::Format(Texts::Get(kTextDungeonOpen), Texts::Of(dungeon.name)),
             3.75f);
      break;
    }
  }
  const std::string condition = q->completecondition;
  if (condition == "Meet") {
    qv::Object* menu = qv::screen::InGame("MenuLink");
    // With the menu open the character is not sent off to the meeting.
    if (!menu || !menu->activeInHierarchy()) {
      qv::Send(LocalCharObject(), "AZ_SetAutoQuest", QuestID);
      AZ_FindQuestCodinate(QuestID, false);
    }
  } else if (condition.find("Talk") != std::string::npos && q->completemap > 0 && Script(q->completetalk)) {
    StartSequence(AZ_WaitingOpenTalkingTime(QuestID, 2, q->completetalk), "AZ_WaitingOpenTalkingTime");
  } else if (condition == "WatchGameStory") {
    // The story replay is the step that hands the quest in: it reports the reward and shows the
    // episodes the progress targets name.
    StartSequence(AZ_GotoWatchGameStory(QuestID), "AZ_GotoWatchGameStory");
  } else {
    StartSequence(AZ_QuestProcess_Reward(QuestID), "AZ_QuestProcess_Reward");
  }
}

qv::Sequence<> Quest_System::AZ_QuestProcess_Reward(int QuestID) {
  // One reward per quest: a second start while one runs or shows does nothing.
  if (RewardPending(QuestID)) co_return;
  co_await qv::EndOfFrame{};
  // Two starts within one frame both pass the first test. After the wait, the one that resumes
  // first enters the id without another pause, and this test stops the second.
  if (RewardPending(QuestID)) co_return;
  qv::platform::Platform::Analytics().LogEvent(
      "Quest ID", qv::platform::EventParam{"id", static_cast<std::int64_t>(QuestID)});
  qv::Send(LocalCharObject(), "AZ_HideDecalArrow");
  // Automatic questing and combat stop first, so the character does not act on while the reward is
  // handled.
  if (UI_QuestTrace* trace = Trace()) trace->AZ_CancelAutoQuest();
  Character_AutoCombat::StopAutoCombat();
  const int slot = AZ_GetSlotNoFromQuestID(QuestID);
  const QuestInfo* q = Quest(QuestID);
  // A quest that holds no slot is not rewarded. The id is not yet in rewardQuests_, so there is
  // nothing to take back.
  if (slot < 0 || !q) co_return;
  // From here on, each early exit has to call RewardReported, or the quest could not be rewarded
  // again while this object lives.
  rewardQuests_.push_back(QuestID);

  if (!IsNull(q->completeaction))
    StartSequence(AZ_CloseOpenWindowForCondition(q->completeaction), "AZ_CloseOpenWindowForCondition");
  StartSequence(
      AZ_QuestSettingPosition("QuestInfo/" + std::to_string(QuestID) + "/CompletePosition", q->phaseoption),
      "AZ_QuestSettingPosition");
  const std::string condition = q->completecondition;
  if (condition.find("Regen") != std::string::npos) {
    if (qv::Object* canvas = qv::screen::InGame())
      FX_FadeOut::Begin(canvas, "Repeat", 2, 3, qv::Color{0, 0, 0, 0}, true);
    co_await qv::Seconds(0.5f);
    qv::Vec3 point{};
    const Table_Map* maps = TableInfo::Map();
    // The map's start point is the default. On the two maps below, the alliance's own marker
    // replaces it if the scene has one.
    if (const MapInfo* map = maps ? maps->Item(PlayerInfo::MapID, 0) : nullptr)
      point = {map->startx, map->starty, map->startz};
    if (PlayerInfo::MapID == 200100 || PlayerInfo::MapID == 200200) {
      if (qv::Object* regen =
              qv::Object::Find("PositionInfo/AllianceRegen_" + std::to_string(PlayerInfo::Alliance)))
        point = regen->position();
    }
    // "SetRegenPos" moves the character locally; any other condition containing "Regen" leaves it
    // to the server, and without a socket nothing happens.
    if (condition == "SetRegenPos") {
      if (qv::Object* character = LocalCharObject()) PlaceCharacter(character, point);
    } else if (ClientSocket* socket = ClientSocket::GetInstance()) {
      socket->ReqRegen(point, false);
    }
  } else if (condition.find("UpdateMainMenu") != std::string::npos) {
    qv::screen::CallInGame("MainMenu", "AZ_ShowMainMenu");
  }
  q = Quest(QuestID);
  if (!q) {
    RewardReported(QuestID);
    co_return;
  }
  if (condition == "Transform") SendTransform(q->completetargetid);
  if (AZ_EnterQuestPhase(QuestID, 0, q->completephase, q->phaseoption)) {
    co_await qv::Seconds(0.5f);
    q = Quest(QuestID);
    if (!q) {
      RewardReported(QuestID);
      co_return;
    }
  }
  // The slot is looked up again, since updates may have changed it during the waits. It is freed
  // before the pop-up opens, so the next quest can move in while the reward is on show.
  if (const int now = AZ_GetSlotNoFromQuestID(QuestID); now >= 0) {
    if (UI_QuestTrace* trace = Trace()) trace->AZ_DisableQuestInfo(QuestID);
    m_QuestID[now] = 0;
    m_QuestState[now] = 0;
    m_QuestCurCount[now] = 0;
    m_Progress_OneExcute[now] = false;
    m_IsKillingTime[now] = false;
  }
  // Only the first item count counts; a trinium-only reward reports without the pop-up.
  if (q->rewardexp != 0 || q->rewardgold != 0 || q->rewardgem != 0 || q->rewarditemcount[0] != 0) {
    StartSequence(AZ_WaitingQuestRewardOpenTime(QuestID), "AZ_WaitingQuestRewardOpenTime");
  } else {
    RewardReported(QuestID);
    if (ClientSocket* socket = ClientSocket::GetInstance()) socket->ReqQuestProgress(QuestID, 3, 0);
  }
}

// Holds the dialog back while the level-up display is visible, checking four times a second. The
// quest is not tested again afterwards.
qv::Sequence<> Quest_System::AZ_WaitingOpenTalkingTime(int QuestID, int QuestState, int QuestScriptD) {
  while (LevelUpShowing()) co_await qv::Seconds(0.25f);
  UI_Dialog* box = UI_Dialog::Find();
  if (!box) co_return;
  box->AZ_ShowDialogBox();
  box->AZ_SetQuestDialog(QuestID, QuestState, QuestScriptD);
}

qv::Sequence<> Quest_System::AZ_WaitingQuestRewardOpenTime(int QuestID) {
  float appear = 0.25f;
  while (LevelUpShowing()) {
    // If a level-up was on show, the pop-up follows 1.5 seconds after it instead of 0.25, so the
    // two do not run into each other.
    appear = 1.5f;
    co_await qv::Seconds(0.25f);
  }
  co_await qv::Seconds(appear);
  qv::Object* popup = qv::screen::InGame("Wnd_Popup_Reward_Item");
  // The reward is reported even without the window, otherwise the quest would stay unfinished on
  // the server.
  if (!popup) {
    qv::Log::Warning("Wnd_Popup_Reward_Item is missing under Canvas_InGame: the reward of quest " +
                     std::to_string(QuestID) + " is reported without it");
    RewardReported(QuestID);
    if (ClientSocket* socket = ClientSocket::GetInstance()) socket->ReqQuestProgress(QuestID, 3, 0);
    co_return;
  }
  popup->SetActive(true);
  // The id stays in rewardQuests_ on this path; it is not removed here, so the quest remains
  // pending while the pop-up shows.
  popup->SendMessage("AZ_SetRewardItemInfo", QuestID);
}

// Closes the windows whose tokens occur in the string, then may open a screen. One string can do
// both: "CloseInventoryShowMenuLink" removes Wnd_Inventory and then shows the menu.
// "CloseAllWindow" matches every row.
qv::Sequence<> Quest_System::AZ_CloseOpenWindowForCondition(std::string CloseCondition) {
  struct Row {
    const char* token;
    const char* object;
  };
  // Left column first, then the right one.
  static constexpr Row kRows[] = {
      {"Wnd_OnMain", "Wnd_OnMain"},
      {"Wnd_Popup_JumpLv", "Wnd_Popup_JumpLv"},
      {"Wnd_Popup_AD", "Wnd_Popup_AD"},
      {"Wnd_Event_RollBook", "Wnd_Event_RollBook"},
      {"CloseMyGoods", "Wnd_MyGoods"},
      {"CloseSkillRigister", "Wnd_SkillRigister"},
      {"Wnd_SkillActive", "Wnd_SkillActive"},
      {"CloseNPCShop", "NPCShop"},
      {"CloseStat", "Wnd_Stat"},
      {"CloseInfomationGuide", "Wnd_Infomation_Guide"},
      {"CloseInventory", "Wnd_Inventory"},
      {"CloseEquipment", "Wnd_Equipment"},
      {"Wnd_Shop", "Wnd_Shop"},
      {"CloseIntension", "Wnd_Intension"},
      {"CloseSplit", "Wnd_Split"},
      {"CloseCombine", "Wnd_Combine"},
      {"Wnd_Map", "Wnd_Map"},
      {"Wnd_Costume", "Wnd_Costume"},
      {"Wnd_Mail", "Wnd_Mail"},
      {"Wnd_Achievement", "Wnd_Achievement"},
      {"Wnd_System_Menu", "Wnd_System_Menu"},
      {"Wnd_TWStat", "Wnd_TWStat"},
      {"Wnd_Package_Item", "Wnd_Package_Item"},
      {"Wnd_Quest", "Wnd_Quest"},
      {"Wnd_Trinium", "Wnd_Trinium"},
      {"Wnd_ItemDetail_Inventory", "Wnd_ItemDetail_Inventory"},
      {"Wnd_Inventory", "Wnd_Inventory"},
      {"Wnd_Equipment", "Wnd_Equipment"},
      {"Wnd_Options", "Wnd_Options"},
      {"Wnd_Auto_Options", "Wnd_Auto_Options"},
  };
  const bool all = CloseCondition.find("CloseAllWindow") != std::string::npos;
  for (const Row& row : kRows) {
    if (!all && CloseCondition.find(row.token) == std::string::npos) continue;
    qv::Object* window = qv::screen::InGame(row.object);
    if (!window) continue;
    // This window is only hidden, so it can be shown again without being rebuilt; the others are
    // destroyed.
    if (std::string_view(row.object) == "Wnd_MyGoods") {
      window->SetActive(false);
    } else {
      qv::Object::Destroy(window);
    }
  }
  co_await qv::EndOfFrame{};
  co_await qv::EndOfFrame{};
  // Hiding comes before the show tokens are read, so a string with both "CloseAllWindow" and
  // "ShowMenuLink" ends with the menu open.
  if (all) {
    if (qv::Object* panel = qv::screen::InGame("Wnd_Panel")) panel->SetActive(false);
    if (qv::Object* menu = qv::screen::InGame("MenuLink")) menu->SetActive(false);
  }
  // "ShowInGame" takes precedence; with both tokens in the string, "ShowMenuLink" is ignored.
  if (CloseCondition.find("ShowInGame") != std::string::npos) {
    qv::SendAt(qv::screen::kInGame, "AZ_ShowInGameUI", false);
  } else if (CloseCondition.find("ShowMenuLink") != std::string::npos) {
    qv::Object* menu = qv::screen::InGame("MenuLink");
    if (menu && !menu->activeInHierarchy()) {
      if (qv::Object* panel = qv::screen::InGame("Wnd_Panel")) panel->SetActive(true);
      menu->SetActive(true);
      boxes::SetTrigger(menu, "Appear");
      if (qv::Object* goods = qv::screen::InGame("Wnd_MyGoods")) goods->SetActive(false);
    }
  }
}

qv::Sequence<> Quest_System::AZ_GotoWatchGameStory(int QuestID) {
  if (qv::Object* canvas = qv::screen::InGame())
    FX_FadeOut::Begin(canvas, "Out", 1.5f, 3, qv::Color{0, 0, 0, 0}, true);
  co_await qv::Seconds(1.0f);
  const QuestInfo* q = Quest(QuestID);
  const int slot = AZ_GetSlotNoFromQuestID(QuestID);
  // Marks the slot as rewarded locally, without waiting for the server's update.
  if (slot >= 0) m_QuestState[slot] = 3;
  AZ_NetReq_QuestProgress(QuestID, 3, 0);
  if (q) {
    Global::WatchGameStory[0] = static_cast<Global::GameStoryType>(q->progresstargetid);
    Global::WatchGameStory[1] = static_cast<Global::GameStoryType>(q->progresssubtargetid);
  }
  // Stored before the load, because afterwards the active scene would be the story itself.
  Global::WatchGSFromScene = ActiveScene();
  qv::World::Current()->LoadScene("WatchGameStory");
}
