// The answers to the item operations: currencies, failure forms, the windows they reach.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "core/tables/texts.h"
#include "engine/anim/animator.h"
#include "engine/transcript.h"
#include "items/handlers/item_result_handlers.h"
#include "items/improvement/improvement_windows.h"
#include "items/improvement/wnd_combine.h"
#include "items/improvement/wnd_promotion.h"
#include "items/improvement/wnd_trinium.h"
#include "items/improvement/wnd_upgrade.h"
#include "items_fixture.h"
#include "platform/call_record.h"
#include "support/packed_bundles.h"

namespace {

using namespace items_testing;
using item_result_handlers::Form;

// Wnd_Package_Item is built from this template rather than a real layout. Its CallProbe answers
// AZ_SetItems, so a test can read back the argument the item use handler passed when it opened the
// window.
constexpr const char* kPackageTemplate = R"({"name": "Wnd_Package_Item", "components": [
    {"type": "RectTransform"}, {"type": "CallProbe", "answers": ["AZ_SetItems"]}]})";

// The tests share one pattern: a window is opened or stood in for by a probe, a server answer goes
// in through net->Deliver, and then PlayerInfo, the canvas and the probes are read. PlayerInfo is
// static, so a test that depends on an amount sets it first.
class ItemResults : public ItemsTest {
 protected:
  testsupport::ScreenHarness::Screen Build() const override {
    Screen s;
    s.uiFiles = {{"Prefab/Wnd/Wnd_Package_Item.prefab.json", kPackageTemplate}};
    return s;
  }
  // A failed ASSERT in the base SetUp returns from that function alone, hence the check before
  // canvas_ is used here. The NoticeGroup has to be on the canvas because notices and the order of
  // the canvas children are checked below.
  void SetUp() override {
    ItemsTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_NE(qv::Assets::Instantiate(Global::LoadPrefab("ui", "Prefab/InGame/NoticeGroup"), canvas_),
              nullptr);
  }
  // Puts the bare component on an object without its prefab layout. The object carries the
  // window's name, so FindChild on the canvas can find it. The canvas owns it: once a handler
  // closes the window, the returned pointer must not be used.
  template <class T>
  T* Open(const std::string& name) {
    return qv::Object::Create(name, canvas_)->AddComponent<T>();
  }
  // Null means either that no such child exists or that it lacks the component, so callers assert
  // on the result before they dereference it.
  Wnd_ResultItem* Result(const std::string& name) {
    qv::Object* o = canvas_->FindChild(name);
    return o ? o->GetComponent<Wnd_ResultItem>() : nullptr;
  }
};

