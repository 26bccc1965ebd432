// The zone-entry loaders of Character_Manager: "initchar" and the four initial-state pushes.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "character/armor_equip.h"
#include "character/auto/character_auto_combat.h"
#include "character/canvas_calls.h"
#include "character/character_basic_info.h"
#include "character/character_control.h"
#include "character/character_manager.h"
#include "character/character_network.h"
#include "character/character_object.h"
#include "character/character_parts.h"
#include "character/init_char_reader.h"
#include "character/zone_hooks.h"
#include "core/achievements.h"
#include "core/attendance.h"
#include "core/global.h"
#include "core/player_info.h"
#include "core/tables/table_info.h"
#include "core/tables/texts.h"
#include "engine/assets/assets.h"
#include "engine/clock.h"
#include "engine/json/json_access.h"
#include "engine/log.h"
#include "engine/physics/collider.h"
#include "engine/text/format.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "net/client_socket.h"
#include "net/payload.h"
#include "platform/build_settings.h"
#include "platform/platform.h"
#include "screen/fx_fade_out.h"
#include "screen/in_game.h"
#include "screen/ui_notice_group.h"
#include "screen/ui_notice_group_side.h"
#include "settings/auto_options.h"

namespace {

using Json = nlohmann::ordered_json;
// ShowInGameScreen opens neither of its two popups on this map.
constexpr int kFirstMap = 101000;

using canvas_calls::Arg;

// The default argument is evaluated where CallOnObject is called, so the site handed on belongs to
// that caller and not to this helper.
void CallOnObject(std::string_view name, std::string_view method, const qv::Value& arg = {},
                  qv::CallSite site = qv::CallSite::current()) {
  qv::SendAt(name, method, arg, site);
}

// A null object and one without a Text component are both skipped, so callers may pass the result
// of a look-up unchecked.
void SetText(qv::Object* obj, const std::string& text) {
  if (auto* t = obj ? obj->GetComponent<qv::Text>() : nullptr) t->SetText(text);
}

void SetCaption(const std::string& caption) {
  SetText(qv::screen::InGame("FX_FadeEffect/NowLoading"), caption);
}

qv::Object* OpenCanvasWindow(std::string_view path, std::string name) {
  return canvas_calls::OpenWindow(path, std::move(name), "zone entry");
}

// Without a map the id is 0, which differs from kFirstMap, so the level popups may then open.
int CurrentMapId() {
  return Global::mapInfo ? Global::mapInfo->id : 0;
}

// Without a map InitQuest takes its "General" branch: the main window opens and the zone notice
// carries an empty name.
std::string CurrentSubtype() {
  return Global::mapInfo ? Global::mapInfo->subtype : std::string("General");
}

// The item of an equipment position, or null.
const MyItemInfo* Equipped(Global::EquipPos pos) {
  // The pointer is borrowed from the equipment slot. Use it before the next co_await, as the
  // callers here do, because a later reply may replace the item.
  return PlayerInfo::Equipments[static_cast<std::size_t>(pos)].get();
}

void ReportLevelScore() {
  auto& service = qv::platform::Platform::GameService();
  // A player who is not signed in to the game service gets no report, and nothing is kept for
  // later.
  if (!service.IsAuthenticated()) return;
  // The callback keeps its own copy of the board name because it may run after this function has
  // returned.
  const std::string board = qv::platform::BuildSettings::Get().levelLeaderboardId;
  (void)service.ReportScore(board, PlayerInfo::Level, [board](bool ok) {
    qv::Log::Info("level score to \"" + board + "\": " + (ok ? "reported" : "failed"));
  });
}

// The look record of the local character (5 armour positions, weapon, pet, back).
std::shared_ptr<CharacterBasicInfo> LocalLook() {
  auto look = std::make_shared<CharacterBasicInfo>();
  look->Tribe = PlayerInfo::Tribe;
  look->Class = PlayerInfo::Class;
  look->Sex = PlayerInfo::Sex;
  look->FaceNo = PlayerInfo::Face;
  look->HairNo = PlayerInfo::Hair;
  look->SkinColor = PlayerInfo::SkinColor;
  look->HairColor = PlayerInfo::HairColor;
  look->CharName = PlayerInfo::CharName;
  look->Level = PlayerInfo::Level;
  look->Alliance = PlayerInfo::Alliance;
  for (Global::EquipPos pos : {Global::EquipPos::Chest, Global::EquipPos::Gloves, Global::EquipPos::Legs,
                               Global::EquipPos::Pants, Global::EquipPos::Shoulders, Global::EquipPos::Weapon,
                               Global::EquipPos::Pet, Global::EquipPos::Back}) {
    // The slots copy pointers, not items: the look and PlayerInfo share the same item objects, so
    // a change inside an item shows in both, while a slot refilled later does not reach the look.
    const auto i = static_cast<std::size_t>(pos);
    look->Equipments[i] = PlayerInfo::Equipments[i];
  }
  return look;
}

// The level of the next level-up box; 0 when none is left.
int NextLevelBox() {
  const Table_LevelUpBox* table = TableInfo::LevelUpBox();
  if (!table) return 0;
  // The first matching row in table order wins, so the result is the lowest level only if the rows
  // ascend. With rows 5, 10, 15 and LevelUPBox at 5 the answer is 10; with LevelUPBox at 15 it is
  // 0.
  for (const LevelUpBoxInfo& row : table->LevelUpBoxInfoes)
    if (row.level > PlayerInfo::LevelUPBox) return row.level;
  return 0;
}

// Runs at the end of AZ_OnInitChar, once the character object and its components exist. It also
// stops automatic combat and questing, so neither carries on from the previous zone.
void ShowInGameScreen() {
  qv::SendAt(qv::screen::kInGame, "AZ_ShowInGameUI", true);
  qv::screen::CallInGame("ActionBtn", "AZ_EquipSkillIcon");
  qv::screen::CallInGame("PlayerInfo", "AZ_SetPlayerInfo");
  qv::screen::CallInGame("Minimap", "AZ_CreateMinimapInfo");
  Character_AutoCombat::StopAutoCombat();
  Character_AutoCombat::StopAutoQuest();
  qv::screen::CallInGame("MainMenu/Btn_Quick_Vehicle", "AZ_SetIcon");
  canvas_calls::RefreshGoodsAndSupport();
  if (qv::Object* package = qv::screen::InGame("Btn_PackageLevelUp"))
    package->SetActive(PlayerInfo::Level < 16);

  // The same limit as the package button above: level 15 still gets the button and the popups,
  // level 16 neither. An unfilled hook reads as "not shown", so the popup then opens.
  if (CurrentMapId() != kFirstMap && PlayerInfo::Level <= 15) {
    if (!ZoneHooks::AdPopupShown()) OpenCanvasWindow("Prefab/Wnd/Wnd_Popup_AD", "Wnd_Popup_AD");
    if (!ZoneHooks::JumpLvPopupShown()) OpenCanvasWindow("Prefab/Wnd/Wnd_Popup_JumpLv", "Wnd_Popup_JumpLv");
  }

  if (qv::Object* box = qv::screen::InGame("Event/Btn_Level_Box")) {
    const int next = NextLevelBox();
    if (next == 0) {
      box->SetActive(false);
    } else {
      SetText(box->FindChild("Text"), "Lv." + std::to_string(next));
      // With the next box at 10, a level 8 player sees "Lv.10" on a locked button; from level 10
      // on, the button's state is left as it is.
      if (PlayerInfo::Level < next)
        if (auto* button = box->GetComponent<qv::Selectable>()) button->SetInteractable(false);
    }
  }
}

}  // namespace

