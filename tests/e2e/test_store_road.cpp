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

}  // namespace
