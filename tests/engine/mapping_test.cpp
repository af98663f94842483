/*
 * Checks how typed entries and headings become catalogue keys. Numbered field choices must resolve
 * back to the key they show. collect_mapping asks a row lookup for each heading's entry, keeps one
 * entry per distinct heading, and throws MappingError naming every heading it could not resolve.
 * autofill_choice tries the suggestion table's candidates before a plain containment search. Rows
 * is the lookup handed to collect_mapping: a map from heading to typed entry that returns the
 * empty string for a heading it lacks.
 */
#include <map>

#include <gtest/gtest.h>

#include "engine/field_catalogue.hpp"
#include "engine/mapping.hpp"
#include "engine/mapping_input.hpp"
#include "engine/suggestions.hpp"

namespace torvelan {
namespace {

// The order matters: letter B is cfdi:Emisor@Rfc and C is cfdi:Receptor@Nombre. The emisor keys
// come before the receptor ones, so in the autofill cases a containment search alone would pick a
// different key than the suggestion table.
const FieldCatalogue KEYS = {"cfdi:Emisor@Nombre", "cfdi:Emisor@Rfc", "cfdi:Receptor@Nombre", "cfdi:Receptor@Rfc"};

TEST(FieldChoice, ShowsPositionLettersAndKey) {
  FieldCatalogue keys;
  // Twenty-eight keys run the letters past Z, as spreadsheet columns do: index 26, the 27th key,
  // is AA, and index 27 is AB.
  for (int i = 0; i < 28; ++i) keys.push_back(std::string("k").append(std::to_string(i)));
  auto choices = field_values_with_index(keys);
  ASSERT_EQ(choices.size(), 28u);
  EXPECT_EQ(choices[0], "1. A. k0");
  EXPECT_EQ(choices[26], "27. AA. k26");
  EXPECT_EQ(choices[27], "28. AB. k27");
  // Positions start at 1, so 3 gives the letter C, and a key holding a space is shown unchanged.
  EXPECT_EQ(field_choice(3, "a b"), "3. C. a b");
}

TEST(FieldChoice, ReadsBackAsItsKey) {
  auto choices = field_values_with_index(KEYS);
  // Every shown choice must resolve to exactly the key at its index, so a choice can be typed back
  // in.
  for (std::size_t i = 0; i < KEYS.size(); ++i) EXPECT_EQ(resolve_mapping_input(choices[i], KEYS), KEYS[i]);
}

struct Rows {
  std::map<std::string, std::string> entries;
  // A heading with no row gets an empty entry, which collect_mapping treats like a blank one: it
  // maps to the empty key without failing.
  std::string operator()(const std::string& heading) const {
    auto it = entries.find(heading);
    return it == entries.end() ? "" : it->second;
  }
};

TEST(CollectMapping, OneEntryPerDistinctHeadingAtItsFirstPlace) {
  // RFC is typed as the letter B (the second key, cfdi:Emisor@Rfc), Nombre in the full choice
  // form, and Vacio as blanks only.
  Rows rows{{{"RFC", "B"}, {"Nombre", "3. C. cfdi:Receptor@Nombre"}, {"Vacio", "  "}}};
  // The repeated RFC adds no second entry, and Sin fila has no row at all yet still appears,
  // mapped to nothing.
  auto mapping = collect_mapping({"RFC", "Nombre", "Vacio", "RFC", "Sin fila"}, rows, KEYS);
  ColumnMapping expected = {{"RFC", "cfdi:Emisor@Rfc"},
                            {"Nombre", "cfdi:Receptor@Nombre"},
                            {"Vacio", ""},
                            {"Sin fila", ""}};
  EXPECT_EQ(mapping, expected);
  // One resolved heading is enough for maps_any_column to report true.
  EXPECT_TRUE(maps_any_column(mapping));
}

TEST(CollectMapping, NamesEveryUnresolvedHeadingOncePerOccurrence) {
  // 0 is out of range and --- matches no key, so both fail, while 1 resolves to the first key.
  Rows rows{{{"A", "0"}, {"B", "---"}, {"C", "1"}}};
  try {
    // The message lists the failures in heading order and names A once for each time it occurs.
    collect_mapping({"A", "C", "B", "A"}, rows, KEYS);
    FAIL() << "the mapping was accepted";
  } catch (const MappingError& e) {
    EXPECT_STREQ(e.what(), "No se pudo resolver el mapeo de estas columnas: A, B, A");
  }
}

TEST(CollectMapping, EmptyRowsMapNothingWithoutFailing) {
  // Blank entries, a tab included, are no failure: both headings are still present and map to
  // nothing.
  Rows rows{{{"A", ""}, {"B", "\t"}}};
  auto mapping = collect_mapping({"A", "B"}, rows, KEYS);
  EXPECT_FALSE(maps_any_column(mapping));
  EXPECT_EQ(mapping.size(), 2u);
}

struct AutofillCase {
  const char* heading;
  FieldCatalogue catalogue;
  std::optional<FieldKey> expected;
};

void PrintTo(const AutofillCase& c, std::ostream* out) {
  *out << ::testing::PrintToString(std::string(c.heading)) << " in " << ::testing::PrintToString(c.catalogue)
       << " chooses " << ::testing::PrintToString(c.expected);
}

class Autofill : public ::testing::TestWithParam<AutofillCase> {};

TEST_P(Autofill, ChoosesTheSuggestionThenTheFirstContainingKey) {
  EXPECT_EQ(autofill_choice(GetParam().heading, GetParam().catalogue), GetParam().expected) << GetParam().heading;
}

// Matching here has no equality step, unlike resolve_mapping_input: with no candidate present,
// Total picks SubTotal only because SubTotal comes first and contains it. Headings are reduced to
// comparison form first, so "  RFC  -Cliente" finds the row for rfc cliente.
INSTANTIATE_TEST_SUITE_P(
    Table, Autofill,
    ::testing::Values(
        // the table's preferred candidate over an earlier key the search would find
        AutofillCase{"Nombre", KEYS, "cfdi:Receptor@Nombre"}, AutofillCase{"RFC Trabajador", KEYS, "cfdi:Receptor@Rfc"},
        AutofillCase{"  RFC  -Cliente", KEYS, "cfdi:Emisor@Rfc"},
        // the second candidate when the first is missing
        AutofillCase{"Fecha Inicio (ddmmyyyy)",
                     {"nomina12:Receptor@FechaInicioRelLaboral", "nomina12:Nomina@FechaPago"},
                     "nomina12:Receptor@FechaInicioRelLaboral"},
        AutofillCase{"Fecha Inicio (ddmmyyyy)",
                     {"nomina12:Nomina@FechaInicialPago", "nomina12:Receptor@FechaInicioRelLaboral"},
                     "nomina12:Nomina@FechaInicialPago"},
        AutofillCase{"Sucursal", {"cfdi:Comprobante@LugarExpedicion"}, "cfdi:Comprobante@LugarExpedicion"},
        AutofillCase{"RFC proveedor",
                     {"tfd:TimbreFiscalDigital@RfcProvCertif"},
                     "tfd:TimbreFiscalDigital@RfcProvCertif"},
        // no candidate in the catalogue: the search, inside words too, no equality step
        AutofillCase{"Total", {"cfdi:Comprobante@SubTotal", "cfdi:Comprobante@Total"}, "cfdi:Comprobante@SubTotal"},
        AutofillCase{"Nombre", {"cfdi:Emisor@Nombre"}, "cfdi:Emisor@Nombre"},
        AutofillCase{"Sucursal", KEYS, std::nullopt},
        // an empty comparison form chooses nothing
        AutofillCase{"#", KEYS, std::nullopt}, AutofillCase{"", KEYS, std::nullopt}));

// The table's headings are stored already in comparison form: lower case, punctuation dropped, one
// space between words, so Fecha Inicio (ddmmyyyy) becomes fecha inicio ddmmyyyy.
TEST(SuggestedMap, HoldsTheSevenRowsInComparisonForm) {
  std::vector<std::string_view> headings;
  for (const auto& row : SUGGESTED_MAP) headings.push_back(row.heading);
  EXPECT_EQ(headings, (std::vector<std::string_view>{"rfc trabajador", "nombre", "rfc cliente", "fecha inicio ddmmyyyy",
                                                     "fecha fin ddmmyyyy", "sucursal", "rfc proveedor"}));
  // The fifth row, at index 4, lists a single candidate.
  EXPECT_EQ(SUGGESTED_MAP[4].candidates, std::vector<std::string_view>{"nomina12:Nomina@FechaFinalPago"});
}

}  // namespace
}  // namespace torvelan
