#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace larkspan {

// The files the program carries for its web view, each stored as one raw Brotli stream and
// keyed by its path with a leading "/" (byte-for-byte, case-sensitive).
class AssetTable {
 public:
  struct Entry {
    std::string_view key;
    std::span<const std::uint8_t> packed;
  };

  // Refers to `entries` without copying them; they must be sorted by key and outlive the table.
  explicit AssetTable(std::span<const Entry> entries) : entries_(entries) {}

  // The table built into the program (defined by the build variant).
  static AssetTable embedded();

  // The unpacked file in a new buffer, or nothing for an unknown key or a damaged stream.
  std::optional<std::vector<std::uint8_t>> find(std::string_view key) const;

  std::span<const Entry> entries() const { return entries_; }

 private:
  std::span<const Entry> entries_;
};

}  // namespace larkspan
