#pragma once
// The item record of the inventory messages, read through the payload reader: every member a
// message carries is required (a record that lacks one is malformed and the message changes
// nothing). A negative count is held at 0 with the message's one warning. At most three options are
// kept, with one warning past that; an update leaves the options past the message's list as they were.
#include "core/player_records.h"
#include "net/payload.h"

namespace item_record {

// Which members a message carries besides keyId, id, level, grade, exp, point and count.
struct Fields {
  bool intension = true;
  bool lock = true;
  bool options = true;
};

constexpr std::size_t kMaxOptions = 3;

// The record's values; `into` is only written when the whole record read (true).
bool Read(qv::net::Payload record, Fields fields, MyItemInfo& into);
// A new item from the record; null when it is malformed.
MyItemInfoPtr Make(qv::net::Payload record, Fields fields);

}  // namespace item_record
