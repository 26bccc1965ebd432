/*
 * Handles the server's answers to upgrading, splitting, fusing, combining and similar requests.
 * The usual path is: read the result, show a refusal through the failure table or unlock the
 * window, otherwise read all members, test the payload once, store the currencies and then open
 * result pop-ups and redraw. The order matters because the windows draw from PlayerInfo, which
 * must hold the new amounts by then. Item lists are not changed here; that is the work of the
 * inventory messages. Worn pieces that changed their look are put on again, on the character and
 * on the preview model.
 */
#include "items/handlers/item_result_handlers.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "character/armor_equip.h"
#include "core/global.h"
#include "core/player_info.h"
#include "core/tables/table_info.h"
#include "engine/anim/animator.h"
#include "engine/assets/assets.h"
#include "engine/log.h"
#include "engine/text/culture.h"
#include "items/handlers/screen_calls.h"
#include "items/improvement/improvement_windows.h"
#include "items/improvement/wnd_split.h"
#include "items/improvement/wnd_trinium.h"
#include "items/improvement/wnd_upgrade.h"
#include "net/client_socket.h"
#include "net/message_catalog.h"
#include "net/payload.h"
#include "platform/analytics.h"
#include "platform/platform.h"
#include "screen/failure_forms.h"
#include "screen/in_game.h"
#include "screen/window_kit.h"

