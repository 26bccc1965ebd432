/*
 * Applies the server's answers about mail and stat points to the player's data and the screens.
 * The handlers read the fields they need first and leave early when the payload turns out
 * unreadable, so a broken message does not store half its values. Stats go from the message into
 * `PlayerInfo` and only then to the windows, which are called by name. A successful mail
 * collection ends by asking for the mail list again, and that answer comes back through `OnMails`.
 */
#include "growth_social/mail_stat_handlers.h"

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/player_info.h"
#include "core/tables/table_info.h"
#include "core/tables/texts.h"
#include "engine/log.h"
#include "engine/text/format.h"
#include "net/client_socket.h"
#include "net/message_catalog.h"
#include "net/payload.h"
#include "screen/box_common.h"
#include "screen/in_game.h"
#include "screen/ui_notice_group.h"
#include "screen/ui_notice_group_side.h"
#include "screen/window_kit.h"
#include "screen/wnd_popup_confirm.h"
#include "world/quest/quest_system.h"

namespace mail_stat_handlers {

namespace {

// Upper bound handed to the reader for the attachment rows of one answer.
constexpr std::size_t kMaxItems = 64;
constexpr int kTextGold = 72016;
constexpr int kTextTrinium = 72017;
constexpr int kTextGem = 72018;
constexpr int kTextSupport = 72019;
constexpr int kTextItem = 72020;
constexpr int kTextNewMail = 80642;
constexpr int kTextStatApplied = 72021;
constexpr int kTextStatRefused = 72022;
constexpr int kTextStatReset = 80655;
constexpr int kTextNoGems = 72023;

// Holds the four values between reading and storing, so that `PlayerInfo` is written only after
// the whole message has been checked.
struct Stats {
  int strength = 0;
  int intelligence = 0;
  int constitution = 0;
  int dexterity = 0;
};

// The braces are evaluated left to right, so the reads must keep the field order of `Stats`.
// Callers test `p` afterwards, before they use the result.
Stats ReadStats(qv::net::Payload& p) {
  qv::net::Payload s = p.Object("status");
  return {s.Int("strength"), s.Int("intelligence"), s.Int("constitution"), s.Int("dexterity")};
}

void StoreStats(const Stats& s) {
  PlayerInfo::Strength = s.strength;
  PlayerInfo::Intelligence = s.intelligence;
  PlayerInfo::Constitution = s.constitution;
  PlayerInfo::Dexterity = s.dexterity;
}

// Call this after the new values are stored, because the views are told to redraw without being
// given any values. `OnStatRestore` also discards points still pending in an open stat window.
void RefreshStatViews() {
  qv::screen::CallInGame("PlayerInfo", "AZ_SetPlayerInfo");
  qv::screen::CallInGame("Wnd_MyGoods", "AZ_SetGoodsInfo");
  qv::screen::CallInGame("Wnd_Stat", "OnStatRestore");
}

void Notice(int textId) {
  if (UI_NoticeGroup* group = UI_NoticeGroup::Find(UI_NoticeGroup::kNormal))
    group->AZ_SetNoticeInfo(0, Texts::Get(textId), "", 0, 0, 3.5f, "");
}

}  // namespace

void Register() {
  MessageCatalog::Register("mails", &OnMails);
  MessageCatalog::Register("receivemail", &OnReceiveMail);
  MessageCatalog::Register("setstatus", &OnSetStatus);
  MessageCatalog::Register("resetstatus", &OnResetStatus);
}

void OnMails(ClientSocket&, qv::net::Payload p) {
  if (!p.ExpectObject()) return;
  const bool result = p.Bool("result");
  // A "mails" entry that is missing or not an array counts as no mail: the badge goes off and no
  // side notice appears.
  const Json* mails = p.json().contains("mails") ? &p.json()["mails"] : nullptr;
  const bool any = mails && mails->is_array() && !mails->empty();
  if (!p || !result) return;
  // The window receives the whole message, not just the list inside it.
  qv::screen::CallInGame("Wnd_Mail", "AZ_SetMails", qv::ShareJson(p.json()));
  if (qv::Object* badge = qv::screen::InGame("MainMenu/Menu/Btn_Quick_Mail/Icon_New")) badge->SetActive(any);
  // This also runs after a collection, since `OnReceiveMail` asks for the list again; mail still
  // left then brings the notice up once more.
  if (any)
    if (UI_NoticeGroupSide* side = UI_NoticeGroupSide::Find())
      side->AZ_OnSideNotice(20, "Mail", Texts::Get(kTextNewMail));
}

// One usable attachment becomes a reward notice, several open the package window, and none shows
// nothing. In all three cases the mail list is requested again.
void OnReceiveMail(ClientSocket& socket, qv::net::Payload p) {
  if (!p.ExpectObject()) return;
  const bool result = p.Bool("result");
  if (!p || !result) return;
  // An attachment is a row with its type and count (and an item's its table key); one without them
  // tells of nothing received.
  std::vector<qv::net::Payload> items;
  for (qv::net::Payload item : p.Rows("items", kMaxItems)) {
    // These reads are made for their effect on the row's state, and their results are dropped. A
    // gold row needs only its count, while an item row without "value" fails the test below and is
    // left out.
    if (item.String("type") == "item") item.Int("value");
    item.Int("count");
    if (item) items.push_back(item);
  }
  if (items.size() == 1) {
    qv::net::Payload& item = items[0];
    const std::string type = item.String("type");
    const int count = item.Int("count");
    std::string text;
    std::string icon;
    if (type == "gold") {
      text = qv::Format(Texts::Get(kTextGold), count);
      icon = "Icon/Mark/Icon_Gold.png";
    } else if (type == "trinium") {
      text = qv::Format(Texts::Get(kTextTrinium), count);
      icon = "Icon/Mark/Icon_Trinium.png";
    } else if (type == "gem") {
      text = qv::Format(Texts::Get(kTextGem), count);
      icon = "Icon/Mark/Icon_Gem.png";
    } else if (type == "support") {
      text = qv::Format(Texts::Get(kTextSupport), count);
      icon = "Icon/Mark/Icon_Support_Alice.png";
    } else if (type == "item") {
      const int value = item.Int("value");
      const Table_Item* table = TableInfo::Item();
      // A table that is not loaded and a key that is not in it end the same way: `icon` stays
      // empty and a warning is logged.
      if (const ItemInfo* record = table ? table->Item(value) : nullptr) {
        text = qv::Format(Texts::Get(kTextItem), Texts::Of(record->name), count);
        icon = qv::Format("Icon/Item/{0}.png", record->GetIconName(PlayerInfo::Sex, 1));
      } else {
        qv::Log::Warning("receivemail: item " + std::to_string(value) +
                         " is not in the item table; no notice");
      }
    }
    // The icon path of an item is set only together with its record, so an empty one marks an item
    // that was not found, and its notice is held back.
    const bool known = !(type == "item" && icon.empty());
    if (known) {
      if (UI_NoticeGroup* reward = UI_NoticeGroup::Find(UI_NoticeGroup::kReward)) {
        reward->AZ_SetNoticeShowTime(0);
        reward->AZ_SetNoticeInfo(3, "Mail", text, 0, 0, 1.75f, icon);
      }
      if (qv::Object* group = qv::screen::InGame("NoticeGroup")) group->SetAsLastSibling();
    }
  } else if (items.size() > 1) {
    if (qv::Object* window = qv::screen::OpenObject(qv::screen::Source::Wnd("Wnd_Package_Item"), nullptr,
                                                    "Wnd_Package_Item")) {
      // Built from the rows that passed the check, so the window gets none of the incomplete ones.
      Json list = Json::array();
      for (const qv::net::Payload& item : items) list.push_back(item.json());
      window->SendMessage("AZ_SetMailItems", qv::ShareJson(list));
    }
  }
  // Reached after every successful collection, whatever was shown, so the mail window and the
  // badge catch up with what the server still holds.
  socket.ReqMails();
}

// `Wnd_Stat` has already added its points when this arrives. If it sent 53 and the server refuses
// and reports 50, storing the 50 takes the early addition back.
void OnSetStatus(ClientSocket&, qv::net::Payload p) {
  if (!p.ExpectObject()) return;
  const bool result = p.Bool("result");
  const Stats stats = ReadStats(p);
  if (!p) return;
  // The server's values stand whatever it answered.
  StoreStats(stats);
  RefreshStatViews();
  // The quest check is made for a refusal too, since it does not depend on `result`.
  if (Quest_System* quests = Quest_System::Find()) quests->AZ_QuestProgressCheck("CharacterState", 0, 0, 1);
  // The text notice is left out while a "UIBlocker" is on the screen.
  if (!qv::screen::InGame("UIBlocker")) Notice(result ? kTextStatApplied : kTextStatRefused);
}

void OnResetStatus(ClientSocket&, qv::net::Payload p) {
  if (!p.ExpectObject()) return;
  const bool result = p.Bool("result");
  if (!p) return;
  // A refusal is handled before the stats and gems are read, so it needs to carry neither of them
  // for the box to appear.
  if (!result) {
    Wnd_Popup_Confirm::Open(Texts::Get(kTextNoGems));
    return;
  }
  const Stats stats = ReadStats(p);
  const int gem = p.Int("gem");
  const int bindGem = p.Int("bindgem");
  // The second test covers the stats and both gem counts together: if one is unreadable, none of
  // them is stored.
  if (!p) return;
  StoreStats(stats);
  // Both balances are set before the refresh, which also has the goods window redraw.
  PlayerInfo::Gem = gem;
  PlayerInfo::BindGem = bindGem;
  RefreshStatViews();
  Notice(kTextStatReset);
}

}  // namespace mail_stat_handlers
