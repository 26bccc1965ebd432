/*
 * Answers the account and character messages of the demo server and keeps their data in memory,
 * copied to a JSON file when a file name is set. Handle picks the answer for a message key, trying
 * handlers put in through Add before the built-in ones the constructor lists, and a built-in
 * answer replies through the session. Messages and direct calls work on the same account list. A
 * change to characters, slots or stored state is followed by Save, which rewrites the whole file,
 * and the constructor's Load reads it back.
 */
#include "standin/demo_world.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <utility>

#include "engine/clock.h"
#include "engine/json/json_access.h"
#include "engine/json/wire.h"
#include "engine/log.h"
#include "engine/text/culture.h"
#include "standin/server.h"

namespace standin {
namespace {

// Counted in bytes, not characters: a name of three-byte UTF-8 characters fits 21 of them (63
// bytes), and 22 are too long.
constexpr std::size_t kMaxNameBytes = 64;
constexpr const char* kEquipKeys[] = {"chest", "gloves", "pants", "legs", "weapon"};

Json Result(bool ok) {
  Json r = Json::object();
  r["result"] = ok;
  return r;
}

Json Refusal(std::string_view reason) {
  Json r = Result(false);
  r["message"] = std::string(reason);
  return r;
}

// A stored character is accepted only in the shape "charlist" sends.
bool IsCharacterRecord(const Json& c) {
  if (!c.is_object() || !qv::GetString(c, "name")) return false;
  for (const char* k :
       {"class", "sex", "face", "hair", "skinColor", "hairColor", "level", "zone", "alliance"}) {
    if (!qv::GetInt64(c, k)) return false;
  }
  return qv::GetString(c, "lastConnect") && qv::GetObject(c, "equipment");
}

}  // namespace

DemoWorld::DemoWorld(std::string acceptedVersion, std::string accountsFile)
    : acceptedVersion_(std::move(acceptedVersion)),
      accountsFile_(std::move(accountsFile)),
      shared_(std::make_shared<Json>(Json::object())) {
  using Answer = void (DemoWorld::*)(Session&, const Json&);
  const std::pair<const char*, Answer> own[] = {
      {"checkversion", &DemoWorld::OnCheckVersion}, {"login", &DemoWorld::OnLogin},
      {"charlist", &DemoWorld::OnCharList},         {"createchar", &DemoWorld::OnCreateChar},
      {"deletechar", &DemoWorld::OnDeleteChar},     {"explandcharslot", &DemoWorld::OnExpandCharSlot},
      {"accountmove", &DemoWorld::OnAccountMove},
  };
  for (const auto& [key, answer] : own) {
    // The lambda captures the member pointer, not this, and calls it on the world that Handle
    // passes in. That gives the built-in answers the same shape as handlers put in with Add.
    own_[key] = [answer](DemoWorld& world, Session& s, const Json& data) { (world.*answer)(s, data); };
  }
  // Without a file name nothing is read here and Save returns at once, so the world lives in
  // memory only.
  if (!accountsFile_.empty()) Load();
}

void DemoWorld::SetAcceptedVersion(std::string version) {
  acceptedVersion_ = std::move(version);
}

// Sets each member that IsCharacterRecord asks for, so that Load does not skip the character
// later. A member added to that check must be added here too.
Json DemoWorld::NewCharacter(std::string_view name, int cls, int sex, int face, int hair, int skinColor,
                             int hairColor) {
  Json c = Json::object();
  c["name"] = std::string(name);
  c["class"] = cls;
  c["sex"] = sex;
  c["face"] = face;
  c["hair"] = hair;
  c["skinColor"] = skinColor;
  c["hairColor"] = hairColor;
  c["level"] = 1;
  c["zone"] = kFirstMap;
  c["alliance"] = 0;
  c["lastConnect"] =
      qv::FormatDateTime(qv::WallClock::NowLocal(), "yyyy-MM-dd HH:mm:ss", qv::Culture::EnUs());
  Json equipment = Json::object();
  for (const char* k : kEquipKeys) equipment[k] = nullptr;
  c["equipment"] = std::move(equipment);
  return c;
}

// Finds the account or creates it with the default slots and no characters. It does not save, so a
// caller that needs the new account on file calls Save. Use FindAccount where a question must not
// create anything.
DemoWorld::Account& DemoWorld::AccountOf(std::string_view id) {
  for (auto& a : accounts_) {
    if (a.id == id) return a;
  }
  accounts_.push_back(Account{std::string(id), kDefaultSlots, {}});
  return accounts_.back();
}

const DemoWorld::Account* DemoWorld::FindAccount(std::string_view id) const {
  for (const auto& a : accounts_) {
    if (a.id == id) return &a;
  }
  return nullptr;
}

// Looks through the characters of all accounts, so OnCreateChar also refuses a name used in
// another account. The comparison is exact: Ana and ana are two names.
bool DemoWorld::NameTaken(std::string_view name) const {
  for (const auto& a : accounts_) {
    for (const auto& c : a.characters) {
      if (auto n = qv::GetString(c, "name"); n && *n == name) return true;
    }
  }
  return false;
}

bool DemoWorld::HasAccount(std::string_view id) const {
  return FindAccount(id) != nullptr;
}

int DemoWorld::Slots(std::string_view id) const {
  const Account* a = FindAccount(id);
  return a ? a->slots : kDefaultSlots;
}

std::vector<Json> DemoWorld::Characters(std::string_view id) const {
  const Account* a = FindAccount(id);
  return a ? a->characters : std::vector<Json>{};
}

// Appends without looking at the slots, the name or the record's shape. The caller has to bring a
// record as NewCharacter builds it, because Load skips one that lacks a required member.
void DemoWorld::AddCharacter(std::string_view id, Json character) {
  AccountOf(id).characters.push_back(std::move(character));
  Save();
}

void DemoWorld::SetCharacterField(std::string_view id, int index, std::string_view member, Json value) {
  auto a = std::find_if(accounts_.begin(), accounts_.end(), [id](const Account& x) { return x.id == id; });
  // An unknown account or an index out of range leaves everything as it was and writes no file.
  if (a == accounts_.end() || index < 0 || index >= static_cast<int>(a->characters.size())) return;
  a->characters[static_cast<std::size_t>(index)][std::string(member)] = std::move(value);
  Save();
}

namespace {
// The state sits inside the character's own record, so it is saved, moved and deleted with the
// character; OnCharList takes it out before sending.
constexpr const char* kStateMember = "state";
}  // namespace

// Null stands alike for an unknown account, a bad index, a member never set and a member set to
// null, so callers cannot tell these apart.
Json DemoWorld::CharacterState(std::string_view id, int index, std::string_view member) const {
  const Account* a = FindAccount(id);
  if (!a || index < 0 || index >= static_cast<int>(a->characters.size())) return nullptr;
  const Json* state = qv::GetObject(a->characters[static_cast<std::size_t>(index)], kStateMember);
  const Json* value = state ? qv::FindMember(*state, member) : nullptr;
  return value ? *value : Json(nullptr);
}

void DemoWorld::SetCharacterState(std::string_view id, int index, std::string_view member, Json value) {
  auto a = std::find_if(accounts_.begin(), accounts_.end(), [id](const Account& x) { return x.id == id; });
  if (a == accounts_.end() || index < 0 || index >= static_cast<int>(a->characters.size())) return;
  Json& record = a->characters[static_cast<std::size_t>(index)];
  // A new record has no state, and one from the file may hold something else there. Indexing a
  // number or a text by name would throw, so anything but an object is replaced first.
  if (!record.contains(kStateMember) || !record[kStateMember].is_object())
    record[kStateMember] = Json::object();
  record[kStateMember][std::string(member)] = std::move(value);
  Save();
}

Json DemoWorld::SharedState(std::string_view member) const {
  const Json* value = qv::FindMember(*shared_, member);
  return value ? *value : Json(nullptr);
}

void DemoWorld::SetSharedState(std::string_view member, Json value) {
  (*shared_)[std::string(member)] = std::move(value);
  Save();
}

void DemoWorld::Clear() {
  accounts_.clear();
  *shared_ = Json::object();
  Save();
}

// An empty handler takes the added one away, after which a built-in answer under that key, if
// there is one, is reached again.
void DemoWorld::Add(std::string key, WorldHandler handler) {
  if (handler) {
    added_[std::move(key)] = std::move(handler);
  } else {
    added_.erase(key);
  }
}

bool DemoWorld::Handle(std::string_view key, Session& session, const Json& data) {
  WorldHandler handler;  // a copy: an answer may replace itself
  if (auto it = added_.find(key); it != added_.end()) {
    handler = it->second;
  } else if (auto own = own_.find(key); own != own_.end()) {
    handler = own->second;
  }
  if (!handler) return false;
  handler(*this, session, data);
  return true;
}

void DemoWorld::OnCheckVersion(Session& s, const Json& data) {
  const auto version = qv::GetString(data, "version");
  s.Send("checkversion", Result(version && *version == acceptedVersion_));
}

void DemoWorld::OnLogin(Session& s, const Json& data) {
  const auto id = qv::GetString(data, "id");
  if (!id || id->empty()) {
    qv::Log::Warning("standin: login without an account id refused");
    s.Send("login", Result(false));
    return;
  }
  // Has to be asked before AccountOf, which creates the account and would make it known. Only a
  // new account causes a write.
  const bool known = FindAccount(*id) != nullptr;
  AccountOf(*id);
  if (!known) Save();
  s.SetAccount(*id);
  s.Send("login", Result(true));
}

void DemoWorld::OnCharList(Session& s, const Json& data) {
  std::string id = qv::GetString(data, "id").value_or(s.account());
  Json reply = Result(true);
  const Account* a = FindAccount(id);
  reply["maxslot"] = a ? a->slots : kDefaultSlots;
  Json list = Json::array();
  if (a) {
    for (const auto& c : a->characters) {
      // What the world keeps with a character is not part of the list.
      Json listed = c;
      listed.erase(kStateMember);
      list.push_back(std::move(listed));
    }
  }
  reply["characters"] = std::move(list);
  s.Send("charlist", reply);
}

void DemoWorld::OnCreateChar(Session& s, const Json& data) {
  const auto id = qv::GetString(data, "id");
  const auto name = qv::GetString(data, "name");
  const auto cls = qv::GetInt(data, "class");
  const auto sex = qv::GetInt(data, "sex");
  const auto face = qv::GetInt(data, "face");
  const auto hair = qv::GetInt(data, "hair");
  const auto skin = qv::GetInt(data, "skinColor");
  const auto hairColor = qv::GetInt(data, "hairColor");
  if (!id || !name || !cls || !sex || !face || !hair || !skin || !hairColor) {
    qv::Log::Warning("standin: createchar with missing or mistyped members refused");
    s.Send("createchar", Refusal("invalid"));
    return;
  }
  // Class runs from 1 to 3 and sex from 1 to 2; face, hair and the colours are taken as sent. Both
  // checks stand before AccountOf, so an invalid request creates no account.
  if (name->empty() || name->size() > kMaxNameBytes || *cls < 1 || *cls > 3 || *sex < 1 || *sex > 2) {
    s.Send("createchar", Refusal("invalid"));
    return;
  }
  Json reply;
  if (NameTaken(*name)) {
    reply = Refusal("exist");
  } else {
    Account& a = AccountOf(*id);
    // With 3 slots and 3 characters the request is refused; with 2 characters the new one gets
    // index 2, read from the size before it is added.
    if (static_cast<int>(a.characters.size()) >= a.slots) {
      reply = Refusal("slot");
    } else {
      Json c = NewCharacter(*name, *cls, *sex, *face, *hair, *skin, *hairColor);
      reply = Result(true);
      reply["index"] = static_cast<int>(a.characters.size());
      reply["character"] = c;
      a.characters.push_back(std::move(c));
      Save();
    }
  }
  s.Send("createchar", reply);
}

// The client's request names only the index; an id in the payload, as the other account messages
// carry, names the account instead of the signed-in one.
void DemoWorld::OnDeleteChar(Session& s, const Json& data) {
  const auto index = qv::GetInt(data, "charindex");
  const std::string id = qv::GetString(data, "id").value_or(s.account());
  bool ok = false;
  if (!index) {
    qv::Log::Warning("standin: deletechar without a character index refused");
  } else if (id.empty()) {
    qv::Log::Warning("standin: deletechar without an account refused");
  } else {
    Account& a = AccountOf(id);
    if (*index >= 0 && *index < static_cast<int>(a.characters.size())) {
      // The characters behind it move down by one: after deleting index 0 of three, the old index
      // 1 is 0. An index held from before may then name another character.
      a.characters.erase(a.characters.begin() + *index);
      ok = true;
      Save();
    }
  }
  s.Send("deletechar", Result(ok));
}

void DemoWorld::OnExpandCharSlot(Session& s, const Json& data) {
  std::string id = qv::GetString(data, "id").value_or(s.account());
  if (id.empty()) {
    qv::Log::Warning("standin: explandcharslot without an account refused");
    s.Send("explandcharslot", Result(false));
    return;
  }
  s.Send("explandcharslot", ExpandSlots(id));
}

Json DemoWorld::ExpandSlots(std::string_view id) {
  Account& a = AccountOf(std::string(id));
  if (a.slots >= kMaxSlots) return Refusal("max");
  ++a.slots;
  Json reply = Result(true);
  reply["maxslot"] = a.slots;
  Save();
  return reply;
}

// The signed-in account takes the new id with its slots and characters. Refused before "login",
// for an empty id, and for an id that already holds characters of another account.
void DemoWorld::OnAccountMove(Session& s, const Json& data) {
  const auto to = qv::GetString(data, "id");
  if (!to || to->empty()) {
    qv::Log::Warning("standin: accountmove without an account id refused");
    s.Send("accountmove", Refusal("invalid"));
    return;
  }
  if (s.account().empty()) {
    qv::Log::Warning("standin: accountmove before login refused");
    s.Send("accountmove", Refusal("login"));
    return;
  }
  const std::string from = s.account();
  if (from != *to) {
    const Account* taken = FindAccount(*to);
    if (taken && !taken->characters.empty()) {
      s.Send("accountmove", Refusal("exist"));
      return;
    }
    // A copy, because the next line removes the original. AccountOf gives a fresh account should
    // the list no longer hold the signed-in one, for instance after Clear.
    Account moved = AccountOf(from);
    // Takes out an account without characters under the new id as well, so that no two accounts
    // share an id. Its slots are dropped; the moved account brings its own.
    std::erase_if(accounts_, [&](const Account& a) { return a.id == from || a.id == *to; });
    moved.id = *to;
    accounts_.push_back(std::move(moved));
    Save();
  }
  s.SetAccount(*to);
  Json reply = Result(true);
  reply["id"] = *to;
  s.Send("accountmove", reply);
}

// File: {"accounts": [{"id", "maxslot", "characters": [...]}...]}.
void DemoWorld::Load() {
  std::ifstream in(accountsFile_, std::ios::binary);
  if (!in) return;  // first run
  std::stringstream ss;
  ss << in.rdbuf();
  auto doc = qv::ParseJson(ss.str(), qv::kMaxContentDepth);
  const Json* list = doc ? qv::GetArray(*doc, "accounts") : nullptr;
  if (!list) {
    qv::Log::Warning("standin: accounts file " + accountsFile_ + " is damaged; starting with no accounts");
    return;
  }
  std::size_t skipped = 0;
  for (const Json& entry : *list) {
    const auto id = qv::GetString(entry, "id");
    const Json* chars = qv::GetArray(entry, "characters");
    // The first of two entries with one id wins, as FindAccount already sees the accounts read so
    // far.
    if (!id || id->empty() || !chars || FindAccount(*id)) {
      ++skipped;
      continue;
    }
    Account a{*id, kDefaultSlots, {}};
    if (auto slots = qv::GetInt(entry, "maxslot"); slots && *slots >= 1 && *slots <= kMaxSlots)
      a.slots = *slots;
    for (const Json& c : *chars) {
      // The limit is kMaxSlots, not the account's own slots, so characters beyond those slots are
      // still kept.
      if (IsCharacterRecord(c) && static_cast<int>(a.characters.size()) < kMaxSlots) {
        a.characters.push_back(c);
      } else {
        ++skipped;
      }
    }
    accounts_.push_back(std::move(a));
  }
  if (skipped > 0) {
    qv::Log::Warning("standin: accounts file " + accountsFile_ + ": " + std::to_string(skipped) +
                     " bad entries skipped");
  }
  if (const Json* shared = qv::GetObject(*doc, "shared")) *shared_ = *shared;
}

// Written whole to a temporary file, then renamed over the old one.
void DemoWorld::Save() const {
  if (accountsFile_.empty()) return;
  Json list = Json::array();
  for (const auto& a : accounts_) {
    Json entry = Json::object();
    entry["id"] = a.id;
    entry["maxslot"] = a.slots;
    entry["characters"] = Json(a.characters);
    list.push_back(std::move(entry));
  }
  Json doc = Json::object();
  doc["accounts"] = std::move(list);
  if (!shared_->empty()) doc["shared"] = *shared_;
  const std::string tmp = accountsFile_ + ".tmp";
  {
    // The enclosing block closes the stream before the rename, since Windows does not rename a
    // file that is still open this way.
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    // With replace, bytes that are not valid UTF-8 are written as the replacement character; by
    // default dump would throw on them.
    out << doc.dump(2, ' ', false, Json::error_handler_t::replace) << '\n';
    if (!out) {
      qv::Log::Warning("standin: cannot write accounts file " + tmp);
      // Leaves before the rename, so the old file stays. The data in memory is unaffected, and the
      // next Save tries again.
      return;
    }
  }
  std::error_code ec;
  std::filesystem::rename(tmp, accountsFile_, ec);
  if (ec) qv::Log::Warning("standin: cannot replace accounts file " + accountsFile_ + ": " + ec.message());
}

}  // namespace standin