namespace item_result_handlers {

// Looked up by answer and word together, since one word can need different texts:
// "NotEnoughCoupon" gives 72032 for a promotion and 72033 for an option change. The fifth value is
// the body text, which the Message form alone uses.
const Failure kFailures[] = {
    {"itemintension", "NotEnoughGold", Form::Charge, 72026},
    {"itemintension", "NotEnoughTrinium", Form::Charge, 72110},
    {"itemintension", "IntensionFull", Form::Message, 72111, 72112},
    {"itemsplit", "ItemNotFount", Form::Notice, 72024},
    {"itemsplit", "ItemCantSplit", Form::Notice, 72025},
    {"itemsplit", "NotEnoughGold", Form::Charge, 72026},
    {"itempromotion", "NotEnoughLevel", Form::Notice, 72027},
    {"itempromotion", "FullGrade", Form::Notice, 72028},
    {"itempromotion", "NotEnoughGold", Form::Charge, 72026},
    {"itempromotion", "NoSubItem", Form::Notice, 72030},
    {"itempromotion", "NotEnoughSubItem", Form::Notice, 72030},
    {"itempromotion", "GradeNotMatch", Form::Notice, 72031},
    {"itempromotion", "NotEnoughCoupon", Form::Notice, 72032},
    {"itemchangeoption", "NotEnoughGold", Form::Charge, 72026},
    {"itemchangeoption", "NotEnoughTrinium", Form::Charge, 72110},
    {"itemchangeoption", "NotEnoughCoupon", Form::Notice, 72033},
    {"inventoryexpand", "NotEnoughGem", Form::Charge, 72023},
    {"combine", "AlreadyRunning", Form::Notice, 72034},
    {"combine", "NotEnoughGold", Form::Charge, 72026},
    {"combine", "MaterialNotFound", Form::Notice, 72035},
    {"combine", "NotEnoughMaterial", Form::Notice, 72035},
    {"instantcombine", "NotRunning", Form::Notice, 72036},
    {"instantcombine", "AlreadyComplete", Form::Notice, 72037},
    {"instantcombine", "NotEnoughGem", Form::Charge, 72023},
    {"invenshop", "NotEnough_gem", Form::Charge, 72023},
    {"invenshop", "NotEnough_gold", Form::Charge, 72026},
    {"invenshop", "NotEnough_mark", Form::Notice, 72039},
    {"invenshop", "NotEnough_honor", Form::Notice, 72040},
    {"invenshop", "NotEnough_mileage", Form::Notice, 72041},
    {"invenshop", "PaymentFailed", Form::Notice, 72042},
    {"invenshop", "Already_Buy", Form::Notice, 80670},
};
const std::size_t kFailureCount = std::size(kFailures);

// Shows the form for the first matching row. A word without a row, the empty one included, shows
// nothing, so a new refusal word of the server needs its own row.
void ShowFailure(std::string_view answer, std::string_view word) {
  for (const Failure& f : kFailures) {
    if (f.answer != answer || f.word != word) continue;
    switch (f.form) {
      case Form::Charge:
        failure_forms::ChargeBox(f.text);
        break;
      case Form::Message:
        failure_forms::MessageBox(f.text, f.body);
        break;
      case Form::Notice:
        failure_forms::CentreNotice(f.text);
        break;
    }
    return;
  }
}

namespace {

using qv::net::Payload;
using qv::platform::Platform;

// The members an answer carries for each currency; empty: not carried.
struct CurrencyKeys {
  // The answers name the same currency differently, such as "characterGold", "charGold" and
  // "gold", so each kind of answer has its own table of names. A name given here makes the member
  // required.
  std::string_view gold, bindGold, gem, bindGem, trinium, bindTrinium;
};
constexpr CurrencyKeys kUpgradeKeys{"characterGold",    "characterBindGold",   {}, {},
                                    "characterTrinium", "characterBindTrinium"};
constexpr CurrencyKeys kIntensionKeys{"charGold", "charBindGold", {}, {}, "charTrinium", "charBindTrinium"};
constexpr CurrencyKeys kGoldKeys{"gold", "bindgold", {}, {}, {}, {}};
constexpr CurrencyKeys kFusionKeys{"characterGold",    "characterBindGold", "characterGem",
                                   "characterBindGem", "characterTrinium",  "characterBindTrinium"};
constexpr CurrencyKeys kPromotionKeys{"characterGold", "characterBindGold", {}, {}, {}, {}};
constexpr CurrencyKeys kExpandKeys{"gold", "bindgold", "gem", "bindgem", {}, {}};
constexpr CurrencyKeys kGemKeys{{}, {}, "gem", "bindgem", {}, {}};
constexpr CurrencyKeys kRefineKeys{"charGold", "charBindGold", {}, {}, "charTrinium", "charBindTrinium"};
constexpr CurrencyKeys kCharGoldKeys{"charGold", "charBindGold", {}, {}, {}, {}};

// The amounts read; stored only once the whole answer read.
class Currencies {
 public:
  // Reads the named members and skips the empty ones. A missing member marks the payload as faulty
  // without any sign from the constructor, so callers must test the payload before they call
  // Store.
  Currencies(Payload& p, const CurrencyKeys& k) {
    // Gold is read as 64 bits, the other currencies as int.
    if (!k.gold.empty()) gold_ = p.Int64(k.gold);
    if (!k.bindGold.empty()) bindGold_ = p.Int(k.bindGold);
    if (!k.gem.empty()) gem_ = p.Int(k.gem);
    if (!k.bindGem.empty()) bindGem_ = p.Int(k.bindGem);
    if (!k.trinium.empty()) trinium_ = p.Int(k.trinium);
    if (!k.bindTrinium.empty()) bindTrinium_ = p.Int(k.bindTrinium);
  }
  // A currency that was not read keeps the player's amount: after a promotion, Gold and BindGold
  // change while Gem stays as it was.
  void Store() const {
    if (gold_) PlayerInfo::Gold = *gold_;
    if (bindGold_) PlayerInfo::BindGold = *bindGold_;
    if (gem_) PlayerInfo::Gem = *gem_;
    if (bindGem_) PlayerInfo::BindGem = *bindGem_;
    if (trinium_) PlayerInfo::Trinium = *trinium_;
    if (bindTrinium_) PlayerInfo::BindTrinium = *bindTrinium_;
  }

