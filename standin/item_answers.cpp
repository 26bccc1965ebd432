/*
 * Answers the item messages of the demo world from a store kept as JSON with each character's
 * state. A change loads the store, or makes a new kit, runs a rule from the item store on it,
 * writes it back if the rule accepts, and only then sends the queued pushes. ItemWorld holds the
 * handlers and references to the shared world, zone and other players; the free functions at the
 * end give other code the same path for gains, kills and custom changes.
 */
#include "standin/item_answers.h"
#include "standin/item_push.h"

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "engine/clock.h"
#include "engine/json/json_access.h"
#include "engine/log.h"
#include "engine/text/culture.h"
#include "standin/character_state.h"
#include "standin/demo_tables.h"
#include "standin/demo_world.h"
#include "standin/item_store.h"
#include "standin/other_players.h"
#include "standin/server.h"
#include "standin/world.h"
#include "standin/zone_answers.h"

namespace standin {
namespace {

constexpr const char* kStoreMember = "items";
constexpr int kPotionHeal = 200;
constexpr int kPetDays = 30;
// The profile shows the slots "belt" to "vehicle".
constexpr std::size_t kProfileSlots = 12;

// The culture is fixed so the text keeps one shape whatever the machine's locale.
std::string LocalTime(qv::DateTime at) {
  return qv::FormatDateTime(at, "yyyy-MM-dd HH:mm:ss", qv::Culture::EnUs());
}

// The class the character's kit and moves go by.
int ClassOf(const PlayedCharacter& character) {
  // A record without a readable class counts as class 1.
  return qv::GetInt(character.record, "class").value_or(1);
}

// A push queued while the store is being changed. Handlers fill a list of these instead of
// sending, so a client hears of a change after it has been kept.
struct Out {
  int session = 0;  // 0: the asking link
  std::string type;
  Json data;
};

Json Result(bool ok) {
  Json r = Json::object();
  r["result"] = ok;
  return r;
}

Json ItemPush(const StoreItem& item) {
  Json push = Result(true);
  push["item"] = ItemJson(item);
  return push;
}

}  // namespace

// Keeps references and a pointer into the world's tables, so the world, the zone and the other
// players must outlive it.
struct ItemWorld {
  ItemWorld(World& w, ZoneState& z, OtherPlayers& o);

  World& world;
  ZoneState& zone;
  OtherPlayers& others;
  const DemoTables* tables;

  // The character's store as kept, or a new character's kit.
  ItemStore StoreOf(const PlayedCharacter& character, const Json& kept) const {
    // Null means nothing is kept yet. A store that is there but does not read also falls through
    // to a new kit.
    if (!kept.is_null()) {
      if (auto store = ItemStoreFrom(kept)) return std::move(*store);
    }
    const qv::DateTime expire = qv::WallClock::NowLocal().AddDays(kPetDays);
    return NewItemStore(*tables, ClassOf(character), LocalTime(expire));
  }

  // What the zone entry carries of the store, kept from now on.
  Json OnEnter(Session& s) {
    ItemStore store;
    ChangeCharacterState(zone, s.id(), kStoreMember, nullptr, [&](const PlayedCharacter& c, Json& kept) {
      store = StoreOf(c, kept);
      // Written back even when nothing changed, so a kit made here keeps its item keys and its
      // pet's expiry at the next entry instead of being made anew.
      kept = ItemStoreJson(store);
      return true;
    });
    Json view = ItemStoreJson(store);
    // These members are the store's own bookkeeping. They leave the view only; the kept copy still
    // has them, and the purse and a running craft are added below in the client's form.
    view.erase("nextKey");
    view.erase("wolfWeapon");
    view.erase("craftId");
    view.erase("craftDone");
    view.erase("shop");
    const Json shop = ShopPurseJson(store.shop);
    // The purse's members go to the top level of the view, so "mileage" stands beside "inventory"
    // and not inside "shop".
    for (const auto& [member, value] : shop.items()) view[member] = value;
    if (store.craftId != 0) {
      Json craft = Json::object();
      craft["id"] = store.craftId;
      craft["time"] = LocalTime(qv::WallClock::LocalFromUnixMillis(store.craftDoneMillis));
      view["combine"] = std::move(craft);
    }
    return view;
  }

  // Runs `change` with the class and store of the link's character and keeps the store when it
  // returns true, then sends what it put in `outs`.
  template <class F>
  bool Change(int session, const char* key, F&& change) {
    // Lives outside the callback so the pushes can be sent once ChangeCharacterState has returned.
    std::vector<Out> outs;
    const bool known =
        ChangeCharacterState(zone, session, kStoreMember, key, [&](const PlayedCharacter& c, Json& kept) {
          ItemStore store = StoreOf(c, kept);
          // Returning false leaves the kept store as it was and drops the edits to this copy, but
          // the queued pushes still go out. Refusals and rides rely on that.
          if (!change(ClassOf(c), store, outs)) return false;
          kept = ItemStoreJson(store);
          return true;
        });
    for (Out& o : outs) world.net.Push(o.type, o.data, o.session ? o.session : session);
    return known;
  }

