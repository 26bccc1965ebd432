/*
 * Runs the dialogue box from its opening until the talk has had its effect. AZ_ShowDialogBox picks
 * the full or the small form, AZ_MeetNPC or AZ_SetQuestDialog loads the lines, and
 * AZ_DialogSetting plays one at a time until the counter passes the last, when TalkEnd acts on the
 * quest and closes the box. m_DialogBoxType ties these together: 0 is closed, 1 full and 2 small.
 * Portal NPCs use the full box for a choice of targets, which leads from the choice button through
 * AZ_SelectPortal and AZ_OnClick_Confirm to AZ_UsePortal.
 */
#include "world/quest/ui_dialog.h"

#include <nlohmann/json.hpp>
#include <string>

#include "character/auto/character_auto_combat.h"
#include "character/character_object.h"
#include "character/zone_hooks.h"
#include "core/global.h"
#include "core/player_info.h"
#include "core/tables/table_info.h"
#include "core/tables/texts.h"
#include "engine/log.h"
#include "engine/nav/nav_agent.h"
#include "engine/text/format.h"
#include "engine/transcript.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect_transform.h"
#include "net/client_socket.h"
#include "screen/box_common.h"
#include "screen/fx_fade_out.h"
#include "screen/in_game.h"
#include "screen/window_kit.h"
#include "world/npc/npc_object.h"
#include "world/quest/quest_common.h"
#include "world/quest/quest_system.h"
#include "world/quest/ui_quest_trace.h"

using namespace quest_common;

namespace {

constexpr int kTextLevelTooLow = 72078;
constexpr int kTextTransformed = 72085;
constexpr int kTextChoosePortal = 72131;
constexpr int kTextPortalOpen = 72128;
constexpr int kTextPortalNeedsQuest = 80626;
constexpr int kTextStory = 30001;
constexpr int kStoryPortal = 1010010;

// One of these windows on the canvas makes AZ_ShowDialogBox choose the small box.
constexpr const char* kMiniWindows[] = {"Wnd_Equipment",   "Wnd_Inventory", "Wnd_SkillRigister",
                                        "Wnd_SkillActive", "Wnd_Stat",      "Wnd_Shop",
                                        "Wnd_Costume",     "Wnd_TWStat",    "Wnd_Infomation_Guide"};

std::string Portrait(std::string_view name) {
  return "Art/DialogChar/" + std::string(name) + ".png";
}

void SetSprite(qv::Object* root, std::string_view path, const std::string& sprite) {
  qv::Object* o = root ? root->FindChild(path) : nullptr;
  if (auto* image = o ? o->GetComponent<qv::Image>() : nullptr) image->SetSprite(sprite);
}

// Requested with true when the box opens in a zone and with false when it closes. Without a socket
// nothing is sent.
void Immortal(bool on) {
  if (ClientSocket* socket = ClientSocket::GetInstance()) socket->ReqImmortal(on);
}

// Reads the label back, because AZ_DialogSetting leaves it alone while the same speaker goes on
// talking.
std::string SpeakerOf(qv::Object* box) {
  qv::Object* o = box->FindChild("Normal/SpeakerName");
  auto* text = o ? o->GetComponent<qv::Text>() : nullptr;
  return text ? text->text() : std::string();
}

// The canvas the box belongs to.
qv::Object* ScreenCanvas() {
  if (qv::Object* canvas = qv::screen::InGame()) return canvas;
  return qv::Object::Find("Canvas_Login");
}

// The live NPC of a table id nearest the player.
qv::Object* NearestNpc(int id) {
  return ZoneHooks::FindNpcById(id);
}

// The NPC's own portal: the first of the function ids it appeared with.
int OwnPortal(qv::Object* npc) {
  const NPC_Object* placed = npc ? npc->GetComponent<NPC_Object>() : nullptr;
  return placed && !placed->m_Functions.empty() ? placed->m_Functions[0] : 0;
}

}  // namespace

void UI_Dialog::Methods(qv::MethodTable<UI_Dialog>& m) {
  m.Add<&UI_Dialog::AZ_ShowDialogBox>("AZ_ShowDialogBox");
  m.Add<&UI_Dialog::AZ_SetQuestDialog>("AZ_SetQuestDialog", {"QuestID", "QuestState", "QuestTalk"});
  // The two calls that take an NPC are registered through wrappers, which accept a reference and
  // drop the call when it is empty.
  m.Add<&UI_Dialog::ByNameMeetNPC>("AZ_MeetNPC");
  m.Add<&UI_Dialog::ByNamePortalInfo>("AZ_SetPortalInfo");
  m.Add<&UI_Dialog::AZ_UsePortal>("AZ_UsePortal");
  m.Add<&UI_Dialog::AZ_HideDialogBox>("AZ_HideDialogBox");
  m.Add<&UI_Dialog::AZ_HideDialogWnd>("AZ_HideDialogWnd");
  m.Add<&UI_Dialog::AZ_OnClick_Next>("AZ_OnClick_Next");
  m.Add<&UI_Dialog::AZ_OnClick_Skip>("AZ_OnClick_Skip");
  m.Add<&UI_Dialog::AZ_OnClick_Cancel>("AZ_OnClick_Cancel");
  m.Add<&UI_Dialog::AZ_OnClick_Confirm>("AZ_OnClick_Confirm");
}

