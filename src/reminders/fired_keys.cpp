#include "reminders/fired_keys.h"

#include <functional>
#include <stdexcept>
#include <utility>

namespace larkspan {
namespace {

static_assert(sizeof(std::size_t) == sizeof(std::uint64_t),
              "the index takes home slots from the upper half of a 64-bit hash");

constexpr std::uint64_t kLowerHalf = 0xFFFF'FFFF;
constexpr int kInitialSlotBits = 4;
// The home slot comes from the upper half of the hash alone.
constexpr int kMaxSlotBits = 32;

std::uint64_t entry_of(std::uint64_t hash, std::size_t position) {
  return (hash & ~kLowerHalf) | (position + 1);
}

}  // namespace

FiredKeys::FiredKeys()
    : slots_(std::size_t{1} << kInitialSlotBits), home_shift_(64 - kInitialSlotBits) {}

FiredKeys::FiredKeys(const std::vector<std::string>& keys) : FiredKeys() {
  for (const std::string& key : keys) insert(key, hash(key));
}

std::uint64_t FiredKeys::hash(std::string_view key) {
  return std::hash<std::string_view>{}(key);
}

bool FiredKeys::contains(std::string_view key, std::uint64_t hash) const {
  return probe(key, hash).found;
}

bool FiredKeys::insert(std::string_view key, std::uint64_t hash) {
  Probe probed = probe(key, hash);
  if (probed.found) return false;
  // At most half full, so that probes stay short and always meet a free slot.
  if ((keys_.size() + 1) * 2 > slots_.size()) {
    grow();
    probed = probe(key, hash);
  }
  keys_.emplace_back(key);
  slots_[probed.slot] = entry_of(hash, keys_.size() - 1);
  return true;
}

void FiredKeys::keep_first(std::size_t count) noexcept {
  if (count >= keys_.size()) return;
  keys_.erase(keys_.begin() + static_cast<std::ptrdiff_t>(count), keys_.end());
  for (std::uint64_t& entry : slots_) {
    if ((entry & kLowerHalf) > count) entry = 0;
  }
  // An entry behind a freed slot may now lie past a gap in its probe run: place every entry
  // again, once round the index from a free slot, so that each run is whole before its end.
  const std::size_t mask = slots_.size() - 1;
  std::size_t start = 0;
  while (slots_[start] != 0) ++start;
  for (std::size_t step = 1; step <= slots_.size(); ++step) {
    const std::uint64_t entry = std::exchange(slots_[(start + step) & mask], 0);
    if (entry != 0) place(entry);
  }
}

FiredKeys::Probe FiredKeys::probe(std::string_view key, std::uint64_t hash) const {
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t slot = hash >> home_shift_;; slot = (slot + 1) & mask) {
    const std::uint64_t entry = slots_[slot];
    if (entry == 0) return {slot, false};
    if ((entry ^ hash) <= kLowerHalf && keys_[(entry & kLowerHalf) - 1] == key) {
      return {slot, true};
    }
  }
}

void FiredKeys::place(std::uint64_t entry) noexcept {
  const std::size_t mask = slots_.size() - 1;
  std::size_t slot = entry >> home_shift_;
  while (slots_[slot] != 0) slot = (slot + 1) & mask;
  slots_[slot] = entry;
}

void FiredKeys::grow() {
  const int bits = 64 - home_shift_ + 1;
  if (bits > kMaxSlotBits) throw std::length_error("too many fired keys");
  std::vector<std::uint64_t> old(std::size_t{1} << bits);
  old.swap(slots_);
  home_shift_ = 64 - bits;
  for (std::uint64_t entry : old) {
    if (entry != 0) place(entry);
  }
}

}  // namespace larkspan
