// Fusion, enhancement and option change over loopback, through the real client and the stand-in's
// item store: the kit's two level-20 chests fused from the popup of one of them, the material tapped
// in the inventory, the confirmation, the request at the effect's end and the result; the worn
// weapon enhanced from the equipment side's popup; the set piece's options rolled for a coupon.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/global.h"
#include "core/player_info.h"
#include "engine/input.h"
#include "engine/ui/controls.h"
#include "items/detail/wnd_item_detail.h"
#include "items/improvement/wnd_fusion.h"
#include "items/improvement/wnd_option_change.h"
#include "road_fixture.h"
#include "world/npc/npc_manager.h"

namespace {

using e2e::Json;
using e2e::RoadTest;

class GrowthFusionRoadTest : public RoadTest {
 protected:
  void OpenInventory() {
    SignInAndStart("guest-0404", standin::DemoWorld::NewCharacter("Iris", 3, 2, 2, 3, 0, 0));
    if (HasFatalFailure()) return;
    ASSERT_TRUE(
        StepUntil([] { return NPC_Manager::Instance() && Canvas("MainMenu/Menu/Btn_Quick_Inven"); }, 30));
    Settle(2);  // the zone's opening notices
    CloseTheDaysBook();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(Tap(Canvas("MainMenu/Menu/Btn_Quick_Inven")));
    ASSERT_TRUE(StepUntil([] { return Canvas("Wnd_Inventory") && Canvas("Wnd_Equipment"); }, 3));
    Settle(0.5);
  }
};

TEST_F(GrowthFusionRoadTest, TwoLevel20ChestsFuseIntoOneOfTheNextGrade) {
  OpenInventory();
  if (HasFatalFailure()) return;
  std::vector<MyItemInfoPtr> chests;
  for (const MyItemInfoPtr& i : PlayerInfo::Inventory)
    if (i && i->Level == 20 && i->Grade == 2) chests.push_back(i);
  ASSERT_EQ(chests.size(), 2u) << "the kit's two level-20 chests";
  const MyItemInfoPtr target = chests[0], material = chests[1];

  Wnd_ItemDetail* detail = OpenDetail(target);
  ASSERT_NE(detail, nullptr);
  ASSERT_TRUE(Tap(detail->object()->FindChild("BtnGroup/SubMenu/Btn_Fusion")));
  ASSERT_TRUE(StepUntil([] { return Canvas("Wnd_Fusion/Btn_Fusion") != nullptr; }, 3));
  Settle(0.5);
  auto* fusion = Canvas("Wnd_Fusion")->GetComponent<Wnd_Fusion>();
  EXPECT_EQ(SlotOf(target), nullptr) << "the inventory lists the materials, not the target";
  ASSERT_TRUE(Tap(SlotOf(material)));
  ASSERT_TRUE(StepUntil([&] { return fusion->m_FusionItem2 == material; }, 2));
  ASSERT_TRUE(Tap(Canvas("Wnd_Fusion/Btn_Fusion")));
  ASSERT_TRUE(StepUntil([] { return Canvas("Wnd_Popup_Submit/Btn_Group/Btn_Confirm") != nullptr; }, 3));
  Settle(0.3);
  ASSERT_TRUE(Tap(Canvas("Wnd_Popup_Submit/Btn_Group/Btn_Confirm")));

  // The effect plays; its end sends the fusion and closes the window; the answer shows the result.
  ASSERT_TRUE(StepUntil([] { return Canvas("Wnd_ResultItem_Upgrade") != nullptr; }, 10));
  Settle(0.3);  // its first frame writes its line
  const Json sent = LastReceived("itemfusion")["data"];
  EXPECT_EQ(sent["targetItem"], target->keyId);
  EXPECT_EQ(sent["sourceItem"], material->keyId);
  EXPECT_EQ(sent["gemfusion"], false);
  EXPECT_EQ(Canvas("Wnd_Fusion"), nullptr);
  EXPECT_TRUE(HasLine("window", "Wnd_ResultItem_Upgrade shown: "));
  ASSERT_TRUE(StepUntil([&] { return target->Grade == 3 && target->Level == 1; }, 3)) << "the item's update";
  for (const MyItemInfoPtr& i : PlayerInfo::Inventory) EXPECT_NE(i, material) << "the material is gone";
  // A grade-2 chest's row: 6,000 gold and 20 trinium.
  EXPECT_EQ(PlayerInfo::Gold, 50000 - 6000);
  EXPECT_EQ(PlayerInfo::TriniumAmount(), 250 - 20);
  EXPECT_FALSE(Global::IsEffectShow);
}

// Two presses of the fusion button ask once; whatever boxes opened, one is confirmed and any other
// cancelled while the effect plays, and the mode is switched while the box asks and again during
// the effect: the request is one, in the mode the player confirmed, and the effect keeps its lock
// to its end.
TEST_F(GrowthFusionRoadTest, TwoPressesAskOnceAndTheConfirmedModeIsTheOneSent) {
  OpenInventory();
  if (HasFatalFailure()) return;
  std::vector<MyItemInfoPtr> chests;
  for (const MyItemInfoPtr& i : PlayerInfo::Inventory)
    if (i && i->Level == 20 && i->Grade == 2) chests.push_back(i);
  ASSERT_EQ(chests.size(), 2u);
  Wnd_ItemDetail* detail = OpenDetail(chests[0]);
  ASSERT_NE(detail, nullptr);
  ASSERT_TRUE(Tap(detail->object()->FindChild("BtnGroup/SubMenu/Btn_Fusion")));
  ASSERT_TRUE(StepUntil([] { return Canvas("Wnd_Fusion/Btn_Fusion") != nullptr; }, 3));
  Settle(0.5);
  auto* fusion = Canvas("Wnd_Fusion")->GetComponent<Wnd_Fusion>();
  ASSERT_TRUE(Tap(SlotOf(chests[1])));
  ASSERT_TRUE(StepUntil([&] { return fusion->m_FusionItem2 == chests[1]; }, 2));

  // Two presses in one frame: the finger's, and the button's own handler once more.
  qv::Input::TapNow("Canvas_InGame/Wnd_Fusion/Btn_Fusion");
  fusion->AZ_OnClick_StartItemFusion();
  Settle(0.3);
  std::vector<qv::Object*> boxes;
  for (qv::Object* child : qv::Object::Find("Canvas_InGame")->children())
    if (child->name() == "Wnd_Popup_Submit" && !child->destroyed()) boxes.push_back(child);
  EXPECT_EQ(boxes.size(), 1u) << "one question for two presses";
  ASSERT_FALSE(boxes.empty());
  // The mode switched by a call while the box asks: the trinium price was the one asked about.
  fusion->AZ_OnToggleChanged(false);
  boxes[0]->FindChild("Btn_Group/Btn_Confirm")->GetComponent<qv::Button>()->Click();
  for (std::size_t i = 1; i < boxes.size(); ++i)
    boxes[i]->FindChild("Btn_Group/Btn_Cancel")->GetComponent<qv::Button>()->Click();
  Settle(0.1);
  // The gem mode asked for during the effect, by the toggle when it takes presses, else its call.
  if (!qv::Input::TapNow("Canvas_InGame/Wnd_Fusion/Btn_FusionNormal").ok) fusion->AZ_OnToggleChanged(false);
  EXPECT_TRUE(Global::IsEffectShow) << "the effect keeps its lock";
  EXPECT_FALSE(fusion->m_IsGemFusion);

  ASSERT_TRUE(StepUntil([] { return Canvas("Wnd_ResultItem_Upgrade") != nullptr; }, 10));
  Settle(0.5);
  ASSERT_EQ(server->Count("itemfusion"), 1u);
  EXPECT_EQ(LastReceived("itemfusion")["data"]["gemfusion"], false) << "the confirmed mode";
  EXPECT_EQ(PlayerInfo::TriniumAmount(), 250 - 20) << "paid in trinium, as confirmed";
}

TEST_F(GrowthFusionRoadTest, TheWornWeaponIsEnhancedFromTheEquipmentSide) {
  OpenInventory();
  if (HasFatalFailure()) return;
  const MyItemInfoPtr weapon = PlayerInfo::Equipments[Global::Index(Global::EquipPos::Weapon)];
  ASSERT_NE(weapon, nullptr);
  ASSERT_EQ(weapon->Intension, 0);
  ASSERT_TRUE(Tap(Canvas("Wnd_Equipment/Icon_Equip_Weapon/Info")));
  ASSERT_TRUE(StepUntil([] { return Canvas(Wnd_ItemDetail::kEquipmentName) != nullptr; }, 3));
  Settle(0.2);
  ASSERT_TRUE(Tap(Canvas(std::string(Wnd_ItemDetail::kEquipmentName) + "/BtnGroup/SubMenu/Btn_Intension")));
  ASSERT_TRUE(StepUntil([] { return Canvas("Wnd_Intension/Intention/Btn_Intension") != nullptr; }, 3));
  Settle(0.5);
  ASSERT_TRUE(Tap(Canvas("Wnd_Intension/Intention/Btn_Intension")));

  // The answer plays the effect, whose end opens the result; the item's update redraws the window.
  ASSERT_TRUE(StepUntil([] { return Canvas("Wnd_ResultItem_Upgrade") != nullptr; }, 10));
  Settle(0.3);  // its first frame writes its line
  const Json sent = LastReceived("itemintension")["data"];
  EXPECT_EQ(sent["keyId"], weapon->keyId);
  EXPECT_EQ(sent["lucky"], false);
  EXPECT_FALSE(sent.contains("protectKeyId"));
  EXPECT_TRUE(HasLine("window", "Wnd_ResultItem_Upgrade shown: "));
  EXPECT_TRUE(HasLine("window", "+ 0"));
  EXPECT_TRUE(HasLine("window", "+ 1"));
  EXPECT_EQ(weapon->Intension, 1);
  // A grade-1 weapon's first step at 110 %: 1,100 gold and 5.5 trinium, rounded to the even 6.
  EXPECT_EQ(PlayerInfo::Gold, 50000 - 1100);
  EXPECT_EQ(PlayerInfo::TriniumAmount(), 250 - 6);
  ASSERT_TRUE(Tap(Canvas("Wnd_ResultItem_Upgrade/Btn_Confirm")));
  ASSERT_TRUE(StepUntil([] { return Canvas("Wnd_ResultItem_Upgrade") == nullptr; }, 3));
}

TEST_F(GrowthFusionRoadTest, TheSetPieceRollsItsOptionsForACoupon) {
  OpenInventory();
  if (HasFatalFailure()) return;
  MyItemInfoPtr piece;
  for (const MyItemInfoPtr& i : PlayerInfo::Inventory)
    if (i && i->Grade == 3 && i->Options[0]) piece = i;
  ASSERT_NE(piece, nullptr) << "the kit's grade-3 set piece with two options";
  const int coupons = PlayerInfo::GetOwnItemCount(601010010);
  const auto rolled = [&] {
    std::vector<std::pair<int, float>> out;
    for (const auto& o : piece->Options)
      if (o) out.emplace_back(o->ID, o->Value);
    return out;
  };
  const auto before = rolled();

  Wnd_ItemDetail* detail = OpenDetail(piece);
  ASSERT_NE(detail, nullptr);
  ASSERT_TRUE(Tap(detail->object()->FindChild("BtnGroup/SubMenu/Btn_OptionChange")));
  ASSERT_TRUE(StepUntil([] { return Canvas("Wnd_OptionChange/Btn_OptionChange") != nullptr; }, 3));
  Settle(0.5);
  // No grade-3 crystal in the kit: the coupon re-roll.
  ASSERT_TRUE(Tap(Canvas("Wnd_OptionChange/Btn_OptionCoupon")));
  Settle(0.2);
  ASSERT_TRUE(Tap(Canvas("Wnd_OptionChange/Btn_OptionChange")));
  ASSERT_TRUE(StepUntil([&] { return server->Count("itemchangeoption") >= 1; }, 3));
  const Json sent = LastReceived("itemchangeoption")["data"];
  EXPECT_EQ(sent["keyId"], piece->keyId);
  EXPECT_EQ(sent["isNormal"], false);
  EXPECT_EQ(sent["fixed"], Json({false, false, false}));
  // The answer redraws the window from the item, whose options came with its update.
  auto* window = Canvas("Wnd_OptionChange")->GetComponent<Wnd_OptionChange>();
  ASSERT_TRUE(StepUntil([&] { return !window->Paying(); }, 5)) << "the reply ends the wait";
  EXPECT_EQ(PlayerInfo::GetOwnItemCount(601010010), coupons - 1);
  EXPECT_EQ(PlayerInfo::Gold, 50000 - 3000);
  EXPECT_TRUE(HasLine("window", "Wnd_OptionChange redrawn: "));
  EXPECT_EQ(rolled().size(), 2u);
  EXPECT_NE(rolled(), before) << "the seeded source rolled other options";
}

}  // namespace
