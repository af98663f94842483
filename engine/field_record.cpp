#include "engine/field_record.hpp"

namespace torvelan {
namespace {

constexpr std::string_view PIECE_SEPARATOR = " | ";

// Below this length a stored text is simply scanned; above it its pieces are counted.
constexpr std::size_t LONG_TEXT = 1024;

// Calls visit(piece) for the pieces of text split at every " | " from left to right, and
// returns the offset of the last piece; visit returns false to stop early.
template <typename Visit>
std::size_t for_each_piece(std::string_view text, Visit visit) {
  std::size_t start = 0;
  for (;;) {
    std::size_t end = text.find(PIECE_SEPARATOR, start);
    if (!visit(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start))) return start;
    if (end == std::string_view::npos) return start;
    start = end + PIECE_SEPARATOR.size();
  }
}

// Adds one to the count of each piece of text; returns where its last piece begins.
template <typename Counts>
std::size_t count_pieces(Counts& counts, std::string_view text) {
  return for_each_piece(text, [&](std::string_view piece) {
    ++counts[std::string(piece)];
    return true;
  });
}

bool is_one_of_the_pieces(std::string_view stored, std::string_view value) {
  bool found = false;
  for_each_piece(stored, [&](std::string_view piece) { return !(found = piece == value); });
  return found;
}

std::uint32_t hash_of(std::string_view key) { return static_cast<std::uint32_t>(std::hash<std::string_view>{}(key)); }

}  // namespace

// Linear probing over a power-of-two table kept at most half full, so a free slot always exists.
std::size_t FieldRecord::slot_of(std::string_view key, std::uint32_t hash) const {
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    const Slot& slot = slots_[i];
    if (slot.position_plus_one == 0) return i;
    if (slot.hash == hash && entries_[slot.position_plus_one - 1].first == key) return i;
  }
}

void FieldRecord::grow_index() {
  std::vector<Slot> old = std::move(slots_);
  // Room for a typical payroll receipt from the start, sparing a chain of small regrowths.
  constexpr std::size_t FIRST_KEYS = 64;
  if (old.empty()) entries_.reserve(FIRST_KEYS);
  slots_.assign(old.empty() ? 2 * FIRST_KEYS : old.size() * 2, Slot{});
  const std::size_t mask = slots_.size() - 1;
  for (const Slot& slot : old) {
    if (slot.position_plus_one == 0) continue;
    std::size_t i = slot.hash & mask;
    while (slots_[i].position_plus_one != 0) i = (i + 1) & mask;
    slots_[i] = slot;
  }
}

void FieldRecord::append_or_set(std::string_view key, std::string_view value) {
  if (2 * (entries_.size() + 1) > slots_.size()) grow_index();
  const std::uint32_t hash = hash_of(key);
  Slot& slot = slots_[slot_of(key, hash)];
  if (slot.position_plus_one == 0) {
    entries_.emplace_back(std::string(key), std::string(value));
    slot = Slot{static_cast<std::uint32_t>(entries_.size()), hash};
    return;
  }
  const std::size_t position = slot.position_plus_one - 1;
  std::string& stored = entries_[position].second;
  if (value.empty()) return;
  if (stored.empty()) {
    stored = value;
  } else if (auto pieces = long_texts_.find(position); pieces != long_texts_.end()) {
    if (pieces->second.counts.count(value) == 0) append_piece(stored, pieces->second, value);
  } else if (!is_one_of_the_pieces(stored, value)) {
    stored.append(PIECE_SEPARATOR).append(value);
    if (stored.size() >= LONG_TEXT) {
      Pieces& counted = long_texts_[position];
      counted.last_start = count_pieces(counted.counts, stored);
    }
  }
}

// Appending can only change how the old last piece splits, since it held no separator of its own
// but may end in the first characters of one; every piece before it stays as it was.
void FieldRecord::append_piece(std::string& stored, Pieces& counted, std::string_view value) {
  auto last = counted.counts.find(std::string_view(stored).substr(counted.last_start));
  if (--last->second == 0) counted.counts.erase(last);
  stored.append(PIECE_SEPARATOR).append(value);
  counted.last_start += count_pieces(counted.counts, std::string_view(stored).substr(counted.last_start));
}

const std::string* FieldRecord::find(std::string_view key) const {
  if (slots_.empty()) return nullptr;
  const Slot& slot = slots_[slot_of(key, hash_of(key))];
  return slot.position_plus_one == 0 ? nullptr : &entries_[slot.position_plus_one - 1].second;
}

}  // namespace torvelan