// The in-game box is tried first and the login one only when that yields no dialogue.
UI_Dialog* UI_Dialog::Find() {
  for (const char* path : {"Canvas_InGame/DialogBox", "Canvas_Login/DialogBox"})
    if (qv::Object* box = qv::Object::Find(path))
      if (auto* dialog = box->GetComponent<UI_Dialog>()) return dialog;
  return nullptr;
}

void UI_Dialog::Start() {
  AZ_HideDialogWnd();
}

// Goes by what is visible, not by m_DialogBoxType. "Panel" alone does not count as a box on show.
bool UI_Dialog::AZ_IsShowDialobBox() const {
  qv::Object* box = object();
  for (const char* part : {"Normal", "Mini"})
    if (qv::Object* o = box->FindChild(part); o && o->activeSelf()) return true;
  return false;
}

void UI_Dialog::AZ_HideAllButton() {
  for (const char* button :
       {"Normal/Btn_Cancel", "Normal/Btn_Confirm", "Normal/Btn_Skip", "Normal/Btn_Next", "Normal/Event_Next"})
    boxes::Show(object(), button, false);
}

// Hides the parts but leaves the type, the lines and the quest fields alone; resetting those is
// the work of AZ_HideDialogBox.
void UI_Dialog::AZ_HideDialogWnd() {
  // Outside a zone there is no immortality to end.
  if (qv::screen::InGame()) Immortal(false);
  for (const char* part : {"Normal", "Panel", "Mini"}) boxes::Show(object(), part, false);
}

// ---- A. Opening ----------------------------------------------------------------------------

void UI_Dialog::AZ_ShowDialogBox() {
  // Forgetting the last speaker makes the first line set portrait and name even when the same NPC
  // speaks again.
  m_NowSpeakerName.clear();
  qv::Object* box = object();
  box->SetActive(true);
  m_DialogBoxType = 1;
  if (qv::Object* canvas = qv::screen::InGame()) {
    qv::Object* menu = canvas->FindChild("MenuLink");
    // The small box is chosen when the menu link is showing or a listed window is present. Outside
    // a zone the type stays 1.
    bool mini = menu && menu->activeInHierarchy();
    for (const char* window : kMiniWindows) mini = mini || canvas->FindChild(window) != nullptr;
    m_DialogBoxType = mini ? 2 : 1;
    // The small box leaves the in-game UI in place. AZ_HideDialogBox brings the UI back only for
    // type 1, so the two places belong together.
    if (!mini) canvas->SendMessage("AZ_HideInGameUI", false);
    // Saved only while no close-up is running. Otherwise the close-up's own values would be
    // stored, and closing the box would restore those instead of the player's view.
    if (!Global::CameraCloseUp) {
      m_CameraOrigParam = Global::CameraParam;
      m_CameraOrigAngle = Global::CameraAngle;
    }
    Immortal(true);
    // Automatic walking, the auto quest and auto combat are stopped so that the character does not
    // go on acting during the talk.
    qv::Send(LocalCharObject(), "AZ_StopAutoMove", true);
    if (qv::Object* trace = canvas->FindChild("QuestAndParty/QuestInfo"))
      if (auto* t = trace->GetComponent<UI_QuestTrace>()) t->AZ_CancelAutoQuest();
    Character_AutoCombat::StopAutoCombat();
  }
  if (m_DialogBoxType == 1) {
    boxes::Show(box, "Panel", false);
    boxes::Show(box, "Mini", false);
    boxes::Show(box, "Normal", true);
    AZ_HideAllButton();
    if (qv::Object* contents = box->FindChild("Normal/SelectContentsGroup/Contents")) {
      // Walks a copy, since destroying entries may change the list they are read from.
      const std::vector<qv::Object*> old = contents->children();
      for (qv::Object* entry : old) qv::Object::Destroy(entry);
    }
    boxes::SetTrigger(box->FindChild("Normal"), "Dialog_Appear");
  } else {
    boxes::Show(box, "Normal", false);
    boxes::Show(box, "Panel", true);
    boxes::Show(box, "Mini", true);
  }
  box->SetAsLastSibling();
}

