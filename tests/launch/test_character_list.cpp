// The account's character list as the "charlist" reply fills it.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/global.h"
#include "engine/log.h"
#include "launch/character_list.h"

namespace {

using Json = nlohmann::ordered_json;

// A complete, valid entry with all five equipment places empty. Tests copy it and change only the
// fields they are about, so a warning or a wrong value can be traced to that change.
Json Character(std::string_view name) {
  return {{"name", std::string(name)},
          {"class", 2},
          {"sex", 1},
          {"face", 3},
          {"hair", 4},
          {"skinColor", 16777215},
          {"hairColor", 255},
          {"level", 27},
          {"zone", 102000},
          {"alliance", 2},
          {"lastConnect", "2024-03-05 13:05:09"},
          {"equipment",
           {{"chest", nullptr},
            {"gloves", nullptr},
            {"pants", nullptr},
            {"legs", nullptr},
            {"weapon", nullptr}}}};
}

// Wraps the entries in an otherwise valid reply. An empty vector still becomes an empty array and
// not null, which is what makes Reply({}) a valid list of no characters.
Json Reply(std::vector<Json> characters) {
  return {{"result", true}, {"maxslot", 3}, {"characters", Json(std::move(characters))}};
}

class CharacterListTest : public ::testing::Test {};

TEST_F(CharacterListTest, ReadsEveryFieldInOrder) {
  // Only the first entry gets a weapon, and the names differ, so the checks below also show that
  // entries keep the order of the reply.
  Json weaponOnly = Character("Hana");
  weaponOnly["equipment"]["weapon"] = {{"id", 101000120}, {"grade", 3}, {"level", 7}};
  ASSERT_TRUE(CharacterList::Fill(Reply({weaponOnly, Character("Joon")})));
  ASSERT_EQ(CharacterList::CharList.size(), 2u);
  const CharacterListInfo& c = CharacterList::CharList[0];
  EXPECT_EQ(c.Name, "Hana");
  EXPECT_EQ(CharacterList::CharList[1].Name, "Joon");
  EXPECT_EQ(c.Class, 2);
  EXPECT_EQ(c.Sex, 1);
  EXPECT_EQ(c.Face, 3);
  EXPECT_EQ(c.Hair, 4);
  EXPECT_EQ(c.Level, 27);
  EXPECT_EQ(c.LastConnectMapID, 102000);
  EXPECT_EQ(c.Alliance, 2);
  EXPECT_EQ(c.lastConnectTime, *qv::DateTime::Make(2024, 3, 5, 13, 5, 9));
  const auto& weapon = c.Equipments[Global::Index(Global::EquipPos::Weapon)];
  ASSERT_NE(weapon, nullptr);
  EXPECT_EQ(weapon->ID, 101000120);
  EXPECT_EQ(weapon->Grade, 3);
  EXPECT_EQ(weapon->Level, 7);
  // The other places must stay null, which shows that the weapon was put in its own place and
  // nowhere else.
  for (int place = 0; place < Global::kEquipPosCount; ++place) {
    if (place == Global::Index(Global::EquipPos::Weapon)) continue;
    EXPECT_EQ(c.Equipments[place], nullptr) << place;
  }
  // A null piece of equipment is an ordinary empty place, so a well-formed reply logs no warning.
  EXPECT_FALSE(qv::Log::Contains("charlist", qv::LogLevel::Warning));
}

TEST_F(CharacterListTest, ArmourGoesToItsPlaces) {
  Json c = Character("Hana");
  // Pants (14) come before legs (13) here, so pieces have to be placed by their key and not by
  // their order in the reply. Each grade is the id less 10, as in 13 and 3, which lets one
  // expression check all four.
  c["equipment"] = {{"chest", {{"id", 11}, {"grade", 1}}},
                    {"gloves", {{"id", 12}, {"grade", 2}}},
                    {"pants", {{"id", 14}, {"grade", 4}}},
                    {"legs", {{"id", 13}, {"grade", 3}}},
                    {"weapon", nullptr}};
  ASSERT_TRUE(CharacterList::Fill(Reply({c})));
  const auto& e = CharacterList::CharList[0].Equipments;
  for (auto [pos, id] : {std::pair{Global::EquipPos::Chest, 11},
                         {Global::EquipPos::Gloves, 12},
                         {Global::EquipPos::Legs, 13},
                         {Global::EquipPos::Pants, 14}}) {
    ASSERT_NE(e[Global::Index(pos)], nullptr) << id;
    EXPECT_EQ(e[Global::Index(pos)]->ID, id);
    EXPECT_EQ(e[Global::Index(pos)]->Grade, id - 10);
    EXPECT_EQ(e[Global::Index(pos)]->Level, 0);  // only the weapon carries a level
  }
  EXPECT_EQ(e[Global::Index(Global::EquipPos::Weapon)], nullptr);
}

TEST_F(CharacterListTest, ColoursAreRedGreenBlueFromTheLowestByte) {
  struct Case {
    long long wire;
    Color32 colour;
  };
  // 0x123456 has a different value in each byte, so a swapped channel shows: the lowest byte 0x56
  // is red, 0x34 green and 0x12 blue. 65536 is 0x010000, which sets blue alone to 1. Alpha is 255
  // in each case, as the number carries none.
  for (const Case& k : {Case{16777215, {255, 255, 255, 255}}, Case{255, {255, 0, 0, 255}},
                        Case{65536, {0, 0, 1, 255}}, Case{0x123456, {0x56, 0x34, 0x12, 255}}}) {
    Json c = Character("Hana");
    c["skinColor"] = k.wire;
    c["hairColor"] = k.wire;
    ASSERT_TRUE(CharacterList::Fill(Reply({c})));
    EXPECT_EQ(CharacterList::CharList[0].skinColor, k.colour) << k.wire;
    EXPECT_EQ(CharacterList::CharList[0].hairColor, k.colour) << k.wire;
  }
}

TEST_F(CharacterListTest, EachReplyReplacesTheList) {
  ASSERT_TRUE(CharacterList::Fill(Reply({Character("A"), Character("B"), Character("C")})));
  ASSERT_TRUE(CharacterList::Fill(Reply({Character("D")})));
  ASSERT_EQ(CharacterList::CharList.size(), 1u);
  EXPECT_EQ(CharacterList::CharList[0].Name, "D");
  // An empty list is a valid reply: Fill succeeds and clears what was there, unlike a reply whose
  // "characters" is not an array.
  ASSERT_TRUE(CharacterList::Fill(Reply({})));
  EXPECT_TRUE(CharacterList::CharList.empty());
}

TEST_F(CharacterListTest, ALastConnectThatDoesNotParseIsTheEarliestTime) {
  // Covers a word, a well-formed date that is not in the calendar (30 February), a number in place
  // of text, and an empty text.
  for (const Json& text : {Json("yesterday"), Json("2024-02-30 10:00:00"), Json(12345), Json("")}) {
    qv::Log::Clear();
    Json c = Character("Hana");
    c["lastConnect"] = text;
    ASSERT_TRUE(CharacterList::Fill(Reply({c, Character("Joon")})));
    EXPECT_EQ(CharacterList::CharList[0].lastConnectTime, CharacterListInfo::kEarliest) << text;
    // The second entry has a valid time, so this shows that an unreadable one sorts as the older
    // connection.
    EXPECT_LT(CharacterList::CharList[0].lastConnectTime, CharacterList::CharList[1].lastConnectTime);
    // One warning, like any other bad field of an entry.
    EXPECT_EQ(qv::Log::Count("charlist", qv::LogLevel::Warning), 1u) << text;
    EXPECT_TRUE(qv::Log::Contains("\"characters[0].lastConnect\"", qv::LogLevel::Warning)) << text;
  }
}

// One bad field costs only its own value: the text level and the missing class become 0 and the
// weapon's place stays null, while the name is still read.
TEST_F(CharacterListTest, BadEntriesKeepTheirPlaceSoIndicesStayTheServers) {
  Json bad = Character("Hana");
  bad["level"] = "high";
  bad.erase("class");
  bad["equipment"]["weapon"] = {{"id", "sword"}, {"grade", 1}, {"level", 1}};
  // The 42 is not an object but still takes index 1. Were it dropped, Joon would move from 2 to 1
  // and the index would no longer match the server's.
  ASSERT_TRUE(CharacterList::Fill(Reply({bad, Json(42), Character("Joon")})));
  ASSERT_EQ(CharacterList::CharList.size(), 3u);
  EXPECT_EQ(CharacterList::CharList[0].Name, "Hana");
  EXPECT_EQ(CharacterList::CharList[0].Level, 0);
  EXPECT_EQ(CharacterList::CharList[0].Class, 0);
  EXPECT_EQ(CharacterList::CharList[0].Equipments[Global::Index(Global::EquipPos::Weapon)], nullptr);
  EXPECT_EQ(CharacterList::CharList[2].Name, "Joon");
  // Three bad fields in the first entry and a bad second entry still give a single warning for the
  // whole reply.
  EXPECT_EQ(qv::Log::Count("charlist", qv::LogLevel::Warning), 1u);
}

TEST_F(CharacterListTest, AListPastTheSlotsIsReadWholeUpToItsBound) {
  ASSERT_TRUE(CharacterList::Fill(Reply({Character("A")})));
  // Without an array Fill returns false and leaves the earlier list of one character alone.
  EXPECT_FALSE(CharacterList::Fill({{"result", true}, {"characters", "none"}}));
  EXPECT_EQ(CharacterList::CharList.size(), 1u);

  struct Case {
    std::size_t listed;
    std::size_t kept;
  };
  // The rows are one past the slots, a length in between, exactly the bound, and five past the
  // bound. Only the last is cut.
  for (const Case& c : {Case{CharacterList::kSlots + 1, CharacterList::kSlots + 1}, Case{15, 15},
                        Case{CharacterList::kMaxCharacters, CharacterList::kMaxCharacters},
                        Case{CharacterList::kMaxCharacters + 5, CharacterList::kMaxCharacters}}) {
    SCOPED_TRACE(c.listed);
    qv::Log::Clear();
    std::vector<Json> many;
    for (std::size_t i = 0; i < c.listed; ++i) many.push_back(Character("C" + std::to_string(i)));
    ASSERT_TRUE(CharacterList::Fill(Reply(many)));
    ASSERT_EQ(CharacterList::CharList.size(), c.kept);
    // Every entry read, the last kept one as the first.
    EXPECT_EQ(CharacterList::CharList.back().Name, "C" + std::to_string(c.kept - 1));
    EXPECT_EQ(CharacterList::CharList.back().Level, 27);
    // The warning belongs to the cut alone: a list that merely exceeds the slots logs nothing
    // about it.
    EXPECT_EQ(qv::Log::Contains("only the first", qv::LogLevel::Warning), c.listed > c.kept);
  }
}

}  // namespace
