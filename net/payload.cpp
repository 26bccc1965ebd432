/*
 * Reads typed values out of a message's JSON without throwing for a missing or mistyped member:
 * the caller gets a fallback, and the failure is noted in a tree of nodes. Each reader taken from
 * another one gets a node below it; a fault marks its own node and those above, up to the nearest
 * row. The root node holds the key and the flag that limits faults to one warning per message.
 * Readers point into the JSON, so it must outlive them.
 */
#include "net/payload.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/json/json_access.h"
#include "engine/log.h"
#include "net/message_catalog.h"

namespace qv::net {

// One per reader taken; a failure marks the node and every node above it.
struct Payload::Node {
  // Links go upward only, so there is no ownership cycle, and a child reader stays usable after
  // its parent reader is destroyed.
  std::shared_ptr<Node> parent;
  bool ok = true;
  bool row = false;  // a row of a list: its failures stop here
  // The message's own node only.
  std::string key;
  bool warned = false;

  Node& Root() {
    Node* n = this;
    while (n->parent) n = n->parent.get();
    return *n;
  }
};

namespace {

using Json = nlohmann::ordered_json;

const Json& EmptyArray() {
  // Static because readers keep the address of their value; a temporary would leave them dangling.
  static const Json empty = Json::array();
  return empty;
}

const Json& Null() {
  static const Json null;
  return null;
}

// What the server sends as an answer to a request is a reply; the rest it sends unasked.
std::string_view Noun(std::string_view key) {
  const MessageKeyInfo* info = MessageCatalog::Find(key);
  if (info &&
      (info->direction == MessageDirection::RequestReply || info->direction == MessageDirection::Answer))
    return "reply";
  return "message";
}

}  // namespace

Payload::Payload(std::string_view key, const Json& data) : node_(std::make_shared<Node>()), value_(&data) {
  node_->key = std::string(key);
}

Payload::Payload(std::shared_ptr<Node> node, const Json& value, std::string path)
    : node_(std::move(node)), value_(&value), path_(std::move(path)) {}

Payload Payload::Child(const Json& value, std::string path) const {
  auto node = std::make_shared<Node>();
  node->parent = node_;
  return Payload(std::move(node), value, std::move(path));
}

// Covers everything read so far through this reader and those taken from it, apart from failures
// inside rows. Test it after the reads, not before.
Payload::operator bool() const {
  return node_->ok;
}

// "curPos" and "x" give "curPos.x"; if one part is empty, the other stands alone.
std::string Payload::PathOf(std::string_view member) const {
  if (path_.empty() || member.empty()) return path_.empty() ? std::string(member) : path_;
  return path_ + "." + std::string(member);
}

const Json* Payload::Find(std::string_view member) const {
  return FindMember(*value_, member);
}

void Payload::Fault(std::string_view member, std::string_view expected) {
  for (Node* n = node_.get(); n; n = n->parent.get()) {
    n->ok = false;
    // The row itself is marked first. A bad field in one row thus spoils that row, while the list
    // and the message stay good.
    if (n->row) break;
  }
  Node& root = node_->Root();
  // Only the log line is limited; the nodes were already marked above.
  if (root.warned) return;
  root.warned = true;
  Log::Warning(root.key + ": the " + std::string(Noun(root.key)) + " has no " + std::string(expected) +
               " \"" + PathOf(member) + "\"");
}

// An absent member and a value that the converter refuses end the same way, in a fault and the
// fallback.
template <class T>
T Payload::Read(std::string_view member, T fallback, std::optional<T> (*as)(const Json&),
                std::string_view type) {
  if (const Json* v = Find(member)) {
    if (auto value = as(*v)) return std::move(*value);
  }
  Fault(member, type);
  return fallback;
}

bool Payload::Bool(std::string_view member, bool fallback) {
  return Read(member, fallback, &AsBool, "boolean");
}
int Payload::Int(std::string_view member, int fallback) {
  return Read(member, fallback, &AsInt, "integer");
}
std::int64_t Payload::Int64(std::string_view member, std::int64_t fallback) {
  return Read(member, fallback, &AsInt64, "integer");
}
float Payload::Float(std::string_view member, float fallback) {
  return Read(member, fallback, &AsFloat, "number");
}
double Payload::Double(std::string_view member, double fallback) {
  return Read(member, fallback, &AsDouble, "number");
}
std::string Payload::String(std::string_view member, std::string fallback) {
  return Read(member, std::move(fallback), &AsString, "text");
}

template <class T>
T Payload::ReadOpt(std::string_view member, T fallback, std::optional<T> (*as)(const Json&),
                   std::string_view type) {
  // Found once: absent or null is the fallback, a value of another kind the fault.
  const Json* v = Find(member);
  if (!v || v->is_null()) return fallback;
  if (auto value = as(*v)) return std::move(*value);
  Fault(member, type);
  return fallback;
}

bool Payload::Has(std::string_view member) const {
  const Json* v = Find(member);
  return v && !v->is_null();
}
bool Payload::OptBool(std::string_view member, bool fallback) {
  return ReadOpt(member, fallback, &AsBool, "boolean");
}
int Payload::OptInt(std::string_view member, int fallback) {
  return ReadOpt(member, fallback, &AsInt, "integer");
}
std::int64_t Payload::OptInt64(std::string_view member, std::int64_t fallback) {
  return ReadOpt(member, fallback, &AsInt64, "integer");
}
float Payload::OptFloat(std::string_view member, float fallback) {
  return ReadOpt(member, fallback, &AsFloat, "number");
}
double Payload::OptDouble(std::string_view member, double fallback) {
  return ReadOpt(member, fallback, &AsDouble, "number");
}
std::string Payload::OptString(std::string_view member, std::string fallback) {
  return ReadOpt(member, std::move(fallback), &AsString, "text");
}

// Out of range is a fault, not a clamp: with max 12, both 0 and 12 pass, while 13 and -1 give the
// fallback.
int Payload::Count(std::string_view member, int max, int fallback) {
  if (const Json* v = Find(member)) {
    if (auto n = AsInt(*v); n && *n >= 0 && *n <= max) return *n;
  }
  Fault(member, "integer 0.." + std::to_string(max));
  return fallback;
}

int Payload::NonNegative(std::string_view member) {
  const int value = Int(member);
  if (value >= 0) return value;
  // Warn leaves the reader good, so a negative number is corrected without failing the message: -3
  // becomes 0.
  Warn(member, "is " + std::to_string(value) + ", held at 0");
  return 0;
}

void Payload::Warn(std::string_view member, std::string_view what) {
  Node& root = node_->Root();
  // Shares its flag with Fault, so whichever comes first is the one line logged for the message.
  if (root.warned) return;
  root.warned = true;
  Log::Warning(root.key + ": \"" + PathOf(member) + "\" " + std::string(what));
}

Payload Payload::Missing(std::string path) const {
  Payload missing = Child(Null(), std::move(path));
  // Marks the new node only. Callers that want the nodes above marked call Fault first.
  missing.node_->ok = false;
  return missing;
}

Payload Payload::Object(std::string_view member) {
  if (const Json* v = Find(member); v && v->is_object()) return Child(*v, PathOf(member));
  Fault(member, "object");
  return Missing(PathOf(member));
}

std::optional<Payload> Payload::OptObject(std::string_view member) {
  const Json* v = Find(member);
  if (!v || v->is_null()) return std::nullopt;
  if (!v->is_object()) {
    Fault(member, "object");
    return std::nullopt;
  }
  return Child(*v, PathOf(member));
}

// An array gives a list, an absent or null value an empty list that is still good, and anything
// else a fault.
Payload Payload::List(const Json* v, std::string_view member, std::size_t max) {
  if (v && v->is_array()) {
    Payload list = Child(*v, PathOf(member));
    // The cap takes effect here, as operator[] and RowsOf go by this size: with max 50, an array
    // of 80 gives 50.
    list.size_ = std::min(v->size(), max);
    if (v->size() > max) {
      const std::string name = list.path_.empty() ? std::string("the message") : "\"" + list.path_ + "\"";
      // Logged apart from the one-warning flag, and not a fault: the list stays good.
      Log::Warning(node_->Root().key + ": " + name + " holds " + std::to_string(v->size()) +
                   " elements; only the first " + std::to_string(max) + " are read");
    }
    return list;
  }
  if (!v || v->is_null()) return Child(EmptyArray(), PathOf(member));
  Fault(member.empty() ? "data" : member, "array");
  return Missing(PathOf(member));
}

Payload Payload::Array(std::string_view member, std::size_t max) {
  return List(Find(member), member, max);
}

Payload Payload::Elements(std::size_t max) {
  return List(value_, {}, max);
}

// Leaves out elements that are no objects: for [{}, 5, {}] it returns two rows, whose paths keep
// their original indexes 0 and 2. Positions in the result therefore need not match those in the
// message.
std::vector<Payload> Payload::RowsOf(const Payload& list) {
  std::vector<Payload> rows;
  rows.reserve(list.size());
  for (std::size_t i = 0; i < list.size(); ++i) {
    Payload row = list[i];
    // Must be set before the Fault below, or one bad element would mark the whole list as failed.
    row.node_->row = true;
    if (row.value_->is_object()) {
      rows.push_back(std::move(row));
    } else {
      row.Fault({}, "object");
    }
  }
  return rows;
}

std::vector<Payload> Payload::Rows(std::string_view member, std::size_t max) {
  return RowsOf(Array(member, max));
}

std::vector<Payload> Payload::Rows(std::size_t max) {
  return RowsOf(Elements(max));
}

bool Payload::ExpectObject() {
  if (value_->is_object()) return true;
  Fault("data", "object");
  return false;
}

Payload Payload::operator[](std::size_t index) const {
  const std::string path = path_ + "[" + std::to_string(index) + "]";
  // Past the end the reader comes back failed, but nothing is logged and the list itself is not
  // marked.
  if (index >= size_) return Missing(path);
  return Child((*value_)[index], path);
}

}  // namespace qv::net