// ---- B. A quest talk -----------------------------------------------------------------------

void UI_Dialog::AZ_SetQuestDialog(int QuestID, int QuestState, int QuestTalk) {
  m_DialogScripts.clear();
  const QuestScriptInfo* talk = Script(QuestTalk);
  if (!talk || talk->scripts.empty()) {
    // A box left open without a line would have no button to leave it by.
    qv::Log::Warning("dialogue: talk " + std::to_string(QuestTalk) + " of quest " + std::to_string(QuestID) +
                     " has no lines; the box closes");
    AZ_HideDialogBox();
    return;
  }
  // A Meet report earlier in the same meeting may have closed the box.
  if (m_DialogBoxType == 0) AZ_ShowDialogBox();
  m_DialogScripts = talk->scripts;
  m_QuestID = QuestID;
  m_QuestState = QuestState;
  m_QuestTalkCount = 0;
  StartLine(false);
}

// isNextTalk is true only from AZ_OnClick_Next. It makes a change of speaker play the old portrait
// out before the new one appears.
void UI_Dialog::StartLine(bool isNextTalk) {
  StartSequence(AZ_DialogSetting(isNextTalk), "AZ_DialogSetting");
}

// ---- C. Meeting an NPC ---------------------------------------------------------------------

void UI_Dialog::AZ_MeetNPC(qv::Object* NPCObject) {
  m_NPCObject = NPCObject;
  const int npcId = ZoneHooks::NpcId(NPCObject);
  const Table_NPC* npcs = TableInfo::NPC();
  const NPCInfo* npc = npcs ? npcs->Item(npcId) : nullptr;
  Quest_System* quests = Quest_System::Find();
  // A copy, so the loop does not depend on the player's list staying unchanged while requests go
  // out.
  const std::vector<MyQuestInfo> list = PlayerInfo::QuestList;
  for (const MyQuestInfo& entry : list) {
    // State 3 has no step left to meet for, and an id of 0 is an empty entry.
    if (entry.QuestState == 3 || entry.QuestID == 0) continue;
    const QuestInfo* q = Quest(entry.QuestID);
    if (!q) continue;
    if (PlayerInfo::Level < q->reqlevel) {
      Notice("NoticeGroup/Noticetype_Normal", 3, qv::Format(Texts::Get(kTextLevelTooLow), q->reqlevel), 3.5f);
      continue;
    }
    std::string condition;
    int target = 0;
    int talk = 0;
    int step = 0;
    // The state selects which part of the quest record applies, and the step to report is the
    // state plus one: 0 gives 1, 1 gives 2, 2 gives 3. State 1 sets no talk, so a meeting that
    // counts as progress is reported directly.
    switch (entry.QuestState) {
      case 0:
        condition = q->startcondition;
        target = q->starttargetid;
        talk = q->starttalk;
        step = 1;
        break;
      case 1:
        condition = q->progresscondition;
        target = q->progresstargetid;
        step = 2;
        break;
      case 2:
        condition = q->completecondition;
        target = q->completetargetid;
        talk = q->completetalk;
        step = 3;
        break;
      default:
        break;
    }
    // For these quests the table holds the first alliance's NPC, and the others follow by id: with
    // target 500, alliance 3 has to meet 502.
    if (q->phaseoption == "Allience") target += PlayerInfo::Alliance - 1;
    if (target != npcId || condition != "Meet") continue;
    if (talk != 0) {
      AZ_SetQuestDialog(entry.QuestID, entry.QuestState, talk);
      return;
    }
    // The loop goes on after this, so one meeting can report several quests. A later talk or the
    // greeting opens the box again, as its type is 0 by then.
    if (quests) quests->AZ_NetReq_QuestProgress(entry.QuestID, step, 0);
    AZ_HideDialogBox();
  }
  // An NPC that is not in the table is treated like one without a greeting: the box closes.
  const std::string greeting = npc ? Texts::Of(npc->talk) : std::string("null");
  if (IsNull(greeting)) {
    AZ_HideDialogBox();
    return;
  }
  if (m_DialogBoxType == 0) AZ_ShowDialogBox();
  m_DialogScripts.clear();
  // The greeting becomes a script of one line, so AZ_DialogSetting can play it like a quest talk.
  // Name and text go into slot 0 for language 0 and into slot 1 for the others.
  QuestScriptData line;
  line.prefab = npc->dialogimage;
  line.speaker[Global::LanguageNo == 0 ? 0 : 1] = Texts::Of(npc->name);
  line.dialog[Global::LanguageNo == 0 ? 0 : 1] = greeting;
  m_DialogScripts.push_back(line);
  // Quest 0 marks a plain greeting: Next closes the box, and TalkEnd has no quest to act on.
  m_QuestID = 0;
  m_QuestState = 0;
  m_QuestTalkCount = 0;
  if (object()->activeInHierarchy()) StartLine(false);
}

