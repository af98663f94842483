/*
 * Holds the FieldRecord that collects one receipt's flattened fields: entries keep insertion order
 * in a vector, while a separate open-addressing index of hash and position finds a key in expected
 * constant time. A key seen again merges its value into the stored text as " | "-separated pieces,
 * skipping empty values and pieces already present. The namespace table and qualified-name helpers
 * used to write keys sit here too.
 */
#include "engine/receipts.hpp"

namespace torvelan {

const KnownNamespace KNOWN_NS[4] = {
    {"http://www.sat.gob.mx/cfd/4", "cfdi"},
    {"http://www.sat.gob.mx/nomina12", "nomina12"},
    {"http://www.sat.gob.mx/TimbreFiscalDigital", "tfd"},
    {"http://www.w3.org/2001/XMLSchema-instance", "xsi"},
};

namespace {

constexpr std::string_view PIECE_SEPARATOR = " | ";

// Whether value equals one of the pieces of stored split at every " | ".
bool is_one_of_the_pieces(std::string_view stored, std::string_view value) {
  // A piece must match whole: stored "10 | 200" contains "20" as text but not as a piece, so
  // appending "20" still happens.
  for (;;) {
    std::size_t end = stored.find(PIECE_SEPARATOR);
    if (stored.substr(0, end) == value) return true;
    if (end == std::string_view::npos) return false;
    stored.remove_prefix(end + PIECE_SEPARATOR.size());
  }
}

std::uint32_t hash_of(std::string_view key) {
  return static_cast<std::uint32_t>(std::hash<std::string_view>{}(key));
}

}  // namespace

// Linear probing over a power-of-two table kept at most half full, so a free slot always exists.
std::size_t FieldRecord::slot_of(std::string_view key, std::uint32_t hash) const {
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    const Slot& slot = slots_[i];
    // An empty slot ends the probe and is where a new key goes; position_plus_one keeps 0 free to
    // mean empty.
    if (slot.position_plus_one == 0) return i;
    if (slot.hash == hash && entries_[slot.position_plus_one - 1].first == key) return i;
  }
}

void FieldRecord::grow_index() {
  std::vector<Slot> old = std::move(slots_);
  // Room for a typical payroll receipt from the start, sparing a chain of small regrowths.
  constexpr std::size_t FIRST_KEYS = 64;
  if (old.empty()) entries_.reserve(FIRST_KEYS);
  // The first growth makes 128 slots and later ones double, so the size stays a power of two and
  // the mask works.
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
  // Growing before probing keeps the entries at most half the slots after this insert: with 128
  // slots, the 65th key doubles the table to 256.
  if (2 * (entries_.size() + 1) > slots_.size()) grow_index();
  const std::uint32_t hash = hash_of(key);
  Slot& slot = slots_[slot_of(key, hash)];
  if (slot.position_plus_one == 0) {
    entries_.emplace_back(std::string(key), std::string(value));
    slot = Slot{static_cast<std::uint32_t>(entries_.size()), hash};
    return;
  }
  std::string& stored = entries_[slot.position_plus_one - 1].second;
  // An empty repeat value changes nothing; an empty first value is replaced by the next non-empty
  // one.
  if (value.empty()) return;
  if (stored.empty()) {
    stored = value;
  } else if (!is_one_of_the_pieces(stored, value)) {
    stored.append(PIECE_SEPARATOR).append(value);
  }
}

const std::string* FieldRecord::find(std::string_view key) const {
  if (slots_.empty()) return nullptr;
  const Slot& slot = slots_[slot_of(key, hash_of(key))];
  return slot.position_plus_one == 0 ? nullptr : &entries_[slot.position_plus_one - 1].second;
}

std::pair<std::string, std::string> split_qname(std::string_view qname) {
  std::size_t close = qname.find('}');
  if (qname.empty() || qname.front() != '{' || close == std::string_view::npos) return {"", std::string(qname)};
  return {std::string(qname.substr(1, close - 1)), std::string(qname.substr(close + 1))};
}

std::string qname_with_prefix(std::string_view qname) {
  auto [uri, local] = split_qname(qname);
  if (uri.empty()) return local;
  for (const auto& known : KNOWN_NS) {
    if (known.uri == uri) return std::string(known.prefix) + ":" + local;
  }
  return "ns:" + local;
}

}  // namespace torvelan
