/*
 * Runs the two revival boxes, from the opening to the request that brings the player back. A
 * button must win TakePress before it starts a closing sequence; the sequence waits, sends its
 * request to the server and destroys the box last. RegenAtPoint and CanPayGems serve both boxes,
 * while Global::QuestFaildEvent carries a shortcut's choice past the failure box's life.
 * OnRegenRefused starts the round again when the server says no.
 */
#include "hud/death_boxes.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "core/global.h"
#include "core/player_info.h"
#include "core/tables/table_info.h"
#include "engine/random.h"
#include "engine/text/format.h"
#include "engine/world.h"
#include "hud/hud_util.h"
#include "hud/local_character.h"
#include "hud/revival.h"
#include "net/client_socket.h"
#include "screen/box_common.h"
#include "screen/in_game.h"
#include "screen/notice_util.h"

namespace {

// Leaves the "Disappear" animation time to play before the request goes out and the box is
// destroyed.
constexpr float kCloseSeconds = 0.5f;
constexpr float kDropFormSeconds = 1;
constexpr int kBrawlMap = 500300;
constexpr int kDuelMaps[] = {500100, 500200};
const qv::Vec3 kBrawlCentre{96.44f, 39.59f, 99.57f};
// Applied to x and z separately, so revivals fall in a square: x from 71.44 to 121.44, z from
// 74.57 to 124.57, at the centre's height.
constexpr float kBrawlSpread = 25;

ClientSocket& Socket() {
  return *ClientSocket::GetInstance();
}

// False while no map is loaded, so a death then opens the box in "Normal" mode.
bool IsConquest() {
  return Global::mapInfo && Global::mapInfo->subtype == "Conquest";
}

// 0 without a map, which matches none of the special maps below.
int MapId() {
  return Global::mapInfo ? Global::mapInfo->id : 0;
}

qv::Vec3 Here() {
  qv::Object* me = LocalCharacter::Get();
  return me ? me->position() : qv::Vec3{};
}

// The revival at the regen point, as both boxes send it: the map's start, the alliance's point on
// the war maps, the main quest's (or its group's) own point.
void RegenAtPoint() {
  // Each step may overwrite the point in place, so the later ones take precedence: map start, then
  // alliance, then quest. The quest's group is tried only if the quest itself has no point.
  qv::Vec3 point = revival::MapStart(PlayerInfo::MapID);
  revival::AllianceRegen(point);
  if (!revival::QuestRegen(Global::MainQuestID, point))
    revival::QuestRegen(revival::MainOf(Global::MainQuestID), point);
  Socket().ReqRegen(point, false);
}

// Enough gems for a revival on the spot, else the refusal notice.
bool CanPayGems() {
  // Having exactly the price is enough. Nothing is deducted here; the request only carries the gem
  // flag.
  if (PlayerInfo::GemAmount() >= revival::GemPrice()) return true;
  hud_util::Notice(72038, 1);
  return false;
}

}  // namespace

// ---- Failure box --------------------------------------------------------------------------------

void UI_PopupFail::Methods(qv::MethodTable<UI_PopupFail>& m) {
  BaseMethods(m);
  m.Add<&UI_PopupFail::AZ_SetFaildInfo>("AZ_SetFaildInfo", {"m_FaildType", "m_FaildQuestID"});
  m.Add<&UI_PopupFail::AZ_OnClick_PositionRegen>("AZ_OnClick_PositionRegen");
  m.Add<&UI_PopupFail::AZ_OnClick_RightNowRegen>("AZ_OnClick_RightNowRegen");
  m.Add<&UI_PopupFail::AZ_OnClick_Exit>("AZ_OnClick_Exit");
  m.Add<&UI_PopupFail::AZ_OnClick_Inventory>("AZ_OnClick_Inventory");
  m.Add<&UI_PopupFail::AZ_OnClick_SkillChange>("AZ_OnClick_SkillChange");
  m.Add<&UI_PopupFail::AZ_OnClick_CashShop>("AZ_OnClick_CashShop");
}

UI_PopupFail* UI_PopupFail::Open(const std::string& type, int questId, bool replace) {
  qv::Object* canvas = qv::screen::InGame();
  // The new box takes the same name, so the open one goes before it is created.
  if (replace)
    if (qv::Object* open = canvas ? canvas->FindChild(kName) : nullptr) qv::Object::Destroy(open);
  auto* box = qv::screen::Open<UI_PopupFail>(qv::screen::Source::Wnd(kTemplate), canvas, kName);
  if (!box) return nullptr;
  box->m_FaildType = type;
  box->m_FaildQuestID = questId;
  box->object()->SetAsLastSibling();
  return box;
}