// Rebuilds the local character for a new zone as a sequence spread over several frames. It
// reserves the character's key while the model loads, so the other initial pushes wait, and
// releases it once the object and the screen are ready. A newer reply may start a second run at
// any wait; the older run then ends at its next stale() check.
qv::Sequence<> Character_Manager::AZ_OnInitChar(qv::JsonPtr reply) {
  qv::Ref<Character_Manager> self(this);
  const std::uint64_t generation = ++initGeneration_;
  // The reference is tested first, so a destroyed manager is never read. Ask this after each wait
  // that has work behind it: both the manager and the generation may have changed meanwhile.
  auto stale = [self, generation] { return !self || self->initGeneration_ != generation; };
  init_char::ReplyArrived();

  // Step 0: the zone is cleared of every character and non-player character.
  for (qv::Object* obj : qv::Object::FindAllWithTag(kObjectTag)) qv::Object::Destroy(obj);
  SetCaption("Receive Character Information");
  co_await qv::EndOfFrame{};
  if (stale()) co_return;

  // Step 1: the reply into PlayerInfo.
  if (qv::Object* old = qv::Object::Find(kMainCharacter)) qv::Object::Destroy(old);
  std::vector<std::string> missing;
  // A loader this one replaced may have left its own key reserved; its character is never built.
  const std::string replacedKey = std::exchange(initKey_, {});
  // The old key has already been moved out of initKey_, so a reply that can't be read must still
  // drop it here; otherwise the pushes behind it would stay held with no loader left to free them.
  if (!reply || !init_char::ReadReply(*reply, missing)) {
    qv::Log::Warning("initchar: the reply has no object \"character\" or no text \"keyId\"");
    Drop(replacedKey, "initchar: a newer reply came");
    co_return;
  }
  init_char::WarnMissing("initchar", missing);
  if (const MyItemInfo* potion = Equipped(Global::EquipPos::Potion))
    qv::screen::CallInGame(
        "MainMenu/Potion", "AZ_SetPotion",
        Arg({{"ItemKeyID", potion->keyId}, {"ItemID", potion->ID}, {"ItemCount", potion->Count}}));
  if (const MyItemInfo* pack = Equipped(Global::EquipPos::EnergyPack))
    qv::screen::CallInGame(
        "MainMenu/EnergyPack", "AZ_SetEnergyPack",
        Arg({{"ItemKeyID", pack->keyId}, {"ItemID", pack->ID}, {"ItemCount", pack->Count}}));
  qv::screen::CallInGame("Buff", "SetBuffIcons");

  // Position, heading and look are taken before the model load, so a change to PlayerInfo during
  // that wait does not move the spawn point.
  const qv::Vec3 spawnPosition = PlayerInfo::Position;
  const qv::Quat spawnRotation =
      Global::mapInfo ? qv::Quat::Euler(0, Global::mapInfo->characterdirection, 0) : qv::Quat::Identity();
  std::shared_ptr<CharacterBasicInfo> look = LocalLook();

  const std::string key = PlayerInfo::keyId;
  // When the new reply has the same key, the drop is skipped: the pushes waiting behind it belong
  // to the character built here.
  if (replacedKey != key) Drop(replacedKey, "initchar: a newer reply came");
  // From here until Release or Drop, pushes that carry this key are held. initKey_ records the
  // reservation so that a replacing run can find it.
  Reserve(key);
  initKey_ = key;

  // Steps 2 to 5: the model, human or transformed.
  bool transformed = PlayerInfo::TransformId != 0;
  std::string path;
  if (transformed) {
    const Table_Transform* table = TableInfo::Transform();
    const TransformTableInfo* row = table ? table->Item(PlayerInfo::TransformId) : nullptr;
    if (row) {
      path = "Prefabs/" + row->prefab;
    } else {
      qv::Log::Warning("initchar: transformId " + std::to_string(PlayerInfo::TransformId) +
                       " is not in the transform table; the character enters in human form");
      // The id is written back as 0 because later steps read it again: m_TransformID and the
      // camera distance must agree with the human model that is loaded.
      PlayerInfo::TransformId = 0;
      transformed = false;
    }
  }
  if (!transformed) path = "Prefabs/" + Global::MakeShortcutName(PlayerInfo::Sex, PlayerInfo::Class);
  // The record is shared with the loading sequence, which leaves the prefab in it; an empty asset
  // after the wait means the load failed.
  auto load = std::make_shared<Global::PrefabLoad>();
  qv::Sequence<> loading = Global::LoadPrefabGated("character", path, load);
  co_await std::move(loading);
  // A replaced run leaves without dropping its key, since the newer run took that key from
  // initKey_ and has dealt with it.
  if (stale()) co_return;
  if (!load->asset) {
    // Cleared before the drop, so no later run drops the same key again. Without a model there is
    // no character to play, and the program is told to quit.
    initKey_.clear();
    Drop(key, "initchar: the character model \"" + path + "\" did not load");
    qv::platform::Platform::Device().Quit(0);
    co_return;
  }

  // The name and the tag are what the next "initchar" searches for when it clears the zone, so
  // both must stay the ones used in steps 0 and 1.
  qv::Object* obj = qv::Assets::Instantiate(load->asset, nullptr, std::string(kMainCharacter));
  obj->SetPosition(spawnPosition);
  obj->SetRotation(spawnRotation);
  obj->SetTag(std::string(kObjectTag));
  Global::MainCharObject = obj;
  // Only the human form is assembled from the look; a transformed character uses its prefab as
  // loaded. The assembly is started and not awaited, so the components below are added while it
  // may still be running.
  if (!transformed) {
    StartSequence(AZ_CreateCharacterModel(obj, look), "AZ_CreateCharacterModel");
    qv::screen::CallInGame("Wnd_Equipment", "AZ_CreateEquipUIModel");
  }

  // The common part.
  if (qv::Object* group = qv::Object::Find(kObjectGroup)) obj->SetParent(group);
  Global::Live = true;
  // A mounting cut short by the zone change must not keep the new zone's hits from counting.
  Global::VehicleOnBoard = false;
  // These fields are read from PlayerInfo after the load, unlike the look, so health and the like
  // are as current as PlayerInfo is now.
  auto* character = obj->AddComponent<Character_Object>();
  character->m_KeyID = PlayerInfo::keyId;
  character->m_UserID = PlayerInfo::UserID;
  character->m_CharName = PlayerInfo::CharName;
  character->m_Class = PlayerInfo::Class;
  character->m_Alliance = PlayerInfo::Alliance;
  character->m_CurHP = PlayerInfo::CurHP;
  character->m_MaxHP = PlayerInfo::MaxHP;
  // With an empty weapon position the four weapon fields keep their defaults.
  if (const MyItemInfo* weapon = Equipped(Global::EquipPos::Weapon)) {
    character->m_WeaponItemID = weapon->ID;
    character->m_WeaponItemGrade = weapon->Grade;
    character->m_WeaponItemLevel = weapon->Level;
    character->m_WeaponItemIntension = weapon->Intension;
  }
  character->m_TransformID = PlayerInfo::TransformId;
  obj->AddComponent<Character_Network>()->m_KeyID = key;
  auto* ui = obj->AddComponent<Character_UI>();
  ui->m_KeyID = key;
  ui->m_CharName = PlayerInfo::CharName;
  ui->m_Alliance = PlayerInfo::Alliance;
  ui->m_CurHP = PlayerInfo::CurHP;
  ui->m_MaxHP = PlayerInfo::MaxHP;
  obj->AddComponent<Character_DecalEft>();
  obj->AddComponent<Character_Control>();
  obj->AddComponent<Character_AutoCombat>();
  // An item with ID 0 counts as no pet.
  if (const auto& pet = look->Equipments[static_cast<std::size_t>(Global::EquipPos::Pet)];
      pet && pet->ID != 0)
    PlacePet(*character, pet->ID);
  auto* capsule = obj->AddComponent<qv::CapsuleCollider>();
  capsule->SetRadius(kCapsuleRadius);
  capsule->SetHeight(kCapsuleHeight);
  capsule->SetCenter({0, 1, 0});
  capsule->SetTrigger(true);
  auto* body = obj->AddComponent<qv::Rigidbody>();
  // Kinematic and without gravity, the body is not moved by the physics step; movement stays with
  // the game code.
  body->isKinematic = true;
  body->useGravity = false;
  // Without a map a human character keeps the camera values already set, and a transformed one
  // changes only the distance. With a map, a characterdirection of 90 gives a camera yaw of -90,
  // the opposite heading.
  if (Global::mapInfo) {
    Global::CameraParam =
        PlayerInfo::TransformId < 1 ? Global::mapInfo->camerazoomin : kTransformedCameraParam;
    Global::CameraAngle = {Global::mapInfo->cameraheight, Global::mapInfo->characterdirection - 180, 0};
  } else if (PlayerInfo::TransformId >= 1) {
    Global::CameraParam = kTransformedCameraParam;
  }
  SetCaption("Input Character Information");
  co_await qv::EndOfFrame{};
  if (stale()) co_return;

  // Step 6: the in-game screen, then the held pushes.
  ShowInGameScreen();
  // Battle characters that arrived before this point are still in the list, so the manager is told
  // to take them up now.
  if (!Global::BattleCharList.empty()) object()->SendMessage("AZ_SetBattleCharList");
  ReportLevelScore();
  qv::screen::CallInGame("MainMenu/EnergyPack", "SetFxHide");
  // Cleared before Release: once the waiting loaders may run, this key is no longer one for a
  // later run to drop. The release comes after the screen is set up, so those loaders find the
  // character and its controls in place.
  initKey_.clear();
  Release(key);
  if (ClientSocket* socket = ClientSocket::Instance()) {
    socket->ReqMails();
    // The settings must be loaded before EnergyPackAuto is read, and both branches load them
    // before the four checks below.
    AutoOptions::LoadSettings();
    if (AutoOptions::EnergyPackAuto && Equipped(Global::EquipPos::EnergyPack)) socket->ReqEnergyPack(true);
  } else {
    AutoOptions::LoadSettings();
  }
  AutoOptions::CheckPotion();
  AutoOptions::CheckEnergyPack();
  AutoOptions::CheckBuff();
  AutoOptions::CheckItems();
  // Nothing touches the manager after this wait, so no stale() check follows.
  co_await qv::NextFrame{};
}

