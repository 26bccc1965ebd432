/*
 * Runs the crafting window, which draws either the recipe chosen in it or the craft held in
 * PlayerInfo::combineItem. The stage is not stored: State works it out from that record and the
 * craft clock whenever it is asked. Update refreshes buttons, gauge and time through ShowState,
 * while SetCombineStatus and AZ_SetItemInfo rebuild recipe, materials and result when something
 * changes. Starting and instant finishing ask in a popup before the request is sent, receiving
 * sends at once. AZ_OnCombineMsg then empties the window and AZ_OnCombineRefused frees the buttons
 * again.
 */
#include "items/improvement/wnd_combine.h"

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/craft_clock.h"
#include "core/global.h"
#include "core/player_info.h"
#include "core/tables/table_info.h"
#include "core/tables/texts.h"
#include "engine/anim/animator.h"
#include "engine/log.h"
#include "engine/text/format.h"
#include "engine/ui/controls.h"
#include "hud/ui_blocker.h"
#include "items/handlers/screen_calls.h"
#include "items/improvement/growth_kit.h"
#include "items/improvement/item_card.h"
#include "net/client_socket.h"
#include "screen/in_game.h"
#include "screen/notice_util.h"
#include "screen/wnd_popup_confirm.h"

namespace {

constexpr const char* kMaterials = "Combine/Material_List/Scroll View/Viewport/Content";
constexpr const char* kBindMaterials = "Combine/Bind_Material_List/Scroll View/Viewport/Content";
constexpr const char* kStart = "Combine/Btn_Combine";
constexpr const char* kInstant = "Combine/Btn_Instant";
constexpr const char* kReceive = "Combine/Btn_Receive";
constexpr const char* kGauge = "Combine/Limited_Time_Gage";
constexpr const char* kTime = "Combine/Limited_Time_Gage/CountTime";
constexpr int kTextDone = 80229;
constexpr qv::Vec2 kFocusHole{490, 110};
constexpr qv::Color kRed = qv::Color::FromBytes(255, 0, 0, 255);

// Id 0 means no recipe and is not looked up, so callers get one nullptr for no choice, a missing
// table and an unknown id.
const RecipeInfo* RecipeOf(int id) {
  const Table_Recipe* recipes = TableInfo::Recipe();
  return recipes && id != 0 ? recipes->Item(id) : nullptr;
}

// The craft's progress: 1 - left / the recipe's time; full for a recipe without a time.
float Progress(const CombineItem& craft, double left) {
  const RecipeInfo* recipe = RecipeOf(craft.Id);
  // Also keeps the division below from a zero time. With a time of 600 and 150 left the result is
  // 1 - 150/600 = 0.75.
  if (!recipe || recipe->time <= 0) return 1;
  return static_cast<float>(1.0 - left / static_cast<double>(recipe->time));
}

}  // namespace

void Wnd_Combine::Methods(qv::MethodTable<Wnd_Combine>& m) {
  m.Add<&Wnd_Combine::SetCombineStatus>("SetCombineStatus");
  m.Add<&Wnd_Combine::AZ_SetItemInfo>("AZ_SetItemInfo");
  m.Add<&Wnd_Combine::AZ_OnClickItemOut>("AZ_OnClickItemOut");
  m.Add<&Wnd_Combine::AZ_OnClickCombine>("AZ_OnClickCombine");
  m.Add<&Wnd_Combine::AZ_OnClickInstant>("AZ_OnClickInstant");
  m.Add<&Wnd_Combine::AZ_OnClickReceive>("AZ_OnClickReceive");
  m.Add<&Wnd_Combine::AZ_OnCombineRefused>("AZ_OnCombineRefused");
  m.Add<&Wnd_Combine::AZ_OnCombineMsg>("AZ_OnCombineMsg");
  m.Add<&Wnd_Combine::AZ_OnClickClose>("AZ_OnClickClose");
  m.Add<&Wnd_Combine::AZ_FocusForItemCombine>("AZ_FocusForItemCombine");
}

// A craft whose time has run out is Done without any message from the server, since only the clock
// decides between Running and Done.
Wnd_Combine::Craft Wnd_Combine::State() {
  if (!PlayerInfo::combineItem) return Craft::None;
  return craft_clock::SecondsLeft(*PlayerInfo::combineItem) > 0 ? Craft::Running : Craft::Done;
}

void Wnd_Combine::Started() {
  notice_util::SetAnchoredPosition(object(), {584, 37});
  object()->SetLocalScale({1, 1, 1});
  SetCombineStatus();
  growth_kit::GuideEvent("OpenItemCombine");
}

// The way back hangs on the destruction, not on the close button, so it also runs when other code
// destroys the window.
void Wnd_Combine::Destroyed() {
  growth_kit::BackToMenuGrid(true);
}

