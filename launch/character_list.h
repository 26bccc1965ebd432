#pragma once
// The characters of the signed-in account, exactly as the last "charlist" reply described them. The
// index in the list is the character's index on the account (the slot the selection screen shows,
// the index PlayerInfo::LastCharIndex and the delete and start requests refer to). Static only; main
// thread only; lives for the whole run, across scene loads.
#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <string>
#include <vector>

#include "core/color32.h"
#include "core/player_records.h"
#include "engine/text/date_time.h"
#include "net/payload.h"

struct CharacterListInfo {
  std::string Name;
  int Level = 0;
  int Class = 0;
  int Sex = 0;
  int Face = 0;
  int Hair = 0;
  Color32 skinColor;
  Color32 hairColor;
  int Alliance = 0;
  int LastConnectMapID = 0;
  // A "lastConnect" that does not parse (or is missing) reads as the earliest time there is, so
  // it never wins the selection screen's "latest played" choice.
  qv::DateTime lastConnectTime = kEarliest;
  EquipmentSlots Equipments{};  // by Global::EquipPos; only the five worn places the list sends

  static constexpr qv::DateTime kEarliest{1, 1, 1, 0, 0, 0, 0};
};

class CharacterList {
 public:
  CharacterList() = delete;

  // The selection screen's slots, the most the slot count "maxslot" can say.
  static constexpr std::size_t kSlots = 12;
  // A list is read whole up to this bound (entries past the slots have no slot but can still be the
  // latest played, the selection); a reply listing more keeps the first ones, with a warning.
  static constexpr std::size_t kMaxCharacters = 100;

  static inline std::vector<CharacterListInfo> CharList;

  // Clears the list and rebuilds it from the reply's "characters", in order (null or absent: no
  // character). A reply whose "characters" is of another type changes nothing (false, one warning).
  // A record with a member that is missing or of the wrong type, or a "lastConnect" that does not
  // parse, keeps that field's default (one warning for the reply) rather than being dropped, so the
  // indices stay those of the server.
  static bool Fill(qv::net::Payload& reply);
  static bool Fill(const nlohmann::ordered_json& reply);
  // One record from one entry of "characters".
  static CharacterListInfo FromJson(qv::net::Payload& entry);

  static void Reset() { CharList.clear(); }
};
