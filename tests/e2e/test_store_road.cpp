// A store purchase over loopback, through the real client: the package box's Buy starts the store
// purchase, the receipt goes to the stand-in server, which credits the package, and the purchase is
// finished in the store only after the server's answer.
#include <gtest/gtest.h>

#include <string>

#include "core/player_info.h"
#include "items/shop/iap_manager.h"
#include "items/shop/shop_boxes.h"
#include "items/shop/wnd_popup_buy_package.h"
#include "launch/sign_in.h"
#include "platform/call_record.h"
#include "platform/platform.h"
#include "road_fixture.h"
#include "standin/zone_answers.h"
#include "world/npc/npc_manager.h"

namespace {

using e2e::RoadTest;
using qv::platform::Platform;

class StoreRoadTest : public RoadTest {};

TEST_F(StoreRoadTest, AStorePurchaseIsCreditedByTheServerAndFinishedAfterItsAnswer) {
  StoreGuest("guest-0303");
  AgreedBefore();
  server->Inspect([&](standin::World& w) {
    w.demo.AddCharacter("guest-0303", standin::DemoWorld::NewCharacter("Nova", 1, 1, 1, 1, 0, 0));
  });
  ReachSignIn();
  ASSERT_TRUE(StepUntil([] { return SignIn::IsShown("Intro_SelectCharacter"); }));
  Settle(0.3);
  ASSERT_TRUE(Tap(ActiveIn("Intro_SelectCharacter", "Btn_StartGame")));
  ASSERT_TRUE(StepUntil([] { return NPC_Manager::Instance() && Npc("n-gate"); }, 30));
  Settle(2);
  ASSERT_NE(IAPManager::Find(), nullptr);
  ASSERT_TRUE(IAPManager::Find()->ready());

  const int gems = PlayerInfo::Gem;
  Wnd_Popup_Buy_Package* box = shop_boxes::OpenPackage(70000);  // 300 gems, gold, potions, a pet
  ASSERT_NE(box, nullptr);
  Settle(0.5);
  ASSERT_TRUE(Tap(box->object()->FindChild("Contents/Btn_Buy")));
  ASSERT_TRUE(StepUntil([] { return HasLine("send", "\"type\":\"storeiap\""); }));
  // Paid, reported, and not finished before the server's answer.
  EXPECT_EQ(Platform::Store().PendingPurchases().size(), 1u);
  EXPECT_FALSE(HasLine("recv", "\"type\":\"storeiap\""));
  ASSERT_TRUE(StepUntil([] { return Platform::Store().PendingPurchases().empty(); }));
  EXPECT_TRUE(HasLine("recv", "\"type\":\"storeiap\",\"data\":{\"result\":true"));
  EXPECT_EQ(PlayerInfo::Gem, gems + 300);
  EXPECT_EQ(qv::platform::CallRecord::Count("store", "ConfirmPurchase"), 1u);
  EXPECT_EQ(server->Count("storeiap"), 1u);
}

TEST_F(StoreRoadTest, APurchasePaidInAnEarlierRunIsCreditedOnceTheCharacterIsInTheZone) {
  // The earlier run paid for the starter package and ended before the server's answer.
  Configure([](qv::platform::Settings& s) { s.store.pending = {{"quoravel.pack.starter", "70000"}}; });
  StoreGuest("guest-0304");
  AgreedBefore();
  server->Inspect([&](standin::World& w) {
    w.demo.AddCharacter("guest-0304", standin::DemoWorld::NewCharacter("Oren", 1, 1, 1, 1, 0, 0));
  });
  ReachSignIn();
  ASSERT_TRUE(StepUntil([] { return SignIn::IsShown("Intro_SelectCharacter"); }));
  // Sent after the sign-in, where no character stands in a zone yet: not now, so not final.
  ASSERT_TRUE(StepUntil([] { return HasLine("recv", "\"type\":\"storeiap\""); }));
  EXPECT_TRUE(HasLine("recv", "\"message\":\"NotInZone\""));
  EXPECT_EQ(Platform::Store().PendingPurchases().size(), 1u);
  EXPECT_EQ(IAPManager::Find()->unfinished(), 1u);
  Settle(0.3);
  ASSERT_TRUE(Tap(ActiveIn("Intro_SelectCharacter", "Btn_StartGame")));
  ASSERT_TRUE(StepUntil([] { return NPC_Manager::Instance() && Npc("n-gate"); }, 30));
  // Again after the zone entry: credited, and only then finished in the store.
  ASSERT_TRUE(StepUntil([] { return Platform::Store().PendingPurchases().empty(); }, 10));
  EXPECT_EQ(server->Count("storeiap"), 2u);
  EXPECT_TRUE(HasLine("recv", "\"type\":\"storeiap\",\"data\":{\"result\":true"));
  ASSERT_TRUE(StepUntil([] { return PlayerInfo::Gem == standin::kDemoGems + 300; }, 5)) << PlayerInfo::Gem;
  EXPECT_EQ(qv::platform::CallRecord::Count("store", "ConfirmPurchase"), 1u);
  EXPECT_EQ(IAPManager::Find()->unfinished(), 0u);
}

TEST_F(StoreRoadTest, AReceiptRefusedForGoodIsNotSentAgainAfterTheZoneEntry) {
  // A receipt for an entry that is not sold for store money.
  Configure([](qv::platform::Settings& s) { s.store.pending = {{"quoravel.pack.starter", "70001"}}; });
  StoreGuest("guest-0305");
  AgreedBefore();
  server->Inspect([&](standin::World& w) {
    w.demo.AddCharacter("guest-0305", standin::DemoWorld::NewCharacter("Oren", 1, 1, 1, 1, 0, 0));
  });
  ReachSignIn();
  ASSERT_TRUE(StepUntil([] { return SignIn::IsShown("Intro_SelectCharacter"); }));
  ASSERT_TRUE(StepUntil([] { return HasLine("recv", "\"type\":\"storeiap\""); }));
  EXPECT_TRUE(HasLine("recv", "\"message\":\"InvalidReceipt\""));
  Settle(0.3);
  ASSERT_TRUE(Tap(ActiveIn("Intro_SelectCharacter", "Btn_StartGame")));
  ASSERT_TRUE(StepUntil([] { return NPC_Manager::Instance() && Npc("n-gate"); }, 30));
  Settle(1.5);
  EXPECT_EQ(server->Count("storeiap"), 1u);
  EXPECT_EQ(Platform::Store().PendingPurchases().size(), 1u) << "kept unfinished in the store";
}

}  // namespace