UI_PopupFail* UI_PopupFail::OpenAfterDeath() {
  return Open(IsConquest() ? "None" : "Normal", 0);
}

// A missing key or a value of the wrong type leaves the field as it is.
void UI_PopupFail::LoadFields(const qv::Json& fields) {
  if (auto it = fields.find("m_FaildType"); it != fields.end() && it->is_string())
    m_FaildType = it->get<std::string>();
  if (auto it = fields.find("m_FaildQuestID"); it != fields.end() && it->is_number_integer())
    m_FaildQuestID = it->get<int>();
}

// Leaving out the type keeps the current mode, but the quest is always overwritten.
void UI_PopupFail::AZ_SetFaildInfo(std::optional<std::string> FaildType, int FaildQuestID) {
  if (FaildType) m_FaildType = *FaildType;
  m_FaildQuestID = FaildQuestID;
}

void UI_PopupFail::Started() {
  hud_util::CancelAutoCombat();
  hud_util::CancelAutoQuest();
  // Taken back by AZ_OnClick_Exit on the quest-failure route, before the quest is released.
  Socket().ReqImmortal(true);
  if (m_FaildQuestID > 0)
    if (qv::Object* quests = qv::Object::Find("QuestSystem"))
      quests->SendMessage("AZ_StopKillingTime", m_FaildQuestID);
  object()->SetPosition({0, 0, 0});
  object()->SetLocalScale({1, 1, 1});
  StartSequence(AZ_Appear(), "AZ_Appear");
}

qv::Sequence<> UI_PopupFail::AZ_Appear() {
  // The mode is read only at the end of the frame, so a type set by the opener after creation
  // still decides which buttons show.
  co_await qv::EndOfFrame{};
  qv::Object* me = object();
  if (m_FaildType == "Normal") {
    notice_util::SetActive(me, "Btn/Btn_Exit", false);
    notice_util::SetActive(me, "Btn/Btn_Regen", true);
    notice_util::SetActive(me, "Btn/Btn_CashRegen", true);
    notice_util::SetText(me, "Btn/Btn_CashRegen/Array/Price", std::to_string(revival::GemPrice()));
    notice_util::SetText(me, "Contents/Title_Text", hud_util::Text(80543));
  } else {
    notice_util::SetActive(me, "Btn/Btn_CashRegen", false);
    notice_util::SetActive(me, "Btn/Btn_Regen", false);
    notice_util::SetActive(me, "Btn/Btn_Exit", true);
    notice_util::SetText(me, "Btn/Btn_Exit/Text", hud_util::Text(72102));
  }
  // ReportsOnStart is false, so the box reports here, once its buttons and texts are settled.
  Report();
}

void UI_PopupFail::AZ_OnClick_PositionRegen() {
  if (TakePress()) StartSequence(AZ_Disappear_PositionRegen(), "AZ_Disappear_PositionRegen");
}

void UI_PopupFail::AZ_OnClick_RightNowRegen() {
  // The gem check comes before TakePress, so a refusal for lack of gems does not use up the press
  // and the free revival stays available. Testing the lock first keeps the notice from appearing
  // while the box is closing.
  if (locked() || !CanPayGems()) return;
  if (TakePress()) StartSequence(AZ_Disappear_PositionRightNow(true), "AZ_Disappear_PositionRightNow");
}

void UI_PopupFail::AZ_OnClick_Exit() {
  if (!TakePress()) return;
  // The exit button is hidden in this mode, but the shortcuts still arrive here and end in the
  // ordinary revival.
  if (m_FaildType == "Normal") {
    StartSequence(AZ_Disappear_PositionRegen(), "AZ_Disappear_PositionRegen");
    return;
  }
  if (IsConquest()) {
    const int map = MapId();
    const bool eventDungeon = (map >= 301000 && map <= 301999) || (map >= 401000 && map <= 401999);
    // A pending shortcut skips the event map. On map 301250 a plain exit opens that window, while
    // "OpenInventory" leaves the zone through AZ_ExitEventZone.
    if (eventDungeon && Global::QuestFaildEvent.empty()) {
      hud_util::CancelAutoCombat();
      hud_util::CancelAutoQuest();
      // CanOpen posts its own notice when the window is unavailable; the box goes either way.
      if (hud_util::CanOpen("Wnd_Event_Map")) hud_util::OpenWindow("Wnd_Event_Map", "Wnd_EventMap");
      qv::Object::Destroy(object());
      return;
    }
    hud_util::Trigger(object(), "Disappear");
    StartSequence(AZ_ExitEventZone(), "AZ_ExitEventZone");
    return;
  }
  Socket().ReqImmortal(false);
  StartSequence(AZ_QuestReleaseAndRegen(), "AZ_QuestReleaseAndRegen");
}

