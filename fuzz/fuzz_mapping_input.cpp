// Any bytes as a mapping entry (a loaded template puts outside text there): the reading gives a
// key of the catalogue, the key part of a FieldChoice, or nothing; it never crashes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/mapping_input.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const torvelan::FieldCatalogue catalogue = {"cfdi:Comprobante@Total", "cfdi:Emisor@Rfc",
                                                     "cfdi:Receptor@Nombre", "nomina12:Nomina@FechaPago"};
  std::string_view entry(reinterpret_cast<const char*>(data), size);
  auto key = torvelan::resolve_mapping_input(entry, catalogue);
  bool known = std::find(catalogue.begin(), catalogue.end(), key) != catalogue.end();
  if (!key.empty() && !known && entry.find(key) == std::string_view::npos) std::abort();
  return 0;
}
