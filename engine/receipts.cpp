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
  for (;;) {
    std::size_t end = stored.find(PIECE_SEPARATOR);
    if (stored.substr(0, end) == value) return true;
    if (end == std::string_view::npos) return false;
    stored.remove_prefix(end + PIECE_SEPARATOR.size());
  }
}

}  // namespace

void FieldRecord::append_or_set(std::string_view key, std::string_view value) {
  auto found = index_.find(key);
  if (found == index_.end()) {
    index_.emplace(std::string(key), entries_.size());
    entries_.emplace_back(std::string(key), std::string(value));
    return;
  }
  std::string& stored = entries_[found->second].second;
  if (value.empty()) return;
  if (stored.empty()) {
    stored = value;
  } else if (!is_one_of_the_pieces(stored, value)) {
    stored.append(PIECE_SEPARATOR).append(value);
  }
}

const std::string* FieldRecord::find(std::string_view key) const {
  auto found = index_.find(key);
  return found == index_.end() ? nullptr : &entries_[found->second].second;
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
