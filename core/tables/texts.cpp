#include "core/tables/texts.h"

#include "core/tables/table_info.h"

namespace {
int g_languageNo = 0;
}  // namespace

// Weak so that Global can take over the language (see texts.h).
__attribute__((weak)) int CurrentLanguageNo() {
  return g_languageNo;
}

__attribute__((weak)) void SetLanguageNoForTexts(int languageNo) {
  g_languageNo = languageNo;
}

const std::string& Texts::Of(const TextPair& pair) {
  return CurrentLanguageNo() <= 0 ? pair[0] : pair[1];
}

const std::string* Texts::Find(int id) {
  const Table_Tip* tips = TableInfo::GameTip();
  if (!tips) return nullptr;
  const GameTipInfo* tip = tips->Item(id);
  return tip ? &Of(tip->message) : nullptr;
}

std::string Texts::Get(int id) {
  const std::string* text = Find(id);
  return text ? *text : std::string();
}
