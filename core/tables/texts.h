#pragma once
// The text table and the language every visible text is shown in.
#include <string>
#include <vector>

#include "core/tables/table_search.h"

// Table "GameTip", key id.
struct GameTipInfo {
  int id = 0;
  TextPair message;  // [0] Korean, [1] English

  int Key() const { return id; }
};

struct Table_Tip {
  std::vector<GameTipInfo> GameTipInfoes;
  table_search::KeyIndex keyIndex;  // built by the loader
  int Count() const { return table_search::CountOf(GameTipInfoes); }
  const GameTipInfo* Item(int id) const { return keyIndex.Find(GameTipInfoes, id); }
};

// The language index of every text pair (0 Korean, 1 English): Global::LanguageNo, read and
// written here so the table code needs no knowledge of the rest of Global.
int CurrentLanguageNo();
void SetLanguageNoForTexts(int languageNo);

class Texts {
 public:
  // The current language's entry of a pair. A language outside 0..1 reads as the nearer end so a
  // bad setting never indexes past the pair.
  static const std::string& Of(const TextPair& pair);
  // "text N": the current language's message of GameTip record N; nullptr when the table or the
  // record is missing.
  static const std::string* Find(int id);
  // The same as a copy; empty when missing.
  static std::string Get(int id);
};