// ---- D. One line ---------------------------------------------------------------------------

qv::Sequence<> UI_Dialog::AZ_DialogSetting(bool IsNextTalk) {
  const int index = m_QuestTalkCount;
  // Passing the last line is how a talk ends: with three lines, index 3 leads to TalkEnd. If the
  // type is already 0 the box has been closed, and the quest must not be acted on.
  if (index < 0 || index >= static_cast<int>(m_DialogScripts.size())) {
    if (m_DialogBoxType != 0) TalkEnd();
    co_return;
  }
  // Copied because the sequence waits below, and the list may be cleared or replaced in the
  // meantime.
  const QuestScriptData line = m_DialogScripts[static_cast<std::size_t>(index)];
  qv::Object* box = object();
  const bool normal = m_DialogBoxType == 1;
  if (normal) AZ_SetCloseUp(m_QuestID, line.closeup, line.closeupzoom);
  if (line.prefab == "null") {
    boxes::Show(box, normal ? "Normal/Speaker" : "Mini/Skin_Mask/Speaker", false);
  } else if (normal) {
    boxes::Show(box, "Normal/Speaker", true);
    const bool player = line.prefab == "Player";
    const std::string name = player ? PlayerInfo::DialogImage : line.prefab;
    // Lines by the same speaker in a row keep the portrait and the name and play no animation.
    if (name != m_NowSpeakerName) {
      m_NowSpeakerName = name;
      if (IsNextTalk) {
        boxes::SetTrigger(box->FindChild("Normal"), "Speaker_Disappear");
        co_await qv::Seconds(0.2f);
        // The talk may have moved on during the wait. With three lines, Skip pressed at index 1
        // sets the counter to 3, and this run stops before drawing a line that no longer applies.
        // The test against the size also catches a list that was cleared.
        if (m_QuestTalkCount != index || index >= static_cast<int>(m_DialogScripts.size())) co_return;
      }
      SetSprite(box, "Normal/Speaker", Portrait(name));
      boxes::SetTrigger(box->FindChild("Normal"), "Speaker_Appear");
      // The player's name is shown as it is, while an NPC's name is formatted and may contain the
      // player's.
      boxes::SetLabel(
          box, "Normal/SpeakerName",
          player ? PlayerInfo::CharName : qv::Format(Texts::Of(line.speaker), PlayerInfo::CharName));
    }
  } else {
    boxes::Show(box, "Mini/Skin_Mask/Speaker", true);
    SetSprite(box, "Mini/Skin_Mask/Speaker",
              Portrait(line.prefab == "Player" ? PlayerInfo::DialogImage : line.prefab));
  }
  const std::string& raw = Texts::Of(line.dialog);
  // Only text with the placeholder is formatted, so other lines keep whatever braces they hold.
  const std::string text = raw.find("{0}") != std::string::npos ? qv::Format(raw, PlayerInfo::CharName) : raw;
  boxes::SetLabel(box, normal ? "Normal/Message" : "Mini/Message", text);
  qv::Transcript::Emit("dialog", (normal ? SpeakerOf(box) : std::string()) + ": " + text);
  co_await qv::Seconds(normal ? 0.25f : 0.125f);
  // A box closed during the wait must not get its buttons back.
  if (m_DialogBoxType == 0) co_return;
  if (normal) {
    boxes::Show(box, "Normal/Btn_Skip", true);
    boxes::Show(box, "Normal/Btn_Next", true);
    boxes::Show(box, "Normal/Event_Next", true);
  } else {
    boxes::Show(box, "Mini/Event_Next", true);
  }
}

// ---- E. Close-up ---------------------------------------------------------------------------