// ---- Initial-state pushes ----

namespace {

// The opening of the skill, inventory and quest loaders: the caption, the end of the frame, then
// true when the push waits behind its reserved key (the restart is held).
// The loader is restarted from the beginning, on "CharacterManager", when the key is released. The
// awaited call takes only named values: a temporary inside it would not outlive it safely.
qv::Sequence<bool> HoldBehindKey(qv::Ref<Character_Manager> self, qv::JsonPtr payload, std::string caption,
                                 Character_Manager::Loader loader, std::string name) {
  SetCaption(caption);
  co_await qv::EndOfFrame{};
  // Answering true for a destroyed manager makes the calling loader return before it touches a
  // member.
  if (!self) co_return true;
  const std::string key = payload->is_object() ? qv::GetString(*payload, "keyId").value_or("") : "";
  // The held closure may run long after this sequence has ended, so it keeps a checked reference
  // to the manager and a share of the payload instead of plain pointers.
  co_return self->Defer(key, [self, payload, loader, name] {
    if (Character_Manager* m = self.get()) m->StartSequence((m->*loader)(payload), name);
  });
}

}  // namespace

// The three entry points only forward. A held push restarts the inner loader directly, under the
// entry point's name.
qv::Sequence<> Character_Manager::AZ_OnInitSkills(qv::JsonPtr payload) {
  return InitSkills(std::move(payload));
}
qv::Sequence<> Character_Manager::AZ_OnInitInventory(qv::JsonPtr payload) {
  return InitInventory(std::move(payload));
}
qv::Sequence<> Character_Manager::AZ_OnInitQuest(qv::JsonPtr payload) {
  return InitQuest(std::move(payload));
}

