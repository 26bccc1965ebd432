// Every widget of the shipped in-game screen that the game updates by name, on its shipped group:
// drawn while shown, hidden as the HUD hides it, its state changed while the call that tells it
// reaches no one, shown again: it shows the state, not what it showed before.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "character/auto/character_auto_combat.h"
#include "core/tables/table_info.h"
#include "core/tables/texts.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "hud/ui_action_btn.h"
#include "hud/ui_minimap.h"
#include "hud/ui_slots.h"
#include "hud/ui_vehicle_mechanic.h"
#include "hud_fixture.h"
#include "screen/in_game.h"
#include "screen/notice_util.h"
#include "world/quest/ui_quest_trace.h"

using namespace hud_testing;
using testsupport::Shown;
using testsupport::SpriteOf;
using testsupport::TextOf;

namespace {

using EquipPos = Global::EquipPos;

constexpr int kPotion = 300110010;
constexpr int kEnergyPack = 620000000;
constexpr int kHoverBike = 205000010;
constexpr int kTankCard = 209000020;
constexpr int kWeapon = 101000010;

// Returns a reference, so a case can put an item on or take it off by plain assignment.
MyItemInfoPtr& Worn(EquipPos p) {
  return PlayerInfo::Equipments[static_cast<std::size_t>(Global::Index(p))];
}

// Gives -1 when the object or its CanvasGroup is missing. No expected alpha has that value, so a
// wrong path fails the check instead of passing as a hidden effect.
float Alpha(qv::Object* root, const std::string& path) {
  qv::Object* o = root ? root->FindChild(path) : nullptr;
  auto* g = o ? o->GetComponent<qv::CanvasGroup>() : nullptr;
  return g ? g->alpha() : -1;
}

class ShownAgainTest : public HudTest {
 protected:
  void SetUp() override {
    HudTest::SetUp();
    if (HasFatalFailure()) return;
    PlayerInfo::Class = 1;
    // The record is dereferenced at once, so map 101000 must be in the table. The minimap case
    // later moves on to 102000.
    Global::mapInfo = *TableInfo::Map()->Item(101000, 1);
    PlayerInfo::MapID = 101000;
    // All groups are built once, since the cases share one fixture. Potion, EnergyPack and the
    // vehicle button are reached as children of MainMenu.
    for (const char* g : {"PlayerInfo", "ExpInfo", "MainMenu", "Buff", "ActionBtn", "Minimap", "MechanicInfo",
                          "QuestAndParty"})
      Group(g);
    Step();
  }
  static qv::Object* At(const std::string& path) { return qv::screen::InGame(path); }
  // A call by name as the game sends it, which the hidden widget does not receive.
  static void Missed(const std::string& path, const std::string& method, const qv::Value& arg = {}) {
    // The false result is part of the test: had the widget received the call, the later check
    // would say nothing about redrawing when shown.
    EXPECT_FALSE(qv::screen::CallInGame(path, method, arg)) << path << " " << method;
  }
  // Builds the item argument shared by the potion and energy pack calls, with the key, the item id
  // and the count.
  static qv::JsonPtr Slot(const char* key, int id, int count) {
    return qv::ShareJson(Json{{"ItemKeyID", key}, {"ItemID", id}, {"ItemCount", count}});
  }
};

TEST_F(ShownAgainTest, EachWidgetShowsTheStateThatChangedWhileItWasHidden) {
  struct Case {
    const char* what;
    const char* group;             // the group the HUD hides
    std::function<void()> before;  // drawn while shown
    std::function<void()> hidden;  // the state changes, the call misses
    std::function<void()> check;   // once shown again
  };
  // The cases run in this order on the same static state, so each before() sets what it needs, and
  // a few values carry over from the case above.
  const std::vector<Case> cases = {
      {"the player frame", "PlayerInfo",
       [] {
         PlayerInfo::Level = 3;
         PlayerInfo::CurHP = PlayerInfo::MaxHP = 1000;
         qv::screen::CallInGame("PlayerInfo", "AZ_SetPlayerInfo");
       },
       [] {
         PlayerInfo::Level = 7;
         // 250 of 1000 must come back as a fill of 0.25. Level and HP have separate calls, and
         // both are missed.
         PlayerInfo::CurHP = 250;
         Missed("PlayerInfo", "AZ_SetPlayerInfo");
         Missed("PlayerInfo", "AZ_ShowHP");
       },
       [] {
         EXPECT_EQ(TextOf(At("PlayerInfo"), "CharLevel"), "7");
         EXPECT_EQ(TextOf(At("PlayerInfo"), "Bar_HP/Value"), "250/1000");
         EXPECT_FLOAT_EQ(FillOf(At("PlayerInfo"), "Bar_HP"), 0.25f);
       }},
      {"the experience bar", "ExpInfo", [] { PlayerInfo::Exp = 0; },
       [] {
         // The level is still 7 from the case before. Half of what its record asks for is cut to a
         // whole number, which is why the check allows 0.01. No call is sent at all here, so
         // showing the group alone must refresh the bar.
         PlayerInfo::Exp = static_cast<int>(TableInfo::Level()->Item(PlayerInfo::Level)->expfornextlevel / 2);
       },
       [] { EXPECT_NEAR(FillOf(At("ExpInfo"), "Bar"), 0.5f, 0.01f); }},
      {"the potion stack raised", "MainMenu",
       [] {
         // The worn item and the widget are both set to 3, so they agree before the group is
         // hidden.
         Worn(EquipPos::Potion) = Item("p1", kPotion, 3);
         qv::screen::CallInGame("MainMenu/Potion", "AZ_SetPotion", Slot("p1", kPotion, 3));
         EXPECT_EQ(TextOf(At("MainMenu/Potion"), "Btn_Slot/ItemCount"), "x3");
       },
       [] {
         // The missed call is the only other carrier of the 9, so the count shown later can come
         // only from the worn item.
         Worn(EquipPos::Potion)->Count = 9;
         Missed("MainMenu/Potion", "AZ_HPUpdateItem", Slot("p1", kPotion, 9));
       },
       [] {
         EXPECT_EQ(TextOf(At("MainMenu/Potion"), "Btn_Slot/ItemCount"), "x9");
         EXPECT_EQ(At("MainMenu/Potion")->GetComponent<UI_HealingPotion>()->m_PotionCount, 9);
       }},
      {"the potion stack gone", "MainMenu",
       [] {
         Worn(EquipPos::Potion) = Item("p1", kPotion, 3);
         qv::screen::CallInGame("MainMenu/Potion", "AZ_SetPotion", Slot("p1", kPotion, 3));
       },
       [] {
         // The empty equipment slot is the one sign left that the potion is gone. From it the
         // widget must clear its text, key and id and go back to the picture of an empty slot.
         Worn(EquipPos::Potion) = nullptr;
         Missed("MainMenu/Potion", "AZ_HPPotionRemove", std::string("p1"));
       },
       [] {
         auto* slot = At("MainMenu/Potion")->GetComponent<UI_HealingPotion>();
         EXPECT_EQ(TextOf(slot->object(), "Btn_Slot/ItemCount"), "");
         EXPECT_TRUE(slot->m_PotionKeyID.empty());
         EXPECT_EQ(slot->m_PotionID, 0);
         EXPECT_EQ(SpriteOf(slot->object(), "Btn_Slot/ItemIcon"),
                   notice_util::UiSprite("Icon/Item/Consumable/Img_PotionSlot.png"));
       }},
      {"the energy pack's count, and its effect switched off just before the HUD hid", "MainMenu",
       [] {
         Worn(EquipPos::EnergyPack) = Item("e1", kEnergyPack, 5);
         auto* pack = At("MainMenu/EnergyPack")->GetComponent<UI_EnergyPack>();
         pack->AZ_SetEnergyPack("e1", kEnergyPack, 5);
         pack->AZ_SetState(true);
         EXPECT_FLOAT_EQ(Alpha(pack->object(), "FX_Using"), 1);
         pack->AZ_SetState(false);  // the effect would fade 0.5 s later
       },
       [this] {
         Worn(EquipPos::EnergyPack)->Count = 4;
         Missed("MainMenu/EnergyPack", "AZ_UpdateItem", Slot("e1", kEnergyPack, 4));
         // Longer than the 0.5 s of the pending fade and spent while the group is hidden, so the
         // effect must not reappear as if still waiting to fade.
         StepGame(1);
       },
       [] {
         EXPECT_EQ(TextOf(At("MainMenu/EnergyPack"), "ItemCount"), "x4");
         EXPECT_FLOAT_EQ(Alpha(At("MainMenu/EnergyPack"), "FX_Using"), 0);
       }},
      {"the energy pack switched on by the server meanwhile", "MainMenu",
       [] {
         Worn(EquipPos::EnergyPack) = Item("e1", kEnergyPack, 5);
         Global::IsEnergyPackOn = false;
         auto* pack = At("MainMenu/EnergyPack")->GetComponent<UI_EnergyPack>();
         pack->AZ_SetEnergyPack("e1", kEnergyPack, 5);
         // Puts the effect at 0 at once, without the delay of AZ_SetState(false), so that the 1 in
         // the check can come only from showing the group again.
         pack->SetFxHide();
         EXPECT_FLOAT_EQ(Alpha(pack->object(), "FX_Using"), 0);
       },
       [] {
         // The flag is set directly because the call that would carry it is missed; the shown
         // widget has to take its effect from the flag.
         Global::IsEnergyPackOn = true;
         Missed("MainMenu/EnergyPack", "AZ_SetState", true);
       },
       [] { EXPECT_FLOAT_EQ(Alpha(At("MainMenu/EnergyPack"), "FX_Using"), 1); }},
      {"the vehicle button", "MainMenu", [] { Worn(EquipPos::Vehicle) = nullptr; },
       [] {
         Worn(EquipPos::Vehicle) = Item("v1", kHoverBike);
         Missed("MainMenu/Btn_Quick_Vehicle", "AZ_SetIcon");
       },
       [] {
         // The expected picture is built from the item's table record, so the check follows the
         // table if the icon changes.
         EXPECT_EQ(SpriteOf(At("MainMenu/Btn_Quick_Vehicle"), "Icon"),
                   notice_util::UiSprite("Icon/Item/" + TableInfo::Item()->Item(kHoverBike)->icon + ".png"));
       }},
      {"the new-item badge", "MainMenu",
       [] {
         PlayerInfo::Inventory.clear();
         Worn(EquipPos::Weapon) = Item("w", kWeapon, 1, 1, 40);
         qv::screen::CallInGame("MainMenu", "AZ_ShowMainMenu");
       },
       [] {
         // The bag was empty when the menu was last drawn. A weapon of the worn one's id, with a
         // last value of 50 against 40, arrives while the menu is hidden and must raise the badge.
         PlayerInfo::Inventory = {Item("a", kWeapon, 1, 1, 50)};
         Missed("MainMenu", "AZ_ShowMainMenu");
       },
       [] { EXPECT_TRUE(Shown(At("MainMenu"), "Menu/Btn_Quick_Inven/Icon_New")); }},
      {"the buff strip", "Buff", [] { PlayerInfo::BuffInfo.clear(); },
       [] {
         // The time lies far in the future, so the buff cannot run out before the strip is shown
         // again. The check looks for its icon under the name 1.
         PlayerInfo::BuffInfo = {MyBuffInfo{1, 20, qv::DateTime::FromUnixMillis(4102444800000)}};
         Missed("Buff", "SetBuffIcons");
       },
       [] { EXPECT_NE(At("Buff/Buff/1"), nullptr); }},
      {"the skill buttons' level locks", "ActionBtn",
       [] {
         PlayerInfo::Level = 1;
         PlayerInfo::SkillSlot.basicAttack = 1101;
         PlayerInfo::SkillSlot.slots = {{{1103, 0, 0, 0}, {1104, 0, 0, 0}, {1105, 0, 0, 0}}};
         qv::screen::CallInGame("ActionBtn", "AZ_EquipSkillIcon");
         EXPECT_TRUE(Shown(At("ActionBtn"), "Skill_2/Skill_Lock"));
       },
       [] {
         // Level 8 opens Skill_2 but not Skill_3, so the check tells a real comparison of each
         // button's level from one that simply opens them all.
         PlayerInfo::Level = 8;
         Missed("ActionBtn", "AZ_ActionBtnLockUnlock");
       },
       [] {
         EXPECT_FALSE(Shown(At("ActionBtn"), "Skill_2/Skill_Lock"));
         EXPECT_TRUE(Shown(At("ActionBtn"), "Skill_3/Skill_Lock"));
       }},
      {"the skill slots saved", "ActionBtn",
       [] {
         // Raised from the 8 left by the case before, where Skill_3 was still locked.
         PlayerInfo::Level = 20;
         PlayerInfo::SkillSlot.slots = {{{1103, 0, 0, 0}, {1104, 0, 0, 0}, {1105, 0, 0, 0}}};
         qv::screen::CallInGame("ActionBtn", "AZ_EquipSkillIcon");
       },
       [] {
         // 1105 and 1103 trade places, so the first slot must change both its stored id and its
         // picture.
         PlayerInfo::SkillSlot.slots = {{{1105, 0, 0, 0}, {1104, 0, 0, 0}, {1103, 0, 0, 0}}};
         Missed("ActionBtn", "AZ_EquipGeneralSkill");
       },
       [] {
         const auto* buttons = At("ActionBtn")->GetComponent<UI_ActionBtn>();
         // Index 0 of the stored ids belongs to the button named Skill_1.
         EXPECT_EQ(buttons->m_NowGeneralSkillID[0], 1105);
         EXPECT_EQ(SpriteOf(At("ActionBtn"), "Skill_1/Btn_Action"),
                   notice_util::UiSprite("Icon/Skill/" + TableInfo::Skill()->Item(1105)->icon + ".png"));
       }},
      {"the minimap of a zone entered meanwhile", "Minimap",
       [] {
         PlayerInfo::ChannelID = 1;
         qv::screen::CallInGame("Minimap", "AZ_CreateMinimapInfo");
       },
       [] {
         // Map and channel change together, because one call draws both the region name and the
         // channel number.
         Global::mapInfo = *TableInfo::Map()->Item(102000, 1);
         PlayerInfo::ChannelID = 2;
         Missed("Minimap", "AZ_CreateMinimapInfo");
       },
       [] {
         // The record's name is a key into the texts, so it has to go through Texts::Of before it
         // can be compared.
         EXPECT_EQ(TextOf(At("Minimap"), "Minimap_Frame/Region"), Texts::Of(Global::mapInfo->name));
         EXPECT_EQ(TextOf(At("Minimap"), "ChannelInfo/ChannelNo"), "Ch.2");
       }},
      {"a mechanic card that came meanwhile", "MechanicInfo", [] { PlayerInfo::Inventory.clear(); },
       [] {
         // The card is put in the bag as well as in the missed message, and the bag is where the
         // panel can still find its key and id when shown.
         PlayerInfo::Inventory = {Item("t1", kTankCard)};
         Missed("MechanicInfo", "AZ_SetTransformInfo",
                qv::ShareJson(Json{{"SubType", "Tank"}, {"KeyID", "t1"}, {"ItemID", kTankCard}}));
       },
       [] {
         const auto* panel = At("MechanicInfo")->GetComponent<UI_MechanicInfo>();
         EXPECT_EQ(panel->m_TransformTankKeyID, "t1");
         EXPECT_EQ(panel->m_TransformTankID, kTankCard);
         EXPECT_TRUE(testsupport::Pressable(At("MechanicInfo"), "Btn_Quick_Tank"));
       }},
      {"the automatic-quest mark of a quest stopped meanwhile", "QuestAndParty",
       [] {
         auto* trace = At("QuestAndParty/QuestInfo")->GetComponent<UI_QuestTrace>();
         // The row is set up by hand, with a quest id, the row shown and its mark shown, so no
         // quest system is needed. The mark lies under the row, so both are switched on.
         trace->m_QuestID[0] = 1001;
         notice_util::SetActive(trace->object(), UI_QuestTrace::RowPath(0), true);
         notice_util::SetActive(trace->object(), UI_QuestTrace::RowPath(0) + "/FX_Auto_Quest", true);
         Global::IsAutoQuest = true;
       },
       [] {
         Character_AutoCombat::StopAutoQuest();  // without a local character only the flag
         EXPECT_FALSE(Global::IsAutoQuest);
       },
       [] {
         EXPECT_FALSE(Shown(At("QuestAndParty/QuestInfo"), UI_QuestTrace::RowPath(0) + "/FX_Auto_Quest"));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    qv::Object* group = At(c.group);
    ASSERT_NE(group, nullptr);
    // The group must be active before before() runs, or the calls by name in it would reach no
    // one. No frame is stepped between showing the group again and check(), so each widget has to
    // redraw during the activation itself and not on a later update.
    group->SetActive(true);
    c.before();
    group->SetActive(false);
    c.hidden();
    group->SetActive(true);
    c.check();
  }
}

}  // namespace