void UI_Dialog::AZ_SetCloseUp(int QuestID, int CloseUpID, float CloseUpZoom) {
  if (CloseUpID == 0) return;
  if (CloseUpID == 1) {
    Global::CameraCloseUp = true;
    Global::CameraParam = CloseUpZoom;
    const qv::Object* character = LocalCharObject();
    Global::CameraAngle = {0, character ? character->eulerAngles().y : 0, 0};
    ZoneHooks::SetCamTargetTransform(nullptr, true);
    qv::SendAt("NPCManager", "AZ_HideHPBar");
    return;
  }
  const QuestInfo* q = Quest(QuestID);
  // The same shift as in AZ_MeetNPC, so the camera looks for the NPC of the player's alliance: 500
  // becomes 501 for alliance 2.
  if (q && q->phaseoption == "Allience") CloseUpID += PlayerInfo::Alliance - 1;
  Global::CameraCloseUp = true;
  qv::SendAt("NPCManager", "AZ_HideHPBar");
  qv::Object* npc = NearestNpc(CloseUpID);
  if (!npc) return;
  Global::CameraParam = CloseUpZoom;
  // Half a turn from the NPC's own heading: an NPC at 90 degrees gives a camera angle of 270.
  Global::CameraAngle = {0, npc->eulerAngles().y + 180, 0};
  ZoneHooks::SetCamTargetTransform(npc, true);
}

// ---- F. The end of a talk ------------------------------------------------------------------

void UI_Dialog::TalkEnd() {
  const int questId = m_QuestID;
  if (questId != 0) {
    if (Quest_System* quests = Quest_System::Find()) {
      switch (m_QuestState) {
        case 0:
          if (UI_QuestTrace* trace = quests->Trace()) trace->AZ_CancelAutoQuest();
          quests->AZ_NetReq_QuestProgress(questId, 1, 0);
          break;
        case 1:
          quests->AZ_NetReq_QuestProgress(questId, 2, 0);
          break;
        case 2:
          quests->object()->SendMessage("AZ_QuestProcess_Reward", questId);
          break;
        default:
          break;
      }
    }
    const QuestInfo* q = Quest(questId);
    // For this condition progresstargetid is used as a portal id. The sequence takes it by value,
    // so the reset in AZ_HideDialogBox below does not affect the journey.
    if (q && q->progresscondition == "MoveMapDirect" && q->progresstargetid > 0)
      StartSequence(AZ_UsePortal(q->progresstargetid), "AZ_UsePortal");
  }
  AZ_HideDialogBox();
}

// ---- G. Closing ----------------------------------------------------------------------------

void UI_Dialog::AZ_HideDialogBox() {
  m_DialogScripts.clear();
  qv::Object* box = object();
  if (qv::Object* canvas = qv::screen::InGame(); canvas && m_DialogBoxType != 0) {
    Immortal(false);
    // The small box did not hide the in-game UI, so the quest system is called instead, by one
    // route while the menu link is showing and by another when it is not.
    if (m_DialogBoxType == 2) {
      qv::Object* menu = canvas->FindChild("MenuLink");
      if (Quest_System* quests = Quest_System::Find()) {
        if (menu && menu->activeInHierarchy()) {
          StartSequence(quests->AZ_WaitingMenuLinkQuest(), "AZ_WaitingMenuLinkQuest");
        } else {
          quests->AZ_ShowFxFocusInDetail("Auto");
        }
      }
    } else {
      if (qv::Object* contents = box->FindChild("Normal/SelectContentsGroup/Contents")) {
        const std::vector<qv::Object*> old = contents->children();
        for (qv::Object* entry : old) qv::Object::Destroy(entry);
      }
      canvas->SendMessage("AZ_ShowInGameUI", true);
      // Clearing the flag along with restoring the view lets the next opening save the player's
      // camera afresh.
      if (Global::CameraCloseUp) {
        Global::CameraCloseUp = false;
        Global::CameraParam = m_CameraOrigParam;
        Global::CameraAngle = m_CameraOrigAngle;
        if (qv::Object::Find("Main Camera")) ZoneHooks::SetCamTargetTransform(nullptr, true);
      }
    }
  }
  for (const char* part : {"Panel", "Normal", "Mini"}) boxes::Show(box, part, false);
  m_PortalID = 0;
  // Reset only after the block above, which needs the type to know what to undo. The 0 also stops
  // an AZ_DialogSetting that is still waiting to show its buttons.
  m_DialogBoxType = 0;
  m_QuestID = 0;
  m_QuestState = 0;
  m_QuestTalkCount = 0;
}

// ---- H. Buttons ----------------------------------------------------------------------------

void UI_Dialog::AZ_OnClick_Next() {
  if (qv::Object* sound = qv::Object::Find("GeneratorSound"))
    sound->SendMessage("AZ_vPlayEffectSound", std::string("Effect/button_beep_02"));
  if (m_DialogBoxType == 1) {
    // Hidden until the next line is up, so quick presses do not run ahead of the text.
    // AZ_DialogSetting shows them again.
    boxes::Show(object(), "Normal/Btn_Next", false);
    boxes::Show(object(), "Normal/Event_Next", false);
  }
  if (m_QuestID == 0) {
    AZ_HideDialogBox();
    return;
  }
  ++m_QuestTalkCount;
  StartLine(true);
}

