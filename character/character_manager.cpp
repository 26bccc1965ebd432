/*
 * Keeps pushes that arrive while their key is reserved and replays them later, finds characters by
 * key, and puts items onto models. A relayed action tries the held list first, then the character
 * with the key, and ends in a question to the server when nobody has it. Equipment changes go to
 * two models, the local character's and the inventory preview's, each through its ArmorEquip, with
 * the item table deciding kind and slot. Defer holds nothing until Reserve has run, and a reserved
 * key keeps holding until Release or Drop removes it.
 */
#include "character/character_manager.h"

#include <utility>

#include <nlohmann/json.hpp>

#include "character/armor_equip.h"
#include "character/character_basic_info.h"
#include "character/character_network.h"
#include "character/character_object.h"
#include "character/companions.h"
#include "character/event_receiver.h"
#include "core/player_info.h"
#include "core/tables/table_info.h"
#include "engine/anim/animator.h"
#include "engine/assets/assets.h"
#include "engine/log.h"
#include "net/client_socket.h"

void Character_Manager::Methods(qv::MethodTable<Character_Manager>& m) {
  m.Add<&Character_Manager::AZ_OnInitSkills>("AZ_OnInitSkills");
  m.Add<&Character_Manager::AZ_OnInitInventory>("AZ_OnInitInventory");
  m.Add<&Character_Manager::AZ_OnInitQuest>("AZ_OnInitQuest");
  // The public name is bound to the record variant, which unpacks the RecordPtr of a by-name call
  // and passes the item on to the typed method.
  m.Add<&Character_Manager::AZ_EquipItemRecord>("AZ_EquipItem");
  m.Add<&Character_Manager::AZ_UnEquipItemRecord>("AZ_UnEquipItem");
  OtherCharacterMethods(m);
}

Character_Manager* Character_Manager::Find() {
  qv::Object* obj = qv::Object::Find(kObjectName);
  return obj ? obj->GetComponent<Character_Manager>() : nullptr;
}

// ---- Deferred push list ----

void Character_Manager::Reserve(const std::string& key) {
  // The map entry itself is the reservation, so an empty list already counts as reserved. Actions
  // held from an earlier reservation are discarded without running and without the warning Drop
  // gives.
  m_reserveMsg[key].clear();
}

bool Character_Manager::IsReserved(std::string_view key) const {
  return m_reserveMsg.find(key) != m_reserveMsg.end();
}

// On false the action has been neither kept nor run, so the caller must apply the push itself.
bool Character_Manager::Defer(const std::string& key, std::function<void()> action) {
  auto it = m_reserveMsg.find(key);
  if (it == m_reserveMsg.end()) return false;
  it->second.push_back(std::move(action));
  return true;
}

void Character_Manager::Release(const std::string& key) {
  auto it = m_reserveMsg.find(key);
  if (it == m_reserveMsg.end()) return;
  // The list is moved out and the key erased before anything runs. A replayed action usually calls
  // Defer again, as AZ_OnAction does; with the key still present it would be held once more, and
  // the list would grow while it is being walked.
  std::vector<std::function<void()>> held = std::move(it->second);
  m_reserveMsg.erase(it);
  for (auto& action : held) {
    if (action) action();
  }
}

void Character_Manager::Drop(const std::string& key, std::string_view why) {
  auto it = m_reserveMsg.find(key);
  if (it == m_reserveMsg.end()) return;
  // The count has to be read before the erase below destroys the list.
  qv::Log::Warning(std::string(why) + ": " + std::to_string(it->second.size()) + " held push(es) for \"" +
                   key + "\" dropped");
  m_reserveMsg.erase(it);
}

// Zero means either that the key is not reserved or that nothing is held yet; IsReserved tells the
// two apart.
std::size_t Character_Manager::HeldCount(std::string_view key) const {
  auto it = m_reserveMsg.find(key);
  return it == m_reserveMsg.end() ? 0 : it->second.size();
}

// ---- Look-ups ----

Character_Object* Character_Manager::FindCharacter(std::string_view keyId) {
  return CharacterKey::Find<Character_Object>(keyId, kObjectTag);
}

Character_Network* Character_Manager::FindNetwork(std::string_view keyId) {
  return CharacterKey::Find<Character_Network>(keyId, kObjectTag);
}

// Goes by Global::MainCharObject and not by key, and gives null while no such object exists.
Character_Object* Character_Manager::LocalCharacter() {
  qv::Object* obj = Global::MainCharObject.get();
  return obj ? obj->GetComponent<Character_Object>() : nullptr;
}

// ---- World sync ----

void Character_Manager::AZ_OnAction(const PACKET_ACTION& act) {
  // The held action may run long after this call, so it carries a Ref it can test and its own copy
  // of the packet, not a raw pointer and a reference.
  qv::Ref<Character_Manager> self(this);
  if (Defer(act.keyId, [self, act] {
        if (self) self->AZ_OnAction(act);
      }))
    return;
  if (Character_Network* net = FindNetwork(act.keyId)) {
    net->AZ_NetRespAction(act);
    return;
  }
  // The action itself is not kept for the unknown character; only the question about its key goes
  // out.
  AskOtherChar(act.keyId);
}

