// Transcript lines with secrets: masked where they stand, the rest of the line untouched.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "net/masked_line.h"

namespace {

// The mask is the first two characters of the value and three asterisks, so "account-secret-42"
// becomes "ac***"; the three characters of "abc" are all hidden. The result is a text whatever the
// value was: the number 123456789 becomes "12***" in quotes, and an object shows its opening brace
// and an escaped quote.
TEST(MaskedLine, MasksEveryValueOfTheMemberInDataAndNothingElse) {
  struct Case {
    const char* name;
    std::string line;
    // nullopt means that the line could not be masked, which differs from a line returned
    // unchanged: with null data there is nothing to mask, and the same text comes back.
    std::optional<std::string> masked;
  };
  const std::vector<Case> cases = {
      {"a text id", R"({"type":"login","data":{"id":"account-secret-42"}})",
       R"({"type":"login","data":{"id":"ac***"}})"},
      {"spacing and empty lists stay as they arrived",
       R"({ "type" : "accountmove", "data" : { "result" : true, "id" : "g0123456789", "list" : [] } })",
       R"({ "type" : "accountmove", "data" : { "result" : true, "id" : "g0***", "list" : [] } })"},
      {"a short id shows nothing of itself", R"({"type":"login","data":{"id":"abc"}})",
       R"({"type":"login","data":{"id":"***"}})"},
      {"a number id", R"({"type":"login","data":{"id":123456789}})",
       R"({"type":"login","data":{"id":"12***"}})"},
      {"an object value", R"({"type":"storeiap","data":{"id":{"orderId":"order-secret-7"}}})",
       R"({"type":"storeiap","data":{"id":"{\"***"}})"},
      {"both of a repeated member", R"({"type":"login","data":{"id":"first-secret","id":"second-secret"}})",
       R"({"type":"login","data":{"id":"fi***","id":"se***"}})"},
      {"nested ids and a top-level id are no account ids",
       R"({"id":"top","type":"charlist","data":{"list":[{"id":"nested"}],"x":{"id":"deep"}}})",
       R"({"id":"top","type":"charlist","data":{"list":[{"id":"nested"}],"x":{"id":"deep"}}})"},
      {"quotes and braces inside texts", R"({"type":"login","data":{"note":"a \"}\" {","id":"secret-id"}})",
       R"({"type":"login","data":{"note":"a \"}\" {","id":"se***"}})"},
      {"no data", R"({"type":"login","data":null})", R"({"type":"login","data":null})"},
      {"an escaped member name cannot be compared", R"({"type":"login","data":{"\u0069d":"secret-id"}})",
       std::nullopt},
      {"text that is no object", R"(["login"])", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The optionals are compared whole, so a case that expects nullopt fails if any text is
    // returned.
    EXPECT_EQ(qv::net::MaskedLine(c.line, "id"), c.masked);
  }
}

}  // namespace