// Rebuilds the skill list from the table, each skill at level 0, then lays the server's levels and
// points over it. It needs PlayerInfo::Class from "initchar", which is why it waits behind the
// key.
qv::Sequence<> Character_Manager::InitSkills(qv::JsonPtr payload) {
  if (!payload) co_return;
  qv::Ref<Character_Manager> self(this);
  qv::Sequence<bool> hold = HoldBehindKey(self, payload, "Receive Skill Information",
                                          &Character_Manager::InitSkills, "AZ_OnInitSkills");
  const bool held = co_await std::move(hold);
  if (held) co_return;

  // Cleared only after the hold, so a waiting push leaves the old list as it was.
  PlayerInfo::SkillList.clear();
  if (const Table_Skill* table = TableInfo::Skill()) {
    for (const SkillInfo& row : table->Skills) {
      // A row with cls 0 passes for every class. The id limit is inclusive: 2000000 is taken,
      // 2000001 is not.
      if ((row.cls == 0 || row.cls == PlayerInfo::Class) && row.id <= 2000000 && row.enable)
        PlayerInfo::SkillList.push_back(MySkillInfo{row.id, 0, 0, {}});
    }
  }
  qv::net::Payload p("initskills", *payload);
  for (qv::net::Payload skill : p.Array("skills", 1024)) {
    const int id = skill.Int("id");
    auto it = std::find_if(PlayerInfo::SkillList.begin(), PlayerInfo::SkillList.end(),
                           [id](const MySkillInfo& s) { return s.SkillID == id; });
    // Skills the table pass did not admit are ignored; the payload can raise a listed skill but
    // not add one.
    if (it == PlayerInfo::SkillList.end()) continue;
    it->SkillLevel = skill.Int("level");
    std::array<int, 4> points{};  // a short array reads as zeros, a longer one is cut
    if (const Json* wire = qv::GetArray(skill.json(), "point")) {
      // [3, 1] gives 3, 1, 0, 0, and an entry that is not a number counts as 0.
      for (std::size_t i = 0; i < points.size() && i < wire->size(); ++i)
        points[i] = qv::AsInt((*wire)[i]).value_or(0);
    }
    it->Points = points;
    it->CoolTime = -10000;
  }
  if (PlayerInfo::Level > 7) {
    // The level from which each row of slots counts. At level 10 rows 0 and 1 are searched and row
    // 2, needing 16, is passed over; the first empty slot gives the one notice.
    static constexpr int kUnlockLevel[3] = {0, 8, 16};
    bool posted = false;
    for (int row = 0; row < 3 && !posted; ++row) {
      for (int slot = 0; slot < 4 && !posted; ++slot) {
        if (PlayerInfo::SkillSlot.slots[static_cast<std::size_t>(row)][static_cast<std::size_t>(slot)] == 0 &&
            kUnlockLevel[row] <= PlayerInfo::Level) {
          // The side notices show themselves when posted, hidden or not.
          if (UI_NoticeGroupSide* side = UI_NoticeGroupSide::Find())
            side->AZ_OnSideNotice(10, "Skill", Texts::Get(80660));
          // Set even when no side group was found, which ends both loops at the first empty slot.
          posted = true;
        }
      }
    }
  }
}