  void OnMove(Session& s, const Json& data) {
    const auto key = qv::GetString(data, "keyId");
    const auto from = qv::GetString(data, "from");
    const auto to = qv::GetString(data, "to");
    // Starts as a refusal that echoes the words sent, a missing one as empty text. Only a
    // successful move turns the result to true.
    Json answer = Result(false);
    answer["keyId"] = key.value_or("");
    answer["from"] = from.value_or("");
    answer["to"] = to.value_or("");
    if (!key || !from || !to) {
      qv::Log::Warning("standin: itemmove without the texts keyId, from and to; refused");
      s.Send("itemmove", answer);
      return;
    }
    Change(s.id(), "itemmove", [&](int cls, ItemStore& store, std::vector<Out>& outs) {
      // MoveItem leaves the store alone when it refuses, so its result serves both as the answer
      // and as the decision to keep the store.
      const bool moved = MoveItem(*tables, cls, store, *key, *from, *to);
      answer["result"] = moved;
      outs.push_back({0, "itemmove", answer});
      return moved;
    });
  }

  // The worn vehicle: every player of the map sees the character mount it.
  void Ride(int session, int transformId, std::vector<Out>& outs) {
    // The character's map and channel choose who gets the push; without a player entry nothing is
    // queued.
    const auto me = PlayerOf(zone, session);
    if (!me) return;
    Json push = Result(true);
    push["keyId"] = me->keyId;
    push["transformId"] = transformId;
    push["instant"] = false;
    for (const ZonePlayer& p : PlayersIn(zone, me->map, me->channel))
      outs.push_back({p.session, "ride", push});
  }

  void OnUse(Session& s, const Json& data) {
    const auto key = qv::GetString(data, "keyId");
    if (!key) {
      qv::Log::Warning("standin: itemuse without a text keyId; refused");
      s.Send("itemuse", Result(false));
      return;
    }
    Change(s.id(), "itemuse", [&](int, ItemStore& store, std::vector<Out>& outs) {
      // "vehicle" is one of the slot names, at position 11, so the lookup has a value and can be
      // dereferenced unchecked.
      const auto& vehicle = store.equipment[static_cast<std::size_t>(*SlotOf("vehicle"))];
      if (vehicle && vehicle->keyId == *key) {
        if (auto ride = tables->vehicleTransform.find(vehicle->id); ride != tables->vehicleTransform.end()) {
          Ride(s.id(), ride->second, outs);
          // Mounting spends nothing, so the store need not be written. A worn vehicle without a
          // transform goes on to the ordinary use below.
          return false;
        }
      }
      const auto used = UseItem(*tables, store, *key);
      if (!used) {
        outs.push_back({0, "itemuse", Result(false)});
        return false;
      }
      Json answer = Result(true);
      answer["id"] = used->id;
      answer["list"] = nullptr;
      outs.push_back({0, "itemuse", std::move(answer)});
      // The answer is followed by what became of the stack: 10 potions become 9 and give
      // "itemupdate", while the last one gives "itemremove" with the key alone.
      if (used->count > 0) {
        outs.push_back({0, "itemupdate", ItemPush(*used)});
      } else {
        Json gone = Result(true);
        gone["keyId"] = used->keyId;
        outs.push_back({0, "itemremove", std::move(gone)});
      }
      const ItemRow* row = tables->Item(used->id);
      if (row && row->subType == "Potion") {
        // The dead drink nothing: only the "regen" brings them back.
        const bool dead = ChangeHp(zone, s.id(), 0, 0, kDemoHp) == 0;
        // A change of 0 only reads the HP, so a dead character spends the potion and gets a
        // "status" that still says 0.
        const int hp = ChangeHp(zone, s.id(), dead ? 0 : kPotionHeal, 0, kDemoHp);
        const auto me = PlayerOf(zone, s.id());
        outs.push_back({0, "status", StatusPush(me ? me->keyId : "c" + std::to_string(s.id()), hp, 0)});
      }
      return true;
    });
  }

  void OnLock(Session& s, const Json& data) {
    const auto key = qv::GetString(data, "keyId");
    const auto locked = qv::GetBool(data, "lock");
    if (!key || !locked) {
      qv::Log::Warning("standin: itemlock without a text keyId and a boolean lock; nothing locked");
      return;
    }
    Change(s.id(), "itemlock", [&](int, ItemStore& store, std::vector<Out>& outs) {
      // Points into the local store, so it is valid only until a list of that store changes.
      StoreItem* item = FindAny(store, *key);
      if (!item) {
        qv::Log::Warning("standin: itemlock of an item the character does not have: " + *key);
        return false;
      }
      item->lock = *locked;
      outs.push_back({0, "itemupdate", ItemPush(*item)});
      return true;
    });
  }

