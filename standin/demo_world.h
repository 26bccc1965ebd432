#pragma once
// The demo world behind the stand-in server: accounts with their character slots and characters,
// kept in memory and, when a file is named, in a JSON file rewritten after every change. It answers
// the sign-in and account messages (the version check, sign-in, the character list, creation,
// deletion, the slot purchase and the move of an account to another id) through one map of answers
// by key, to which the parts of the world add theirs. Part of the World (standin/world.h), on the
// network thread.
#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace standin {

using Json = nlohmann::ordered_json;
class Session;

class DemoWorld {
 public:
  static constexpr int kDefaultSlots = 3;
  static constexpr int kMaxSlots = 6;
  static constexpr int kFirstMap = 101000;

  // acceptedVersion: the only version "checkversion" accepts. accountsFile: empty for memory only;
  // a missing file starts empty, a damaged one starts empty with a warning (and is not overwritten
  // until the first change).
  DemoWorld(std::string acceptedVersion, std::string accountsFile);

  // Answers `key` when the demo world knows it; false otherwise.
  bool Handle(std::string_view key, Session& session, const Json& data);

  // More of the world: later parts of the game add the answers for their own messages here (a key
  // the world already answers is answered by the added handler instead).
  using WorldHandler = std::function<void(DemoWorld& world, Session& session, const Json& data)>;
  void Add(std::string key, WorldHandler handler);
  // A part's answers, each a member function of the part, by key.
  template <class Part>
  using PartAnswer = void (Part::*)(Session& session, const Json& data);
  template <class Part>
  void Add(Part& part, std::initializer_list<std::pair<const char*, PartAnswer<Part>>> answers) {
    for (const auto& [key, answer] : answers)
      Add(key, [&part, answer](DemoWorld&, Session& s, const Json& data) { (part.*answer)(s, data); });
  }

  const std::string& acceptedVersion() const { return acceptedVersion_; }
  void SetAcceptedVersion(std::string version);

  // Accounts, for tests and tools.
  bool HasAccount(std::string_view id) const;
  int Slots(std::string_view id) const;  // kDefaultSlots for an unknown account
  // One more character slot for the account (made when needed): the "explandcharslot" reply,
  // {result, maxslot} or a refusal at the most slots.
  Json ExpandSlots(std::string_view id);
  std::vector<Json> Characters(std::string_view id) const;
  // Adds a character record as "charlist" sends it (creating the account when needed).
  void AddCharacter(std::string_view id, Json character);
  // Sets one member of a stored character's "charlist" record (its alliance, once chosen); nothing for
  // a character that does not exist.
  void SetCharacterField(std::string_view id, int index, std::string_view member, Json value);
  // What later parts keep with a character beyond its "charlist" record (its quest log, ...), by
  // member; kept in the accounts file with the character. Null when absent or no such character;
  // setting it for a character that does not exist does nothing.
  Json CharacterState(std::string_view id, int index, std::string_view member) const;
  void SetCharacterState(std::string_view id, int index, std::string_view member, Json value);
  // What the world keeps beyond any one account (its guilds, ...), by member, in the accounts file.
  // Null when absent.
  Json SharedState(std::string_view member) const;
  void SetSharedState(std::string_view member, Json value);
  void Clear();

  // A new character's record: level 1 at the first map, alliance 0, nothing worn, "lastConnect" now
  // in local time as "yyyy-MM-dd HH:mm:ss".
  static Json NewCharacter(std::string_view name, int cls, int sex, int face, int hair, int skinColor,
                           int hairColor);

 private:
  struct Account;
  Account& AccountOf(std::string_view id);  // creates
  const Account* FindAccount(std::string_view id) const;
  bool NameTaken(std::string_view name) const;
  void Load();
  void Save() const;

  void OnCheckVersion(Session& s, const Json& data);
  void OnLogin(Session& s, const Json& data);
  void OnCharList(Session& s, const Json& data);
  void OnCreateChar(Session& s, const Json& data);
  void OnDeleteChar(Session& s, const Json& data);
  void OnExpandCharSlot(Session& s, const Json& data);
  void OnAccountMove(Session& s, const Json& data);

  std::string acceptedVersion_;
  std::string accountsFile_;
  // Accounts in first-seen order: id, slots, characters.
  struct Account {
    std::string id;
    int slots = kDefaultSlots;
    std::vector<Json> characters;
  };
  std::vector<Account> accounts_;
  std::shared_ptr<Json> shared_;  // an object, made with the world
  // Answers by key: the world's own (fixed at construction) and those added later, which take
  // precedence.
  std::map<std::string, WorldHandler, std::less<>> own_;
  std::map<std::string, WorldHandler, std::less<>> added_;
};

}  // namespace standin
