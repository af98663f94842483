/*
 * Rewrites "{uri}local" names into FieldKey form, replacing each of the four listed URIs by its
 * short prefix and any other URI by "ns".
 */
#include "engine/qname_prefixes.hpp"

namespace torvelan {

const KnownNamespace KNOWN_NS[4] = {
    {"http://www.sat.gob.mx/cfd/4", "cfdi"},
    {"http://www.sat.gob.mx/nomina12", "nomina12"},
    {"http://www.sat.gob.mx/TimbreFiscalDigital", "tfd"},
    {"http://www.w3.org/2001/XMLSchema-instance", "xsi"},
};

std::pair<std::string, std::string> split_qname(std::string_view qname) {
  std::size_t close = qname.find('}');
  // "{}x" also gives an empty namespace, so qname_with_prefix returns the bare "x".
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
