/*
 * Builds the JSON that describes another player: AppearCharacter turns an AppearLook into the
 * inner object, and AppearPayload wraps it with the ids and the starting state.
 */
#include "standin/appear_record.h"

#include <nlohmann/json.hpp>

#include <utility>

namespace standin {

using Json = nlohmann::ordered_json;

// The ordered JSON type writes keys in the order they are assigned here.
Json AppearCharacter(const AppearLook& look) {
  Json equipment = Json::object();
  // All eight positions are present as null rather than left out.
  for (const char* k : {"chest", "pants", "gloves", "legs", "shoulder", "weapon", "pet", "back"})
    equipment[k] = nullptr;
  Json c = Json::object();
  c["name"] = look.name;
  c["class"] = look.cls;
  c["sex"] = look.sex;
  c["face"] = 1;
  c["hair"] = 1;
  c["skinColor"] = look.skinColor;
  c["hairColor"] = look.hairColor;
  c["zone"] = look.zone;
  c["position"] = Json{{"x", look.position[0]}, {"y", look.position[1]}, {"z", look.position[2]}};
  c["rotation"] = 0;
  c["equipment"] = std::move(equipment);
  c["level"] = look.level;
  c["hp"] = look.hp;
  c["maxhp"] = look.maxhp;
  c["transformId"] = look.transformId;
  c["alliance"] = look.alliance;
  return c;
}

// Taken by value and moved in, so a caller handing over a temporary avoids a deep copy.
Json AppearPayload(const std::string& keyId, const std::string& userId, Json character) {
  Json p = Json::object();
  p["keyId"] = keyId;
  p["id"] = userId;
  p["charState"] = "Idle";
  p["immortal"] = false;
  p["character"] = std::move(character);
  return p;
}

}  // namespace standin
