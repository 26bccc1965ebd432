// Registering the whole game fills every handler slot of the folders built so far exactly once,
// and no slot of a folder still to come.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/game_registry.h"
#include "net/message_catalog.h"

namespace {

TEST(Registration, EverySlotOfTheFoldersBuiltSoFarIsFilledExactlyOnce) {
  const std::set<std::string_view> built = {"net", "launch", "world"};
  // Slots of folders that are filled in parts: those filled so far.
  const std::set<std::string_view> builtKeys = {"appear",
                                                "disappear",
                                                "othercharinfo",
                                                "action",
                                                "skill",
                                                "status",
                                                "inventory",
                                                "characterdie",
                                                "npcappear",
                                                "npcdisappear",
                                                "actioncontrol",
                                                "npcstate",
                                                "questprogress",
                                                "questrelease",
                                                "findnpc",
                                                "mails",
                                                "receivemail",
                                                "setstatus",
                                                "resetstatus",
                                                "transform",
                                                "ride",
                                                "saveskill",
                                                "openskillslot",
                                                "saveskillstat",
                                                "resetskillstat",
                                                "buyskillpoint",
                                                "itemadd",
                                                "itemremove",
                                                "itemupdate",
                                                "itemmove",
                                                "petinfo",
                                                "triniumadd",
                                                "triniumremove",
                                                "triniumupdate",
                                                "costumeadd",
                                                "costumeremove",
                                                "intensionsolution",
                                                "energypack",
                                                "collect",
                                                "itemupgrade",
                                                "itemintension",
                                                "itemsplit",
                                                "itemfusion",
                                                "itempromotion",
                                                "itemchangeoption",
                                                "itemuse",
                                                "inventoryexpand",
                                                "combine",
                                                "receivecombine",
                                                "instantcombine",
                                                "refinetrinium",
                                                "promotetrinium",
                                                "chat",
                                                "notice",
                                                "channelinfo",
                                                "createguild",
                                                "guildlist",
                                                "joinguild",
                                                "guildinfo",
                                                "leaveguild",
                                                "guildedit",
                                                "charinfo",
                                                "storeiap",
                                                "coupon",
                                                "itembuy",
                                                "itemsell",
                                                "massitemsell",
                                                "invenshop",
                                                "gacha",
                                                "reqjoinparty",
                                                "respjoinparty",
                                                "exitparty",
                                                "updateparty",
                                                "joinPartyDungeon",
                                                "partydungeonstate"};
  const std::set<std::string_view> modesKeys = {"achievementprogress",
                                                "achievementreward",
                                                "attend",
                                                "twuserstate",
                                                "twstate",
                                                "triniumcharge",
                                                "triniumraidstate",
                                                "exploreresult",
                                                "enterphase",
                                                "conquest",
                                                "openflag",
                                                "conquestinfo",
                                                "supportcharge",
                                                "levelupbox",
                                                "eventBuff",
                                                "adreward",
                                                "reqversus",
                                                "respversus",
                                                "versusready",
                                                "versusresult",
                                                "battleinfo",
                                                "battleresult",
                                                "battlepoint",
                                                "dualranks",
                                                "meleeranks",
                                                "rankreward"};
  MessageCatalog::Reset();
  qv::app::RegisterEverything();
  for (const auto& k : MessageCatalog::Keys()) {
    if (k.handler.empty()) continue;
    SCOPED_TRACE(std::string(k.key) + " (" + std::string(k.folder) + "/)");
    EXPECT_EQ(MessageCatalog::Fills(k.key),
              built.count(k.folder) || builtKeys.count(k.key) || modesKeys.count(k.key) ? 1u : 0u);
  }
}

}  // namespace
