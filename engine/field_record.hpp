// The FieldRecord of one receipt: FieldKey -> text, in the order each key was first stored.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/string_map.hpp"

namespace torvelan {

// A FieldKey names one value of a receipt: "cfdi:Receptor@Rfc", "cfdi:Concepto#text".
using FieldKey = std::string;

// Ordered map FieldKey -> text. A plain value: one thread fills it, and it may then be read or
// moved anywhere.
class FieldRecord {
 public:
  using Entry = std::pair<FieldKey, std::string>;

  // Stores value under key by the four storing rules: a new key is stored as is, even empty; an
  // empty value changes nothing; a value takes the place of an empty stored text; otherwise it is
  // appended after " | " unless it equals one of the stored text's pieces. Throws only
  // std::bad_alloc, after which the record is to be dropped.
  void append_or_set(std::string_view key, std::string_view value);

  // The text stored under key; nullptr when the receipt lacks the key. Valid until the next
  // append_or_set.
  const std::string* find(std::string_view key) const;
  // Every entry, in first-stored order.
  const std::vector<Entry>& entries() const { return entries_; }
  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }

 private:
  // Open-addressing index over entries_: each slot holds an entry's position + 1, or 0 when free,
  // so that a key is stored once and a receipt's record costs no allocation per key beyond its texts.
  struct Slot {
    std::uint32_t position_plus_one = 0;
    std::uint32_t hash = 0;
  };
  std::size_t slot_of(std::string_view key, std::uint32_t hash) const;
  void grow_index();

  // The pieces of one long stored text, counted, so that checking a value costs the value's length
  // instead of the whole text's: a key met a million times must not take a million scans.
  struct Pieces {
    StringMap<std::size_t> counts;
    std::size_t last_start = 0;  // where the stored text's last piece begins
  };
  static void append_piece(std::string& stored, Pieces& counted, std::string_view value);

  std::vector<Entry> entries_;
  std::vector<Slot> slots_;
  std::unordered_map<std::size_t, Pieces> long_texts_;  // by entry position
};

}  // namespace torvelan
