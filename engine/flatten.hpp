// Flattening: one CFDI payroll XML receipt becomes a FieldRecord.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/field_record.hpp"
#include "engine/receipt_error.hpp"

namespace torvelan {

// The FieldKeys a caller needs. A flattening given a filter stores only those keys, each with the
// text and at the place it has in the whole record: the generation needs a few dozen of a receipt's
// keys and skips building the rest. Used by one thread at a time, since it remembers its answers.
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

// Parses the receipt at xml_path whole, as its own declaration encodes it, and returns its record;
// nothing outside the file is fetched. May run on several threads at once (each keeps its own
// buffers). Throws ReceiptError when the file cannot be read or is not a well-formed receipt,
// std::bad_alloc when memory runs out.
FieldRecord flatten_xml(const std::string& xml_path);
// The same, storing only the keys that only wants.
FieldRecord flatten_xml(const std::string& xml_path, const KeyFilter& only);

// The same over bytes already in memory (the fuzz target and tests use it).
FieldRecord flatten_xml_bytes(std::string_view bytes);

}  // namespace torvelan