// ---- Models ----

namespace {

ArmorEquip* EquipOf(qv::Object* obj) {
  return obj ? obj->GetComponent<ArmorEquip>() : nullptr;
}

const ItemInfo* ItemRow(int id) {
  const Table_Item* table = TableInfo::Item();
  return table ? table->Item(id) : nullptr;
}

// Indexed by the class itself, while BasicArmor uses the class minus one: class 2 reads
// weaponBackSocket[2] but basicArmors[1]. Classes outside 1..3 give an empty name.
std::string BackSocket(int cls) {
  return cls >= 1 && cls <= 3 ? std::string(Global::weaponBackSocket[static_cast<std::size_t>(cls)])
                              : std::string();
}

int BasicArmor(int cls, int pos) {
  if (cls < 1 || cls > 3 || pos < 0 || pos >= 6) return 0;
  return Global::basicArmors[static_cast<std::size_t>(cls - 1)][static_cast<std::size_t>(pos)];
}

// Equipping changes nothing while the local character is transformed into a unit (a vehicle is fine).
bool LocalIsUnit() {
  // Without a local character this is false, so an equip call goes on and can still reach the
  // preview.
  Character_Object* local = Character_Manager::LocalCharacter();
  return local && local->m_TransformID > 0 && !local->IsVehicleForm();
}

qv::Object* PreviewModel() {
  return qv::Object::Find("ObjectGroup/InventoryChar");
}

}  // namespace

// The parameters are taken by value so that the coroutine's frame owns them after the caller has
// returned.
qv::Sequence<> Character_Manager::AZ_CreateCharacterModel(qv::Ref<qv::Object> charObj,
                                                          std::shared_ptr<const CharacterBasicInfo> info) {
  ArmorEquip* equip = EquipOf(charObj.get());
  if (!equip || !info) {
    qv::Log::Warning("AZ_CreateCharacterModel: " +
                     std::string(!info ? "no look record" : "the model has no ArmorEquip"));
    co_return;
  }
  equip->SetCharInfo(info);
  equip->ChangeFace(info->FaceNo, true);
  equip->ChangeHair(info->HairNo, true);
  equip->SetCustomSkinColor(info->SkinColor.ToColor());
  equip->SetCustomHairColor(info->HairColor.ToColor());
  auto entry = [&info](Global::EquipPos pos) {
    return info->Equipments[static_cast<std::size_t>(pos)].get();
  };
  // These four slots are always filled: an empty slot or an item with ID 0 gets the class's basic
  // piece at grade 1, so the body is not left without parts. Shoulders, weapon and back have no
  // basic piece and are skipped when empty.
  for (Global::EquipPos pos :
       {Global::EquipPos::Chest, Global::EquipPos::Gloves, Global::EquipPos::Legs, Global::EquipPos::Pants}) {
    const MyItemInfo* item = entry(pos);
    if (item && item->ID != 0) {
      equip->WearArmor(pos, item->ID, item->Grade, true);
    } else {
      equip->WearArmor(pos, BasicArmor(info->Class, Global::Index(pos)), 1, true);
    }
  }
  if (const MyItemInfo* shoulders = entry(Global::EquipPos::Shoulders))
    equip->WearArmor(Global::EquipPos::Shoulders, shoulders->ID, shoulders->Grade, true);
  if (const MyItemInfo* weapon = entry(Global::EquipPos::Weapon)) {
    qv::Animator* animator = charObj->GetComponentInChildren<qv::Animator>();
    // The animator decides where the weapon goes, so a model dressed while its weapon is out gets
    // it at the drawn bone and not on the back.
    const bool drawn = animator && animator->GetBool(EventReceiver::kWeaponParameter);
    equip->EquipWeapon(weapon->ID, drawn ? std::string(EventReceiver::kDrawnBone) : BackSocket(info->Class),
                       weapon->Grade, weapon->Level, weapon->Intension, Global::WeaponEquip::Single, true);
  }
  if (const MyItemInfo* back = entry(Global::EquipPos::Back)) equip->EquipWings(back->ID);
  co_await qv::NextFrame{};
}

