#pragma once
// What the target searches read of a non-player character. Its component holds these members as
// its own and is the only writer, so a search that keeps a pointer to them reads the truth.
#include <string>

struct NpcCombatFacts {
  std::string m_KeyID;
  int m_Id = 0;
  int m_Alliance = 0;
  bool m_Live = true;
};
