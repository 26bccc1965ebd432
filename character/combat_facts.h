#pragma once
// What the target searches read of a character or a non-player character. The searches keep a copy
// of these facts in one table beside the objects' places; every change of a fact moves
// combat_facts::Clock(), and a search that finds the clock moved takes its copy anew.
#include <cstdint>
#include <string>

namespace combat_facts {
// This thread's clock: it moves at every change of a CombatFact and of a character's key.
std::uint64_t Clock();
void Moved();
}  // namespace combat_facts

// A fact as a plain value that moves the clock when a write changes it.
template <class T>
class CombatFact {
 public:
  constexpr explicit CombatFact(T value = T{}) : value_(value) {}
  CombatFact(const CombatFact& other) : value_(other.value_) {}
  CombatFact& operator=(const CombatFact& other) { return *this = other.value_; }
  CombatFact& operator=(T value) {
    if (!(value == value_)) {
      value_ = value;
      combat_facts::Moved();
    }
    return *this;
  }
  operator T() const { return value_; }  // NOLINT: reads as the value it is

 private:
  T value_;
};

// A non-player character's facts. Its component holds these members as its own and is the only
// writer. The key is read where it is kept, when a search needs it.
struct NpcCombatFacts {
  std::string m_KeyID;
  CombatFact<int> m_Id{0};
  int m_Alliance = 0;
  CombatFact<bool> m_Live{true};
};