// Changes only whether the button can be pressed; whether it is seen is up to SetShown. A missing
// child or one without a button is skipped.
void Wnd_Combine::SetButton(const char* path, bool on) {
  if (qv::Object* o = object()->FindChild(path))
    if (auto* b = o->GetComponent<qv::Button>()) b->SetInteractable(on);
}

void Wnd_Combine::SetShown(const char* path, bool on) {
  notice_util::SetActive(object(), path, on);
}

void Wnd_Combine::ClearLists() {
  // Runs over a copy of the child list, because destroying a child may change the list being
  // walked.
  for (const char* path : {kMaterials, kBindMaterials})
    if (qv::Object* list = object()->FindChild(path))
      for (qv::Object* child : std::vector<qv::Object*>(list->children())) qv::Object::Destroy(child);
}

// Shows exactly one of the three buttons for the current stage and returns true while there is a
// craft, running or done. It leaves the recipe and the lists alone, which makes it cheap enough
// for Update.
bool Wnd_Combine::ShowState() {
  auto* gauge = object()->FindChild(kGauge);
  auto* slider = gauge ? gauge->GetComponent<qv::Slider>() : nullptr;
  const Craft state = State();
  SetShown(kStart, state == Craft::None);
  SetShown(kInstant, state == Craft::Running);
  SetShown(kReceive, state == Craft::Done);
  // The recipe can be taken out only while one is chosen and no craft exists; a craft under way
  // keeps its recipe in the slot.
  SetButton("Combine/Recipe_Slot/Btn_Item_Out", m_MyItemId != 0 && state == Craft::None);
  if (state == Craft::None) {
    // The slider is only a display here, so its value is set without raising its change event.
    if (slider) slider->SetValueWithoutNotify(0);
    notice_util::SetText(object(), kTime, "");
    return false;
  }
  const CombineItem& craft = *PlayerInfo::combineItem;
  if (state == Craft::Running) {
    const double left = craft_clock::SecondsLeft(craft);
    if (slider) slider->SetValueWithoutNotify(Progress(craft, left));
    notice_util::SetText(object(), kTime, craft_clock::TimeText(left));
    // The price follows the time left, so it is worked out anew on each pass along with the gauge.
    notice_util::SetText(object(), "Combine/Btn_Instant/Array/Price",
                         growth_kit::N0(craft_clock::FinishNowPrice(left)));
    return true;
  }
  if (slider) slider->SetValueWithoutNotify(1);
  notice_util::SetText(object(), kTime, Texts::Get(kTextDone));
  // Told every frame while done, until a blocker shows.
  if (!growth_kit::BlockerShown()) growth_kit::GuideEvent("BtnReceive");
  return true;
}

void Wnd_Combine::Update() {
  ShowState();
}

// Rebuilds the whole window from the current stage. Without a craft it draws the recipe chosen
// here; with one, the craft's recipe replaces that choice.
void Wnd_Combine::SetCombineStatus() {
  SetShown("Combine/Recipe_Slot/Icon_Recipe", false);
  SetShown("Combine/Result_Item", false);
  ClearLists();
  const Craft state = State();
  if (state == Craft::None) {
    // Off until AZ_SetItemInfo finds a recipe with enough gold and materials; with nothing chosen
    // it stays off.
    SetButton(kStart, false);
    notice_util::SetText(object(), "Combine/Btn_Combine/Array/Price", "0");
    ShowState();
    AZ_SetItemInfo(m_MyItemId);
    return;
  }
  AZ_SetItemInfo(PlayerInfo::combineItem->Id);
  // Has to follow AZ_SetItemInfo, which sets the gauge to 0 and the time to the recipe's full
  // time. This puts the craft's real progress back.
  ShowState();
  if (auto* animator = object()->GetComponent<qv::Animator>()) animator->SetTrigger("Loop");
}

