#pragma once
// What every table container shares: the per-language text pair and the key search over a record
// array sorted by ascending key.
#include <array>
#include <cstddef>
#include <string>
#include <vector>

// [0] Korean, [1] English; a new record holds two empty entries.
using TextPair = std::array<std::string, 2>;

namespace table_search {

// Binary search with the midpoint rule lower + (upper - lower) / 2 over anything indexable by
// position. With repeated keys the position returned is the first one the midpoints meet, not
// necessarily the first of them. -1 when the key is absent.
template <class KeyAt>
std::ptrdiff_t Search(std::ptrdiff_t count, int key, KeyAt keyAt) {
  std::ptrdiff_t lower = 0;
  std::ptrdiff_t upper = count - 1;
  while (lower <= upper) {
    std::ptrdiff_t middle = lower + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(upper - lower) / 2);
    int k = keyAt(middle);
    if (k == key) return middle;
    // Written as selects so the compiler need not guess the direction.
    bool below = k < key;
    lower = below ? middle + 1 : lower;
    upper = below ? upper : middle - 1;
  }
  return -1;
}

template <class R>
const R* FindByKey(const std::vector<R>& records, int key) {
  std::ptrdiff_t i = Search(static_cast<std::ptrdiff_t>(records.size()), key,
                            [&](std::ptrdiff_t at) { return records[static_cast<std::size_t>(at)].Key(); });
  return i < 0 ? nullptr : &records[static_cast<std::size_t>(i)];
}

// A dense copy of a loaded record array's keys. A search then reads 4 bytes per step instead of a
// whole record (a large table's records do not fit the caches), and when no key repeats, where
// every search order finds the same record, it runs without data-dependent branches. The loader
// builds it; a table put together by hand has none and is searched through its records, with the
// same result.
class KeyIndex {
 public:
  template <class R>
  void Build(const std::vector<R>& records) {
    keys_.clear();
    keys_.reserve(records.size());
    unique_ = true;
    for (const R& r : records) {
      if (!keys_.empty() && keys_.back() == r.Key()) unique_ = false;
      keys_.push_back(r.Key());
    }
  }

  template <class R>
  const R* Find(const std::vector<R>& records, int key) const {
    if (keys_.size() != records.size()) return FindByKey(records, key);
    if (keys_.empty()) return nullptr;
    const int* keys = keys_.data();
    std::ptrdiff_t i = -1;
    if (unique_) {
      // The last key not above the wanted one.
      std::size_t at = 0;
      std::size_t length = keys_.size();
      while (length > 1) {
        std::size_t half = length / 2;
        at += keys[at + half] <= key ? half : 0;
        length -= half;
      }
      i = keys[at] == key ? static_cast<std::ptrdiff_t>(at) : -1;
    } else {
      i = Search(static_cast<std::ptrdiff_t>(keys_.size()), key,
                 [keys](std::ptrdiff_t at) { return keys[at]; });
    }
    return i < 0 ? nullptr : &records[static_cast<std::size_t>(i)];
  }

 private:
  std::vector<int> keys_;
  bool unique_ = true;
};

template <class R>
int CountOf(const std::vector<R>& records) {
  return static_cast<int>(records.size());
}

}  // namespace table_search

// Records order by key; an absent record orders before every record. Negative, zero or positive.
template <class R>
int CompareByKey(const R* a, const R* b) {
  if (!a || !b) return (a ? 1 : 0) - (b ? 1 : 0);
  int ka = a->Key();
  int kb = b->Key();
  return ka < kb ? -1 : (ka > kb ? 1 : 0);
}
