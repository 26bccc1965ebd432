#include "character/character_key.h"

#include <algorithm>
#include <unordered_map>
#include <utility>
#include <vector>

#include "character/combat_facts.h"
#include "engine/world.h"

namespace {

struct KeyHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};

// Per world: the components filed under each key. A destroyed component stays filed until its
// key's list is next read or the periodic sweep, which runs once as many filings as there are
// entries have been made, so the index stays within twice the live count.
class KeyIndex : public qv::WorldModule {
 public:
  std::unordered_map<std::string, std::vector<CharacterKey::Filed>, KeyHash, std::equal_to<>> byKey;
  std::size_t entries = 0;
  std::size_t filingsSinceSweep = 0;

  static KeyIndex& Get() { return qv::World::Current()->Module<KeyIndex>(); }

  void Unfile(const std::string& key, const qv::Component* c) {
    auto it = byKey.find(key);
    if (it == byKey.end()) return;
    auto& list = it->second;
    const auto before = list.size();
    std::erase_if(list, [c](const CharacterKey::Filed& f) { return f.component.SameAs(c); });
    entries -= before - list.size();
    if (list.empty()) byKey.erase(it);
  }

  void File(const std::string& key, qv::Component* c) {
    auto& list = byKey[key];
    const std::uint64_t serial = c->object()->serial();
    auto pos = std::upper_bound(list.begin(), list.end(), serial,
                                [](std::uint64_t s, const CharacterKey::Filed& f) { return s < f.serial; });
    list.insert(pos, {qv::Ref<qv::Component>(c), serial});
    ++entries;
    if (++filingsSinceSweep > std::max<std::size_t>(64, entries)) Sweep();
  }

  void Prune(std::vector<CharacterKey::Filed>& list) {
    const auto before = list.size();
    std::erase_if(list, [](const CharacterKey::Filed& f) { return !f.component; });
    entries -= before - list.size();
  }

  void Sweep() {
    filingsSinceSweep = 0;
    for (auto it = byKey.begin(); it != byKey.end();) {
      Prune(it->second);
      it = it->second.empty() ? byKey.erase(it) : std::next(it);
    }
  }
};

}  // namespace

CharacterKey& CharacterKey::operator=(std::string key) {
  if (key == key_) return *this;
  // A component not yet in a world (or already gone) has nothing to file.
  const bool filable = owner_ && owner_->generation() != 0 && qv::World::Current();
  if (filable && !key_.empty()) KeyIndex::Get().Unfile(key_, owner_);
  key_ = std::move(key);
  combat_facts::Moved();
  if (filable && !key_.empty() && !owner_->destroyed()) KeyIndex::Get().File(key_, owner_);
  return *this;
}

std::span<const CharacterKey::Filed> CharacterKey::FiledUnder(std::string_view key) {
  KeyIndex& index = KeyIndex::Get();
  auto it = index.byKey.find(key);
  if (it == index.byKey.end()) return {};
  index.Prune(it->second);
  if (it->second.empty()) {
    index.byKey.erase(it);
    return {};
  }
  return it->second;
}