// One id serves both tables: the recipe and the item that stands for it. Id 0 empties the slot
// quietly, while an id missing from either table empties it with a warning.
void Wnd_Combine::AZ_SetItemInfo(int itemId) {
  m_MyItemId = itemId;
  ClearLists();
  qv::Object* self = object();
  const RecipeInfo* recipe = RecipeOf(itemId);
  const ItemInfo* recipeItem = recipe ? growth_kit::Row(itemId) : nullptr;
  if (itemId != 0 && !recipeItem)
    qv::Log::Warning("Wnd_Combine: no recipe or recipe item " + std::to_string(itemId) +
                     "; the slot stays empty");
  if (!recipeItem) {
    SetShown("Combine/Recipe_Slot/Icon_Recipe", false);
    SetShown("Combine/Result_Item", false);
    // Only a deliberate emptying is broadcast from the parent, so that list entries elsewhere
    // below it can drop their check mark. An unknown id leaves the marks alone.
    if (itemId == 0)
      if (qv::Object* parent = self->parent()) parent->BroadcastMessage("UncheckItem", std::string());
    notice_util::SetText(self, "Combine/Deco_Title/Recipe_Name", "");
    Redrawn();
    return;
  }
  SetShown("Combine/Recipe_Slot/Icon_Recipe", true);
  notice_util::SetPicture(self, "Combine/Recipe_Slot/Icon_Recipe", "icon/item/" + recipeItem->icon + ".png");

  bool enough = true;
  qv::Object* list = self->FindChild(kMaterials);
  for (const RecipeInfo::Material& m : recipe->materials) {
    // Id 0 marks an unused material place in the recipe.
    if (m.id == 0) continue;
    const int owned = PlayerInfo::GetOwnItemCount(m.id);
    // Counted before the row is made, so a material still blocks the start when its row cannot be
    // shown. Owning 3 of 5 gives "3/5" in red and keeps the start button off.
    enough = enough && owned >= m.count;
    qv::Object* row =
        list ? qv::screen::OpenObject({"ui", "Prefab/Combine_Material_Item", {}}, list) : nullptr;
    if (!row) continue;
    const ItemInfo* material = growth_kit::Row(m.id);
    notice_util::SetPicture(row, "Icon_Item", "Icon/Item/" + (material ? material->icon : "") + ".png");
    notice_util::SetText(row, "Name", material ? Texts::Of(material->name) : "");
    notice_util::SetText(row, "Count", qv::Format("{0}/{1}", {owned, m.count}));
    notice_util::SetColor(row, "Count", owned < m.count ? kRed : qv::Color::White());
    notice_util::SetColor(row, "Tier", Global::GetGradeColor(material ? material->grade : 0));
  }

  notice_util::SetText(self, "Combine/Deco_Title/Recipe_Name", Texts::Of(recipeItem->name));
  // Exactly the price is enough: 1000 gold pays for a recipe of 1000.
  const bool gold = PlayerInfo::GoldAmount() >= recipe->gold;
  SetButton(kStart, gold && enough);
  notice_util::SetText(self, "Combine/Btn_Combine/Array/Price", growth_kit::N0(recipe->gold));
  notice_util::SetColor(self, "Combine/Btn_Combine/Array/Price", gold ? qv::Color::White() : kRed);

  const std::string result = "Combine/Result_Item/";
  const qv::Color colour = Global::GetGradeColor(recipe->resultGrade);
  notice_util::SetText(self, result + "ItemGrade", Global::GetGradeName(recipe->resultGrade));
  for (const char* part : {"ItemGrade", "ItemName", "ItemTier"})
    notice_util::SetColor(self, result + part, colour);

  if (auto* gauge = self->FindChild(kGauge))
    if (auto* slider = gauge->GetComponent<qv::Slider>()) slider->SetValueWithoutNotify(0);
  notice_util::SetText(self, kTime, craft_clock::TimeText(recipe->time));

  SetShown("Combine/Result_Item", true);
  const ItemInfo* made = growth_kit::Row(recipe->resultId);
  notice_util::SetPicture(
      self, result + "ItemIcon",
      "Icon/Item/" + (made ? made->GetIconName(PlayerInfo::Sex, recipe->resultGrade) : "") + ".png");
  // The class is checked on the recipe item, not on the item it makes. The grey name must come
  // after the loop above, which has just given the name its grade colour.
  const bool other = growth_kit::OtherClass(*recipeItem);
  notice_util::SetColor(self, result + "ItemIcon", other ? item_card::kOtherClassTint : qv::Color::White());
  if (other) notice_util::SetColor(self, result + "ItemName", growth_kit::kOtherClassName);
  notice_util::SetText(self, result + "ItemName", made ? Texts::Of(made->name) : "");
  // Level and enhancement belong to an item that exists; the result is only a preview, so both
  // stay hidden.
  SetShown("Combine/Result_Item/ItemLevel", false);
  SetShown("Combine/Result_Item/ItemUpgrade", false);

  const Table_ItemOption* options = TableInfo::ItemOption();
  // Only the first option counts as innate, and 0 there means none. Consumables and costumes show
  // no innate mark even when they have an option.
  const Table_ItemOptionInfo* innate = made && options && made->optionId[0] != 0 &&
                                               made->itemType != "Consumable" && made->itemType != "Costume"
                                           ? options->Item(made->optionId[0])
                                           : nullptr;
  SetShown("Combine/Result_Item/Innate_Options", innate != nullptr);
  if (innate)
    notice_util::SetPicture(self, result + "Innate_Options",
                            "Icon/Innate_Options/" + innate->innateIcon + ".png");
  Redrawn();
}

// Ignored while the effect flag is up, for instance while an instant finish or a receipt is
// awaiting its answer.
void Wnd_Combine::AZ_OnClickItemOut() {
  if (Global::IsEffectShow) return;
  AZ_SetItemInfo(0);
}

