/*
 * Registers the demo world's handlers for item use and the energy pack. An item use is tried as a
 * mount first and falls through to a heal when the key names no worn vehicle with a transform. The
 * zone state is held weakly, so a use that arrives after it is gone is dropped.
 */
#include "standin/hud_answers.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/json/json_access.h"
#include "engine/log.h"
#include "standin/demo_tables.h"
#include "standin/demo_world.h"
#include "standin/server.h"
#include "standin/zone_answers.h"

namespace standin {
namespace {

constexpr int kPotionHeal = 200;

// The worn vehicle: every player of the map sees the character mount it. False for any other item.
bool Ride(Server& server, ZoneState& zone, const DemoTables& tables, Session& s, const std::string& item) {
  const int worn = WornItem(zone, s.id(), item);
  auto ride = tables.vehicleTransform.find(worn);
  if (ride == tables.vehicleTransform.end()) return false;
  const auto me = PlayerOf(zone, s.id());
  if (!me) return false;
  Json push = Json::object();
  push["result"] = true;
  push["keyId"] = me->keyId;
  push["transformId"] = ride->second;
  push["instant"] = false;
  for (const ZonePlayer& p : PlayersIn(zone, me->map, me->channel)) server.Push("ride", push, p.session);
  return true;
}

}  // namespace

void InstallHudAnswers(Server& server, std::shared_ptr<ZoneState> zone,
                       std::shared_ptr<const DemoTables> tables) {
  std::weak_ptr<ZoneState> weak = zone;
  // A raw pointer, so the server has to outlive the handlers stored in its demo world; the
  // captured shared pointer keeps the tables alive.
  Server* srv = &server;
  server.demo().Add("itemuse", [weak, tables, srv](DemoWorld&, Session& s, const Json& data) {
    const auto item = qv::GetString(data, "keyId");
    auto z = weak.lock();
    if (!item || !z) return;
    if (Ride(*srv, *z, *tables, s, *item)) return;
    const int hp = ChangeHp(*z, s.id(), kPotionHeal, 1, kDemoHp);
    const auto me = PlayerOf(*z, s.id());
    s.Send("status", StatusPush(me ? me->keyId : "c" + std::to_string(s.id()), hp, 0));
  });
  server.demo().Add("energypack", [](DemoWorld&, Session& s, const Json& data) {
    Json reply = Json::object();
    // The checks run in this order because reading a missing member of a const object is undefined
    // and get<bool> throws on another type.
    reply["on"] =
        data.is_object() && data.contains("on") && data["on"].is_boolean() && data["on"].get<bool>();
    s.Send("energypack", reply);
  });
}

}  // namespace standin
