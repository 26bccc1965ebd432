#pragma once
// A character's key, the server's name for it, kept with an index of the components that carry
// each key. A look-up by key means: the first object tagged "Object", in creation order and active
// in the hierarchy, whose first component of the asked type carries that key. Every assignment
// files the component under its new key (ordered by its object's creation), so a look-up checks
// the few components filed under the key against the other conditions and gives the answer a scan
// of every tagged object would, whatever was re-tagged, deactivated or destroyed since. A change of
// key also moves combat_facts::Clock(), since the target searches keep a copy of players' keys.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "engine/object.h"

class CharacterKey {
 public:
  explicit CharacterKey(qv::Component* owner) : owner_(owner) {}
  CharacterKey(const CharacterKey&) = delete;
  CharacterKey& operator=(const CharacterKey& other) { return *this = other.key_; }
  CharacterKey& operator=(std::string key);

  const std::string& str() const { return key_; }
  operator const std::string&() const { return key_; }  // NOLINT: reads as the text it is
  operator std::string_view() const { return key_; }    // NOLINT
  bool empty() const { return key_.empty(); }
  friend bool operator==(const CharacterKey& a, std::string_view b) { return a.key_ == b; }
  friend bool operator==(const CharacterKey& a, const CharacterKey& b) { return a.key_ == b.key_; }

  struct Filed {
    qv::Ref<qv::Component> component;
    std::uint64_t serial = 0;  // its object's creation serial
  };
  // The live components filed under a non-empty key, their objects in creation order.
  static std::span<const Filed> FiledUnder(std::string_view key);

  // The look-up described above, for the component type T.
  template <class T>
  static T* Find(std::string_view key, std::string_view tag);

 private:
  qv::Component* owner_;
  std::string key_;
};

template <class T>
T* CharacterKey::Find(std::string_view key, std::string_view tag) {
  if (key.empty()) {
    // Never filed: components start with an empty key.
    for (qv::Object* obj : qv::Object::FindAllWithTag(tag)) {
      T* c = obj->GetComponent<T>();
      if (c && c->m_KeyID.empty()) return c;
    }
    return nullptr;
  }
  for (const Filed& f : FiledUnder(key)) {
    qv::Component* c = f.component.get();
    qv::Object* obj = c->object();
    if (!obj->activeInHierarchy() || obj->tag() != tag) continue;
    T* first = obj->GetComponent<T>();
    if (first && static_cast<qv::Component*>(first) == c) return first;
  }
  return nullptr;
}
