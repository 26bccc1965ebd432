// The items over loopback, through the real client: the new character's kit at zone entry, the
// inventory from the quick menu beside the equipment window, a piece equipped from its popup,
// automatic equipping, the lock and its refusal, an unequip refused for a full inventory, and the
// first wolf's weapon offered and equipped from the offer.
#include <gtest/gtest.h>

#include <string>

#include "core/global.h"
#include "core/player_info.h"
#include "core/tables/table_info.h"
#include "core/tables/texts.h"
#include "items/detail/wnd_item_detail.h"
#include "items/equipment/wnd_auto_equip.h"
#include "items/inventory/wnd_inventory.h"
#include "net/client_socket.h"
#include "road_fixture.h"
#include "world/npc/npc_manager.h"

namespace {

using e2e::Json;
using e2e::RoadTest;
using EquipPos = Global::EquipPos;

class ItemsRoadTest : public RoadTest {
 protected:
  void EnterVillage() {
    SignInAndStart("guest-0202", standin::DemoWorld::NewCharacter("Iris", 3, 2, 2, 3, 0, 0));
    if (HasFatalFailure()) return;
    ASSERT_TRUE(StepUntil([] { return NPC_Manager::Instance() && Npc("n-gate"); }, 30));
    Settle(2);  // the zone's opening notices
    CloseTheDaysBook();
  }
  static int Worn(EquipPos p) {
    const MyItemInfoPtr& i = PlayerInfo::Equipments[static_cast<std::size_t>(Global::Index(p))];
    return i ? i->ID : 0;
  }
  std::size_t Sent(std::string_view type) const { return server->Count(std::string(type)); }
};

TEST_F(ItemsRoadTest, TheKitTheInventoryAndThePopupEquipThroughTheServer) {
  EnterVillage();
  if (HasFatalFailure()) return;
  const int cls = 3;
  // The kit: the training weapon worn, ten potions in the potion slot, the recruit pieces carried.
  const int chestId = Global::recruitArmors[cls - 1][1];
  EXPECT_EQ(Worn(EquipPos::Weapon), 104000010);
  ASSERT_NE(PlayerInfo::Equipments[Global::Index(EquipPos::Potion)], nullptr);
  EXPECT_EQ(PlayerInfo::Equipments[Global::Index(EquipPos::Potion)]->Count, 10);
  ASSERT_NE(Carried(chestId), nullptr);
  EXPECT_EQ(PlayerInfo::MaxInventory, 60);
  EXPECT_EQ(PlayerInfo::Gold, 50000);

  // The quick menu opens the inventory beside the equipment window.
  ASSERT_TRUE(Tap(Canvas("MainMenu/Menu/Btn_Quick_Inven")));
  ASSERT_TRUE(StepUntil([] { return Canvas("Wnd_Inventory") && Canvas("Wnd_Equipment"); }, 3));
  Settle(0.5);

  // The recruit coat from its popup: the move answered, the chest slot shows it.
  Wnd_ItemDetail* detail = OpenDetail(Carried(chestId));
  ASSERT_NE(detail, nullptr);
  ASSERT_TRUE(Tap(detail->object()->FindChild("BtnGroup/Bottom/Btn_Equip")));
  ASSERT_TRUE(StepUntil([&] { return Worn(EquipPos::Chest) == chestId; }, 5));
  const Json move = LastReceived("itemmove");
  EXPECT_EQ(move["data"]["to"], "chest");
  EXPECT_EQ(move["data"]["from"], "inventory");
  EXPECT_TRUE(StepUntil([] { return Canvas("Wnd_Equipment/Icon_Equip_Chest/Info")->activeSelf(); }, 2));
  EXPECT_TRUE(HasLine("window", "Wnd_Equipment redrawn: "));

  // Automatic equipping puts on the gloves and the shoulders, sending "shoulder".
  const std::size_t before = Sent("itemmove");
  ASSERT_TRUE(Tap(Canvas("Wnd_Inventory/Btn_AutoEquip")));
  ASSERT_TRUE(StepUntil([] { return Worn(EquipPos::Gloves) != 0 && Worn(EquipPos::Shoulders) != 0; }, 5));
  EXPECT_GE(Sent("itemmove"), before + 2);
  bool shoulder = false;
  for (const auto& line : server->Received("itemmove"))
    shoulder |= line.text.find("\"to\":\"shoulder\"") != std::string::npos;
  EXPECT_TRUE(shoulder);
}

TEST_F(ItemsRoadTest, LockRefusalFullInventoryAndTheWolfsWeapon) {
  EnterVillage();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(Tap(Canvas("MainMenu/Menu/Btn_Quick_Inven")));
  ASSERT_TRUE(StepUntil([] { return Canvas("Wnd_Inventory") && Canvas("Wnd_Equipment"); }, 3));
  Settle(0.5);

  // The lock: the server's item update refreshes the popup, which then offers no sale.
  const MyItemInfoPtr chest = Carried(Global::recruitArmors[2][1]);
  ASSERT_NE(chest, nullptr);
  Wnd_ItemDetail* detail = OpenDetail(chest);
  ASSERT_NE(detail, nullptr);
  ASSERT_TRUE(Tap(detail->object()->FindChild("BtnGroup/Btn_Lock")));
  ASSERT_TRUE(StepUntil([&] { return chest->Locked; }, 5));
  Settle(0.2);
  EXPECT_TRUE(detail->object()->FindChild("ItemIcon/Lock")->activeSelf());
  EXPECT_FALSE(detail->object()->FindChild("BtnGroup/Bottom/Btn_Sale")->activeSelf());
  // A character before the lock's quest is refused with the quest's name, and nothing is sent.
  const auto quests = PlayerInfo::QuestList;
  PlayerInfo::QuestList = {{1001, 1, 0}};
  const std::size_t locks = Sent("itemlock");
  ASSERT_TRUE(Tap(detail->object()->FindChild("BtnGroup/Btn_Lock")));
  Settle(0.5);
  EXPECT_EQ(Sent("itemlock"), locks);
  const std::string name = Texts::Of(TableInfo::Quest()->Item(Wnd_ItemDetail::kLockQuest)->name);
  EXPECT_TRUE(HasLine("notice", name));
  PlayerInfo::QuestList = quests;
  ASSERT_TRUE(Tap(detail->object()->FindChild("Btn_Close")));
  Settle(0.3);

  // A full inventory refuses taking the weapon off, with the short message and no request.
  ASSERT_TRUE(Tap(Canvas("Wnd_Equipment/Icon_Equip_Weapon/Info")));
  ASSERT_TRUE(StepUntil([] { return Canvas(Wnd_ItemDetail::kEquipmentName) != nullptr; }, 3));
  Settle(0.2);
  PlayerInfo::MaxInventory = static_cast<int>(PlayerInfo::Inventory.size());
  const std::size_t moves = Sent("itemmove");
  ASSERT_TRUE(Tap(Canvas(std::string(Wnd_ItemDetail::kEquipmentName) + "/BtnGroup/Bottom/Btn_Clear")));
  Settle(0.5);
  EXPECT_EQ(Sent("itemmove"), moves);
  EXPECT_NE(Canvas(Wnd_ItemDetail::kEquipmentName), nullptr);
  EXPECT_TRUE(HasLine("notice", Wnd_ItemDetail::kNoSpace));
  ASSERT_TRUE(Tap(Canvas("Wnd_Equipment/Btn_Back")));
  Settle(0.5);

  // The first wolf's kill brings the class's grade-4 weapon, offered, and equipped from the offer.
  KillWolf("m-wolf-1");
  if (HasFatalFailure()) return;
  ASSERT_TRUE(StepUntil([] { return Canvas("Wnd_Auto_Equip") != nullptr; }, 5));
  auto* offer = Canvas("Wnd_Auto_Equip")->GetComponent<Wnd_AutoEquip>();
  ASSERT_NE(offer, nullptr);
  ASSERT_NE(offer->m_MyItemInfo, nullptr);
  const int weapon = offer->m_MyItemInfo->ID;
  EXPECT_EQ(TableInfo::Item()->Item(weapon)->grade, 4);
  ASSERT_TRUE(Tap(offer->object()->FindChild("Btn_Equip")));
  ASSERT_TRUE(StepUntil([&] { return Worn(EquipPos::Weapon) == weapon; }, 5));
}

}  // namespace