// Replaces the three item lists from one payload and tells "ItemManager" of each item, with
// "notice" false.
qv::Sequence<> Character_Manager::InitInventory(qv::JsonPtr payload) {
  if (!payload) co_return;
  qv::Ref<Character_Manager> self(this);
  qv::Sequence<bool> hold = HoldBehindKey(self, payload, "Receive Inventory Information",
                                          &Character_Manager::InitInventory, "AZ_OnInitInventory");
  const bool held = co_await std::move(hold);
  if (held) co_return;

  // One row per list lets all three share the loop below; they differ only in member name, target
  // and the fields to read.
  struct List {
    const char* member;
    std::vector<MyItemInfoPtr>* target;
    init_char::ItemFields fields;
  };
  const List lists[] = {{"inventory", &PlayerInfo::Inventory, {true, true}},
                        {"triniumInven", &PlayerInfo::TriniumInven, {false, false}},
                        {"costumeInven", &PlayerInfo::CostumeInven, {false, true}}};
  std::vector<std::string> missing;
  for (const List& list : lists) {
    // Emptied before the look-up, so a list the payload leaves out does not keep the previous
    // items.
    list.target->clear();
    const Json* items = qv::GetArray(*payload, list.member);
    if (!items) continue;  // absent or null: an empty list
    std::size_t index = 0;
    for (const Json& element : *items) {
      // Tested before the element is read, so exactly MAX_INVENTORY_COUNT items are kept and the
      // warning appears only when there is one more.
      if (index == static_cast<std::size_t>(Global::MAX_INVENTORY_COUNT)) {
        qv::Log::Warning(std::string("initinventory: \"") + list.member + "\" cut to " +
                         std::to_string(Global::MAX_INVENTORY_COUNT) + " items");
        break;
      }
      // The index moves on inside the label, so the third element is reported as "inventory[2]".
      MyItemInfoPtr item = init_char::ReadItem(
          element, list.fields, std::string(list.member) + "[" + std::to_string(index++) + "]", missing);
      list.target->push_back(item);
      CallOnObject("ItemManager", "AZ_OnAddItem",
                   Arg({{"ItemKeyID", item->keyId},
                        {"ItemID", item->ID},
                        {"ItemCount", item->Count},
                        {"ItemGrade", item->Grade},
                        {"notice", false}}));
    }
  }
  init_char::WarnMissing("initinventory", missing);
}

