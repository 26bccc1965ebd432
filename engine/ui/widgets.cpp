/*
 * Gathers the visible texts under an object by walking its tree, as a list or joined into one
 * string.
 */
#include "engine/ui/widgets.h"

namespace qv {
namespace {

void Collect(const Object* o, std::vector<std::string>& out) {
  // Children of an inactive object are inactive too, so the whole branch is skipped.
  if (!o->activeInHierarchy()) return;
  for (Text* t : o->GetComponents<Text>())
    if (t->enabled() && !t->text().empty()) out.push_back(t->text());
  for (const Object* c : o->children()) Collect(c, out);
}

}  // namespace

std::vector<std::string> Widgets::ShownTexts(const Object* root) {
  std::vector<std::string> out;
  if (root) Collect(root, out);
  return out;
}

std::string Widgets::ShownText(const Object* root, std::string_view separator) {
  std::string out;
  for (const std::string& t : ShownTexts(root)) {
    if (!out.empty()) out += separator;
    out += t;
  }
  return out;
}

}  // namespace qv