 private:
  std::optional<std::int64_t> gold_;
  std::optional<int> bindGold_, gem_, bindGem_, trinium_, bindTrinium_;
};

// The answer's result; false as well for a payload that is no object.
std::optional<bool> Result(Payload& p) {
  // Three outcomes: empty for a malformed answer, which callers drop without touching any window,
  // false for a refusal and true for success. Comparing the value with true, as OnItemUse does,
  // treats the first two alike.
  if (!p.ExpectObject()) return std::nullopt;
  const bool result = p.Bool("result");
  if (!p) return std::nullopt;
  return result;
}

// Makes the notices the last child of the canvas, so that they are drawn over windows opened after
// them.
void NoticeGroupToFront() {
  if (qv::Object* group = qv::screen::InGame("NoticeGroup")) group->SetAsLastSibling();
}

void SetTrigger(qv::Object* window, std::string_view trigger) {
  if (auto* animator = window ? window->GetComponent<qv::Animator>() : nullptr) animator->SetTrigger(trigger);
}

// A result pop-up named `name` with one of its setters.
void ShowResult(std::string_view name, std::string_view setter, const Json& args) {
  // Without the in-game canvas there is nowhere to put the pop-up, and the result is not shown.
  qv::Object* canvas = qv::screen::InGame();
  if (!canvas) return;
  // The window source is the same for all results; `name` sets what the opened object is called,
  // so the trinium result and the upgrade result are separate objects.
  if (qv::Object* window =
          qv::screen::OpenObject(qv::screen::Source::Wnd("Wnd_ResultItem_Upgrade"), canvas, name))
    window->SendMessage(setter, qv::ShareJson(args));
}

std::string BackSocket() {
  const int cls = PlayerInfo::Class;
  // Classes 1 to 3 have an entry in weaponBackSocket; the check keeps any other value from reading
  // past it and gives an empty socket name.
  return cls >= 1 && cls <= 3 ? std::string(Global::weaponBackSocket[static_cast<std::size_t>(cls)]) : "";
}

// Null while there is no local character or it carries no ArmorEquip, so each result must be
// tested.
ArmorEquip* LocalDresser() {
  qv::Object* me = Global::MainCharObject.get();
  return me ? me->GetComponent<ArmorEquip>() : nullptr;
}

ArmorEquip* PreviewDresser() {
  // The last part of this path is Wnd_Equipment::kModelName; changing one without the other would
  // leave the preview in its old look.
  qv::Object* preview = qv::Object::Find("ObjectGroup/InventoryChar");
  return preview ? preview->GetComponent<ArmorEquip>() : nullptr;
}

// Gives the index in Equipments, which is also the equip position, or -1 when the item is not
// worn.
int SlotOf(const std::string& key) {
  for (std::size_t i = 0; i < PlayerInfo::Equipments.size(); ++i)
    if (PlayerInfo::Equipments[i] && PlayerInfo::Equipments[i]->keyId == key) return static_cast<int>(i);
  return -1;
}

// The kept entries of a received-items list (at most the window's places).
Json Received(Payload list) {
  // Copies the entries as they are, without checking their members. The limit comes from the
  // caller, which opens the array with kMaxReceived.
  Json out = Json::array();
  for (Payload entry : list) out.push_back(entry.json());
  return out;
}

void RedrawWithItem(std::string_view path) {
  // Hands the window the item it already has, which makes it draw itself anew. A closed window is
  // skipped.
  if (auto* window = qv::screen::InGameComponent<ItemGrowthWindow>(path))
    window->AZ_SetItemInfo(window->m_MyItemInfo);
}

}  // namespace

// Ties each answer to its handler. These names are also the first column of kFailures for the
// answers that show refusals; the "invenshop" rows there belong to no handler registered here.
void Register() {
  MessageCatalog::Register("itemupgrade", &OnItemUpgrade);
  MessageCatalog::Register("itemintension", &OnItemIntension);
  MessageCatalog::Register("itemsplit", &OnItemSplit);
  MessageCatalog::Register("itemfusion", &OnItemFusion);
  MessageCatalog::Register("itempromotion", &OnItemPromotion);
  MessageCatalog::Register("itemchangeoption", &OnItemChangeOption);
  MessageCatalog::Register("itemuse", &OnItemUse);
  MessageCatalog::Register("inventoryexpand", &OnInventoryExpand);
  MessageCatalog::Register("combine", &OnCombine);
  MessageCatalog::Register("receivecombine", &OnReceiveCombine);
  MessageCatalog::Register("instantcombine", &OnInstantCombine);
  MessageCatalog::Register("refinetrinium", &OnRefineTrinium);
  MessageCatalog::Register("promotetrinium", &OnPromoteTrinium);
}

// On success shows the result pop-up, dresses the models again if the worn weapon was the one
// upgraded, and either closes the upgrade window or readies it for the next feed.
void OnItemUpgrade(ClientSocket&, Payload p) {
  const std::optional<bool> result = Result(p);
  if (!result) return;
  if (!*result) {
    // Drawn again from its item, so the window takes feeds and presses again.
    RedrawWithItem("Wnd_Upgrade");
    return;
  }
  const std::string key = p.String("keyId");
  const int itemId = p.Int("itemId");
  const int prevLevel = p.Int("prevLevel");
  const int level = p.Int("itemLevel");
  const int point = p.Int("itemPoint");
  const int grade = p.Int("itemGrade");
  const int exp = p.Int("itemExp");
  const Currencies money(p, kUpgradeKeys);
  // A fault in any read above shows here, so a single test covers all of them and nothing has been
  // stored yet.
  if (!p) return;
  money.Store();
  ShowResult("Wnd_ResultItem_Upgrade", "AZ_SetResultItemInfo",
             {{"ItemID", itemId},
              {"ItemGrade", grade},
              {"itemPoint", point},
              {"ItemLevel", level},
              {"PrevLevel", prevLevel},
              {"itemExp", exp}});
  const MyItemInfoPtr& weapon = PlayerInfo::Equipments[Global::Index(Global::EquipPos::Weapon)];
  // Compared by key, not by item id: a second weapon of the same kind in the inventory must not
  // change the model.
  if (weapon && weapon->keyId == key) {
    // Grade and level come from this answer and not from the stored record, which this handler
    // leaves alone. Either dresser may be null, for instance while no preview stands.
    for (ArmorEquip* dresser : {LocalDresser(), PreviewDresser()})
      if (dresser)
        dresser->EquipWeapon(weapon->ID, BackSocket(), grade, level, weapon->Intension,
                             Global::WeaponEquip::Single, true);
  }
  screen_calls::RedrawFrame();
  screen_calls::RedrawGoods();
  if (auto* upgrade = qv::screen::InGameComponent<Wnd_Upgrade>("Wnd_Upgrade")) {
    // At the top level no further feed is possible, so the window closes; below it the window
    // draws again from its item.
    if (level == Wnd_Upgrade::kMaxLevel) {
      upgrade->AZ_OnClick_Close();
    } else {
      upgrade->AZ_SetItemInfo(upgrade->m_MyItemInfo);
    }
  }
}

// Here "result" says whether the attempt took place and "upgrade" whether it raised the item, so a
// true result can still bring no gain. Both outcomes end in the same closing steps; a malformed
// answer leaves before them.
void OnItemIntension(ClientSocket&, Payload p) {
  qv::Log::Info("OnItemIntension: " + p.json().dump());
  const std::optional<bool> result = Result(p);
  if (!result) return;
  if (*result) {
    const Currencies money(p, kIntensionKeys);
    const std::string key = p.String("itemKeyId");
    const int prev = p.Int("prevIntension");
    const int cur = p.Int("curIntension");
    const bool upgraded = p.Bool("upgrade");
    // Leaves the whole handler: neither the quest check nor the redraws below run for a malformed
    // success.
    if (!p) return;
    money.Store();
    auto* window = qv::screen::InGameComponent<Wnd_Intension>("Wnd_Intension");
    if (window && window->m_MyItemInfo) {
      // The effect and the result use the item the window is showing, while the key comes from the
      // answer.
      const MyItemInfo& shown = *window->m_MyItemInfo;
      const ItemInfo* row = screen_calls::ItemRow(shown.ID);
      const ItemIntensionInfo* step = Wnd_Intension::StepOf(shown);
      // An unknown item or step counts as no risk and so gets the simple effect.
      const int risk = !row || !step ? 0 : Wnd_Intension::RiskOf(*step, *row);
      if (auto* animator = window->object()->GetComponent<qv::Animator>()) {
        if (risk != 0) {
          // A risky attempt uses its own trigger and also clears "Ample"; the simple one leaves
          // that flag as it is.
          animator->SetTrigger("Intension");
          animator->SetBool("Ample", false);
        } else {
          animator->SetTrigger("Simple_Intension");
        }
      }
      window->AZ_SetResultInfo(key, shown.ID, shown.Grade, prev, cur, upgraded);
    } else if (window) {
      // No effect plays for an item it no longer shows.
      window->AZ_UnlockAttempt();
    }
    screen_calls::RedrawFrame();
    screen_calls::RedrawGoods();
  } else {
    // The message is optional: without it the word has no row, no form appears, and the window is
    // still unlocked.
    ShowFailure("itemintension", p.OptString("message"));
    if (auto* window = qv::screen::InGameComponent<Wnd_Intension>("Wnd_Intension"))
      window->AZ_UnlockAttempt();
  }
  // Reached after a refusal too, so this quest counts attempts and not gains.
  screen_calls::QuestCheck("ItemIntension", 0, 0, 1);
  // Looked up afresh, as the window was known just inside the branches above; the protecting item
  // is cleared whatever the outcome.
  if (auto* window = qv::screen::InGameComponent<Wnd_Intension>("Wnd_Intension"))
    window->AZ_ClearProtectItem();
  screen_calls::RedrawInventory();
  screen_calls::RedrawEquipment();
}

// "ui" tells a split made in the window from an automatic one. It is needed for both results and
// is therefore read before the branch.
void OnItemSplit(ClientSocket&, Payload p) {
  const std::optional<bool> result = Result(p);
  if (!result) return;
  const bool ui = p.Bool("ui");
  if (!p) return;
  if (!*result) {
    // The automatic dismantling asks without the window and hears nothing.
    if (!ui) return;
    ShowFailure("itemsplit", p.OptString("message"));
    RedrawWithItem("Wnd_Split");
    return;
  }
  const Currencies money(p, kGoldKeys);
  // The received items are required just for a split made in the window; an automatic one may
  // leave them out without being malformed.
  const Json items = ui ? Received(p.Array("items", kMaxReceived)) : Json::array();
  if (!p) return;
  Platform::Analytics().LogEvent("ItemSplit");
  // The split item no longer belongs in the window, so its place is emptied before the list of
  // received items opens.
  if (auto* split = qv::screen::InGameComponent<Wnd_Split>("Wnd_Split")) split->AZ_ClearItemInfo();
  if (ui) screen_calls::OpenReceivedItems(items, "ItemSplit");
  money.Store();
  screen_calls::RedrawFrame();
  screen_calls::RedrawGoods();
  screen_calls::RedrawInventory();
}

namespace {

// Fusion and promotion: the same answer, told apart by what they store and which window closes.
struct Improvement {
  // `answer` also picks the rows of the failure table, and `window` is both redrawn after a
  // refusal and closed after success. `keys` is a reference, so it must name a table that lives
  // on, as the constants above do.
  std::string_view answer;
  std::string_view event;
  const CurrencyKeys& keys;
  std::string_view window;
};

// Runs both kinds: stores the money, shows the old and new points, dresses a worn piece again and
// closes the window the request came from.
void ImprovedItem(const Improvement& kind, Payload& p) {
  const std::optional<bool> result = Result(p);
  if (!result) return;
  if (!*result) {
    // A refused fusion ends here without a notice or a redraw; the rest of this branch is for
    // promotion.
    if (kind.answer != "itempromotion") return;
    NoticeGroupToFront();
    // The word comes in "code" here, not in "message" as for the split. Reading the wrong member
    // would show no form, as an absent one is no fault.
    ShowFailure(kind.answer, p.OptString("code"));
    RedrawWithItem(kind.window);
    return;
  }
  const std::string key = p.String("keyId");
  const int itemId = p.Int("itemId");
  const int grade = p.Int("itemGrade");
  const int prevPoint = p.Int("prevPoint");
  const int point = p.Int("itemPoint");
  const Currencies money(p, kind.keys);
  if (!p) return;
  Platform::Analytics().LogEvent(
      kind.event,
      qv::platform::EventParam{std::string(qv::platform::analytics::kParamItemId), std::to_string(itemId)});
  money.Store();
  ShowResult("Wnd_ResultItem_Upgrade", "AZ_SetPromotionItemInfo",
             {{"ItemID", itemId}, {"ItemGrade", grade}, {"PrevPoint", prevPoint}, {"itemPoint", point}});
  // The item is found by its key, while its look comes from the answer's item id, so a changed id
  // already shows on the models.
  if (const int slot = SlotOf(key); slot >= 0) {
    const ItemInfo* row = screen_calls::ItemRow(itemId);
    // The preview is looked up while the equipment window is open; otherwise just the character is
    // dressed.
    ArmorEquip* preview = qv::screen::InGame("Wnd_Equipment") ? PreviewDresser() : nullptr;
    for (ArmorEquip* dresser : {LocalDresser(), preview}) {
      if (!dresser || !row) continue;
      // The improved piece starts again at level 1 and reinforcement 1.
      if (row->itemType == "Weapon") {
        // The two ones are level and reinforcement, in the places where the upgrade handler passes
        // its new level and the stored Intension.
        dresser->EquipWeapon(itemId, BackSocket(), grade, 1, 1, Global::WeaponEquip::Single, true);
      } else if (row->itemType == "Armor") {
        // The slot index doubles as the position for the armour. Other item types, such as
        // accessories, change nothing on the models.
        dresser->WearArmor(slot, itemId, grade, true);
      }
    }
  }
  screen_calls::RedrawFrame();
  screen_calls::RedrawGoods();
  // Closed last, after the pop-up and the redraws.
  if (auto* window = qv::screen::InGameComponent<ItemGrowthWindow>(kind.window)) window->AZ_OnClick_Close();
}

}  // namespace

void OnItemFusion(ClientSocket&, Payload p) {
  ImprovedItem({"itemfusion", "ItemFusion", kFusionKeys, "Wnd_Fusion"}, p);
}

void OnItemPromotion(ClientSocket&, Payload p) {
  ImprovedItem({"itempromotion", "ItemPromotion", kPromotionKeys, "Wnd_Promotion"}, p);
}

void OnItemChangeOption(ClientSocket&, Payload p) {
  const std::optional<bool> result = Result(p);
  if (!result) return;
  if (!*result) {
    NoticeGroupToFront();
    ShowFailure("itemchangeoption", p.OptString("code"));
    // The window takes a re-roll again and shows what it owns now.
    screen_calls::Call("Wnd_OptionChange", "AZ_ResetItemInfo");
    return;
  }
  // The new options are not in this answer; it brings the money, and AZ_ResetItemInfo at the end
  // lets the window show its item again.
  const Currencies money(p, kGoldKeys);
  if (!p) return;
  Platform::Analytics().LogEvent("OptionChange");
  money.Store();
  screen_calls::RedrawFrame();
  screen_calls::RedrawGoods();
  screen_calls::Call("Wnd_OptionChange", "AZ_ResetItemInfo");
}

// Plays the potion effect on the character, opens the list of received items if there is one, and
// closes the item's detail window. A refusal is dropped without a notice.
void OnItemUse(ClientSocket&, Payload p) {
  if (Result(p) != true) return;
  const int id = p.Int("id");
  // The list is optional, but one that is present must read properly, or the whole answer is
  // ignored.
  const bool listed = p.Has("list");
  const Json list = listed ? Received(p.Array("list", kMaxReceived)) : Json::array();
  if (!p) return;
  const ItemInfo* row = screen_calls::ItemRow(id);
  qv::Object* me = Global::MainCharObject.get();
  if (row && row->subType == "Potion" && me) {
    // The effect hangs on the "Target" child where the character has one, and on the character
    // itself otherwise.
    qv::Object* target = me->FindChild("Target");
    qv::Asset effect = Global::LoadPrefab("character", "Effects/FX_potion");
    if (qv::Object* fx = effect ? qv::Assets::Instantiate(effect, target ? target : me) : nullptr) {
      // Set after the effect has its parent, so it sits exactly on that parent whatever offset the
      // prefab carries.
      fx->SetLocalPosition({0, 0, 0});
      fx->SetLocalScale({1, 1, 1});
      qv::Object::Destroy(fx, kPotionEffectSeconds);
    }
  }
  // Tests that the list was sent, not that it holds anything: an empty list still opens the
  // window.
  if (listed) screen_calls::OpenReceivedItems(list, "");
  screen_calls::Call("Wnd_ItemDetail_Inventory", "AZ_OnClick_Close");
}

void OnInventoryExpand(ClientSocket&, Payload p) {
  const std::optional<bool> result = Result(p);
  if (!result) return;
  if (!*result) {
    NoticeGroupToFront();
    ShowFailure("inventoryexpand", p.OptString("message"));
    return;
  }
  // This is the new size of the whole inventory and not the number of places gained; it replaces
  // MaxInventory as it stands.
  const int size = p.Int("maxInven");
  const Currencies money(p, kExpandKeys);
  if (!p) return;
  Platform::Analytics().LogEvent("InventoryExpand",
                                 qv::platform::EventParam{std::string(qv::platform::analytics::kParamValue),
                                                          static_cast<std::int64_t>(size)});
  PlayerInfo::MaxInventory = size;
  money.Store();
  screen_calls::RedrawGoods();
  screen_calls::RedrawInventory();
  Platform::Analytics().LogCustomEvent("Inventory",
                                       {{"Max", static_cast<std::int64_t>(PlayerInfo::MaxInventory)}});
}

// Starts a combination: the recipe and its finish time go into combineItem, which must be set
// before the window is told to read its status.
void OnCombine(ClientSocket&, Payload p) {
  const std::optional<bool> result = Result(p);
  if (!result) return;
  if (!*result) {
    NoticeGroupToFront();
    ShowFailure("combine", p.OptString("message"));
    return;
  }
  const Currencies money(p, kGoldKeys);
  const int recipe = p.Int("id");
  const std::string time = p.String("time");
  const std::optional<qv::DateTime> finish = qv::ParseDateTime(time, qv::Culture::EnUs());
  // Raises the fault just when the payload was sound so far. A missing "time" gives a text that
  // does not parse either, but it has been reported already. After the next test `finish` is sure
  // to hold a value.
  if (p && !finish) p.Fault("time", "date text");
  if (!p) return;
  money.Store();
  PlayerInfo::combineItem = CombineItem{recipe, *finish};
  screen_calls::Call("Wnd_Combine", "SetCombineStatus");
  screen_calls::RedrawFrame();
  screen_calls::RedrawGoods();
  screen_calls::RedrawInventory();
}

// The finished piece has been collected. The answer needs nothing but its result; clearing
// combineItem marks that no combination is running.
void OnReceiveCombine(ClientSocket&, Payload p) {
  const std::optional<bool> result = Result(p);
  if (!result) return;
  if (!*result) {
    // The window lets the item slots and its button go again.
    screen_calls::Call("Wnd_Combine", "AZ_OnCombineRefused");
    return;
  }
  PlayerInfo::combineItem.reset();
  // Plays the window's closing effect of the combination; with the window shut this does nothing.
  SetTrigger(qv::screen::InGame("Wnd_Combine"), "Combine");
  screen_calls::RedrawInventory();
  NoticeGroupToFront();
}

// Ends a running combination for gems: like OnReceiveCombine, but with a price to store and with
// reasons for a refusal.
void OnInstantCombine(ClientSocket&, Payload p) {
  const std::optional<bool> result = Result(p);
  if (!result) return;
  if (!*result) {
    ShowFailure("instantcombine", p.OptString("message"));
    screen_calls::Call("Wnd_Combine", "AZ_OnCombineRefused");
    return;
  }
  const Currencies money(p, kGemKeys);
  if (!p) return;
  money.Store();
  // Cleared after the payload test, so a malformed answer leaves the running combination in place.
  PlayerInfo::combineItem.reset();
  SetTrigger(qv::screen::InGame("Wnd_Combine"), "Combine");
  screen_calls::RedrawFrame();
  screen_calls::RedrawGoods();
  screen_calls::RedrawInventory();
  NoticeGroupToFront();
}

// A refusal shows nothing. On success the crystals gained appear in the pop-up, and the trinium
// window draws its amounts again.
void OnRefineTrinium(ClientSocket&, Payload p) {
  if (Result(p) != true) return;
  // The same member is read twice: as a double for the analytics event and as an int for the
  // pop-up.
  const double count = p.Double("count");
  const int crystals = p.Int("count");
  const int id = p.Int("id");
  const Currencies money(p, kRefineKeys);
  if (!p) return;
  Platform::Analytics().LogEvent(
      "TriniumRefine", qv::platform::EventParam{std::string(qv::platform::analytics::kParamValue), count});
  money.Store();
  // Refined crystals are shown with grade 1 and level 1; the answer itself carries neither.
  ShowResult("Wnd_ResultItem_Trinium", "AZ_SetResultTriniumInfo",
             {{"ItemID", id}, {"ItemGrade", 1}, {"ItemLevel", 1}, {"ItemCount", crystals}});
  screen_calls::RedrawGoods();
  screen_calls::Call("Wnd_Trinium", "AZ_SetGemstoneTriniumInfo");
  screen_calls::RedrawFrame();
}

// Like refining, but the result is a crystal of a higher grade, and the window moves on to the
// stack that was used.
void OnPromoteTrinium(ClientSocket&, Payload p) {
  if (Result(p) != true) return;
  const int count = p.Int("count");
  const int id = p.Int("id");
  const Currencies money(p, kCharGoldKeys);
  if (!p) return;
  Platform::Analytics().LogEvent("TriniumPromote",
                                 qv::platform::EventParam{std::string(qv::platform::analytics::kParamValue),
                                                          static_cast<std::int64_t>(count)});
  money.Store();
  // The grade is part of the id, in steps of ten above triniumBaseId: base + 30 gives 3. The
  // division drops the last digit, so base + 34 would give 3 as well.
  ShowResult("Wnd_ResultItem_Trinium", "AZ_SetResultTriniumInfo",
             {{"ItemID", id},
              {"ItemGrade", (id - Global::triniumBaseId) / 10},
              {"ItemLevel", 1},
              {"ItemCount", count}});
  screen_calls::RedrawGoods();
  if (auto* window = qv::screen::InGameComponent<Wnd_Trinium>("Wnd_Trinium")) {
    // The stack of the grade below, the one just used, when any of it is left.
    auto lower = std::ranges::find_if(PlayerInfo::TriniumInven,
                                      [id](const MyItemInfoPtr& c) { return c && c->ID + 10 == id; });
    // For a result of base + 30 the search looks for base + 20. Null tells the window that this
    // stack is used up, so it keeps no item that is gone.
    window->AZ_SetCrystalTriniumInfo(lower != PlayerInfo::TriniumInven.end() ? *lower : nullptr);
  }
}

}  // namespace item_result_handlers