  void OnOtherCharInfo(Session& s, const Json& data) {
    const std::string key = qv::GetString(data, "keyId").value_or("");
    // The profile is a copy, so the edits below reach the reply and not the character itself.
    std::optional<Json> character = CharacterOfKey(others, key);
    if (!character) {
      s.Send("othercharinfo", Result(false));
      return;
    }
    Json& c = *character;
    // A client's worn items as its store has them now.
    if (const auto player = PlayerOfKey(zone, key)) {
      if (const PlayedCharacter* played = CharacterOf(zone, player->session)) {
        // Only read here: if nothing is kept, StoreOf makes a kit for this reply and does not
        // store it. A character without a link keeps the equipment its profile came with.
        const Json kept = world.demo.CharacterState(played->account, played->index, kStoreMember);
        c["equipment"] = EquipmentJson(StoreOf(*played, kept), kProfileSlots);
      }
    }
    // Rebuilt so the reply has exactly the first 12 slots in order, with null for an empty or
    // missing one.
    Json equipment = Json::object();
    for (std::size_t i = 0; i < kProfileSlots; ++i) {
      const Json* worn =
          qv::FindMember(c, "equipment") ? qv::FindMember(c["equipment"], kSlotNames[i]) : nullptr;
      equipment[kSlotNames[i]] = worn ? *worn : Json(nullptr);
    }
    c["equipment"] = std::move(equipment);
    c["lastConnect"] = LocalTime(qv::WallClock::NowLocal());  // in the world now
    c["lastZone"] = qv::GetInt(c, "zone").value_or(0);
    for (const char* k : {"questProgress", "catacombFloor", "adamRaidCount", "triniumKill", "triniumDeath",
                          "battlePointStack", "bossKill"}) {
      if (!c.contains(k)) c[k] = 0;
    }
    Json reply = Result(true);
    Json info = Json::object();
    info["id"] = key;
    info["character"] = std::move(c);
    reply["otherInfo"] = std::move(info);
    s.Send("othercharinfo", reply);
  }

  std::optional<Json> Give(int session, int id, int count) {
    std::optional<Json> push;
    // The push is handed back, not sent. It stays nullopt when the callback does not run, which is
    // how the caller learns that nothing was added.
    ChangeCharacterState(zone, session, kStoreMember, nullptr, [&](const PlayedCharacter& c, Json& kept) {
      ItemStore store = StoreOf(c, kept);
      StoreItem item = MakeItem(*tables, store, id, count);
      store.inventory.push_back(item);
      kept = ItemStoreJson(store);
      push = ItemPush(item);
      return true;
    });
    return push;
  }

  void OnKill(int session, int npcId) {
    if (npcId != kWolfNpc) return;
    Change(session, "a kill", [&](int cls, ItemStore& store, std::vector<Out>& outs) {
      const int weapon = ClassWeapon(*tables, cls, kWolfWeaponGrade);
      // When the table has no such weapon the flag stays unset, so a later kill can still pay.
      // Otherwise flag and weapon are kept in one write, and a second kill pays nothing.
      if (store.wolfWeapon || weapon == 0) return false;
      store.wolfWeapon = true;
      StoreItem item = MakeItem(*tables, store, weapon, 1);
      store.inventory.push_back(item);
      outs.push_back({0, "itemadd", ItemPush(item)});
      return true;
    });
  }
};

ItemWorld::ItemWorld(World& w, ZoneState& z, OtherPlayers& o)
    : world(w), zone(z), others(o), tables(&w.tables) {
  // Binds the handlers to this object; "energypack" needs none of its state and is a plain
  // function.
  world.demo.Add(*this, {{"itemmove", &ItemWorld::OnMove},
                         {"itemuse", &ItemWorld::OnUse},
                         {"itemlock", &ItemWorld::OnLock},
                         {"othercharinfo", &ItemWorld::OnOtherCharInfo}});
  world.demo.Add("energypack", [](DemoWorld&, Session& s, const Json& data) {
    Json reply = Json::object();
    reply["on"] = qv::GetBool(data, "on").value_or(false);
    s.Send("energypack", reply);
  });
}

Part<ItemWorld> MakeItemAnswers(World& world, ZoneState& zone, OtherPlayers& others) {
  return MakePart<ItemWorld>(world, zone, others);
}

Json ItemsAtEntry(ItemWorld& items, Session& session, const PlayedCharacter&) {
  return items.OnEnter(session);
}

std::optional<Json> GiveItem(ItemWorld& items, int session, int id, int count) {
  return items.Give(session, id, count);
}

void CountItemKill(ItemWorld& items, int session, int npcId) {
  items.OnKill(session, npcId);
}

bool ChangeItems(ItemWorld& items, int session, const char* key, const StoreChange& change) {
  return items.Change(session, key, [&](int cls, ItemStore& store, std::vector<Out>& outs) {
    std::vector<ItemPushOut> out;
    const bool keep = change(cls, store, out);
    // ItemPushOut names no receiver, so session 0 is filled in and Change sends it to the asking
    // link.
    for (ItemPushOut& o : out) outs.push_back({0, std::move(o.type), std::move(o.data)});
    return keep;
  });
}

}  // namespace standin
