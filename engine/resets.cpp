#include "engine/resets.h"

#include <string>
#include <utility>
#include <vector>

namespace qv {
namespace {

struct Entry {
  std::string name;
  std::function<void()> reset;
};

std::vector<Entry>& Entries() {
  static std::vector<Entry> entries;
  return entries;
}

}  // namespace

void Resets::Add(std::string_view name, std::function<void()> reset) {
  for (Entry& e : Entries()) {
    if (e.name == name) {
      e.reset = std::move(reset);
      return;
    }
  }
  Entries().push_back({std::string(name), std::move(reset)});
}

void Resets::RunAll() {
  // A reset may add entries (a module re-registering itself); index so growth is safe.
  for (std::size_t i = 0; i < Entries().size(); ++i) {
    auto reset = Entries()[i].reset;  // a copy: the entry may be replaced while it runs
    if (reset) reset();
  }
}

}  // namespace qv
