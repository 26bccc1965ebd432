/*
 * Reads and sets the text language held in Global::LanguageNo, and looks up GameTip messages in
 * that language.
 */
#include "core/tables/texts.h"

#include "core/global.h"
#include "core/tables/table_info.h"

int CurrentLanguageNo() {
  return Global::LanguageNo;
}

void SetLanguageNoForTexts(int languageNo) {
  Global::LanguageNo = languageNo;
}

const std::string& Texts::Of(const TextPair& pair) {
  return CurrentLanguageNo() <= 0 ? pair[0] : pair[1];
}

const std::string* Texts::Find(int id) {
  const Table_Tip* tips = TableInfo::GameTip();
  if (!tips) return nullptr;
  const GameTipInfo* tip = tips->Item(id);
  // The pointer leads into the tip record itself, so it must not outlive the loaded table.
  return tip ? &Of(tip->message) : nullptr;
}

std::string Texts::Get(int id) {
  const std::string* text = Find(id);
  return text ? *text : std::string();
}