// Puts the counter just past the end: five lines give 5, and AZ_DialogSetting then goes straight
// to TalkEnd. A skipped talk thus has the same effect on the quest as one read through.
void UI_Dialog::AZ_OnClick_Skip() {
  if (m_DialogScripts.empty()) {
    AZ_HideDialogBox();
    return;
  }
  m_QuestTalkCount = static_cast<int>(m_DialogScripts.size());
  StartLine(false);
}

// Closes without going through TalkEnd, so no quest is reported, and the reset drops a chosen
// portal.
void UI_Dialog::AZ_OnClick_Cancel() {
  if (m_DialogBoxType == 1) {
    boxes::Show(object(), "Normal/Btn_Cancel", false);
    boxes::Show(object(), "Normal/Btn_Confirm", false);
  }
  AZ_HideDialogBox();
}

// ---- Portals -------------------------------------------------------------------------------

void UI_Dialog::AZ_SetPortalInfo(qv::Object* NPCObject) {
  if (PlayerInfo::TransformId > 0) {
    Notice("NoticeGroup/Noticetype_Normal", 3, Texts::Get(kTextTransformed), 3.5f);
    AZ_HideDialogBox();
    return;
  }
  m_QuestID = 0;
  m_PortalID = 0;
  m_NPCObject = NPCObject;
  qv::Object* box = object();
  // The choice lives in the full box: a small box opened for it turns into the full one.
  if (m_DialogBoxType != 1) {
    boxes::Show(box, "Panel", false);
    boxes::Show(box, "Mini", false);
    boxes::Show(box, "Normal", true);
    AZ_HideAllButton();
    m_DialogBoxType = 1;
  }
  const Table_NPC* npcs = TableInfo::NPC();
  const NPCInfo* npc = npcs ? npcs->Item(ZoneHooks::NpcId(NPCObject)) : nullptr;
  boxes::SetLabel(box, "Normal/SpeakerName", npc ? Texts::Of(npc->name) : std::string());
  boxes::SetLabel(box, "Normal/Message", Texts::Get(kTextChoosePortal));
  boxes::Show(box, "Normal/Speaker", true);
  // The portrait is the same for each portal NPC; only the name comes from the table.
  SetSprite(box, "Normal/Speaker", Portrait("NPC_GM"));
  boxes::SetTrigger(box->FindChild("Normal"), "Speaker_Appear");
  boxes::Show(box, "Normal/Btn_Cancel", true);
  qv::Transcript::Emit("dialog", SpeakerOf(box) + ": " + Texts::Get(kTextChoosePortal));

  Quest_System* quests = Quest_System::Find();
  // The quest that the buttons may point the player towards, or 0 for none.
  const int questId = quests ? quests->AZ_GetIsQuestCondition("MoveMap", 1) : 0;
  const int own = OwnPortal(NPCObject);
  const Table_Portal* portals = TableInfo::Portal();
  const PortalInfo* record = portals && own > 0 ? portals->Item(own) : nullptr;
  // An NPC without a portal record offers no targets, and the box stays open with its Cancel
  // button.
  if (!record) return;
  qv::Object* contents = box->FindChild("Normal/SelectContentsGroup/Contents");
  if (!contents) return;
  for (int target : record->portal) {
    if (target <= 0) continue;
    auto* button = qv::screen::Open<UI_DialogContentsList>({"ui", "Prefab/Btn_DialogSelectContents", ""},
                                                           contents, "SelectBtnIcon");
    if (!button) return;
    // The button needs its final place first, because AZ_SetContentsInfo may read its position for
    // the hole in the blocker.
    qv::LayoutRebuilder::ForceRebuild(contents);
    button->AZ_SetContentsInfo(own, UI_DialogContentsList::kPortal, target, questId);
  }
}

namespace {

// The base portal of each alliance in the trinium war map.
int BasePortal(int alliance) {
  switch (alliance) {
    case 1:
      return 2001010;
    case 2:
      return 2001020;
    case 3:
      return 2001030;
    default:
      return 0;
  }
}

}  // namespace

