// What the autofill puts into a row: the suggestion table first, then a search of the catalogue.
#include "engine/suggestions.hpp"

#include <algorithm>

#include "engine/text.hpp"

namespace torvelan {

const std::array<Suggestion, 7> SUGGESTED_MAP = {{
    {"rfc trabajador", {"cfdi:Receptor@Rfc"}},
    {"nombre", {"cfdi:Receptor@Nombre"}},
    {"rfc cliente", {"cfdi:Emisor@Rfc"}},
    {"fecha inicio ddmmyyyy", {"nomina12:Nomina@FechaInicialPago", "nomina12:Receptor@FechaInicioRelLaboral"}},
    {"fecha fin ddmmyyyy", {"nomina12:Nomina@FechaFinalPago"}},
    {"sucursal", {"nomina12:Receptor@Departamento", "cfdi:Comprobante@LugarExpedicion"}},
    {"rfc proveedor", {"tfd:TimbreFiscalDigital@RfcProvCertif"}},
}};

std::optional<FieldKey> autofill_choice(std::string_view heading, const FieldCatalogue& catalogue) {
  auto wanted = normalize_text(heading);
  auto row = std::find_if(SUGGESTED_MAP.begin(), SUGGESTED_MAP.end(),
                          [&](const Suggestion& s) { return s.heading == wanted; });
  if (row != SUGGESTED_MAP.end())
    for (auto candidate : row->candidates)
      if (std::find(catalogue.begin(), catalogue.end(), candidate) != catalogue.end()) return FieldKey(candidate);
  if (wanted.empty()) return std::nullopt;
  // Unlike an entry's reading there is no equality step: the first key that holds the form wins.
  for (const auto& key : catalogue)
    if (normalize_text(key).find(wanted) != std::string::npos) return key;
  return std::nullopt;
}

}  // namespace torvelan
