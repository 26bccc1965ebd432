#pragma once
// The record of another player as "appear" and "transform" carry it, built in one place for the
// stand-in world, the benches and the tests.
#include <nlohmann/json_fwd.hpp>

#include <array>
#include <string>

namespace standin {

struct AppearLook {
  std::string name;
  int cls = 1;
  int sex = 1;
  long long skinColor = 0;
  long long hairColor = 0;
  int zone = 101000;
  std::array<double, 3> position{};
  int level = 1;
  int hp = 1000;
  int maxhp = 1000;
  int transformId = 0;
  int alliance = 0;
};

// The "character" object: face and hair 1, facing 0, every equipment position empty.
nlohmann::ordered_json AppearCharacter(const AppearLook& look);
// The push around it: standing, not immortal.
nlohmann::ordered_json AppearPayload(const std::string& keyId, const std::string& userId,
                                     nlohmann::ordered_json character);

}  // namespace standin
