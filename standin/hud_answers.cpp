#include "standin/hud_answers.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>

#include "standin/demo_world.h"
#include "standin/server.h"

namespace standin {
namespace {

constexpr int kMaxHp = 1000;
constexpr int kPotionHeal = 200;
constexpr int kDemoHp = 600;  // the demo player has been in a fight

struct HudState {
  std::mutex mutex;
  std::map<int, int> hpBySession;  // what the potion has raised it to
};

}  // namespace

void InstallHudAnswers(Server& server) {
  auto state = std::make_shared<HudState>();
  server.demo().Add("itemuse", [state](DemoWorld&, Session& s, const Json& data) {
    if (!data.is_object() || !data.contains("keyId") || !data["keyId"].is_string()) return;
    int hp = 0;
    {
      std::lock_guard<std::mutex> lock(state->mutex);
      int& current = state->hpBySession.try_emplace(s.id(), kDemoHp).first->second;
      current = std::min(kMaxHp, current + kPotionHeal);
      hp = current;
    }
    Json status = Json::object();
    status["keyId"] = "c" + std::to_string(s.id());
    status["hp"] = hp;
    status["maxhp"] = kMaxHp;
    status["barrier"] = 0;
    status["damage"] = 0;
    status["buff"] = Json::array();
    s.Send("status", status);
  });
  server.demo().Add("energypack", [](DemoWorld&, Session& s, const Json& data) {
    Json reply = Json::object();
    reply["on"] =
        data.is_object() && data.contains("on") && data["on"].is_boolean() && data["on"].get<bool>();
    s.Send("energypack", reply);
  });
}

}  // namespace standin