void UI_PopupFail::Shortcut(const char* event) {
  // Tested before the event is written, so a late press cannot change the choice of a close
  // already under way.
  if (locked()) return;
  Global::QuestFaildEvent = event;
  AZ_OnClick_Exit();
}

void UI_PopupFail::AZ_OnClick_Inventory() {
  Shortcut("OpenInventory");
}
void UI_PopupFail::AZ_OnClick_SkillChange() {
  Shortcut("OpenSkillChange");
}
void UI_PopupFail::AZ_OnClick_CashShop() {
  Shortcut("OpenCashShop");
}

qv::Sequence<> UI_PopupFail::AZ_Disappear_PositionRegen() {
  hud_util::Trigger(object(), "Disappear");
  co_await qv::Seconds(kCloseSeconds);
  RegenAtPoint();
  qv::Object::Destroy(object());
}

qv::Sequence<> UI_PopupFail::AZ_Disappear_PositionRightNow(bool isGem) {
  hud_util::Trigger(object(), "Disappear");
  co_await qv::Seconds(kCloseSeconds);
  // The position is read after the wait, so it is where the character is when the request goes
  // out.
  Socket().ReqRegen(Here(), isGem);
  qv::Object::Destroy(object());
}

qv::Sequence<> UI_PopupFail::AZ_ExitEventZone() {
  // Covers the "Disappear" animation the caller has just triggered; the second wait gives the fade
  // its time before the zone changes.
  co_await qv::Seconds(0.5f);
  boxes::BeginLeaveZoneFade(qv::screen::InGame());
  co_await qv::Seconds(1);
  boxes::ReturnToLastZone();
  qv::Object::Destroy(object());
}

qv::Sequence<> UI_PopupFail::AZ_QuestReleaseAndRegen() {
  // A form or vehicle is dropped first, and the wait gives the server time to handle that before
  // the revival request.
  if (PlayerInfo::TransformId > 0) {
    if (hud_util::OnVehicle()) {
      Socket().ReqRide(0);
    } else {
      Socket().ReqTransform(0);
    }
    co_await qv::Seconds(kDropFormSeconds);
  }
  qv::Vec3 point = revival::MapStart(PlayerInfo::MapID);
  revival::AllianceRegen(point);
  if (m_FaildQuestID > 0) {
    // The release and the revival point both use the main quest of the failed one, not the quest
    // currently tracked as main.
    const int released = revival::MainOf(m_FaildQuestID);
    // The request to leave a phase is sent only from inside one, and before the quest is released;
    // the local phase values are cleared in either case.
    if (Global::PhaseIndex > 0) Socket().ReqEnterPhase(0, "");
    Global::PhaseIndex = 0;
    Global::PhaseQuestID = 0;
    Socket().ReqQuestRelease(released, false);
    revival::QuestRegen(released, point);
  }
  Socket().ReqRegen(point, false);
  qv::Object::Destroy(object());
}

// ---- Brawl revival box --------------------------------------------------------------------------

void Wnd_Popup_Regen::Methods(qv::MethodTable<Wnd_Popup_Regen>& m) {
  BaseMethods(m);
  m.Add<&Wnd_Popup_Regen::AZ_OnClick_PositionRegen>("AZ_OnClick_PositionRegen");
  m.Add<&Wnd_Popup_Regen::AZ_OnClick_RightNowRegen>("AZ_OnClick_RightNowRegen");
}

Wnd_Popup_Regen* Wnd_Popup_Regen::Open() {
  return qv::screen::Open<Wnd_Popup_Regen>(qv::screen::Source::Wnd(kTemplate), qv::screen::InGame(),
                                           kTemplate);
}