// Turns a clicked target into an offer: it checks the conditions, stores the portal and shows
// Confirm. The move itself starts in AZ_OnClick_Confirm.
void UI_Dialog::AZ_SelectPortal(int CurPortalID, int TargetPortalID) {
  const Table_Portal* portals = TableInfo::Portal();
  const PortalInfo* target = portals ? portals->Item(TargetPortalID) : nullptr;
  qv::Object* box = object();
  boxes::Show(box, "Normal/Btn_Cancel", true);
  if (!target) {
    qv::Log::Warning("dialogue: portal " + std::to_string(TargetPortalID) + " is not in the portal table");
    AZ_HideDialogBox();
    return;
  }
  if (target->mapid == 200100) {
    // This target stands for the base of the player's own alliance: alliance 2 is sent to 2001020.
    // When no base is found the target stays as it is.
    if (TargetPortalID == 2001050) {
      const PortalInfo* base = portals->Item(BasePortal(PlayerInfo::Alliance));
      if (base) target = base;
    } else if (TargetPortalID == 2001040) {
      // Open only from the base portal of the alliance in Global::AdamGuideAlliance, and only to
      // that alliance: with a value of 1, a player of alliance 1 has to be at portal 2001010.
      if (CurPortalID != BasePortal(Global::AdamGuideAlliance) ||
          Global::AdamGuideAlliance != PlayerInfo::Alliance) {
        boxes::SetLabel(box, "Normal/Message", "소속된 연합이 아담의 가드를 받고 있지 않습니다.");
        return;
      }
    }
  }
  bool open = true;
  if (target->reqquest > 0) {
    open = false;
    // Having the quest in the list is enough, whatever its state.
    for (const MyQuestInfo& q : PlayerInfo::QuestList) open = open || q.QuestID == target->reqquest;
  }
  std::string message;
  if (open) {
    // Taken from the record and not from TargetPortalID, since the base portal may have replaced
    // the target above.
    m_PortalID = target->id;
    message = qv::Format(Texts::Get(kTextPortalOpen), Texts::Of(target->name));
    boxes::Show(box, "Normal/Btn_Confirm", true);
  } else {
    const QuestInfo* needed = Quest(target->reqquest);
    message = qv::Format(Texts::Get(kTextPortalNeedsQuest), needed ? Texts::Of(needed->name) : std::string());
    boxes::Show(box, "Normal/Btn_Confirm", false);
  }
  boxes::SetLabel(box, "Normal/Message", message);
  qv::Transcript::Emit("dialog", SpeakerOf(box) + ": " + message);
}

void UI_Dialog::AZ_OnClick_Confirm() {
  if (qv::Object* blocker = qv::screen::InGame("UIBlocker")) qv::Object::Destroy(blocker);
  if (m_DialogBoxType == 1) {
    boxes::Show(object(), "Normal/Btn_Cancel", false);
    boxes::Show(object(), "Normal/Btn_Confirm", false);
  }
  // The box stays until AZ_UsePortal closes it, and that is also what clears m_PortalID.
  if (m_PortalID > 0) StartSequence(AZ_UsePortal(m_PortalID), "AZ_UsePortal");
}

// Starts the fade, waits, and then either moves the player within the scene or sends a save
// request for the other zone. It ends by closing the box.
qv::Sequence<> UI_Dialog::AZ_UsePortal(int PortalID) {
  const Table_Portal* portals = TableInfo::Portal();
  const PortalInfo* found = portals ? portals->Item(PortalID) : nullptr;
  if (!found) {
    qv::Log::Warning("portal " + std::to_string(PortalID) + " is not in the portal table; nobody moves");
    if (UI_Dialog* box = Find()) box->AZ_HideDialogBox();
    co_return;
  }
  // Copied so that no pointer into the table is held across the wait.
  const PortalInfo portal = *found;
  if (PortalID == kStoryPortal) {
    Global::LoadingMsg = Texts::Get(kTextStory);
    Global::LoadingTip = "Art/Loading_Story_01.jpg";
  } else {
    Global::LoadingMsg = Global::GetGameTip();
    Global::LoadingTip = Global::GetGameImageTip();
  }
  FX_FadeOut::Begin(ScreenCanvas(), "Out", 1.5f, 3, qv::Color{0, 0, 0, 0}, true);
  co_await qv::Seconds(1.0f);
  // Scenes are compared, not map ids, so two maps that share a scene need no zone change.
  if (Global::mapInfo && Global::mapInfo->scene == portal.scene) {
    PlayerInfo::Position = {portal.posx, portal.posy, portal.posz};
    Character_Object* character = LocalChar();
    // With a nav agent the move goes through Warp; the body is placed directly only when there is
    // none.
    if (qv::NavMeshAgent* agent = character ? character->m_NavMeshAgent.get() : nullptr) {
      agent->Warp(PlayerInfo::Position);
    } else if (qv::Object* body = LocalCharObject()) {
      body->SetPosition(PlayerInfo::Position);
    }
    // This path sends no zone request, so the check for quests about reaching a map is made right
    // here.
    if (Quest_System* quests = Quest_System::Find()) quests->AZ_QuestProgressCheck_MoveMap();
  } else {
    // Stored before the request, which reads the map id back from PlayerInfo.
    PlayerInfo::PortalId = PortalID;
    PlayerInfo::MapID = portal.mapid;
    if (ClientSocket* socket = ClientSocket::GetInstance()) socket->ReqSave("MoveZone", PlayerInfo::MapID, 0);
  }
  if (UI_Dialog* box = Find()) box->AZ_HideDialogBox();
}

