/*
 * Shows what an item dismantles into and at what price, then takes the press through to the server
 * request. AZ_SetItemInfo draws everything from the split rule for the item's grade. A single item
 * goes straight from the press to StartSplit; for a stack a count box opens and AZ_SetSplitCount
 * receives the number. StartSplit stores the count and starts the animation, and AZ_OnSplitMsg
 * later sends that stored count, so it must not run before StartSplit.
 */
#include "items/improvement/wnd_split.h"

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/global.h"
#include "core/player_info.h"
#include "core/tables/table_info.h"
#include "core/tables/texts.h"
#include "engine/anim/animator.h"
#include "engine/assets/assets.h"
#include "engine/log.h"
#include "engine/ui/controls.h"
#include "items/handlers/screen_calls.h"
#include "items/improvement/growth_kit.h"
#include "items/improvement/item_card.h"
#include "net/client_socket.h"
#include "screen/in_game.h"
#include "screen/notice_util.h"
#include "screen/window_kit.h"

namespace {

constexpr const char* kRows = "Split/Split_Result/Scroll View/Viewport/Content";
constexpr qv::Vec2 kFocusHole{490, 110};

}  // namespace

void Wnd_Split::Methods(qv::MethodTable<Wnd_Split>& m) {
  m.Add<&Wnd_Split::AZ_OnClickSplit>("AZ_OnClickSplit");
  m.Add<&Wnd_Split::AZ_SetSplitCount>("AZ_SetSplitCount");
  m.Add<&Wnd_Split::AZ_OnSplitMsg>("AZ_OnSplitMsg");
  m.Add<&Wnd_Split::AZ_OnClickClose>("AZ_OnClickClose");
  m.Add<&Wnd_Split::AZ_FocusForItemSplit>("AZ_FocusForItemSplit");
}

void Wnd_Split::Started() {
  notice_util::SetAnchoredPosition(object(), {584, 38});
  object()->SetLocalScale({1, 1, 1});
  growth_kit::GuideEvent("OpenItemSplit");
}

void Wnd_Split::Destroyed() {
  growth_kit::BackToMenuGrid(true);
}

// The grade that picks the split rule: a recipe counts as the grade of what it makes, a material
// as its table grade, anything else as the item's own. An unknown recipe gives 0, which Rule
// rejects.
int Wnd_Split::SplitGrade(const MyItemInfo& item, const ItemInfo& row) {
  if (row.itemType == "Consumable" && row.subType == "Recipe") {
    const Table_Recipe* recipes = TableInfo::Recipe();
    const RecipeInfo* recipe = recipes ? recipes->Item(item.ID) : nullptr;
    return recipe ? recipe->resultGrade : 0;
  }
  if (row.itemType == "Consumable" && row.subType == "Material") return row.grade;
  return item.Grade;
}

// Grades count from 1 and the rules from 0, so grade 3 reads index 2. A missing group or a grade
// outside the list gives null and a warning. The pointer leads into the table's own data, so
// callers must not free it.
const ItemSplitInfo* Wnd_Split::Rule(const MyItemInfo& item, const ItemInfo& row) {
  const Table_ItemSplit* splits = TableInfo::ItemSplit();
  const ItemSplitGroup* group = splits ? splits->Item(row.splitId) : nullptr;
  const int grade = SplitGrade(item, row);
  if (!group || grade < 1 || grade > static_cast<int>(group->splitInfoes.size())) {
    qv::Log::Warning("Wnd_Split: the item split table has no rule for group " + std::to_string(row.splitId) +
                     " at grade " + std::to_string(grade));
    return nullptr;
  }
  return &group->splitInfoes[static_cast<std::size_t>(grade - 1)];
}

void Wnd_Split::SetButton(bool on) {
  if (qv::Object* o = object()->FindChild("Split/Btn_Split"))
    if (auto* b = o->GetComponent<qv::Button>()) b->SetInteractable(on);
}

