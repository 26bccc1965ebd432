#pragma once
// The battle-snapshot loader: asks for Global::BattleCharCount snapshots ("battleinfo" {count}),
// turns each reply's "character" into a record of Global::BattleCharList and, once the list is
// full, opens the duel loading screen (one snapshot) or runs the brawl entry (more). It lives on an
// object named "NetObj_BattleCharInfo", by which the protocol finds it.
//
// A snapshot that breaks the format badly (no "character", a class outside 1..3, a level the level
// table lacks) is refused with a warning and the loader gives up, so the start can be pressed again.
// The loader completes once; a new loader replaces one still waiting.
#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <optional>

#include "character/character_basic_info.h"
#include "engine/object.h"
#include "engine/sequence.h"
#include "engine/value.h"

namespace battle_snapshot {

inline constexpr std::size_t kMaxOptions = 3;
inline constexpr std::size_t kMaxPassives = 30;
inline constexpr std::size_t kMaxSkills = 64;

// The record of one "battleinfo" payload, or nullopt (one warning) for a refused snapshot.
std::optional<CharacterBasicInfo> Read(const nlohmann::ordered_json& payload);

}  // namespace battle_snapshot

class NetObj_BattleCharInfo : public qv::Component {
  QV_COMPONENT(NetObj_BattleCharInfo)
 public:
  static void Methods(qv::MethodTable<NetObj_BattleCharInfo>& m);
  static constexpr const char* kObjectName = "NetObj_BattleCharInfo";

  // The opener's steps: Global::BattleCharCount, then a new object by that name with the loader.
  static NetObj_BattleCharInfo* Create(int count);

  void Start() override;
  void AZ_NetRev_BattleInfo(qv::JsonPtr payload);
  qv::Sequence<> AZ_EnterConfusedfightMap();

  bool completed() const { return completed_; }

 private:
  void Complete();
  void GiveUp();
  bool completed_ = false;
};
