/*
 * Turns the buttons of an NPC's menu into actions on the NPC held in npc: a dialog, a shop window,
 * or the function named in its record. Enabling the menu can also put a focus effect on the shop
 * button when a quest waits for this NPC, and the shop click then reports that quest. The NPC
 * component is looked up at each call and never cached.
 */
#include "world/npc/ui_npc_mark.h"

#include "core/player_info.h"
#include "core/tables/table_info.h"
#include "engine/assets/assets.h"
#include "engine/log.h"
#include "engine/ui/rect_transform.h"
#include "screen/in_game.h"
#include "screen/window_kit.h"
#include "world/npc/npc_links.h"
#include "world/npc/npc_object.h"

namespace {

NPC_Object* NpcOf(const qv::Ref<qv::Object>& npc) {
  qv::Object* o = npc.get();
  return o ? o->GetComponent<NPC_Object>() : nullptr;
}

}  // namespace

void UI_NpcMark::Methods(qv::MethodTable<UI_NpcMark>& m) {
  m.Add<&UI_NpcMark::OnClickBtn_Talk>("OnClickBtn_Talk");
  m.Add<&UI_NpcMark::OnClickBtn_Shop>("OnClickBtn_Shop");
  m.Add<&UI_NpcMark::OnClickBtn_Function>("OnClickBtn_Function");
  m.Add<&UI_NpcMark::AZ_CheckQuestState>("AZ_CheckQuestState");
  m.Add<&UI_NpcMark::OnPointerClick>("OnPointerClick");
}

// npc has to be set before the menu is enabled, since an empty reference ends this at once. An
// FXFocus still under Guide_Shop ends it too, so repeated enabling adds no second effect.
void UI_NpcMark::OnEnable() {
  NPC_Object* npcObject = NpcOf(npc);
  qv::Object* shop = object()->FindChild("Guide_Shop");
  if (!npcObject || !shop || object()->FindChild("Guide_Shop/FXFocus")) return;
  const int quest = npc_links::GetIsQuestCondition("OpenNPCMenu", 0);
  const QuestInfo* row = quest > 0 && TableInfo::Quest() ? TableInfo::Quest()->Item(quest) : nullptr;
  if (!row || row->starttargetid != npcObject->m_Id) return;
  // Stored before the effect is built, so the shop click reports the quest even when the prefab
  // fails to load.
  m_OpenNPCMenuQuestID = quest;
  qv::Object* button = object()->FindChild("Guide_Shop/Button");
  qv::Object* parent = button ? button->parent() : shop;
  qv::Asset templ = Global::LoadPrefab("ui", "Prefab/FX_Focus_1");
  qv::Object* focus = templ ? qv::Assets::Instantiate(templ, parent, "FXFocus") : nullptr;
  if (!focus) return;
  focus->SetPosition(button ? button->position() : parent->position());
  focus->SetLocalScale(qv::Vec3::One());
  focus->SetAsLastSibling();
  qv::Object::Destroy(focus, 100);
}

void UI_NpcMark::OnClickBtn_Talk() {
  qv::Object* box = npc_links::DialogBox();
  // A dialog already on screen keeps its content: the click sends nothing.
  if (!box || npc_links::DialogShowing() || !npc) return;
  box->SendMessage("AZ_ShowDialogBox");
  box->SendMessage("AZ_MeetNPC", npc);
}

void UI_NpcMark::OnClickBtn_Shop() {
  if (qv::Object* focus = object()->FindChild("Guide_Shop/FXFocus")) qv::Object::Destroy(focus);
  // Sent before the checks below, so the quest step is reported even when the shop window cannot
  // open.
  if (m_OpenNPCMenuQuestID > 0) npc_links::NetReqQuestProgress(m_OpenNPCMenuQuestID, 1, 0);
  NPC_Object* npcObject = NpcOf(npc);
  qv::Object* canvas = qv::screen::InGame();
  if (!npcObject || !npcObject->m_NPCInfo || !canvas) return;
  qv::Object* shop = qv::screen::OpenObject(qv::screen::Source::Wnd("Wnd_NPC_Shop_N"), canvas, "NPCShop",
                                            qv::screen::Policy::New, qv::screen::Place::Own);
  if (!shop) return;
  shop->SetLocalScale(qv::Vec3::One());
  shop->SetAsLastSibling();
  shop->SendMessage("AZ_SetShopInfo", npcObject->m_NPCInfo->functionid);
}

void UI_NpcMark::OnClickBtn_Function() {
  NPC_Object* npcObject = NpcOf(npc);
  if (!npcObject || !npcObject->m_NPCInfo) return;
  const std::string& fn = npcObject->m_NPCInfo->function;
  if (fn == "Trinium") {
    if (PlayerInfo::TransformId != 0) return;
    npc_links::StartMining(npc.get());
  } else if (fn == "Portal") {
    qv::Object* box = npc_links::DialogBox();
    if (!box || npc_links::DialogShowing()) return;
    box->SendMessage("AZ_ShowDialogBox");
    box->SendMessage("AZ_SetPortalInfo", npc);
  } else if (fn == "ProgressBar") {
    qv::Object* bar = qv::Object::Find("Canvas_InGame/UI_ProgressBar");
    // Works as a toggle: a visible progress bar passes false, a missing or hidden one passes true.
    npc_links::SetLocalPlayerOperation(!(bar && bar->activeInHierarchy()), npc.get());
  }
}

// Reports the first listed quest whose current step is opening this NPC's menu, then stops, so one
// call advances at most one quest. The state picks the columns and the step sent: 0 reads the
// start columns and sends 1, 1 reads progress and sends 2, 2 reads completion and sends 3.
void UI_NpcMark::AZ_CheckQuestState() {
  NPC_Object* npcObject = NpcOf(npc);
  if (!npcObject || !TableInfo::Quest()) return;
  for (const MyQuestInfo& q : PlayerInfo::QuestList) {
    if (q.QuestState == 3 || q.QuestID == 0) continue;
    const QuestInfo* row = TableInfo::Quest()->Item(q.QuestID);
    if (!row) continue;
    std::string condition;
    int target = 0;
    int step = 0;
    if (q.QuestState == 0) {
      condition = row->startcondition, target = row->starttargetid, step = 1;
    } else if (q.QuestState == 1) {
      condition = row->progresscondition, target = row->progresstargetid, step = 2;
    } else if (q.QuestState == 2) {
      condition = row->completecondition, target = row->completetargetid, step = 3;
    }
    // These records name the target for alliance 1, and the other alliances follow on consecutive
    // ids: a target of 500 becomes 502 for alliance 3.
    if (row->phaseoption == "Allience") target += PlayerInfo::Alliance - 1;
    if (target == npcObject->m_Id && condition == "OpenNPCMenu") {
      npc_links::NetReqQuestProgress(q.QuestID, step, 0);
      return;
    }
  }
}