// Answers spell the same currency differently (characterGold, charGold, gold), and each carries
// its own subset. The table pins both: a named key must reach its PlayerInfo field, and a slot
// left out must leave its field alone.
TEST_F(ItemResults, EachAnswerStoresItsOwnCurrencyKeys) {
  struct Case {
    const char* answer;
    Json extra;  // the rest of a successful answer
    std::array<const char*, 6>
        keys;  // gold, bound gold, gem, bound gem, trinium, bound trinium; "" not carried
  };
  // Shared by fusion and promotion, whose answers describe the improved item with the same members
  // and differ in the currencies they carry.
  const Json improved = {
      {"keyId", "x"}, {"itemId", 101000010}, {"itemGrade", 2}, {"prevPoint", 1}, {"itemPoint", 2}};
  const std::vector<Case> cases = {
      {"itemupgrade",
       {{"keyId", "x"},
        {"itemId", 101000010},
        {"prevLevel", 1},
        {"itemLevel", 2},
        {"itemPoint", 3},
        {"itemGrade", 1},
        {"itemExp", 0}},
       {"characterGold", "characterBindGold", "", "", "characterTrinium", "characterBindTrinium"}},
      {"itemintension",
       {{"itemKeyId", "x"}, {"prevIntension", 1}, {"curIntension", 2}, {"upgrade", true}},
       {"charGold", "charBindGold", "", "", "charTrinium", "charBindTrinium"}},
      {"itemsplit", {{"ui", false}}, {"gold", "bindgold", "", "", "", ""}},
      {"itemfusion",
       improved,
       {"characterGold", "characterBindGold", "characterGem", "characterBindGem", "characterTrinium",
        "characterBindTrinium"}},
      {"itempromotion", improved, {"characterGold", "characterBindGold", "", "", "", ""}},
      {"itemchangeoption", Json::object(), {"gold", "bindgold", "", "", "", ""}},
      {"inventoryexpand", {{"maxInven", 80}}, {"gold", "bindgold", "gem", "bindgem", "", ""}},
      {"combine", {{"id", 3}, {"time", "2027-01-01 10:00:00"}}, {"gold", "bindgold", "", "", "", ""}},
      {"instantcombine", Json::object(), {"", "", "gem", "bindgem", "", ""}},
      {"refinetrinium",
       {{"keyId", "t"}, {"count", 2}, {"id", 405010010}},
       {"charGold", "charBindGold", "", "", "charTrinium", "charBindTrinium"}},
      {"promotetrinium",
       {{"keyId", "t"}, {"count", 2}, {"id", 405010020}},
       {"charGold", "charBindGold", "", "", "", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    // Static amounts survive from the previous row, so all six are reset. The value 7 lies outside
    // the delivered range of 100 to 105, which tells an untouched field from a stored one.
    PlayerInfo::Gold = PlayerInfo::BindGold = 7;
    PlayerInfo::Gem = PlayerInfo::BindGem = PlayerInfo::Trinium = PlayerInfo::BindTrinium = 7;
    Json answer = c.extra;
    answer["result"] = true;
    // Each slot gets its own number, so two swapped keys would show up. For instantcombine, gem is
    // sent as 102 and bindgem as 103; gold and trinium are not sent.
    for (std::size_t i = 0; i < c.keys.size(); ++i)
      if (*c.keys[i]) answer[c.keys[i]] = 100 + static_cast<int>(i);
    net->Deliver(c.answer, answer);
    const std::array<std::int64_t, 6> stored = {PlayerInfo::Gold,    PlayerInfo::BindGold,
                                                PlayerInfo::Gem,     PlayerInfo::BindGem,
                                                PlayerInfo::Trinium, PlayerInfo::BindTrinium};
    // The order of stored must match the order of keys. For instantcombine the expected values are
    // 7, 7, 102, 103, 7, 7.
    for (std::size_t i = 0; i < stored.size(); ++i)
      EXPECT_EQ(stored[i], *c.keys[i] ? 100 + static_cast<int>(i) : 7) << i;
    // Without one of its amounts the answer stores none.
    for (std::size_t i = 0; i < c.keys.size(); ++i) {
      // Skips to the first key the answer carries, removes it and delivers once more; the break
      // ends the loop there. For itemupgrade that key is characterGold, while the other three
      // amounts are still sent.
      if (!*c.keys[i]) continue;
      answer.erase(c.keys[i]);
      PlayerInfo::Gold = 7;
      net->Deliver(c.answer, answer);
      EXPECT_EQ(PlayerInfo::Gold, 7);
      break;
    }
  }
}

// Runs through the handlers' own failure table, so a new entry is covered without a change here,
// provided its answer names the word in the member chosen below.
TEST_F(ItemResults, EveryFailureWordShowsItsForm) {
  for (std::size_t i = 0; i < item_result_handlers::kFailureCount; ++i) {
    const item_result_handlers::Failure& f = item_result_handlers::kFailures[i];
    SCOPED_TRACE(std::string(f.answer) + " " + std::string(f.word));
    qv::Transcript::Clear();
    // The word travels under a different member depending on the answer: code for itempromotion
    // and itemchangeoption, error for invenshop, message for the rest.
    const bool byCode = f.answer == "itempromotion" || f.answer == "itemchangeoption";
    const char* member = byCode ? "code" : f.answer == "invenshop" ? "error" : "message";
    Json answer = {{"result", false}, {member, f.word}};
    // A split failure is reported when the player asked for it through the window. With ui false
    // it stays silent, as the end of this test checks, so the flag must be set here.
    if (f.answer == "itemsplit") answer["ui"] = true;
    net->Deliver(f.answer, answer);
    Step();
    qv::Object* charge = canvas_->FindChild("Wnd_Popup_Confirm");
    qv::Object* box = canvas_->FindChild("Wnd_Popup_N");
    // Both popups are checked for each entry, so a Charge failure that also opened the message box
    // would fail too. A Notice entry must open neither.
    EXPECT_EQ(charge != nullptr, f.form == Form::Charge);
    EXPECT_EQ(box != nullptr, f.form == Form::Message);
    if (charge) {
      EXPECT_EQ(testsupport::TextOf(charge, "Contents/Message"), Texts::Get(f.text));
    }
    const std::vector<std::string> notices = testsupport::Lines("notice");
    EXPECT_EQ(notices.size(), f.form == Form::Notice ? 1u : 0u);
    // The notice line is searched for the text rather than compared whole. The empty check is
    // needed because the EXPECT above does not stop the test.
    if (f.form == Form::Notice && !notices.empty()) {
      EXPECT_NE(notices[0].find(Texts::Get(f.text)), std::string::npos) << notices[0];
    }
    // A popup left open would be found by the next entry's FindChild and counted as its own.
    for (qv::Object* o : {charge, box})
      if (o) qv::Object::Destroy(o);
    StepGame(4);
  }
  // Unlisted words, and the automatic dismantling's failures, show nothing.
  qv::Transcript::Clear();
  // Three silent cases: a word not in the table, a listed word with ui false, and a failure with
  // no word at all.
  net->Deliver("itemintension", {{"result", false}, {"message", "Whatever"}});
  net->Deliver("itemsplit", {{"result", false}, {"ui", false}, {"message", "ItemCantSplit"}});
  net->Deliver("combine", {{"result", false}});
  Step();
  EXPECT_EQ(canvas_->FindChild("Wnd_Popup_Confirm"), nullptr);
  EXPECT_TRUE(testsupport::Lines("notice").empty());
}

// Level 20 is the boundary: reaching 19 leaves the upgrade window open, reaching 20 closes it. The
// result window appears in both cases.
TEST_F(ItemResults, UpgradesRedrawOrCloseTheirWindowAndShowTheResult) {
  for (int level : {19, 20}) {
    SCOPED_TRACE(level);
    auto* upgrade = Open<Wnd_Upgrade>("Wnd_Upgrade");
    upgrade->m_MyItemInfo = Item("x", 101000010);
    net->Deliver("itemupgrade", {{"result", true},
                                 {"keyId", "x"},
                                 {"itemId", 101000010},
                                 {"prevLevel", level - 1},
                                 {"itemLevel", level},
                                 {"itemPoint", 50},
                                 {"itemGrade", 2},
                                 {"itemExp", 5},
                                 {"characterGold", 1},
                                 {"characterBindGold", 1},
                                 {"characterTrinium", 1},
                                 {"characterBindTrinium", 1}});
    Step();
    EXPECT_EQ(canvas_->FindChild("Wnd_Upgrade") != nullptr, level < 20);
    Wnd_ResultItem* result = Result("Wnd_ResultItem_Upgrade");
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->m_QuestProgressCondition, "ItemGrowth");
    EXPECT_EQ(testsupport::TextOf(result->object(), "Item_Detail/GrowUp/After_Level"),
              "Lv." + std::to_string(level));
    EXPECT_EQ(testsupport::TextOf(result->object(), "Item_Detail/GrowUp/Before_Level"),
              "Lv." + std::to_string(level - 1));
    StepGame(Wnd_ResultItem::kLifetime + 0.5);
    EXPECT_EQ(Result("Wnd_ResultItem_Upgrade"), nullptr) << "the result closes itself";
    // After the level 19 round the upgrade window is still there. It has to go, or the level 20
    // round would find it and miss that its own window closed.
    if (qv::Object* left = canvas_->FindChild("Wnd_Upgrade")) qv::Object::Destroy(left);
    Step();
  }
  // The probes count across both rounds, so 2 means one redraw of the frame and one of the goods
  // for each upgrade.
  EXPECT_EQ(frame->Count("AZ_SetPlayerInfo"), 2u);
  EXPECT_EQ(goods->Count("AZ_SetGoodsInfo"), 2u);
}

// Success and failure both reach the reinforcement window: each uses up the protection item shown
// there and redraws the inventory.
TEST_F(ItemResults, AReinforcementTellsItsWindowEvenWhenItFailed) {
  auto* window = Open<Wnd_Intension>("Wnd_Intension");
  window->m_MyItemInfo = Item("x", 101000010);
  window->m_ProtectItemInfo = Item("guard", 402000030);
  auto* inventory = Window("Wnd_Inventory", {"AZ_SetInventoryItem"});
  net->Deliver("itemintension", {{"result", true},
                                 {"itemKeyId", "x"},
                                 {"prevIntension", 0},
                                 {"curIntension", 1},
                                 {"upgrade", true},
                                 {"charGold", 1},
                                 {"charBindGold", 1},
                                 {"charTrinium", 1},
                                 {"charBindTrinium", 1}});
  EXPECT_EQ(window->m_Result.keyId, "x");
  EXPECT_EQ(window->m_Result.curIntension, 1);
  EXPECT_TRUE(window->m_Result.isSuccess);
  EXPECT_EQ(window->m_ProtectItemInfo, nullptr);
  // A failure for want of gold still counts for the quests and clears the protection item.
  window->m_ProtectItemInfo = Item("guard", 402000030);
  // Empties the shared journal so that the quest call found below can come only from the failed
  // answer.
  CallProbe::Journal().clear();
  net->Deliver("itemintension", {{"result", false}, {"message", "NotEnoughGold"}});
  EXPECT_EQ(window->m_ProtectItemInfo, nullptr);
  EXPECT_EQ(
      CallsOn({"QuestSystem"}),
      std::vector<std::string>{
          R"(QuestSystem.AZ_QuestProgressCheck {"progresscondition":"ItemIntension","TargetID":0,"SubTargetID":0,"Count":1})"});
  // One redraw per answer, the failed one included. This is the probe's own count, which clearing
  // the journal leaves as it was.
  EXPECT_EQ(inventory->Count("AZ_SetInventoryItem"), 2u);
}

TEST_F(ItemResults, FusionAndPromotionCloseTheirWindowPromotionFailuresRedrawIt) {
  auto* fusion = Open<Wnd_Fusion>("Wnd_Fusion");
  (void)fusion;
  // Holds the union of what both answers need, so the same object serves itemfusion and, further
  // down, itempromotion, which needs only the two gold amounts.
  const Json ok = {{"result", true},        {"keyId", "x"},           {"itemId", 101000010},
                   {"itemGrade", 3},        {"prevPoint", 10},        {"itemPoint", 20},
                   {"characterGold", 1},    {"characterBindGold", 1}, {"characterGem", 1},
                   {"characterBindGem", 1}, {"characterTrinium", 1},  {"characterBindTrinium", 1}};
  qv::platform::CallRecord::Clear();
  net->Deliver("itemfusion", ok);
  Step();
  EXPECT_EQ(canvas_->FindChild("Wnd_Fusion"), nullptr);
  ASSERT_NE(Result("Wnd_ResultItem_Upgrade"), nullptr);
  EXPECT_EQ(Result("Wnd_ResultItem_Upgrade")->m_QuestProgressCondition, "ItemCombine");
  EXPECT_TRUE(qv::platform::CallRecord::Contains("ItemFusion"));
  EXPECT_TRUE(qv::platform::CallRecord::Contains("101000010"));
  auto* promotion = Open<Wnd_Promotion>("Wnd_Promotion");
  promotion->m_MyItemInfo = Item("y", 101000010);
  net->Deliver("itempromotion", {{"result", false}, {"code", "Unlisted"}});
  EXPECT_EQ(promotion->m_MyItemInfo->keyId, "y") << "redrawn with the item it shows";
  // NoticeGroup joined the canvas in SetUp, before the promotion window was opened, yet it must be
  // the last child once the failure has been handled.
  EXPECT_EQ(canvas_->children().back()->name(), "NoticeGroup");
  net->Deliver("itemfusion", {{"result", false}});
  net->Deliver("itempromotion", ok);
  Step();
  EXPECT_EQ(canvas_->FindChild("Wnd_Promotion"), nullptr);
}

TEST_F(ItemResults, UseShowsThePotionEffectAndTheReceivedItems) {
  // The character bundle must be registered before the potion is used, since the effect shown on
  // the character comes from it.
  ASSERT_TRUE(Global::RegisterAssetBundle("character", testsupport::PackedShipped("character")));
  qv::Object* me = qv::Object::Create("MainCharacter");
  qv::Object* target = qv::Object::Create("Target", me);
  // The handler reaches the character through this global. The effect is then expected as a child
  // of its Target object, not of the character itself.
  Global::MainCharObject = qv::Ref<qv::Object>(me);
  auto* detail = Window("Wnd_ItemDetail_Inventory", {"AZ_OnClick_Close"});
  // A potion with a null list: the effect appears and the detail window is told to close, but no
  // window of received items opens.
  net->Deliver("itemuse", {{"result", true}, {"id", 300110010}, {"list", nullptr}});
  ASSERT_EQ(target->children().size(), 1u);
  EXPECT_EQ(canvas_->FindChild("Wnd_Package_Item"), nullptr);
  EXPECT_EQ(detail->Count("AZ_OnClick_Close"), 1u);
  StepGame(item_result_handlers::kPotionEffectSeconds + 0.1);
  EXPECT_TRUE(target->children().empty());
  // What a box yields is listed, at most ten entries; a non-potion shows no effect.
  Json list = Json::array();
  // Twelve entries go in to exceed the cap, so the list that reaches the window must have been cut
  // to kMaxReceived.
  for (int i = 0; i < 12; ++i) list.push_back({{"id", 401000010}, {"count", i + 1}});
  net->Deliver("itemuse", {{"result", true}, {"id", 406000010}, {"list", list}});
  EXPECT_TRUE(target->children().empty());
  qv::Object* received = canvas_->FindChild("Wnd_Package_Item");
  ASSERT_NE(received, nullptr);
  auto* probe = received->GetComponent<CallProbe>();
  // Must be fatal: the next line reads received[0], which does not exist if the call never came.
  ASSERT_EQ(probe->Count("AZ_SetItems"), 1u);
  const qv::JsonPtr& args = std::get<qv::JsonPtr>(probe->received[0].arg);
  EXPECT_EQ((*args)["list"].size(), item_result_handlers::kMaxReceived);
  EXPECT_EQ((*args)["m_PackageQuestType"], "");
  // The id is a potion's, so the missing effect is due to the failed result and not to the kind of
  // item.
  net->Deliver("itemuse", {{"result", false}, {"id", 300110010}});
  EXPECT_TRUE(target->children().empty());
}

TEST_F(ItemResults, ExpansionCraftingAndCrystals) {
  Window("Wnd_Inventory", {"AZ_SetInventoryItem"});
  qv::platform::CallRecord::Clear();
  net->Deliver(
      "inventoryexpand",
      {{"result", true}, {"maxInven", 90}, {"gold", 1}, {"bindgold", 1}, {"gem", 1}, {"bindgem", 1}});
  EXPECT_EQ(PlayerInfo::MaxInventory, 90);
  EXPECT_TRUE(qv::platform::CallRecord::Contains("InventoryExpand"));
  EXPECT_EQ(frame->Count("AZ_SetPlayerInfo"), 0u) << "the frame is not redrawn";
  auto* craft = Open<Wnd_Combine>("Wnd_Combine");
  net->Deliver("combine",
               {{"result", true}, {"id", 12}, {"time", "2027-01-01 10:00:00"}, {"gold", 1}, {"bindgold", 1}});
  ASSERT_TRUE(PlayerInfo::combineItem.has_value());
  EXPECT_EQ(PlayerInfo::combineItem->Id, 12);
  EXPECT_EQ(craft->m_MyItemId, 12) << "redrawn with the running craft's recipe";
  // The amounts and id are valid here and only the time is unreadable. The running craft keeps id
  // 12 instead of turning into 13.
  net->Deliver("combine", {{"result", true}, {"id", 13}, {"time", "soon"}, {"gold", 1}, {"bindgold", 1}});
  EXPECT_EQ(PlayerInfo::combineItem->Id, 12) << "a time that does not read changes nothing";
  net->Deliver("receivecombine", {{"result", true}});
  EXPECT_FALSE(PlayerInfo::combineItem.has_value());
  // Promoting crystals chooses what is left of the grade below.
  auto* trinium = Open<Wnd_Trinium>("Wnd_Trinium");
  // The promotion yields 405010020, so the window should now select t1, the stack of 405010010 one
  // grade lower, and not the t2 stack of the new grade.
  PlayerInfo::TriniumInven = {Item("t1", 405010010, 4), Item("t2", 405010020, 1)};
  net->Deliver("promotetrinium", {{"result", true},
                                  {"keyId", "t"},
                                  {"count", 1},
                                  {"id", 405010020},
                                  {"charGold", 1},
                                  {"charBindGold", 1}});
  ASSERT_NE(trinium->m_TriniumCrystalInfo, nullptr);
  EXPECT_EQ(trinium->m_TriniumCrystalInfo->keyId, "t1");
  Wnd_ResultItem* result = Result("Wnd_ResultItem_Trinium");
  ASSERT_NE(result, nullptr);
  // Grade 1 is shown as refined crystals.
  EXPECT_EQ(testsupport::TextOf(result->object(), "Item_Detail/Trinium/Message"), Texts::Get(80511));
  // With no 405010010 left in the inventory, the same answer must clear the selection rather than
  // keep t1 or fall back to t2.
  PlayerInfo::TriniumInven = {Item("t2", 405010020, 1)};
  net->Deliver("promotetrinium", {{"result", true},
                                  {"keyId", "t"},
                                  {"count", 1},
                                  {"id", 405010020},
                                  {"charGold", 1},
                                  {"charBindGold", 1}});
  EXPECT_EQ(trinium->m_TriniumCrystalInfo, nullptr) << "the last crystals of the grade below were used";
}

}  // namespace