void Wnd_Split::AZ_SetItemInfo(MyItemInfoPtr item) {
  m_MyItemInfo = std::move(item);
  qv::Object* self = object();
  qv::Object* rows = self->FindChild(kRows);
  // Walks a copy of the child list, because destroying a child may change the original during the
  // loop.
  if (rows)
    for (qv::Object* child : std::vector<qv::Object*>(rows->children())) qv::Object::Destroy(child);
  const ItemInfo* row = m_MyItemInfo ? growth_kit::Row(m_MyItemInfo->ID) : nullptr;
  const ItemSplitInfo* rule = row ? Rule(*m_MyItemInfo, *row) : nullptr;
  if (!m_MyItemInfo || !row) {
    item_card::Clear(self, "Split/Result_Item/");
  } else {
    const MyItemInfo& shown = *m_MyItemInfo;
    const int grade = SplitGrade(shown, *row);
    growth_kit::DrawHead(self, "Split/Result_Item/", shown, *row, grade);
    // Written after DrawHead so that the empty level is what remains for accessories and
    // consumables.
    if (row->itemType == "Accessory" || row->itemType == "Consumable")
      notice_util::SetText(self, "Split/Result_Item/ItemLevel", "");
    notice_util::SetText(self, "Split/Result_Item/ItemUpgrade",
                         shown.Intension != 0 ? "+" + std::to_string(shown.Intension) : "");
  }
  if (rule && rows) {
    for (std::size_t i = 0; i < rule->materials.size(); ++i) {
      // Materials and counts are paired by index. An id of 0 is an empty place and is skipped, and
      // later places are still read.
      const int id = rule->materials[i];
      if (id == 0) continue;
      qv::Object* entry = qv::screen::OpenObject({"ui", "prefab/UI_SplitItemSlot", {}}, rows);
      // Every entry uses the same prefab, so if one cannot be opened the rest are not tried.
      if (!entry) break;
      // A material without a table row still gets its entry and count, with an empty name and the
      // colour of grade 0.
      const ItemInfo* material = growth_kit::Row(id);
      notice_util::SetPicture(entry, "Icon_Item", "Icon/Item/" + (material ? material->icon : "") + ".png");
      notice_util::SetText(entry, "EA", std::to_string(rule->materialcount[i]));
      notice_util::SetText(entry, "Name", material ? Texts::Of(material->name) : "");
      notice_util::SetColor(entry, "Tier", Global::GetGradeColor(material ? material->grade : 0));
    }
  }
  // A group or grade the table lacks: nothing to dismantle into, so nothing to pay.
  const int price = rule ? rule->price : 0;
  notice_util::SetText(self, "Split/Btn_Split/Array/Price", growth_kit::N0(price));
  // The rule is tested as well as the gold, since the price of 0 used without a rule would
  // otherwise enable the button. At a price of 500, 499 gold leaves it off and 500 turns it on.
  SetButton(rule && PlayerInfo::GoldAmount() >= price);
  Redrawn();
}

// The button goes off first so a second press cannot start another split during the animation. The
// count is kept until AZ_OnSplitMsg sends it.
void Wnd_Split::StartSplit(int count) {
  SetButton(false);
  Global::IsEffectShow = true;
  m_SplitCount = count;
  if (auto* animator = object()->GetComponent<qv::Animator>()) animator->SetTrigger("Split");
}

void Wnd_Split::AZ_OnClickSplit() {
  growth_kit::RemoveBlocker();
  if (!m_MyItemInfo) return;
  if (m_MyItemInfo->Count < 2) {
    StartSplit(1);
    return;
  }
  // Nothing is split yet: the box is told which item is meant, and StartSplit waits for
  // AZ_SetSplitCount.
  qv::Object* box = qv::screen::OpenObject(qv::screen::Source::Wnd("Wnd_Popup_Buy_Sale_Count"),
                                           qv::screen::InGame(), "Wnd_Popup_Buy_Sale_Count");
  if (box)
    box->SendMessage("SetSplitItem", qv::ShareJson(nlohmann::ordered_json{{"keyId", m_MyItemInfo->keyId},
                                                                          {"itemId", m_MyItemInfo->ID}}));
}

void Wnd_Split::AZ_SetSplitCount(int count) {
  // Checked against the item shown now, which may have changed while the box was open. A stack of
  // 5 accepts 1 to 5.
  if (!m_MyItemInfo || count < 1 || count > m_MyItemInfo->Count) {
    qv::Log::Warning("Wnd_Split.AZ_SetSplitCount: " + std::to_string(count) +
                     " is not a count of the item shown");
    return;
  }
  StartSplit(count);
}

void Wnd_Split::AZ_OnSplitMsg() {
  Global::IsEffectShow = false;
  // Nothing was split when the request could not go: the window is drawn again as before the press.
  if (m_MyItemInfo && !ClientSocket::GetInstance()->ReqItemSplit(m_MyItemInfo->keyId, m_SplitCount, true))
    AZ_SetItemInfo(m_MyItemInfo);
}

void Wnd_Split::AZ_OnClickClose() {
  // The close button does nothing while the tutorial quest is the main quest.
  if (growth_kit::MainQuest() == kTutorialQuest) return;
  qv::Object::Destroy(object());
}

qv::Sequence<> Wnd_Split::AZ_FocusForItemSplit() {
  std::string path = "Split/Btn_Split";
  // Passes a Ref instead of a plain pointer, as the window may be destroyed while the focus step
  // is waiting.
  co_await growth_kit::FocusOn(qv::Ref<qv::Object>(object()), std::move(path), kFocusHole);
}
