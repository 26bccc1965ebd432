#include "standin/world.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

#include "platform/build_settings.h"
#include "standin/battle_answers.h"
#include "standin/catacomb_answers.h"
#include "standin/character_state.h"
#include "standin/conquest_answers.h"
#include "standin/event_answers.h"
#include "standin/growth_answers.h"
#include "standin/item_answers.h"
#include "standin/npc_answers.h"
#include "standin/other_players.h"
#include "standin/party_answers.h"
#include "standin/quest_answers.h"
#include "standin/server.h"
#include "standin/shop_answers.h"
#include "standin/skill_answers.h"
#include "standin/social_answers.h"
#include "standin/store_answers.h"
#include "standin/versus_answers.h"
#include "standin/war_answers.h"
#include "standin/zone_answers.h"

namespace standin {

World::World(Network& n, const Options& options)
    : net(n),
      demo(options.acceptedVersion.empty() ? qv::platform::BuildSettings::Get().version
                                           : options.acceptedVersion,
           options.accountsFile),
      tables(DemoTables::Load(options.dataDir)),
      others(MakeOtherPlayers(*this)),
      zone(MakeZoneAnswers(*this, *others)),
      items(MakeItemAnswers(*this, *zone, *others)),
      growth(MakeGrowthAnswers(*this, *items, *zone, options.luck)),
      store(MakeStoreAnswers(*this, *items, *zone)),
      shop(MakeShopAnswers(*this, *items, *zone)),
      npcs(MakeNpcAnswers(*this, *zone)),
      quests(MakeQuestAnswers(*this, *zone, options.dataDir)),
      events(MakeEventAnswers(*this, *zone)),
      social(MakeSocialAnswers(*this, *zone, *others, *items)),
      skills(MakeSkillAnswers(*this, *zone)),
      parties(MakePartyAnswers(*this, *others)),
      battle(MakeBattleAnswers(*this, *zone, *items)),
      conquests(MakeConquestAnswers(*this, *zone, *npcs, options.dataDir)),
      versus(MakeVersusAnswers(*this, *zone, *others)),
      catacomb(MakeCatacombAnswers(*this, *zone, *items, *events)),
      war(MakeWarAnswers(*this, *zone)) {
  // A zone entry ("initchar"): what the character carries into the reply and the init pushes. The
  // entry sources are asked in this order after the event source; a later one's "character"
  // members take the place of an earlier one's.
  SetInventorySource(*zone,
                     [this](Session& s, const PlayedCharacter& c) { return ItemsAtEntry(*items, s, c); });
  SetQuestListSource(*zone,
                     [this](Session& s, const PlayedCharacter& c) { return QuestsAtEntry(*quests, s, c); });
  SetEventSource(*zone,
                 [this](Session& s, const PlayedCharacter& c) { return EventsAtEntry(*events, s, c); });
  AddEntrySource(*zone,
                 [this](Session& s, const PlayedCharacter& c) { return SocialAtEntry(*social, s, c); });
  AddEntrySource(*zone,
                 [this](Session& s, const PlayedCharacter& c) { return SkillsAtEntry(*skills, s, c); });
  AddEntrySource(*zone,
                 [this](Session& s, const PlayedCharacter& c) { return BattleAtEntry(*battle, s, c); });
  AddEntrySource(*zone,
                 [this](Session& s, const PlayedCharacter& c) { return CatacombAtEntry(*catacomb, s, c); });
  AddEntrySource(*zone, [this](Session& s, const PlayedCharacter& c) { return WarAtEntry(*war, s, c); });
  // The day's dungeon entries join the duel's and brawl's in "conquests".
  AddEntrySource(*zone,
                 [this](Session& s, const PlayedCharacter& c) { return ConquestAtEntry(*conquests, s, c); });
  // After the init pushes, in this order: the NPCs there are shown (what they push follows the
  // direct answers below), Rowan's greeting and the notice, the dungeon's entry count, the duel's
  // side, the war's raid state.
  OnZoneEntered(*zone, [this](Session&, const ZonePlayer& p) { NpcsEntered(*npcs, p); });
  OnZoneEntered(*zone, [this](Session& s, const ZonePlayer& p) { SocialEntered(*social, s, p); });
  OnZoneEntered(*zone, [this](Session& s, const ZonePlayer& p) { ConquestEntered(*conquests, s, p); });
  OnZoneEntered(*zone, [this](Session& s, const ZonePlayer& p) { VersusEntered(*versus, s, p); });
  OnZoneEntered(*zone, [this](Session& s, const ZonePlayer& p) { WarEntered(*war, s, p); });
  OnZoneLeft(*zone, [this](int session) { VersusLeft(*versus, session); });
  // A move into a dungeon's map is paid by the day's entries.
  SetMoveGate(*zone, [this](Session& s, int nextZone) { return ChargeEntry(*conquests, s, nextZone); });

  // Combat: a skill at another player may hit in a duel; a hit on the keeper counts for the war; a
  // kill may clear a dungeon (the catacomb's last monster raises the floor played before the clear
  // goes out), counts on the war map, for the killer's hunting quests and achievements, and may pay
  // a weapon.
  OnSkillAtPlayer(*npcs, [this](Session& s, const std::string& attacker, const std::string& target,
                                int skill) { VersusSkill(*versus, s, attacker, target, skill); });
  OnHit(*npcs, [this](const NpcHit& hit) { WarHit(*war, hit); });
  OnKill(*npcs, [this](int session, const std::string&, int npcId) {
    DungeonKill(*conquests, session);
    WarKill(*war, session);
    CountQuestKill(*quests, session, npcId);
    CountItemKill(*items, session, npcId);
    CountAchievement(*events, session, "MonsterKill", 1);
  });
  OnDungeonCleared(*conquests, [this](int session, int map, Json&) {
    if (map == kCatacombMap) ClearCatacombFloor(*catacomb, session);
  });

  // Rewards: the quests' and events' items go to the store; a quest's reward may raise a progress
  // flag.
  const auto giver = [this](int session, int id, int count) { return GiveItem(*items, session, id, count); };
  SetQuestItemGiver(*quests, giver);
  SetEventItemGiver(*events, giver);
  OnQuestRewarded(*quests, [this](Session& s, int quest) { CatacombQuestRewarded(*catacomb, s, quest); });
}

World::~World() = default;

bool World::Handle(std::string_view key, Session& session, const Json& data) {
  return demo.Handle(key, session, data);
}

void World::SessionClosed(int session) {
  standin::SessionClosed(*zone, session);
}

}  // namespace standin
