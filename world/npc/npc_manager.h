#pragma once
// NPC_Manager: the component on "NPCManager" (made by the zone bootstrap) that places every monster
// and non-player character the server pushes, keeps the registry from the server's key to its
// scene object, holds back the actions and state changes of a key whose model is still loading and
// replays them in arrival order once it is placed, removes NPCs and answers the look-ups of the
// rest of the client.
//
// Reached by name with the payload as one JSON argument: "AZ_OnAppearNPC" ("npcappear"),
// "AZ_OnDisappearNPC" ("npcdisappear"), "AZ_OnActionNPC" ("actioncontrol" of an NPC),
// "AZ_OnNpcState" ("npcstate"); "AZ_OnNPCknuckback" {keyId, targetPos {x, y, z}, speed, knockdown,
// knuckback, airborne}; "AZ_ControlNpc" {command, targetId, region}; "AZ_UpdateQuestMark",
// "AZ_HideNPCInfo", "AZ_HideHPBar", "AZ_RemoveAll".
//
// Every placed NPC is a scene object "NPC" tagged "Object" under "ObjectGroup". A disappearance or
// AZ_RemoveAll during a load cancels it: its steps stop and nothing is created. A model that fails
// to load releases its key with one warning.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/ref.h"
#include "engine/sequence.h"
#include "engine/value.h"

class NPC_Object;

class NPC_Manager : public qv::Component {
  QV_COMPONENT(NPC_Manager)
 public:
  static void Methods(qv::MethodTable<NPC_Manager>& m);

  static constexpr std::size_t kMaxQueuedPerKey = 256;
  static constexpr std::size_t kMaxFunctions = 16;
  static constexpr float kSpawnSearch = 10;

  // The manager of the current zone, or nullptr.
  static NPC_Manager* Instance();

  struct Entry {
    std::string key;
    qv::Ref<qv::Object> npc;   // empty while loading
    std::uint64_t load = 0;    // the spawn that owns the entry
    qv::SequenceHandle spawn;  // its steps while loading
    std::uint64_t order = 0;   // rises along the registry: the key's place, found by halving
  };
  // The registry, in registration order (entries without an object are loading).
  const std::vector<Entry>& registry() const { return m_dictNpc; }
  // Whether the key's spawn is loading (it has a reserved action queue).
  bool IsReserved(const std::string& key) const { return m_reserveMsg.count(key) != 0; }
  std::size_t QueuedCount(const std::string& key) const;

  // Handlers of the four NPC messages (payload as one JSON argument).
  void AZ_OnAppearNPC(const qv::JsonPtr& payload);
  void AZ_OnDisappearNPC(const qv::JsonPtr& payload);
  void AZ_OnActionNPC(const qv::JsonPtr& payload);
  void AZ_OnNpcState(const qv::JsonPtr& payload);

  void AZ_RemoveAll();
  // The point comes as {x, y, z}; one that is not changes nothing (one warning).
  void AZ_OnNPCknuckback(const std::string& keyId, const qv::Json& targetPos, float speed, float knockdown,
                         float knuckback, float airborne);
  // Sends "controlnpc" to every registered NPC of the region (or "All") but the target's id.
  void AZ_ControlNpc(const std::string& command, int targetId, const std::string& region);

  qv::Object* AZ_GetNPCGameObjectFromID(int npcId) const;
  qv::Object* AZ_GetNPCGameObjectFromKeyID(const std::string& keyId) const;
  int AZ_GetClosestNPC(const std::string& npcType) const;
  float AZ_GetDistanceWithNPC(const qv::Object* fromObject, int npcId) const;

  void AZ_UpdateQuestMark();
  void AZ_HideNPCInfo();
  void AZ_HideHPBar();

 private:
  struct Appear;
  qv::Sequence<> SpawnSteps(Appear appear);
  Entry* Find(const std::string& key);
  const Entry* Find(const std::string& key) const;
  NPC_Object* Placed(const std::string& key) const;
  // Appends a replay of the handler to the key's queue; false when the key is not reserved.
  bool Reserve(const std::string& key, void (NPC_Manager::*handler)(const qv::JsonPtr&),
               const qv::JsonPtr& payload);
  // Drops the key's registry entry and queue (a cancelled or failed load).
  void Release(const std::string& key);
  // A departure during the load: its steps stop at once, so what the appearance holds (its payload,
  // its table row, its place in the load queue) goes with it rather than when the load's turn comes.
  void CancelLoad(const Entry& e);

  std::vector<Entry> m_dictNpc;
  // Each key's entry by its order number (keys are unique in the registry): every action of a key
  // finds it here, and a removal moves the entries behind it without renumbering any. An entry
  // moves up by one at most a removal, so it lies at most that many removals above where it was
  // last found.
  struct Place {
    std::uint64_t order = 0;
    std::size_t at = 0;
    std::uint64_t removals = 0;  // m_removals when it was found there
  };
  mutable std::unordered_map<std::string, Place> m_dictIndex;
  std::uint64_t m_removals = 0;
  std::uint64_t nextOrder_ = 0;
  struct Queue {
    std::vector<std::function<void()>> actions;
    bool overflowed = false;  // the one warning was given
  };
  std::unordered_map<std::string, Queue> m_reserveMsg;
  std::uint64_t nextLoad_ = 0;
};
