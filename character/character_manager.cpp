#include "character/character_manager.h"

#include <utility>

#include <nlohmann/json.hpp>

#include "character/character_basic_info.h"
#include "character/character_network.h"
#include "character/character_object.h"
#include "core/player_info.h"
#include "engine/log.h"
#include "net/client_socket.h"

void Character_Manager::Methods(qv::MethodTable<Character_Manager>& m) {
  m.Add<&Character_Manager::AZ_OnInitSkills>("AZ_OnInitSkills");
  m.Add<&Character_Manager::AZ_OnInitInventory>("AZ_OnInitInventory");
  m.Add<&Character_Manager::AZ_OnInitQuest>("AZ_OnInitQuest");
  OtherCharacterMethods(m);
}

Character_Manager* Character_Manager::Find() {
  qv::Object* obj = qv::Object::Find(kObjectName);
  return obj ? obj->GetComponent<Character_Manager>() : nullptr;
}

// ---- Deferred push list ----

void Character_Manager::Reserve(const std::string& key) {
  m_reserveMsg[key].clear();
}

bool Character_Manager::IsReserved(std::string_view key) const {
  return m_reserveMsg.find(key) != m_reserveMsg.end();
}

bool Character_Manager::Defer(const std::string& key, std::function<void()> action) {
  auto it = m_reserveMsg.find(key);
  if (it == m_reserveMsg.end()) return false;
  it->second.push_back(std::move(action));
  return true;
}

void Character_Manager::Release(const std::string& key) {
  auto it = m_reserveMsg.find(key);
  if (it == m_reserveMsg.end()) return;
  std::vector<std::function<void()>> held = std::move(it->second);
  m_reserveMsg.erase(it);
  for (auto& action : held) {
    if (action) action();
  }
}

void Character_Manager::Drop(const std::string& key, std::string_view why) {
  auto it = m_reserveMsg.find(key);
  if (it == m_reserveMsg.end()) return;
  qv::Log::Warning(std::string(why) + ": " + std::to_string(it->second.size()) + " held push(es) for \"" +
                   key + "\" dropped");
  m_reserveMsg.erase(it);
}

std::size_t Character_Manager::HeldCount(std::string_view key) const {
  auto it = m_reserveMsg.find(key);
  return it == m_reserveMsg.end() ? 0 : it->second.size();
}

// ---- Look-ups ----

Character_Object* Character_Manager::FindCharacter(std::string_view keyId) {
  for (qv::Object* obj : qv::Object::FindAllWithTag(kObjectTag)) {
    auto* c = obj->GetComponent<Character_Object>();
    if (c && c->m_KeyID == keyId) return c;
  }
  return nullptr;
}

Character_Network* Character_Manager::FindNetwork(std::string_view keyId) {
  for (qv::Object* obj : qv::Object::FindAllWithTag(kObjectTag)) {
    auto* c = obj->GetComponent<Character_Network>();
    if (c && c->m_KeyID == keyId) return c;
  }
  return nullptr;
}

Character_Object* Character_Manager::LocalCharacter() {
  qv::Object* obj = Global::MainCharObject.get();
  return obj ? obj->GetComponent<Character_Object>() : nullptr;
}

// ---- World sync ----

void Character_Manager::AZ_OnAction(const PACKET_ACTION& act) {
  qv::Ref<Character_Manager> self(this);
  if (Defer(act.keyId, [self, act] {
        if (self) self->AZ_OnAction(act);
      }))
    return;
  if (Character_Network* net = FindNetwork(act.keyId)) {
    net->AZ_NetRespAction(act);
    return;
  }
  AskOtherChar(act.keyId);
}

// ---- Zone entry ----

qv::Sequence<> Character_Manager::AZ_OnInitChar(qv::JsonPtr /*reply*/) {
  co_return;
}
qv::Sequence<> Character_Manager::AZ_OnInitSkills(qv::JsonPtr payload) {
  return InitSkills(std::move(payload));
}
qv::Sequence<> Character_Manager::AZ_OnInitInventory(qv::JsonPtr payload) {
  return InitInventory(std::move(payload));
}
qv::Sequence<> Character_Manager::AZ_OnInitQuest(qv::JsonPtr payload) {
  return InitQuest(std::move(payload));
}
void Character_Manager::AZ_OnInitAchievement(const qv::Json& /*payload*/) {}
qv::Sequence<> Character_Manager::InitSkills(qv::JsonPtr /*payload*/) {
  co_return;
}
qv::Sequence<> Character_Manager::InitInventory(qv::JsonPtr /*payload*/) {
  co_return;
}
qv::Sequence<> Character_Manager::InitQuest(qv::JsonPtr /*payload*/) {
  co_return;
}

// ---- Models ----

qv::Sequence<> Character_Manager::AZ_CreateCharacterModel(
    qv::Ref<qv::Object> /*charObj*/, std::shared_ptr<const CharacterBasicInfo> /*info*/) {
  co_return;
}
qv::Sequence<> Character_Manager::AZ_EquipItem(MyItemInfoPtr /*item*/) {
  co_return;
}
void Character_Manager::AZ_UnEquipItem(MyItemInfoPtr /*item*/) {}
void Character_Manager::PlacePet(Character_Object& /*owner*/, int /*petItemId*/) {}