void Wnd_Popup_Regen::Started() {
  notice_util::SetText(object(), "Contents/Title_Text", hud_util::Text(80543));
  // The brawl's clock stopped: the match is over.
  if (!hud_util::BrawlClockRunning()) {
    // Returns before the countdown is armed, so Update does nothing for this box while it goes.
    qv::Object::Destroy(object());
    return;
  }
  notice_util::SetText(object(), "Contents/Contents", hud_util::Text(80545));
  // Leaves the paid revival and the free one at the end of the countdown.
  notice_util::SetActive(object(), "Btn_Group/Btn_Regen", false);
  notice_util::SetText(object(), "Btn_Group/Btn_CashRegen/Array/Price", hud_util::N0(revival::GemPrice()));
  m_IsAutoRevival = true;
  m_AutoRevivalTime = kFreeRevival;
}

void Wnd_Popup_Regen::Update() {
  if (!m_IsAutoRevival) return;
  m_AutoRevivalTime -= qv::Time::deltaTime();
  if (m_AutoRevivalTime <= 0) {
    // Disarmed before the sequence starts, so the free revival is started once. The text below
    // still runs this frame and shows 0.
    m_IsAutoRevival = false;
    m_AutoRevivalTime = 0;
    if (TakePress()) StartSequence(AZ_Disappear_PositionRightNow(false), "AZ_Disappear_PositionRightNow");
  }
  // Adding 0.75 before rounding down makes the number change at a quarter second: 9.3 shows 10,
  // 9.2 shows 9, and 0.2 already shows 0.
  notice_util::SetText(
      object(), "Contents/Contents",
      qv::Format(hud_util::Text(80546), static_cast<int>(std::floor(m_AutoRevivalTime + 0.75f))));
}

void Wnd_Popup_Regen::AZ_OnClick_PositionRegen() {
  if (!TakePress()) return;
  m_IsAutoRevival = false;
  StartSequence(AZ_Disappear_PositionRegen(), "AZ_Disappear_PositionRegen");
}

void Wnd_Popup_Regen::AZ_OnClick_RightNowRegen() {
  // A refusal returns before the countdown is disarmed, so a player short of gems still gets the
  // free revival.
  if (locked() || !CanPayGems()) return;
  if (!TakePress()) return;
  m_IsAutoRevival = false;
  StartSequence(AZ_Disappear_PositionRightNow(true), "AZ_Disappear_PositionRightNow");
}

qv::Sequence<> Wnd_Popup_Regen::AZ_Disappear_PositionRegen() {
  hud_util::Trigger(object(), "Disappear");
  co_await qv::Seconds(kCloseSeconds);
  RegenAtPoint();
  qv::Object::Destroy(object());
}

qv::Sequence<> Wnd_Popup_Regen::AZ_Disappear_PositionRightNow(bool isGem) {
  hud_util::Trigger(object(), "Disappear");
  co_await qv::Seconds(kCloseSeconds);
  qv::Vec3 point = Here();
  // On the brawl map the place of death is replaced by a random one near the centre; elsewhere the
  // character revives where it is.
  if (MapId() == kBrawlMap) {
    point = kBrawlCentre;
    point.x += qv::Random::Range(-kBrawlSpread, kBrawlSpread);
    point.z += qv::Random::Range(-kBrawlSpread, kBrawlSpread);
    if (qv::Object* ranking = qv::screen::InGame("UI_PVP_Ranking")) {
      qv::Json args = qv::Json::object();
      args["KeyID"] = PlayerInfo::keyId;
      // The ranking is given full health straight away, without waiting for the server's answer.
      args["CurHP"] = PlayerInfo::MaxHP;
      ranking->SendMessage("AZ_SetRevival", qv::ShareJson(args));
    }
    // This is the chat panel's switch, so it turns automatic combat on only if its mark is off.
    qv::screen::CallInGame("Chatting", "AZ_OnAutoCombat");
  }
  Socket().ReqRegen(point, isGem);
  qv::Object::Destroy(object());
}

// ---- A refused revival --------------------------------------------------------------------------

void death_boxes::OnRegenRefused() {
  // The boxes destroy themselves right after sending the request, so without this a refusal would
  // leave a dead player with no button to press.
  qv::Object* canvas = qv::screen::InGame();
  if (!canvas || !LocalCharacter::Exists() || LocalCharacter::Alive()) return;
  const int map = MapId();
  if (map == kBrawlMap) {
    // The box checks the match clock when it starts and closes itself if the match is over.
    if (!canvas->FindChild(Wnd_Popup_Regen::kTemplate)) Wnd_Popup_Regen::Open();
    return;
  }
  for (int duel : kDuelMaps)
    if (map == duel) return;
  if (!canvas->FindChild(UI_PopupFail::kName)) UI_PopupFail::OpenAfterDeath();
}
