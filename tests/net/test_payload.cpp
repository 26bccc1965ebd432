// The handlers' payload reader: typed reads, the one warning per message, bounded arrays, nested
// readers.
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/log.h"
#include "net/payload.h"

namespace {

using Json = nlohmann::ordered_json;
using qv::net::Payload;

// Collects every warning in the log, whoever wrote it, so that comparing with the result also
// catches one warning too many. It clears nothing: the tests that loop over cases clear the log
// before each, and the others need a log without warnings when they start.
std::vector<std::string> Warnings() {
  std::vector<std::string> out;
  for (const auto& e : qv::Log::Entries()) {
    if (e.level == qv::LogLevel::Warning) out.push_back(e.text);
  }
  return out;
}

TEST(PayloadReader, ReadsTheMemberOrWarnsOnceNamingKeyAndMember) {
  struct Case {
    const char* name;
    Json data;
    // Turning each value into text lets one table hold reads of different types. std::to_string
    // gives 1 or 0 for a boolean and six decimals for a float, hence the "0.000000" of the refused
    // one.
    std::function<std::string(Payload&)> read;  // the value read, as text
    std::string value;
    std::string warning;  // empty: none
  };
  // A failed read returns its fallback: the one passed in, such as 7 for Int("n", 7), or else
  // false or zero. Values out of range are not clamped either. 4294967296 is 2^32, too wide for
  // Int but read whole by Int64, and a count of 13 against a bound of 12 with the fallback 3 gives
  // 3, not 12.
  const std::vector<Case> cases = {
      {"boolean", {{"result", true}}, [](Payload& p) { return std::to_string(p.Bool("result")); }, "1", ""},
      {"a text is no boolean",
       {{"result", "yes"}},
       [](Payload& p) { return std::to_string(p.Bool("result")); },
       "0",
       "checkversion: the reply has no boolean \"result\""},
      {"absent", Json::object(), [](Payload& p) { return std::to_string(p.Bool("result", true)); }, "1",
       "checkversion: the reply has no boolean \"result\""},
      {"a payload that is no object", Json(), [](Payload& p) { return std::to_string(p.Int("n", 7)); }, "7",
       "checkversion: the reply has no integer \"n\""},
      {"integers truncate toward zero",
       {{"n", -3.9}},
       [](Payload& p) { return std::to_string(p.Int("n")); },
       "-3",
       ""},
      {"a number in text is no number",
       {{"n", "3"}},
       [](Payload& p) { return std::to_string(p.Int("n")); },
       "0",
       "checkversion: the reply has no integer \"n\""},
      {"out of range is refused, not wrapped",
       {{"n", 4294967296.0}},
       [](Payload& p) { return std::to_string(p.Int("n")); },
       "0",
       "checkversion: the reply has no integer \"n\""},
      {"wide integers",
       {{"n", 4294967296LL}},
       [](Payload& p) { return std::to_string(p.Int64("n")); },
       "4294967296",
       ""},
      {"a float too large",
       {{"f", 1e300}},
       [](Payload& p) { return std::to_string(p.Float("f")); },
       "0.000000",
       "checkversion: the reply has no number \"f\""},
      {"text", {{"s", "hi"}}, [](Payload& p) { return p.String("s"); }, "hi", ""},
      {"a count within its bound",
       {{"maxslot", 12}},
       [](Payload& p) { return std::to_string(p.Count("maxslot", 12)); },
       "12",
       ""},
      {"a count over its bound",
       {{"maxslot", 13}},
       [](Payload& p) { return std::to_string(p.Count("maxslot", 12, 3)); },
       "3",
       "checkversion: the reply has no integer 0..12 \"maxslot\""},
      {"a negative count",
       {{"maxslot", -1}},
       [](Payload& p) { return std::to_string(p.Count("maxslot", 12)); },
       "0",
       "checkversion: the reply has no integer 0..12 \"maxslot\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    qv::Log::Clear();
    Payload p("checkversion", c.data);
    EXPECT_EQ(c.read(p), c.value);
    // The reader answers for the reads made so far, so it has to be asked after c.read and not
    // before.
    EXPECT_EQ(static_cast<bool>(p), c.warning.empty());
    EXPECT_EQ(Warnings(),
              c.warning.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.warning});
  }
}

TEST(PayloadReader, OnlyTheFirstBadMemberOfAMessageWarnsAndTheReaderStaysFalse) {
  const Json data = {{"a", "x"}, {"b", "y"}, {"c", 3}};
  Payload p("checkversion", data);
  // Only the warning is limited to one per message. "b" gets its fallback without a word in the
  // log, "c" is still read as 3, and that good read does not make the reader true again.
  EXPECT_EQ(p.Int("a"), 0);
  EXPECT_EQ(p.Int("b"), 0);
  EXPECT_EQ(p.Int("c"), 3);
  EXPECT_FALSE(p);
  EXPECT_EQ(Warnings(), std::vector<std::string>{"checkversion: the reply has no integer \"a\""});
}

TEST(PayloadReader, WhatTheServerSendsUnaskedIsAMessage) {
  const Json empty = Json::object();
  // Nothing but the key can decide the wording here: "notice" is reported as "the message has no",
  // where "checkversion" gives "the reply has no".
  Payload p("notice", empty);
  p.String("text");
  EXPECT_EQ(Warnings(), std::vector<std::string>{"notice: the message has no text \"text\""});
}

TEST(PayloadReader, ArraysReadNullAndAbsentAsEmptyAndKeepAtMostTheirBound) {
  struct Case {
    const char* name;
    Json data;
    std::size_t size;
    // False only for a member of the wrong kind. An array cut to its bound warns too, but leaves
    // the reader true, so a handler that tests the reader still goes on with the first elements.
    bool ok;
    std::string warning;
  };
  const std::vector<Case> cases = {
      {"null", {{"characters", nullptr}}, 0, true, ""},
      {"absent", Json::object(), 0, true, ""},
      {"empty", {{"characters", Json::array()}}, 0, true, ""},
      {"within the bound", {{"characters", {1, 2, 3}}}, 3, true, ""},
      {"over the bound",
       {{"characters", {1, 2, 3, 4, 5}}},
       3,
       true,
       "charlist: \"characters\" holds 5 elements; only the first 3 are read"},
      {"a text", {{"characters", "none"}}, 0, false, "charlist: the reply has no array \"characters\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    qv::Log::Clear();
    Payload p("charlist", c.data);
    Payload list = p.Array("characters", 3);
    EXPECT_EQ(list.size(), c.size);
    std::size_t seen = 0;
    for (Payload element : list) {
      // On a const Json, operator[] with an absent key is undefined behavior. The case without the
      // member has an empty list, so the body is not entered for it.
      EXPECT_EQ(element.json(), c.data["characters"][seen]);
      ++seen;
    }
    // Iterating has to stop at the same bound as size(): five elements read with a bound of 3 give
    // three, taken from the front.
    EXPECT_EQ(seen, c.size);
    EXPECT_EQ(static_cast<bool>(list), c.ok);
    // The wrong kind marks both the list and the message it was taken from.
    EXPECT_EQ(static_cast<bool>(p), c.ok);
    EXPECT_EQ(Warnings(),
              c.warning.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.warning});
  }
}

TEST(PayloadReader, AMessageThatIsABareListIsReadTheSameWay) {
  struct Case {
    const char* name;
    Json data;
    std::size_t size;
    bool ok;
    std::string warning;
  };
  const std::vector<Case> cases = {
      {"null", nullptr, 0, true, ""},
      {"within the bound", Json::array({1, 2}), 2, true, ""},
      {"over the bound", Json::array({1, 2, 3, 4}), 3, true,
       "petinfo: the message holds 4 elements; only the first 3 are read"},
      {"an object", Json::object(), 0, false, "petinfo: the message has no array \"data\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    qv::Log::Clear();
    Payload p("petinfo", c.data);
    // Elements reads the message itself as the list, with the rules of Array. As there is no
    // member to name, a wrong kind is reported against "data" and a cut against "the message".
    // Even an empty object is refused, while null counts as an empty list.
    Payload list = p.Elements(3);
    EXPECT_EQ(list.size(), c.size);
    // Both sides index element 0, which the empty cases do not have.
    if (c.size > 0) {
      EXPECT_EQ(list[0].json(), c.data[0]);
    }
    EXPECT_EQ(static_cast<bool>(p), c.ok);
    EXPECT_EQ(Warnings(),
              c.warning.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.warning});
  }
}

// A fault climbs from the reader that meets it to the readers it was taken from, and does not
// spread sideways. The number in place of the second name turns second, list and p false and
// leaves first true.
TEST(PayloadReader, NestedReadersNameTheirPathAndMarkOnlyWhatHoldsThem) {
  const Json data = {{"characters",
                      {{{"name", "Hana"}, {"equipment", {{"weapon", {{"id", 1}}}}}},
                       {{"name", 7}, {"equipment", {{"weapon", nullptr}}}}}}};
  Payload p("charlist", data);
  Payload list = p.Array("characters", 12);
  Payload first = list[0];
  Payload second = list[1];
  EXPECT_EQ(first.String("name"), "Hana");
  auto weapon = first.Object("equipment").OptObject("weapon");
  // Reading through an empty optional is undefined, so the test must stop here if there is no
  // weapon.
  ASSERT_TRUE(weapon.has_value());
  EXPECT_EQ(weapon->Int("id"), 1);
  EXPECT_FALSE(second.Object("equipment").OptObject("weapon").has_value());  // null: an empty place
  // This has to stand before the bad read below, since a reader that has turned false stays so.
  EXPECT_TRUE(p);

  EXPECT_EQ(second.String("name"), "");
  EXPECT_FALSE(second);
  EXPECT_TRUE(first);
  EXPECT_FALSE(list);
  EXPECT_FALSE(p);
  // The path follows the nesting: the member of the list, the index in brackets, then a dot and
  // the member of the element.
  EXPECT_EQ(Warnings(), std::vector<std::string>{"charlist: the reply has no text \"characters[1].name\""});
}

TEST(PayloadReader, MissingObjectsAndTheHandlersOwnChecksWarnTheSameWay) {
  struct Case {
    const char* name;
    Json data;
    std::function<void(Payload&)> read;
    std::string warning;
  };
  // Object on an absent member still returns a reader, so Int("id") can be called on it; that
  // second failure adds no warning. With Fault a handler reports a check of its own, giving the
  // member first and then what was expected, and "date text" appears in the warning as it was
  // passed.
  const std::vector<Case> cases = {
      {"a sub-object that is absent", Json::object(), [](Payload& p) { p.Object("equipment").Int("id"); },
       "charlist: the reply has no object \"equipment\""},
      {"an optional one of the wrong type",
       {{"weapon", 3}},
       [](Payload& p) { EXPECT_FALSE(p.OptObject("weapon")); },
       "charlist: the reply has no object \"weapon\""},
      {"a payload passed on whole that is no object", Json(),
       [](Payload& p) { EXPECT_FALSE(p.ExpectObject()); }, "charlist: the reply has no object \"data\""},
      {"a check of the handler's own",
       {{"lastConnect", "soon"}},
       [](Payload& p) { p.Fault("lastConnect", "date text"); },
       "charlist: the reply has no date text \"lastConnect\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    qv::Log::Clear();
    Payload p("charlist", c.data);
    c.read(p);
    EXPECT_FALSE(p);
    EXPECT_EQ(Warnings(), std::vector<std::string>{c.warning});
  }
}

TEST(PayloadReader, OptionalMembersMayBeAbsentOrNullButNotMistyped) {
  const Json data = {{"message", "name_taken"}, {"attackerName", nullptr}, {"level", "high"}};
  Payload p("createchar", data);
  EXPECT_EQ(p.OptString("message", "none"), "name_taken");
  EXPECT_EQ(p.OptString("attackerName", "none"), "none");
  EXPECT_EQ(p.OptInt("count", 7), 7);
  EXPECT_TRUE(p.Has("message"));
  // Has takes a null member as absent, as OptString does, so it cannot tell the two apart.
  EXPECT_FALSE(p.Has("attackerName"));
  EXPECT_TRUE(p);
  EXPECT_TRUE(Warnings().empty());

  // The value alone does not show the fault: an absent level would also have given 3. Only the
  // reader's state and the log tell a mistyped member from a missing one.
  EXPECT_EQ(p.OptInt("level", 3), 3);
  EXPECT_FALSE(p);
  EXPECT_EQ(Warnings(), std::vector<std::string>{"createchar: the reply has no integer \"level\""});
}

}  // namespace

namespace {

// The ids of the rows a reader keeps of a list, read the one way every list of records is read.
std::vector<int> KeptIds(Payload& p, std::string_view member) {
  std::vector<int> ids;
  // An empty member name stands for a message that is itself the list and picks the Rows that
  // takes only a bound.
  for (Payload row : member.empty() ? p.Rows(10) : p.Rows(member, 10)) {
    const int id = row.Int("id");
    row.String("name");
    // The row is tested after both members are read, because it is a failed read that turns it
    // false. Tested earlier, a row without its name would be kept.
    if (!row) continue;
    ids.push_back(id);
  }
  return ids;
}

TEST(PayloadReader, RowsLeaveOutElementsOfAnotherKindAndRowsLackingTheirMembersWithOneWarning) {
  struct Case {
    const char* name;
    Json list;
    std::vector<int> kept;
    // One warning at most, even when several rows are left out: of null, 7 and 1e300 in one list
    // only the first is named, as members[0].
    std::string warning;
  };
  const Json good = {{"id", 1}, {"name", "a"}};
  const Json other = {{"id", 2}, {"name", "b"}};
  // Rows differs from Array in how far a fault reaches. A bad name in an element of Array turns
  // the whole message false; here the row is left out and the message stays true. The kept ids
  // also show that the remaining rows hold their order.
  const std::vector<Case> cases = {
      {"every row whole", Json::array({good, other}), {1, 2}, ""},
      {"a text", Json::array({"junk", good}), {1}, "guildinfo: the reply has no object \"members[0]\""},
      {"null, a number and a huge one",
       Json::array({nullptr, good, 7, 1e300, other}),
       {1, 2},
       "guildinfo: the reply has no object \"members[0]\""},
      {"a nested list",
       Json::array({Json::array({good}), other}),
       {2},
       "guildinfo: the reply has no object \"members[0]\""},
      {"a row without its name",
       Json::array({good, {{"id", 3}}}),
       {1},
       "guildinfo: the reply has no text \"members[1].name\""},
      {"a row whose id is out of range",
       Json::array({{{"id", 1e300}, {"name", "x"}}, other}),
       {2},
       "guildinfo: the reply has no integer \"members[0].id\""},
      {"nothing but junk",
       Json::array({1, "two", nullptr}),
       {},
       "guildinfo: the reply has no object \"members[0]\""},
      {"null", nullptr, {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    qv::Log::Clear();
    const Json data = {{"result", true}, {"members", c.list}};
    Payload p("guildinfo", data);
    EXPECT_EQ(KeptIds(p, "members"), c.kept);
    // A row left out spoils neither the list nor the rest of the message.
    EXPECT_TRUE(p);
    EXPECT_TRUE(p.Bool("result"));
    EXPECT_EQ(Warnings(),
              c.warning.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.warning});
  }
  // The list itself of another kind is the message's fault, as for Array.
  qv::Log::Clear();
  const Json notAList = {{"members", "none"}};
  Payload p("guildinfo", notAList);
  EXPECT_TRUE(KeptIds(p, "members").empty());
  // Only the elements are forgiven. A text in place of the list gives no rows and turns the
  // message false, whereas null gives no rows and no fault.
  EXPECT_FALSE(p);
  EXPECT_EQ(Warnings(), std::vector<std::string>{"guildinfo: the reply has no array \"members\""});
  // A message that is itself the list.
  qv::Log::Clear();
  const Json bare = Json::array({"x", {{"id", 4}, {"name", "d"}}});
  Payload list("channelinfo", bare);
  // The empty braces become an empty member name. With no member to start the path, the warning
  // names the element by its index alone, "[0]".
  EXPECT_EQ(KeptIds(list, {}), std::vector<int>{4});
  EXPECT_TRUE(list);
  EXPECT_EQ(Warnings(), std::vector<std::string>{"channelinfo: the reply has no object \"[0]\""});
}

TEST(PayloadReader, AnAmountThatCannotBeNegativeIsHeldAtZeroWithOneWarningAndTheMessageStillReads) {
  struct Case {
    Json count;
    int read;
    // Stays true when an amount is held at zero; only a value that is no integer counts as a
    // fault.
    bool ok;
    std::string warning;
  };
  // The fraction is cut off before the sign is judged, so -2.7 is reported as -2 and then held at
  // 0.
  const std::vector<Case> cases = {
      {3, 3, true, ""},
      {0, 0, true, ""},
      {-5, 0, true, "questprogress: \"changed.count\" is -5, held at 0"},
      {-2.7, 0, true, "questprogress: \"changed.count\" is -2, held at 0"},
      {"many", 0, false, "questprogress: the reply has no integer \"changed.count\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count.dump());
    qv::Log::Clear();
    // new.count is negative in every case, to show whether the message's one warning has already
    // been spent on changed.count.
    const Json data = {{"changed", {{"id", 7}, {"count", c.count}}}, {"new", {{"count", -1}}}};
    Payload p("questprogress", data);
    Payload changed = p.Object("changed");
    EXPECT_EQ(changed.NonNegative("count"), c.read);
    EXPECT_EQ(changed.Int("id"), 7);
    EXPECT_EQ(static_cast<bool>(p), c.ok);
    // One warning for the message, however many amounts are held.
    EXPECT_EQ(p.Object("new").NonNegative("count"), 0);
    // With 3 or 0 the first read leaves the warning unused, and it goes to new.count. In the other
    // cases, the mistyped "many" among them, new.count is held at 0 silently.
    EXPECT_EQ(Warnings(), c.warning.empty()
                              ? std::vector<std::string>{"questprogress: \"new.count\" is -1, held at 0"}
                              : std::vector<std::string>{c.warning});
  }
}

}  // namespace
