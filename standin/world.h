#pragma once
// The demo world behind the stand-in server: its parts, each answering the messages of one part of
// the game, held here in dependency order (a part is made after the parts it uses and destroyed
// before them), and the events that pass between the parts, wired in one place (world.cpp). It
// lives on the server's network thread: answers, pushes and timed steps all run there, so no part
// needs a lock; tests reach it through Server::Inspect and move its clock with Server::Advance.
//
// A part is a struct of its own file (standin/<name>_answers.h/.cpp): its header declares the type,
// `Part<T> Make…(World&, the parts it uses&)` and the calls other parts and the World make of it;
// its constructor adds its answers to `demo` by key (`demo.Add(*this, {{key, &T::Answer}, ...})`).
// To add one: write it so, add its member below after the parts it uses, make it in World::World,
// and wire its events there.
#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "standin/demo_tables.h"
#include "standin/demo_world.h"
#include "standin/part.h"

namespace standin {

using Json = nlohmann::ordered_json;
struct Options;
class Session;

struct OtherPlayers;
struct ZoneState;
struct ItemWorld;
struct GrowthWorld;
struct StoreWorld;
struct ShopWorld;
struct NpcWorld;
struct QuestWorld;
struct EventWorld;
struct SocialWorld;
struct SkillWorld;
struct PartyWorld;
struct BattleWorld;
struct ConquestWorld;
struct VersusWorld;
struct CatacombWorld;
struct WarWorld;

// What the world reaches of the server it runs in. Network thread only.
class Network {
 public:
  virtual ~Network() = default;
  // Sends {"type", "data"} to that link (kAllSessions: every link) after what the answer running
  // now sends.
  virtual void Push(std::string_view type, const Json& data, int session) = 0;
  // Runs `step` on the network thread `seconds` from now by the server's clock (at once for 0 or
  // less). Steps due at one time run in the order they were asked for; none runs once the server
  // stops.
  virtual void After(double seconds, std::function<void()> step) = 0;
  // The server clock's seconds since the start.
  virtual double Now() const = 0;
  virtual const std::string& host() const = 0;
  virtual const std::vector<int>& channelPorts() const = 0;
};

class World {
 public:
  World(Network& net, const Options& options);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // Answers `key` when a part knows it; false otherwise.
  bool Handle(std::string_view key, Session& session, const Json& data);
  // The link closed: its player leaves the world.
  void SessionClosed(int session);

  Network& net;
  DemoWorld demo;  // the accounts and the answers by key
  const DemoTables tables;
  Part<OtherPlayers> others;
  Part<ZoneState> zone;
  Part<ItemWorld> items;
  Part<GrowthWorld> growth;
  Part<StoreWorld> store;
  Part<ShopWorld> shop;
  Part<NpcWorld> npcs;
  Part<QuestWorld> quests;
  Part<EventWorld> events;
  Part<SocialWorld> social;
  Part<SkillWorld> skills;
  Part<PartyWorld> parties;
  Part<BattleWorld> battle;
  Part<ConquestWorld> conquests;
  Part<VersusWorld> versus;
  Part<CatacombWorld> catacomb;
  Part<WarWorld> war;
};

}  // namespace standin
