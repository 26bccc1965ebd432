/*
 * Runs the reward pop-up as two sequences: one fills in the goods and items, the other, started by
 * Confirm, closes the pop-up and reports the reward. m_QuestID carries the quest from the first to
 * the second. Immortality is requested when filling begins and ended after the closing animation's
 * wait, so it spans the time the player spends reading.
 */
#include "world/quest/wnd_popup_reward_item.h"

#include <string>

#include "core/player_info.h"
#include "core/tables/table_info.h"
#include "core/tables/texts.h"
#include "engine/transcript.h"
#include "engine/ui/graphics.h"
#include "net/client_socket.h"
#include "screen/box_common.h"
#include "screen/in_game.h"
#include "screen/window_kit.h"
#include "world/quest/quest_common.h"
#include "world/quest/quest_system.h"

using namespace quest_common;

namespace {

void SetSprite(qv::Object* root, std::string_view path, const std::string& sprite) {
  qv::Object* o = root ? root->FindChild(path) : nullptr;
  if (auto* image = o ? o->GetComponent<qv::Image>() : nullptr) image->SetSprite(sprite);
}

void Immortal(bool on) {
  if (ClientSocket* socket = ClientSocket::GetInstance()) socket->ReqImmortal(on);
}

std::string Slot(int n) {
  return "Add_Reward_Item/Icon_Slot_" + std::to_string(n);
}

}  // namespace

void Wnd_Popup_RewardItem::Methods(qv::MethodTable<Wnd_Popup_RewardItem>& m) {
  m.Add<&Wnd_Popup_RewardItem::AZ_SetRewardItemInfo>("AZ_SetRewardItemInfo");
  m.Add<&Wnd_Popup_RewardItem::AZ_OnClick_Confirm>("AZ_OnClick_Confirm");
}

// Stops the character's automatic movement, brings the pop-up in front of its siblings and starts
// its appearing animation.
void Wnd_Popup_RewardItem::Showing() {
  qv::Send(LocalCharObject(), "AZ_StopAutoMove", true);
  object()->SetAsLastSibling();
  boxes::SetTrigger(object(), "Wnd_Popup_Reward_Item_Appear");
}

qv::Sequence<> Wnd_Popup_RewardItem::AZ_SetRewardItemInfo(int QuestID) {
  m_QuestID = QuestID;
  Immortal(true);
  qv::Object* self = object();
  for (int n = 1; n <= 4; ++n) boxes::Show(self, "Quest_Reward/Icon_" + std::to_string(n), false);
  const QuestInfo* q = Quest(QuestID);
  if (!q) co_return;
  // The sequence suspends between items and reads ids and counts after each wait, so it works from
  // its own copy of the quest.
  const QuestInfo quest = *q;
  struct Good {
    int amount;
    const char* icon;
  };
  const Good goods[] = {{quest.rewardexp, "Icon/Mark/Icon_EXP.png"},
                        {quest.rewardgold, "Icon/Mark/Icon_Bind_Gold.png"},
                        {quest.rewardtrinium, "Icon/Mark/Icon_Bind_Trinium.png"},
                        {quest.rewardgem, "Icon/Mark/Icon_Bind_Gem.png"}};
  int shown = 0;
  // Goods are packed from the first icon on without gaps: 100 experience, no gold and 5 trinium
  // fill Icon_1 and Icon_2, while the other two stay hidden from the loop above.
  for (const Good& good : goods) {
    if (good.amount <= 0) continue;
    const std::string slot = "Quest_Reward/Icon_" + std::to_string(++shown);
    boxes::Show(self, slot, true);
    SetSprite(self, slot, good.icon);
    boxes::SetLabel(self, slot + "/Value", std::to_string(good.amount));
  }
  // Clears the contents of an earlier showing, so that no slot shows an old item before its turn
  // comes.
  for (int n = 1; n <= 4; ++n) boxes::Show(self, Slot(n) + "/Item", false);
  // Reported before the first wait, so the window's shown line precedes the item lines.
  Report();
  const Table_Item* items = TableInfo::Item();
  for (int i = 0; i < 4; ++i) {
    const std::string slot = Slot(i + 1);
    // An id below 1 means no item. Empty slots are passed without a wait, so items in slots 1 and
    // 3 appear after 0.25 and 0.5 seconds.
    const ItemInfo* item = quest.rewarditemid[i] >= 1 && items ? items->Item(quest.rewarditemid[i]) : nullptr;
    if (!item) {
      // An item the table lacks leaves its slot hidden.
      boxes::Show(self, slot, false);
      continue;
    }
    co_await qv::Seconds(0.25f);
    self = object();
    boxes::Show(self, slot, true);
    if (qv::Object* outline = self->FindChild(slot + "/Slot_Outline"))
      if (auto* image = outline->GetComponent<qv::Image>())
        image->SetColor(qv::Color::FromBytes(86, 157, 206, 255));
    boxes::Show(self, slot + "/Item", true);
    SetSprite(self, slot + "/Item/ItemIcon", "Icon/Item/" + item->GetIconName(PlayerInfo::Sex, 1) + ".png");
    // These kinds show how many are given, for example "5"; other items show "Lv.1" whatever their
    // count.
    const bool counted =
        item->itemType == "Consumable" || item->itemType == "Accessory" || item->subType == "Abrasive";
    const std::string ea = counted ? std::to_string(quest.rewarditemcount[i]) : std::string("Lv.1");
    boxes::SetLabel(self, slot + "/Item/EA", ea);
    boxes::SetLabel(self, slot + "/Item/ItemLevel", "");
    boxes::SetTrigger(self->FindChild(slot), "FX_Item");
    qv::Transcript::Emit("window", "Wnd_Popup_Reward_Item item " + Texts::Of(item->name) + " " + ea);
  }
}

