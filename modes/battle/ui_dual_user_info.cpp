/*
 * Fills the duel loading screen and times what follows. Opening it writes both players' panels and
 * starts three sequences side by side: one builds each preview model, the third draws the weapons
 * and then enters or restarts the duel. They share the four object refs, which the builds fill,
 * the timing sequence reads and Destroyed empties of their objects. The timing does not wait for
 * the builds.
 */
#include "modes/battle/ui_dual_user_info.h"

#include <memory>
#include <string>

#include "character/character_basic_info.h"
#include "core/global.h"
#include "core/player_info.h"
#include "core/tables/table_info.h"
#include "core/tables/world_tables.h"
#include "engine/log.h"
#include "hud/hud_util.h"
#include "items/equipment/preview_model.h"
#include "modes/battle/battle_kit.h"
#include "net/client_socket.h"
#include "screen/notice_util.h"
#include "screen/zone_move_fade.h"

namespace {

// Used for both previews, so the two models are framed alike.
constexpr qv::Vec3 kCameraAt{0, 1.82f, -4.27f};

void DrawWeapon(const qv::Ref<qv::Object>& model) {
  // A model still loading has nothing to draw yet.
  qv::Send(model.get(), "SetWeaponState", true);
}

}  // namespace

void UI_DualUserInfo::Methods(qv::MethodTable<UI_DualUserInfo>& m) {
  m.Add<&UI_DualUserInfo::AZ_SetDualPlayerInfo>("AZ_SetDualPlayerInfo");
}

void UI_DualUserInfo::Started() {
  AZ_SetDualPlayerInfo();
}

void UI_DualUserInfo::Destroyed() {
  // A ref whose object was never made or is already gone yields null and is skipped, so closing
  // the screen in the middle of a build is covered.
  for (qv::Ref<qv::Object>* made : {&m_MyCharObj, &m_MyCharCamera, &m_BattleCharObj, &m_BattleCharCamera})
    if (qv::Object* o = made->get()) qv::Object::Destroy(o);
}

void UI_DualUserInfo::AZ_SetDualPlayerInfo() {
  qv::Object* self = object();
  battle_kit::SetEmblem(self, "PlayerInfo_1/Class_Mark", PlayerInfo::Class);
  notice_util::SetText(self, "PlayerInfo_1/Level", "Lv." + std::to_string(PlayerInfo::Level));
  notice_util::SetText(self, "PlayerInfo_1/Name", PlayerInfo::CharName);
  notice_util::SetText(self, "PlayerInfo_1/BattleLevel", hud_util::N0(PlayerInfo::GetBattleLevel()));
  notice_util::SetActive(self, "PlayerInfo_1/Ranking", false);
  // Without an opponent record the second panel keeps its template texts, apart from the ranking
  // cleared below.
  if (const CharacterBasicInfo* other = battle_kit::Opponent()) {
    battle_kit::SetEmblem(self, "PlayerInfo_2/Class_Mark", other->Class);
    notice_util::SetText(self, "PlayerInfo_2/Level", "Lv." + std::to_string(other->Level));
    notice_util::SetText(self, "PlayerInfo_2/Name", other->CharName);
    notice_util::SetText(self, "PlayerInfo_2/BattleLevel", hud_util::N0(battle_kit::BattleLevel(*other)));
  }
  notice_util::SetText(self, "PlayerInfo_2/Ranking", "");
  notice_util::SetActive(self, "PlayerInfo_2/Ranking", false);
  StartSequence(AZ_CreateMyCharModel(), "AZ_CreateMyCharModel");
  StartSequence(AZ_CreateBattleCharModel(), "AZ_CreateBattleCharModel");
  StartSequence(AZ_EnterDualMap(), "AZ_EnterDualMap");
}

// Named locals, not temporaries in the awaited call: the build outlives the statement's first step.
qv::Sequence<> UI_DualUserInfo::AZ_CreateMyCharModel() {
  preview_model::Names names{"BattleMyChar", "CharCamera2", "Prefab/CharCamera2"};
  preview_model::Placement placement{"BattleMyCharView", "Object", kCameraAt};
  // Build receives the addresses of the members, which is how DrawWeapon and Destroyed reach what
  // it makes.
  const preview_model::Made made{&m_MyCharObj, &m_MyCharCamera};
  co_await preview_model::Build(preview_model::PlayerRecord(), std::move(names), made, std::move(placement));
}

qv::Sequence<> UI_DualUserInfo::AZ_CreateBattleCharModel() {
  // An empty list or a null first entry means no opponent model; the player's model and the timing
  // go on regardless.
  if (Global::BattleCharList.empty() || !Global::BattleCharList[0]) co_return;
  preview_model::Names names{"BattleChar", "BattleCharCamera", "Prefab/BattleCharCamera"};
  preview_model::Placement placement{"BattleCharView", "Object", kCameraAt};
  const preview_model::Made made{&m_BattleCharObj, &m_BattleCharCamera};
  co_await preview_model::Build(Global::BattleCharList[0], std::move(names), made, std::move(placement));
}

// The waits add up: the player's weapon at 3 s, the opponent's at 3 + 0.5 = 3.5 s, the start at
// 3.5 + 1.5 = 5 s.
qv::Sequence<> UI_DualUserInfo::AZ_EnterDualMap() {
  co_await qv::Seconds(3.0f);
  DrawWeapon(m_MyCharObj);
  co_await qv::Seconds(0.5f);
  DrawWeapon(m_BattleCharObj);
  co_await qv::Seconds(1.5f);
  const int map = Global::mapInfo ? Global::mapInfo->id : PlayerInfo::MapID;
  if (map == kDuelMap) {
    battle_kit::Regenerate(kDuelMap);
    // Clears the previous fighters and the preview models before the manager gets its message; run
    // after it, this would also take any fighters made from the new list.
    battle_kit::DestroyOthers();
    if (qv::Object* manager = qv::Object::Find("CharacterManager"))
      manager->SendMessage("AZ_SetBattleCharList");
    qv::Object::Destroy(object(), 1.0f);
    co_return;
  }
  // False means no move was started, so there is nothing to wait for.
  if (!battle_kit::EnterByPortal(kDuelPortal)) co_return;
  // The screen stays up until the move is due, then hides.
  co_await qv::Seconds(static_cast<float>(qv::screen::kZoneMoveWait));
  object()->SetActive(false);
}
