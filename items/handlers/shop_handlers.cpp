/*
 * Handles the server's answers to purchases, sales and card draws by storing the new balances in
 * PlayerInfo and having the windows redraw. Register ties each message name to its handler. A
 * handler checks the result first, reads the fields it needs into locals and tests the payload
 * once before writing to PlayerInfo, so a malformed answer leaves the balances alone. Redraws
 * follow the writes because they are called without amounts. Drawn cards take a longer path:
 * OnGacha starts a routine on the socket that opens the card screen and gives it the whole
 * message.
 */
#include "items/handlers/shop_handlers.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "character/canvas_calls.h"
#include "core/global.h"
#include "core/player_info.h"
#include "core/tables/table_info.h"
#include "core/tables/texts.h"
#include "engine/log.h"
#include "engine/sequence.h"
#include "engine/text/culture.h"
#include "engine/text/format.h"
#include "items/draw/ui_draw_card.h"
#include "items/handlers/item_result_handlers.h"
#include "items/handlers/screen_calls.h"
#include "net/client_socket.h"
#include "net/message_catalog.h"
#include "net/payload.h"
#include "platform/analytics.h"
#include "platform/platform.h"
#include "screen/chat_lines.h"
#include "screen/in_game.h"
#include "screen/window_kit.h"

namespace shop_handlers {
namespace {

using qv::net::Payload;
using qv::platform::Platform;

constexpr int kBoughtLine = 72126;
constexpr const char* kCardScreen = "Draw_card";
constexpr const char* kLoading = "FX_Loading";

// Three outcomes: nullopt for a malformed answer, false for a refusal, true for a success.
std::optional<bool> Result(Payload& p) {
  if (!p.ExpectObject()) return std::nullopt;
  const bool result = p.Bool("result");
  if (!p) return std::nullopt;
  return result;
}

void LogValue(std::string_view event, std::string text) {
  Platform::Analytics().LogEvent(
      event, qv::platform::EventParam{std::string(qv::platform::analytics::kParamValue), std::move(text)});
}

void ChatLine(const std::string& message) {
  qv::screen::PostSystemChatLine(message);
}

// A free-draw time as the server wrote it; one that does not read is the earliest time.
qv::DateTime DrawTime(Payload& draw) {
  const std::string text = draw.OptString("time");
  if (auto t = qv::ParseDateTime(text)) return *t;
  // A time that fails to parse is only logged. It doesn't fail the payload, so OnGacha carries on
  // and stores the earliest time.
  qv::Log::Warning("gacha: the free-draw time \"" + text + "\" does not read; taken as the earliest");
  return qv::DateTime{};
}

void ShowLoading(bool shown) {
  if (qv::Object* loading = qv::screen::InGame(kLoading)) {
    loading->SetActive(shown);
    if (shown) loading->SetAsLastSibling();
  }
}

// The message is taken by value so that the coroutine's frame owns it across the suspensions; a
// reference could dangle once OnGacha returns.
qv::Sequence<> DrawCardRoutine(qv::JsonPtr message) {
  if (!qv::screen::InGame()) co_return;
  ShowLoading(true);
  // Waiting for the end of the frame lets the loading object appear before the scene starts to
  // open.
  co_await qv::EndOfFrame{};
  auto opened = std::make_shared<qv::screen::Opening<UI_DrawCard>>();
  const qv::screen::Source scene{"ui", "Prefab/Draw_card", {}};
  // The canvas is passed as a lookup, not as a pointer, so it can be found afresh if the zone's
  // screen changes while the scene loads.
  co_await qv::screen::OpenSceneAsync<UI_DrawCard>(
      scene, [] { return qv::screen::InGame(); }, kCardScreen, opened);
  // The window is null when the scene did not open; the loading object is hidden in either case.
  if (UI_DrawCard* cards = opened->window.get()) cards->SetItems(message);
  ShowLoading(false);
}

}  // namespace

void Register() {
  MessageCatalog::Register("itembuy", &OnItemBuy);
  MessageCatalog::Register("itemsell", &OnItemSell);
  MessageCatalog::Register("massitemsell", &OnMassItemSell);
  MessageCatalog::Register("invenshop", &OnInvenShop);
  MessageCatalog::Register("gacha", &OnGacha);
}

void OnItemBuy(ClientSocket&, Payload p) {
  // Comparing the optional with true covers both a refusal and a malformed answer, as nullopt also
  // differs from true.
  if (Result(p) != true) return;
  const int itemId = p.Int("itemId");
  const std::int64_t gold = p.Int64("characterGold");
  const int bindGold = p.Int("characterBindGold");
  if (!p) return;
  // The amounts are balances, not differences: with 500 held and 480 in the answer, 480 is stored.
  PlayerInfo::Gold = gold;
  PlayerInfo::BindGold = bindGold;
  screen_calls::RedrawGoods();
  // Without a table row there is no name to show, so the chat line and toast are skipped, but the
  // quest check still runs.
  if (const ItemInfo* row = screen_calls::ItemRow(itemId)) {
    const std::string& name = Texts::Of(row->name);
    ChatLine(qv::Format(Texts::Get(kBoughtLine), {name}));
    screen_calls::PurchaseToast(name);
  }
  screen_calls::QuestCheck("ItemBuy", 0, 0, 1);
}

// A sale's answer: the gold it left; false when refused or malformed.
bool TookSaleGold(Payload& p) {
  if (Result(p) != true) return false;
  const std::int64_t gold = p.Int64("characterGold");
  if (!p) return false;
  // A sale changes only this balance; BindGold is not touched.
  PlayerInfo::Gold = gold;
  screen_calls::RedrawGoods();
  return true;
}

void OnItemSell(ClientSocket&, Payload p) {
  if (TookSaleGold(p)) screen_calls::DestroyInCanvas("Wnd_ItemDetail_Inventory");
}

void OnMassItemSell(ClientSocket&, Payload p) {
  // CloseWindow accepts null, so a filter window that is already gone needs no check here.
  if (TookSaleGold(p)) screen_calls::CloseWindow(qv::screen::InGame("Wnd_Sale_Filter"));
}

void OnInvenShop(ClientSocket&, Payload p) {
  // The optional is kept because a refusal must show its reason, while a malformed answer ends
  // silently.
  const std::optional<bool> result = Result(p);
  if (!result) return;
  if (!*result) {
    // The notice group is moved last among its siblings before the failure is shown, so that other
    // windows don't cover it.
    if (qv::Object* group = qv::screen::InGame("NoticeGroup")) group->SetAsLastSibling();
    item_result_handlers::ShowFailure("invenshop", p.OptString("error"));
    return;
  }
  const int shopId = p.Int("shopId");
  const std::int64_t gold = p.Int64("characterGold");
  const int bindGold = p.Int("characterBindGold");
  const int gem = p.Int("characterGem");
  const int bindGem = p.Int("characterBindGem");
  const int trinium = p.Int("characterTrinium");
  const int bindTrinium = p.Int("characterBindTrinium");
  const int support = p.Int("supportPoint");
  const int mileage = p.Int("mileage");
  const int battle = p.Int("battlepoint");
  const int explore = p.Int("explorepoint");
  if (!p) return;  // a field missing: the whole answer is skipped
  LogValue("InvenShop", std::to_string(shopId));
  PlayerInfo::Gold = gold;
  PlayerInfo::BindGold = bindGold;
  PlayerInfo::Gem = gem;
  PlayerInfo::BindGem = bindGem;
  PlayerInfo::Trinium = trinium;
  PlayerInfo::BindTrinium = bindTrinium;
  PlayerInfo::SupportPoint = support;
  PlayerInfo::Mileage = mileage;
  PlayerInfo::BattlePoint = battle;
  PlayerInfo::ExplorePoint = explore;
  screen_calls::RedrawFrame();
  canvas_calls::RefreshGoodsAndSupport();
  screen_calls::Call("Wnd_Shop", "AZ_SetMileage");
  const Table_InvenShop* shop = TableInfo::InvenShop();
  const InvenShopItem* entry = shop ? shop->Item(shopId) : nullptr;
  // An entry of type "Gacha" gets no toast, nor does a shopId absent from the table. The quest
  // check below counts the purchase in both cases.
  if (entry && entry->type != "Gacha") screen_calls::PurchaseToast(Texts::Of(entry->name));
  screen_calls::QuestCheck("SummonEquip", 0, 0, 1);
}

void OnGacha(ClientSocket& socket, Payload p) {
  // This comes before the result check, so even a refused draw removes the previous card screen.
  if (qv::Object* previous = qv::Object::Find(kCardScreen)) qv::Object::Destroy(previous);
  if (Result(p) != true) return;
  // Only the number of cards is needed here, for the analytics event; the cards themselves reach
  // the screen inside the message.
  const int cards = static_cast<int>(p.Array("items", kMaxCards).size());
  Payload draws = p.Object("freeGacha");
  Payload basic = draws.Object("basic");
  Payload advance = draws.Object("advance");
  const qv::DateTime basicTime = DrawTime(basic);
  const int basicCount = basic.Int("count");
  const qv::DateTime advanceTime = DrawTime(advance);
  const int advanceCount = advance.Int("count");
  // Each nested payload is tested as well as the outer one, since the times and counts were read
  // through them.
  if (!p || !draws || !basic || !advance) return;
  LogValue("Gacha", std::to_string(cards));
  // Stopping the earlier routine first keeps two of them from opening card screens with different
  // messages.
  socket.StopSequence(kDrawRoutine);
  socket.StartSequence(DrawCardRoutine(qv::ShareJson(p.json())), kDrawRoutine);
  // Index 0 holds the basic draw and index 1 the advance draw; readers of freeGacha depend on this
  // order.
  PlayerInfo::freeGacha[0] = {basicTime, basicCount};
  PlayerInfo::freeGacha[1] = {advanceTime, advanceCount};
  screen_calls::RedrawFrame();
  screen_calls::RedrawGoods();
}

}  // namespace shop_handlers