namespace {

// The blocker's hole by name (the screen is above this folder): its place and size.
qv::Json HoleArgs(qv::Vec3 at, float w, float h) {
  return {{"HolePos", {{"x", at.x}, {"y", at.y}, {"z", at.z}}}, {"HoleSize", {{"x", w}, {"y", h}}}};
}

}  // namespace

qv::Sequence<> UI_Dialog::AZ_FocusDialogBtnForQuest(std::string BtnName) {
  // AZ_OnClick_Contents starts this before it calls AZ_SelectPortal. The wait lets that call show
  // the button, and gives the destroyed blocker time to go, before either is looked for.
  co_await qv::EndOfFrame{};
  qv::Object* canvas = qv::screen::InGame();
  if (!canvas || canvas->FindChild("UIBlocker")) co_return;
  qv::Object* target = Find() ? Find()->object()->FindChild(BtnName) : nullptr;
  qv::Object* blocker = qv::screen::OpenObject({"ui", "Prefab/UIBlocker_Detail", ""}, canvas, "UIBlocker");
  if (!blocker) co_return;
  blocker->SetAsLastSibling();
  if (target) {
    blocker->SendMessage("AZ_SetBlockerInfoDetail", qv::ShareJson(HoleArgs(target->position(), 204, 100)));
  }
}

// ---- Calls by name ---------------------------------------------------------------------------

void UI_Dialog::ByNameMeetNPC(qv::Ref<qv::Object> npc) {
  if (npc) AZ_MeetNPC(npc.get());
}

void UI_Dialog::ByNamePortalInfo(qv::Ref<qv::Object> npc) {
  if (npc) AZ_SetPortalInfo(npc.get());
}

// ---- The choice button ---------------------------------------------------------------------

void UI_DialogContentsList::Methods(qv::MethodTable<UI_DialogContentsList>& m) {
  m.Add<&UI_DialogContentsList::AZ_OnClick_Contents>("AZ_OnClick_Contents");
}

// For a portal, ContentsListID is the NPC's own portal and ContentsID the target. Other types only
// store their values.
void UI_DialogContentsList::AZ_SetContentsInfo(int ContentsListID, int ContentsType, int ContentsID,
                                               int QuestID) {
  m_ContentsListID = ContentsListID;
  m_ContentsType = ContentsType;
  m_ContentsID = ContentsID;
  if (ContentsType != kPortal) return;
  const Table_Portal* portals = TableInfo::Portal();
  const PortalInfo* target = portals ? portals->Item(ContentsID) : nullptr;
  boxes::SetLabel(object(), "Text", target ? Texts::Of(target->name) : std::string());
  const QuestInfo* q = QuestID > 0 ? Quest(QuestID) : nullptr;
  qv::Object* canvas = qv::screen::InGame();
  // A blocker already on screen is left in place, so when several targets lead to the quest's map
  // the first button made gets the hole.
  if (!q || !target || !canvas || canvas->FindChild("UIBlocker")) return;
  if (q->progresscondition != "MoveMap" || q->progressmap != target->mapid) return;
  qv::Object* blocker = qv::screen::OpenObject({"ui", "Prefab/UIBlocker_Detail", ""}, canvas, "UIBlocker");
  if (!blocker) return;
  blocker->SetAsLastSibling();
  blocker->SendMessage("AZ_SetBlockerInfoDetail", qv::ShareJson(HoleArgs(object()->position(), 518, 102)));
}

void UI_DialogContentsList::AZ_OnClick_Contents() {
  UI_Dialog* box = UI_Dialog::Find();
  // A blocker on screen means the player is being guided to this choice, so the guidance moves on
  // to Confirm.
  if (qv::Object* blocker = qv::screen::InGame("UIBlocker")) {
    qv::Object::Destroy(blocker);
    if (box) StartSequence(box->AZ_FocusDialogBtnForQuest("Normal/Btn_Confirm"), "AZ_FocusDialogBtnForQuest");
  }
  if (m_ContentsType == kPortal && box) {
    // Has to come before AZ_SelectPortal, which switches Cancel on again, and Confirm too if the
    // portal is open to the player.
    box->AZ_HideAllButton();
    box->AZ_SelectPortal(m_ContentsListID, m_ContentsID);
  }
}
