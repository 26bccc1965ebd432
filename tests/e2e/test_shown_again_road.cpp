// The in-game screen's widgets that the game updates by name, played over the stand-in: while a
// full-screen window hides the HUD the state each one shows changes (a server push, a request of
// the player's own), and once the window closes every widget shows the state, not what it showed
// before. The currency bar is the other way round: hidden in plain play, shown with the window.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "character/auto/character_auto_combat.h"
#include "core/global.h"
#include "core/player_info.h"
#include "core/tables/table_info.h"
#include "engine/ui/graphics.h"
#include "net/client_socket.h"
#include "road_fixture.h"
#include "screen/notice_util.h"
#include "support/screen_harness.h"
#include "world/npc/npc_manager.h"

namespace {

using e2e::Json;
using e2e::RoadTest;
using EquipPos = Global::EquipPos;
using testsupport::SpriteOf;
using testsupport::TextOf;

constexpr int kPotion = 300110010;
constexpr int kEnergyPack = 620000000;
constexpr int kHoverBike = 205000010;
constexpr int kHaste = 1;

Json Wire(const std::string& key, int id, int count) {
  return {{"keyId", key}, {"id", id},       {"level", 1},     {"grade", 1},    {"exp", 0},
          {"point", 10},  {"count", count}, {"intension", 0}, {"lock", false}, {"options", nullptr}};
}

const MyItemInfoPtr& Worn(EquipPos p) {
  return PlayerInfo::Equipments[static_cast<std::size_t>(Global::Index(p))];
}

class ShownAgainRoadTest : public RoadTest {
 protected:
  void EnterVillage() {
    SignInAndStart("guest-0351", standin::DemoWorld::NewCharacter("Wren", 1, 1, 1, 1, 0, 0));
    if (HasFatalFailure()) return;
    ASSERT_TRUE(StepUntil([] { return NPC_Manager::Instance() && Npc("n-gate"); }, 30));
    Settle(2);  // the zone's opening notices
    CloseTheDaysBook();
  }
  // The energy pack's "in use" effect: 1 shown, 0 hidden.
  static float FxAlpha() {
    qv::Object* fx = Canvas("MainMenu/EnergyPack/FX_Using");
    auto* group = fx ? fx->GetComponent<qv::CanvasGroup>() : nullptr;
    return group ? group->alpha() : -1;
  }
  static bool HudShown() {
    qv::Object* menu = Canvas("MainMenu");
    return menu && menu->activeInHierarchy();
  }
  // The inventory from the quick menu: the HUD goes, the currency bar comes.
  void OpenInventory() {
    ASSERT_TRUE(Tap(Canvas("MainMenu/Menu/Btn_Quick_Inven")));
    ASSERT_TRUE(StepUntil([] { return Canvas("Wnd_Inventory") && Canvas("Wnd_Equipment"); }, 3));
    Settle(0.3);
    ASSERT_FALSE(HudShown());
  }
  // Its back button, then the menu grid's: the HUD is back.
  void CloseInventory() {
    ASSERT_TRUE(Tap(Canvas("Wnd_Equipment/Btn_Back")));
    ASSERT_TRUE(StepUntil(
        [] {
          qv::Object* grid = Canvas("MenuLink/Btn_Back");
          return grid && grid->activeInHierarchy();
        },
        3));
    Settle(0.7);
    ASSERT_TRUE(Tap(Canvas("MenuLink/Btn_Back")));
    ASSERT_TRUE(StepUntil([] { return HudShown(); }, 3));
    Settle(0.3);
  }
  // A push from the server, handled once the client has read it.
  void Push(std::string_view type, const Json& data, const std::function<bool()>& handled) {
    server->Push(type, data);
    ASSERT_TRUE(StepUntil(handled, 5)) << type;
  }
};

TEST_F(ShownAgainRoadTest, WidgetsShowWhatChangedWhileAWindowHidTheHud) {
  EnterVillage();
  if (HasFatalFailure()) return;
  ASSERT_NE(Worn(EquipPos::Potion), nullptr);
  const std::string potionKey = Worn(EquipPos::Potion)->keyId;
  std::string bikeKey;
  for (const MyItemInfoPtr& c : PlayerInfo::CostumeInven)
    if (c && c->ID == kHoverBike) bikeKey = c->keyId;
  ASSERT_FALSE(bikeKey.empty()) << "the kit's hover bike";
  const int level = PlayerInfo::Level;
  int buffMark = 0;

  struct Case {
    const char* what;
    std::function<void()> before;  // while the HUD is shown
    std::function<void()> hidden;  // while the inventory hides it
    std::function<void()> check;   // once it is shown again
  };
  const std::vector<Case> cases = {
      {"the potion stack raised",
       {},
       [&] {
         Push("itemupdate", {{"result", true}, {"item", Wire(potionKey, kPotion, 25)}},
              [&] { return Worn(EquipPos::Potion)->Count == 25; });
       },
       [&] { EXPECT_EQ(TextOf(Canvas("MainMenu/Potion"), "Btn_Slot/ItemCount"), "x25"); }},
      {"an energy pack worn",
       {},
       [&] {
         Push("itemadd", {{"result", true}, {"item", Wire("hud-pack", kEnergyPack, 3)}},
              [&] { return Carried(kEnergyPack) != nullptr; });
         Push("itemmove",
              {{"result", true}, {"keyId", "hud-pack"}, {"from", "inventory"}, {"to", "energypack"}},
              [&] { return Worn(EquipPos::EnergyPack) != nullptr; });
       },
       [&] {
         EXPECT_EQ(TextOf(Canvas("MainMenu/EnergyPack"), "ItemCount"), "x3");
         EXPECT_EQ(SpriteOf(Canvas("MainMenu/EnergyPack"), "Btn_Slot/ItemIcon"),
                   notice_util::UiSprite("Icon/Item/EnergyPack_01.png"));
       }},
      {"the pack switched off just before the HUD hid",
       [&] {
         ASSERT_TRUE(Tap(Canvas("MainMenu/EnergyPack/Btn_Slot")));
         ASSERT_TRUE(
             StepUntil([&] { return Global::IsEnergyPackOn && server->Count("energypack") >= 1; }, 3));
         EXPECT_EQ(FxAlpha(), 1.0f);
         Settle(0.3);
         ASSERT_TRUE(Tap(Canvas("MainMenu/EnergyPack/Btn_Slot")));
         EXPECT_FALSE(Global::IsEnergyPackOn);
         EXPECT_EQ(FxAlpha(), 1.0f) << "the effect fades 0.5 s later";
       },
       [&] { Settle(1); },
       [&] {
         EXPECT_FALSE(Global::IsEnergyPackOn);
         EXPECT_EQ(FxAlpha(), 0.0f);
       }},
      {"the hover bike mounted on the vehicle slot",
       {},
       [&] {
         ClientSocket::GetInstance()->ReqItemMove(bikeKey, "costumeInven", "vehicle");
         ASSERT_TRUE(StepUntil(
             [] { return Worn(EquipPos::Vehicle) && Worn(EquipPos::Vehicle)->ID == kHoverBike; }, 5));
       },
       [&] {
         const ItemInfo* bike = TableInfo::Item()->Item(kHoverBike);
         ASSERT_NE(bike, nullptr);
         const std::string icon = notice_util::UiSprite("Icon/Item/" + bike->icon + ".png");
         EXPECT_FALSE(icon.empty());
         EXPECT_EQ(SpriteOf(Canvas("MainMenu/Btn_Quick_Vehicle"), "Icon"), icon);
       }},
      {"hit points and a buff",
       {},
       [&] {
         const Json status = {
             {"keyId", PlayerInfo::keyId},
             {"maxhp", PlayerInfo::MaxHP},
             {"hp", PlayerInfo::MaxHP / 2},
             {"buff", Json::array({{{"id", kHaste}, {"value", 20}, {"expire", 4102444800000}}})}};
         const int half = PlayerInfo::MaxHP / 2;
         buffMark = static_cast<int>(qv::Transcript::Lines().size());
         Push("status", status,
              [half] { return PlayerInfo::CurHP == half && !PlayerInfo::BuffInfo.empty(); });
       },
       [&] {
         EXPECT_EQ(TextOf(Canvas("PlayerInfo"), "Bar_HP/Value"),
                   std::to_string(PlayerInfo::CurHP) + "/" + std::to_string(PlayerInfo::MaxHP));
         // The strip drew the buff when it was shown again (a later hit's status may take it off).
         EXPECT_GE(IndexOf("hud Buff: " + std::to_string(kHaste), buffMark), 0);
       }},
      {"a level reached",
       {},
       [&] {
         Json e = {{"level", level + 1}, {"exp", 0}, {"gold", PlayerInfo::Gold}, {"levelup", true}};
         for (const char* k : {"bindgold", "trinium", "bindtrinium", "gem", "bindgem", "supportPoint"})
           e[k] = 0;
         Push("expinfo", e, [] { return PlayerInfo::Exp == 0; });
         Settle(0.5);
       },
       [&] {
         // The level-up plays once the window is gone and then sets the level.
         ASSERT_TRUE(StepUntil([&] { return PlayerInfo::Level == level + 1; }, 6));
         EXPECT_EQ(TextOf(Canvas("PlayerInfo"), "CharLevel"), std::to_string(level + 1));
       }},
      {"automatic combat stopped",
       [&] {
         ASSERT_TRUE(Tap(Canvas("Chatting/Auto")));
         ASSERT_TRUE(Global::IsAutoCombat);
         EXPECT_TRUE(Canvas("Chatting/Auto/Active")->activeSelf());
       },
       [&] { Character_AutoCombat::StopAutoCombat(); },
       [&] {
         EXPECT_FALSE(Canvas("Chatting/Auto/Active")->activeSelf());
         EXPECT_TRUE(Canvas("Chatting/Auto/Disable")->activeSelf());
         Settle(1);
         EXPECT_FALSE(Global::IsAutoCombat) << "it stays stopped";
         // One press switches it on again, as the mark says it is off.
         ASSERT_TRUE(Tap(Canvas("Chatting/Auto")));
         EXPECT_TRUE(Global::IsAutoCombat);
         Character_AutoCombat::StopAutoCombat();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.before) c.before();
    if (HasFatalFailure()) return;
    OpenInventory();
    if (HasFatalFailure()) return;
    c.hidden();
    if (HasFatalFailure()) return;
    CloseInventory();
    if (HasFatalFailure()) return;
    c.check();
  }
}

TEST_F(ShownAgainRoadTest, ARemovedPotionLeavesAnEmptySlotAndTheCurrencyBarItsGold) {
  EnterVillage();
  if (HasFatalFailure()) return;
  ASSERT_NE(Worn(EquipPos::Potion), nullptr);
  const std::string potionKey = Worn(EquipPos::Potion)->keyId;

  // Gold from a push in plain play, when the currency bar is hidden: the bar shows it when it opens.
  Json e = {{"level", PlayerInfo::Level}, {"exp", PlayerInfo::Exp}, {"gold", 123456}, {"levelup", false}};
  for (const char* k : {"bindgold", "trinium", "bindtrinium", "gem", "bindgem", "supportPoint"}) e[k] = 0;
  ASSERT_FALSE(Canvas("Wnd_MyGoods")->activeInHierarchy());
  Push("expinfo", e, [] { return PlayerInfo::Gold == 123456; });
  OpenInventory();
  if (HasFatalFailure()) return;
  EXPECT_EQ(TextOf(Canvas("Wnd_MyGoods"), "Btn_Gold/Count"), "123,456");

  // The last potions gone while the inventory is open: the slot is empty once it closes.
  Push("itemremove", {{"result", true}, {"keyId", potionKey}},
       [] { return Worn(EquipPos::Potion) == nullptr; });
  CloseInventory();
  if (HasFatalFailure()) return;
  qv::Object* slot = Canvas("MainMenu/Potion");
  EXPECT_EQ(TextOf(slot, "Btn_Slot/ItemCount"), "");
  EXPECT_EQ(SpriteOf(slot, "Btn_Slot/ItemIcon"),
            notice_util::UiSprite("Icon/Item/Consumable/Img_PotionSlot.png"));
  // A tap opens the shop instead of using an item that is gone.
  const std::size_t uses = server->Count("itemuse");
  ASSERT_TRUE(Tap(slot->FindChild("Btn_Slot")));
  ASSERT_TRUE(StepUntil([] { return Canvas("Wnd_Shop") != nullptr; }, 3));
  Settle(0.3);
  EXPECT_EQ(server->Count("itemuse"), uses);
}

}  // namespace
