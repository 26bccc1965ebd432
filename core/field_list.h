#pragma once
// Static stores (Global, PlayerInfo) declare their changeable fields once, as a list of
// X(type, name, default), the way the table schemas list their members. The class expands the list
// with QV_DECLARE_FIELD and its Reset() with QV_RESET_FIELD, so a field added to the list is reset
// with no second line to keep. A type holding a comma goes through an alias; a default holding one
// is written in parentheses.
#include <utility>

namespace field_list {

template <class T>
void Restore(T& field, T value) {
  field = std::move(value);
}

}  // namespace field_list

#define QV_DECLARE_FIELD(type, name, value) static inline type name = value;
#define QV_RESET_FIELD(type, name, value) ::field_list::Restore<type>(name, value);