// Fills the quest list first, then plays the zone's entrance with its waits, and tells the quest
// system last. The tutorial skips the entrance but not the quest calls.
qv::Sequence<> Character_Manager::InitQuest(qv::JsonPtr payload) {
  if (!payload) co_return;
  qv::Ref<Character_Manager> self(this);
  qv::Sequence<bool> hold = HoldBehindKey(self, payload, "Receive Quest Information",
                                          &Character_Manager::InitQuest, "AZ_OnInitQuest");
  const bool held = co_await std::move(hold);
  if (held) co_return;

  PlayerInfo::QuestList.clear();
  {
    qv::net::Payload p("initquest", *payload);
    for (qv::net::Payload quest : p.Array("quests", 1024))
      PlayerInfo::QuestList.push_back(MyQuestInfo{quest.Int("id"), quest.Int("state"), quest.Int("count")});
  }
  // Exactly one quest in state 0 means the tutorial; a single quest in state 1, or two quests,
  // does not.
  const bool tutorial = PlayerInfo::QuestList.size() == 1 && PlayerInfo::QuestList[0].QuestState == 0;
  if (!tutorial) {
    CallOnObject("GeneratorSound", "AZ_PlayBGMMap");
    if (qv::Object* fade = qv::screen::InGame("FX_FadeEffect")) {
      fade->SetActive(true);
      fade->SetAsLastSibling();
      if (auto* fx = fade->GetComponent<FX_FadeOut>())
        fx->AZ_SetFadeInfo("In", 1.5f, 0, qv::Color{0, 0, 0, 1}, true);
    }
    co_await qv::Seconds(1);
    if (!self) co_return;
    // Subtype and map are read after the wait, because the zone may have changed during that
    // second.
    const std::string subtype = CurrentSubtype();
    // This points into Global::mapInfo, so neither it nor zoneNotice may be used after another
    // wait; the roll book step below uses neither.
    const MapInfo* map = Global::mapInfo ? &*Global::mapInfo : nullptr;
    // The zone channel is hidden between notices and shows itself when posted.
    auto zoneNotice = [map](const std::string& message) {
      if (UI_NoticeGroup* zone = UI_NoticeGroup::Find(UI_NoticeGroup::kZone))
        zone->AZ_SetNoticeInfo(1, message, map ? Texts::Of(map->desc) : std::string(), 0, 0, 2.5f, "");
    };
    const std::string mapName = map ? Texts::Of(map->name) : std::string();
    if (subtype == "General") {
      OpenCanvasWindow("Prefab/Wnd/Wnd_OnMain", "Wnd_OnMain");
      zoneNotice(mapName);
      // The book opens 2.5 seconds after the fade began: the one second above plus 1.5 here.
      if (!ZoneHooks::RollBookShown() && attendance::ClaimLooksOpen(qv::WallClock::NowLocal())) {
        co_await qv::Seconds(1.5f);
        if (!self) co_return;
        OpenCanvasWindow("Prefab/Wnd/Wnd_Event_RollBook", "Wnd_Event_RollBook");
      }
    } else {
      const int id = CurrentMapId();
      // These four maps get no zone notice, but the duel step below still applies to them.
      if (id != 101000 && id != 500100 && id != 500200 && id != 500300) {
        std::string message = mapName;
        // CatacombFloor counts from 0: floor 0 adds "B 1", then text 80524 and a space.
        if (id == 403010)
          message += "B " + std::to_string(PlayerInfo::CatacombFloor + 1) + Texts::Get(80524) + " ";
        zoneNotice(message);
      }
      if (subtype == "Duel") {
        if (ClientSocket* socket = ClientSocket::Instance()) socket->ReqVersusReady();
        // Reset whether or not there was a socket to send the ready request.
        PlayerInfo::PhaseUniqueId.reset();
      }
    }
  }
  // These run for the tutorial too, and after the list is filled.
  CallOnObject("QuestSystem", "AZ_NetRev_UpdateQuestInfo", 0);
  CallOnObject("QuestSystem", "AZ_QuestProgressCheck_MoveMap");
  if (!Global::QuestFaildEvent.empty()) qv::SendAt(qv::screen::kInGame, "AZ_QuestFaildEvent");
}

