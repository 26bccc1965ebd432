#pragma once
// The one way a handler reads its message's payload, never trusting it:
//
//   void OnCharList(ClientSocket&, const Json& e) {
//     qv::net::Payload p("charlist", e);
//     const int slots = p.Count("maxslot", 12);
//     for (qv::net::Payload c : p.Array("characters", 12)) names.push_back(c.String("name"));
//     if (!p) return;  // something was missing or mistyped; the one warning is logged
//     ...
//   }
//
// A read gives the member's value, or for a member that is absent or of another type the fallback
// (the type's zero value unless given). The first such member of the whole message logs the one
// warning `KEY: the reply has no TYPE "PATH"` ("message" instead of "reply" for what the server
// sends unasked) and makes this reader, and every reader it was taken from, false. Numbers are
// JSON numbers only; an integer read of a fractional number truncates toward zero, and a value
// outside the type's range is refused.
//
// An array member that arrives as null or is absent reads as empty (the game's own writer writes
// an empty array as null); one longer than its bound keeps the first elements, with one warning.
// Elements and sub-objects are read by readers of their own, whose warnings name their path
// ("characters[2].name"). Readers refer to the payload: they live no longer than the handler call.
//
// A list of records is read by rows, one rule for every such list: an element that is not an object
// is left out, and so is a row that lacks a member it needs (its read fails), each with the message's
// one warning; neither becomes a row of defaults, and the rest of the message still applies:
//
//   for (qv::net::Payload m : p.Rows("members", 100)) {
//     Member row{m.String("id"), m.Int("level")};
//     if (!m) continue;  // this row only
//     rows.push_back(row);
//   }
#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv::net {

class Payload {
 public:
  using Json = nlohmann::ordered_json;

  Payload(std::string_view key, const Json& data);
  Payload(std::string_view key, const Json&& data) = delete;  // it would outlive the payload

  bool Bool(std::string_view member, bool fallback = false);
  int Int(std::string_view member, int fallback = 0);
  std::int64_t Int64(std::string_view member, std::int64_t fallback = 0);
  float Float(std::string_view member, float fallback = 0);
  double Double(std::string_view member, double fallback = 0);
  std::string String(std::string_view member, std::string fallback = {});
  // An integer in 0..max.
  int Count(std::string_view member, int max, int fallback = 0);
  // An amount that cannot be negative: an integer, a negative one held at 0 with the message's one
  // warning; that alone leaves the reader true, so the rest of the message still applies.
  int NonNegative(std::string_view member);

  // Members the message may leave out: absent or null gives the fallback with no warning; present
  // with another type still warns like the reads above.
  bool OptBool(std::string_view member, bool fallback = false);
  int OptInt(std::string_view member, int fallback = 0);
  std::int64_t OptInt64(std::string_view member, std::int64_t fallback = 0);
  float OptFloat(std::string_view member, float fallback = 0);
  double OptDouble(std::string_view member, double fallback = 0);
  std::string OptString(std::string_view member, std::string fallback = {});
  // Whether the member is there and not null.
  bool Has(std::string_view member) const;

  // A sub-object; when it is missing, a reader whose every read fails quietly.
  Payload Object(std::string_view member);
  // A sub-object that may be absent or null (nullopt, no warning).
  std::optional<Payload> OptObject(std::string_view member);
  // At most `max` elements; null or absent: none.
  Payload Array(std::string_view member, std::size_t max);
  // The payload itself as such a list (a message that is a bare array).
  Payload Elements(std::size_t max);
  // The object elements among the first `max` of an array member (read as Array reads it), each
  // with a reader whose failed reads make that row false and leave this reader and the message true.
  std::vector<Payload> Rows(std::string_view member, std::size_t max);
  // The payload itself as such a list.
  std::vector<Payload> Rows(std::size_t max);

  // The payload itself must be an object (a handler that passes it on whole).
  bool ExpectObject();
  // A member the handler found bad by a check of its own, reported as the reads do
  // (`expected` as in "date text").
  void Fault(std::string_view member, std::string_view expected);

  // Of a reader of an array: the elements kept, each with a reader of its own.
  std::size_t size() const { return size_; }
  Payload operator[](std::size_t index) const;

  class Iterator {
   public:
    Iterator(const Payload* array, std::size_t index) : array_(array), index_(index) {}
    Payload operator*() const { return (*array_)[index_]; }
    Iterator& operator++() {
      ++index_;
      return *this;
    }
    bool operator==(const Iterator& other) const { return index_ == other.index_; }

   private:
    const Payload* array_;
    std::size_t index_;
  };
  Iterator begin() const { return {this, 0}; }
  Iterator end() const { return {this, size_}; }

  // False once a read through this reader, or a reader taken from it, failed.
  explicit operator bool() const;
  // The value this reader reads (the whole payload for the handler's own reader).
  const Json& json() const { return *value_; }

 private:
  struct Node;
  Payload(std::shared_ptr<Node> node, const Json& value, std::string path);
  Payload Child(const Json& value, std::string path) const;
  // The message's one warning, leaving every reader as it was.
  void Warn(std::string_view member, std::string_view what);
  // A reader of nothing, already false (its reads fail quietly once the message has warned).
  Payload Missing(std::string path) const;
  std::string PathOf(std::string_view member) const;
  Payload List(const Json* value, std::string_view member, std::size_t max);
  static std::vector<Payload> RowsOf(const Payload& list);
  // The member, or nullptr when it is absent (or this is no object).
  const Json* Find(std::string_view member) const;
  template <class T>
  T Read(std::string_view member, T fallback, std::optional<T> (*as)(const Json&), std::string_view type);
  template <class T>
  T ReadOpt(std::string_view member, T fallback, std::optional<T> (*as)(const Json&), std::string_view type);

  std::shared_ptr<Node> node_;
  const Json* value_;
  std::string path_;  // empty for the payload itself
  std::size_t size_ = 0;
};

}  // namespace qv::net