void Wnd_Combine::AZ_OnClickCombine() {
  growth_kit::RemoveBlocker();
  // The popup may be answered after this window is gone, so the handlers hold a Ref and check it
  // before touching the window.
  qv::Ref<Wnd_Combine> self(this);
  Wnd_Popup_Submit::Open(Wnd_Popup_Submit::Handler::Bind(
                             this,
                             [self] {
                               Wnd_Combine* w = self.getUntilFreed();
                               if (!w) return;
                               // A start that cannot go is as the answer no.
                               const bool sent = w->m_MyItemId == 0 ||
                                                 ClientSocket::GetInstance()->ReqCombine(w->m_MyItemId);
                               // Off once the request is out, so a second press cannot send
                               // another start; on again when it could not be sent.
                               w->SetButton(kStart, !sent);
                             }),
                         Wnd_Popup_Submit::Handler::Bind(this, [self] {
                           if (Wnd_Combine* w = self.getUntilFreed()) w->SetButton(kStart, true);
                         }));
}

void Wnd_Combine::AZ_OnClickInstant() {
  qv::Ref<Wnd_Combine> self(this);
  Wnd_Popup_Submit::Open(
      Wnd_Popup_Submit::Handler::Bind(this,
                                      [self] {
                                        Wnd_Combine* w = self.getUntilFreed();
                                        if (!w) return;
                                        const bool sent = ClientSocket::GetInstance()->ReqInstantCombine();
                                        // The flag and the button follow the sending together: a
                                        // sent request blocks item clicks and a second press, a
                                        // failed one leaves both free.
                                        Global::IsEffectShow = sent;
                                        w->SetButton(kInstant, !sent);
                                      }),
      Wnd_Popup_Submit::Handler::Bind(this, [self] {
        // Cleared outside the check, because the flag is global and must be released even when the
        // window no longer exists.
        Global::IsEffectShow = false;
        if (Wnd_Combine* w = self.getUntilFreed()) w->SetButton(kInstant, true);
      }));
}

void Wnd_Combine::AZ_OnClickReceive() {
  // Sent first: if the request does not go, blocker, flag and button stay as they were and the
  // player can press again.
  if (!ClientSocket::GetInstance()->ReqReceiveCombine()) return;
  growth_kit::RemoveBlocker();
  Global::IsEffectShow = true;
  SetButton(kReceive, false);
}

// Undoes what the instant and receive clicks locked. Both buttons are freed without asking which
// was pressed, as ShowState shows only the one that fits the stage.
void Wnd_Combine::AZ_OnCombineRefused() {
  Global::IsEffectShow = false;
  SetButton(kInstant, true);
  SetButton(kReceive, true);
}

void Wnd_Combine::AZ_OnCombineMsg() {
  // Kept before the choice is cleared below, since the package window needs the id to show what
  // was made.
  const int recipe = m_MyItemId;
  if (qv::Object* list = qv::screen::OpenObject(qv::screen::Source::Wnd("Wnd_Package_Item"),
                                                qv::screen::InGame(), "Wnd_Package_Item"))
    list->SendMessage("AZ_SetCombineItem", qv::ShareJson(nlohmann::ordered_json{
                                               {"m_PackageQuestType", "ItemCraft"}, {"id", recipe}}));
  m_MyItemId = 0;
  SetButton(kStart, true);
  SetButton(kInstant, true);
  SetButton(kReceive, true);
  Global::IsEffectShow = false;
  // Must come last: with no craft left it turns the start button off again and draws the empty
  // slot. It reads PlayerInfo::combineItem, which is not cleared here, so the caller has to clear
  // it beforehand or the old recipe is drawn again.
  SetCombineStatus();
}

void Wnd_Combine::AZ_OnClickClose() {
  // During the tutorial quest the close button does nothing, so the player cannot leave the guided
  // steps this way.
  if (growth_kit::MainQuest() == kTutorialQuest) return;
  qv::Object::Destroy(object());
}

// The name is taken by value because it is used after the wait. A repeat of the last name ends
// without placing a second blocker.
qv::Sequence<> Wnd_Combine::AZ_FocusForItemCombine(std::string BtnName) {
  co_await qv::Seconds(0.25f);
  if (m_FocusBtnName == BtnName) co_return;
  // Remembered before the checks below, so a name that meets a blocker already shown, or finds no
  // child, counts as handled until a different name arrives.
  m_FocusBtnName = BtnName;
  if (growth_kit::BlockerShown()) co_return;
  qv::Object* target = object()->FindChild(BtnName);
  if (!target) co_return;
  if (UI_Blocker* blocker = UI_Blocker::Place("Prefab/UIBlocker_Detail"))
    blocker->AZ_SetBlockerInfoDetail(target->position(), kFocusHole);
}