// Unlike the other three pushes this is a plain call without waits. When held, it is called again
// with the copied payload once the key is released.
void Character_Manager::AZ_OnInitAchievement(const Json& payload) {
  const std::string key = payload.is_object() ? qv::GetString(payload, "keyId").value_or("") : "";
  qv::Ref<Character_Manager> self(this);
  // The payload is only borrowed for this call, while the held closure outlives it, hence the
  // shared copy.
  auto copy = std::make_shared<const Json>(payload);
  if (Defer(key, [self, copy] {
        if (self) self->AZ_OnInitAchievement(*copy);
      }))
    return;
  // Emptied first, so a payload without "achievements" leaves no progress behind.
  PlayerInfo::AchievementProgress.clear();
  const Json* achievements = payload.is_object() ? qv::GetObject(payload, "achievements") : nullptr;
  if (!achievements) return;
  std::vector<std::string> missing;
  std::size_t n = 0;
  for (const auto& [type, value] : achievements->items()) {
    // The count moves on after the comparison, so exactly kMaxListEntries entries are read.
    if (n++ == init_char::kMaxListEntries) break;
    qv::net::Payload a("initachievement", value);
    const MyAchievementInfo info = init_char::ReadAchievement(type, a);
    // Stored before the report, because ReportPermanent's later callback looks the permanent count
    // up in this map.
    PlayerInfo::AchievementProgress[type] = info;

    if (info.permanent > 0) achievements::ReportPermanent(type, true);
  }
}