qv::Sequence<> Character_Manager::AZ_EquipItem(MyItemInfoPtr item) {
  if (!item || LocalIsUnit()) co_return;
  co_await qv::EndOfFrame{};
  // The row and the local character are looked up after the wait, because raw pointers taken
  // before it could have gone stale in between.
  const ItemInfo* row = ItemRow(item->ID);
  if (!row) co_return;
  Character_Object* local = LocalCharacter();
  if (ArmorEquip* equip = local ? EquipOf(local->object()) : nullptr) {
    if (row->itemType == "Weapon") {
      const std::string bone = local->m_CharState == CharState::Combat
                                   ? std::string(EventReceiver::kDrawnBone)
                                   : BackSocket(row->cls);
      equip->EquipWeapon(row->id, bone, item->Grade, item->Level, item->Intension,
                         Global::WeaponEquip::Single, true);
      local->m_WeaponItemID = row->id;
      local->m_WeaponItemGrade = item->Grade;
      local->m_WeaponItemLevel = item->Level;
      local->m_WeaponItemIntension = item->Intension;
    } else if (row->itemType == "Armor") {
      equip->WearArmor(row->equipPos, row->id, item->Grade, true);
    } else if (row->itemType == "Costume" && row->equipPos == Global::Index(Global::EquipPos::Back)) {
      equip->EquipWings(item->ID);
    } else if (row->itemType == "Costume" && row->equipPos == Global::Index(Global::EquipPos::Pet)) {
      PlacePet(*local, row->id);
    }
  }
  // The preview follows even when there is no local character. It gets the weapon on the back
  // whatever the combat state, and this method gives it neither wings nor a pet.
  if (ArmorEquip* preview = EquipOf(PreviewModel())) {
    if (row->equipPos == Global::Index(Global::EquipPos::Weapon)) {
      preview->EquipWeapon(row->id, BackSocket(row->cls), item->Grade, item->Level, item->Intension,
                           Global::WeaponEquip::Single, true);
    } else if (row->itemType == "Armor") {
      preview->WearArmor(row->equipPos, row->id, item->Grade, true);
    }
  }
}

void Character_Manager::AZ_EquipItemRecord(qv::RecordPtr item) {
  if (const MyItemInfoPtr* p = item.As<MyItemInfoPtr>()) {
    // The sequence can outlast this call and the record, so it is given its own shared pointer to
    // the item.
    MyItemInfoPtr held = *p;
    StartSequence(AZ_EquipItem(held), "AZ_EquipItem");
  } else {
    qv::Log::Warning("AZ_EquipItem: the argument is not an item record");
  }
}

void Character_Manager::AZ_UnEquipItemRecord(qv::RecordPtr item) {
  if (const MyItemInfoPtr* p = item.As<MyItemInfoPtr>()) {
    AZ_UnEquipItem(*p);
  } else {
    qv::Log::Warning("AZ_UnEquipItem: the argument is not an item record");
  }
}

void Character_Manager::AZ_UnEquipItem(MyItemInfoPtr item) {
  if (!item || LocalIsUnit()) return;
  const ItemInfo* row = ItemRow(item->ID);
  if (!row) return;
  // Armour is replaced by the basic piece of the player's own class, not of the item's. The local
  // flag limits the wings to the character, since AZ_EquipItem puts none on the preview.
  auto undress = [row](ArmorEquip* equip, bool local) {
    if (!equip) return;
    if (row->itemType == "Armor") {
      equip->WearArmor(row->equipPos, BasicArmor(PlayerInfo::Class, row->equipPos), 1, true);
    } else if (row->itemType == "Weapon") {
      equip->EquipWeapon(0, "", 1, 1, 1, Global::WeaponEquip::Single, true);
    } else if (local && row->itemType == "Costume" &&
               row->equipPos == Global::Index(Global::EquipPos::Back)) {
      equip->EquipWings(0);
    }
  };
  Character_Object* localChar = LocalCharacter();
  undress(localChar ? EquipOf(localChar->object()) : nullptr, true);
  if (localChar && row->itemType == "Costume" && row->equipPos == Global::Index(Global::EquipPos::Pet)) {
    if (qv::Object* pet = localChar->m_Pet.get()) qv::Object::Destroy(pet);
    localChar->m_Pet = nullptr;
  }
  undress(EquipOf(PreviewModel()), false);
}

void Character_Manager::PlacePet(Character_Object& owner, int petItemId) {
  const ItemInfo* row = ItemRow(petItemId);
  if (!row) {
    qv::Log::Warning("pet: item " + std::to_string(petItemId) + " is not in the item table");
    return;
  }
  const std::string path = "Pet/" + row->prefab;
  qv::Asset templ = Global::LoadPrefab("items", path);
  if (!templ) {
    qv::Log::Warning("pet: no \"" + path + "\" in the items bundle");
    return;
  }
  qv::Object* pet = qv::Assets::Instantiate(templ, qv::Object::Find(kPetGroup));
  if (!pet) return;
  pet->SetPosition(owner.object()->position());
  auto* component = pet->GetComponent<Pet_Object>();
  // A prefab without a Pet_Object gets one here, so the owner can be set either way.
  if (!component) component = pet->AddComponent<Pet_Object>();
  component->m_Owner = owner.object();
  // The old pet goes only once the new one exists, so an unknown item or a missing prefab leaves
  // the owner with the pet it had.
  if (qv::Object* old = owner.m_Pet.get()) qv::Object::Destroy(old);
  owner.m_Pet = pet;
}
