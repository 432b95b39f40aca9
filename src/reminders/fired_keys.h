#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace larkspan {

// The keys ("id@at") of the reminder occurrences already shown, each once.
//
// The keys are kept in the order they were recorded, beside a compact index of their hashes.
// A page sends its list again in the same order, so the keys that a pass after a resend
// compares with lie one after another in memory; the only scattered reads are into the index,
// and a caller can start those ahead of use with `prefetch`.
class FiredKeys {
 public:
  FiredKeys();
  // A key given more than once is kept once.
  explicit FiredKeys(const std::vector<std::string>& keys);

  static std::uint64_t hash(std::string_view key);

  // Starts fetching the index entry of a key with this hash; a hint only.
  void prefetch(std::uint64_t hash) const {
    __builtin_prefetch(slots_.data() + (hash >> home_shift_));
  }

  bool contains(std::string_view key, std::uint64_t hash) const;

  // False when the key was already there. Throws only when memory runs out, and then leaves
  // the keys as they were.
  bool insert(std::string_view key, std::uint64_t hash);

  std::size_t size() const { return keys_.size(); }

  // Drops the keys recorded after the first `count`. Needs no memory, so it can undo a pass
  // that ran out of it.
  void keep_first(std::size_t count) noexcept;

  // In the order they were recorded.
  const std::vector<std::string>& keys() const { return keys_; }

 private:
  struct Probe {
    std::size_t slot;
    bool found;
  };

  Probe probe(std::string_view key, std::uint64_t hash) const;
  // Puts the entry in the first free slot from its home; the index must have one.
  void place(std::uint64_t entry) noexcept;
  void grow();

  std::vector<std::string> keys_;
  // Open addressing, linear probing. An entry is the key's hash with its lower half replaced
  // by the key's position in `keys_` plus one; 0 marks a free slot. The home slot comes from
  // the upper half alone, so growing the index needs neither the keys nor their hashes.
  std::vector<std::uint64_t> slots_;
  int home_shift_;
};

}  // namespace larkspan
