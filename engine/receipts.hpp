// Receipt search and flattening: one CFDI payroll XML file becomes a FieldRecord.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace torvelan {

// A FieldKey names one value of a receipt: "cfdi:Receptor@Rfc", "cfdi:Concepto#text".
using FieldKey = std::string;

// Namespace name -> prefix used in FieldKeys; every other namespace takes "ns".
struct KnownNamespace {
  std::string_view uri;
  std::string_view prefix;
};
extern const KnownNamespace KNOWN_NS[4];

// Ordered map FieldKey -> text for one receipt, keys in first-stored order.
class FieldRecord {
 public:
  using Entry = std::pair<FieldKey, std::string>;

  // The four storing rules: new key; empty value; empty stored text; append after " | ".
  void append_or_set(std::string_view key, std::string_view value);

  // nullptr when the receipt lacks the key.
  const std::string* find(std::string_view key) const;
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
    struct Hash {
      using is_transparent = void;
      std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, std::size_t, Hash, std::equal_to<>> counts;
    std::size_t last_start = 0;  // where the stored text's last piece begins
  };
  static void append_piece(std::string& stored, Pieces& counted, std::string_view value);

  std::vector<Entry> entries_;
  std::vector<Slot> slots_;
  std::unordered_map<std::size_t, Pieces> long_texts_;  // by entry position
};

// A receipt that cannot be read or parsed; what() is the system's or the parser's description.
class ReceiptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The FieldKeys a caller needs. A flattening given a filter stores only those keys, each with the
// text and at the place it has in the whole record: the generation needs a few dozen of a receipt's
// keys and skips building the rest. Used by one thread at a time.
class KeyFilter {
 public:
  explicit KeyFilter(const std::vector<FieldKey>& keys);
  bool wants(const std::string& key) const;

 private:
  std::unordered_set<std::string> keys_;
  // The flattener hands out the same cached key objects again and again, so a decision is kept
  // by the key's address and the text is hashed once.
  mutable std::unordered_map<const std::string*, bool> decided_;
};

// Every entry named "*.xml" (any letter case) under folder, files and folders alike, in walk order.
// Never fails: an unreadable or missing folder contributes nothing.
std::vector<std::string> find_xml_files(const std::string& folder);

// Parses the file whole; throws ReceiptError on any fault.
FieldRecord flatten_xml(const std::string& xml_path);
FieldRecord flatten_xml(const std::string& xml_path, const KeyFilter& only);

// The same over bytes already in memory (the fuzz target and tests use it).
FieldRecord flatten_xml_bytes(std::string_view bytes);

// "{ns}local" -> (ns, local); a name without braces has an empty namespace.
std::pair<std::string, std::string> split_qname(std::string_view qname);

// "{ns}local" -> "prefix:local" by KNOWN_NS, "ns:local" for other namespaces, "local" for none.
std::string qname_with_prefix(std::string_view qname);

// The same through the process-wide _ns_cache; safe from any thread.
const std::string& _qname_with_prefix_cached(std::string_view qname);

}  // namespace torvelan
