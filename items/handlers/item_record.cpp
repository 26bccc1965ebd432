/*
 * Decodes an item record into a copy and hands it over once everything has read.
 */
#include "items/handlers/item_record.h"

#include <string>

namespace item_record {

bool Read(qv::net::Payload r, Fields fields, MyItemInfo& into) {
  // Starting from the old values keeps whatever the message does not carry, for example Options
  // when fields.options is false.
  MyItemInfo read = into;
  read.keyId = r.String("keyId");
  read.ID = r.Int("id");
  read.Level = r.Int("level");
  read.Grade = r.Int("grade");
  read.Exp = r.Int("exp");
  read.Point = r.Float("point");
  read.Count = r.NonNegative("count");
  if (fields.intension) read.Intension = r.Int("intension");
  if (fields.lock) read.Locked = r.Bool("lock");
  if (fields.options) {
    qv::net::Payload options = r.Array("options", kMaxOptions);
    std::size_t i = 0;
    // The array is bounded by kMaxOptions, which keeps the index within the three places.
    for (qv::net::Payload o : options) read.Options[i++] = MyItemOption{o.Int("id"), o.Float("value")};
  }
  // One test at the end covers all reads above.
  if (!r) return false;
  into = std::move(read);
  return true;
}

MyItemInfoPtr Make(qv::net::Payload record, Fields fields) {
  auto item = std::make_shared<MyItemInfo>();
  return Read(record, fields, *item) ? item : nullptr;
}

}  // namespace item_record