void Wnd_Popup_RewardItem::AZ_OnClick_Confirm() {
  // One reward per showing.
  if (!object()->activeInHierarchy() || !TakePress()) return;
  StartSequence(AZ_HideWndow(), "AZ_HideWndow");
}

// The waits set the order: the animation gets 1.5 seconds, then the window action runs, and only
// then is the reward reported and the object hidden.
qv::Sequence<> Wnd_Popup_RewardItem::AZ_HideWndow() {
  boxes::SetTrigger(object(), "Wnd_Popup_Reward_Item_Disappear");
  co_await qv::Seconds(1.5f);
  Immortal(false);
  const QuestInfo* q = Quest(m_QuestID);
  const std::string action = q ? q->completeaction : std::string("null");
  qv::Object* canvas = qv::screen::InGame();
  // Both actions hide some windows and destroy others. This one ends by bringing back the in-game
  // interface, the other by showing "MenuLink" again.
  if (action == "CloseAllWindow" && canvas) {
    for (const char* name : {"Wnd_MyGoods", "Wnd_Panel", "MenuLink"})
      if (qv::Object* o = canvas->FindChild(name)) o->SetActive(false);
    for (const char* name : {"Wnd_SkillRigister", "NPCShop", "Wnd_Stat", "Wnd_Inventory", "Wnd_Equipment"})
      if (qv::Object* o = canvas->FindChild(name)) qv::Object::Destroy(o);
    canvas->SendMessage("AZ_ShowInGameUI", true);
  } else if (action == "CloseTriniumWnd" && canvas) {
    for (const char* name : {"Wnd_Inventory", "Wnd_Trinium"})
      if (qv::Object* o = canvas->FindChild(name)) qv::Object::Destroy(o);
    if (qv::Object* goods = canvas->FindChild("Wnd_MyGoods")) goods->SetActive(false);
    if (qv::Object* menu = canvas->FindChild("MenuLink")) {
      menu->SetActive(true);
      boxes::SetTrigger(menu, "Appear");
    }
  }
  // Any action other than null gets this pause before the report, also one that matches neither
  // branch.
  if (!IsNull(action)) co_await qv::Seconds(0.5f);
  // Progress state 3 is the rewarded state. The request goes out before the quest system is told,
  // and the pop-up is hidden last, after both.
  if (ClientSocket* socket = ClientSocket::GetInstance()) socket->ReqQuestProgress(m_QuestID, 3, 0);
  if (Quest_System* quests = Quest_System::Find()) quests->RewardReported(m_QuestID);
  ReportClosed();
  object()->SetActive(false);
}
