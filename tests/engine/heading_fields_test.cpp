/*
 * Checks two things: that build_column_spec turns layout headings into numbered column entries
 * using a heading-to-key mapping, and which headings is_date_heading takes as dates.
 */
#include <gtest/gtest.h>

#include "engine/heading_fields.hpp"

namespace torvelan {
namespace {

TEST(ColumnSpec, OneEntryPerHeadingWithItsKeyAndDateFlag) {
  ColumnMapping mapping = {{"Fecha de pago", "nomina12:Nomina@FechaPago"}, {"RFC", "cfdi:Receptor@Rfc"}, {"Vacio", ""}};
  // "FECHA_PAGO" is not in the mapping and "RFC" appears twice, so the result shows how unmapped
  // and repeated headings are handled.
  auto spec = build_column_spec({"Fecha de pago", "RFC", "Vacio", "FECHA_PAGO", "RFC"}, mapping);
  ASSERT_EQ(spec.size(), 5u);
  struct Expected {
    const char* key;
    bool is_date;
  };
  // Columns are numbered from 1 in heading order. An unmapped heading gets an empty key but can
  // still be a date, and a repeated heading takes the same key again.
  Expected expected[] = {{"nomina12:Nomina@FechaPago", true},
                         {"cfdi:Receptor@Rfc", false},
                         {"", false},
                         {"", true},
                         {"cfdi:Receptor@Rfc", false}};
  for (std::size_t i = 0; i < spec.size(); ++i) {
    EXPECT_EQ(spec[i].column, static_cast<int>(i + 1));
    EXPECT_EQ(spec[i].field_key, expected[i].key) << i;
    EXPECT_EQ(spec[i].is_date, expected[i].is_date) << i;
  }
}

TEST(ColumnSpec, DateHeadingsContainFechaInTheirComparisonForm) {
  // The match ignores case, accents and leading spaces, and may fall anywhere in the heading, as
  // "Prefecha" shows; "Fe-cha" fails because the hyphen breaks the word.
  EXPECT_TRUE(is_date_heading("Fechas"));
  EXPECT_TRUE(is_date_heading("  F\u00c9CHA inicio"));
  EXPECT_TRUE(is_date_heading("Prefecha"));
  EXPECT_FALSE(is_date_heading("Fe-cha"));
  EXPECT_FALSE(is_date_heading("Dia de pago"));
}

}  // namespace
}  // namespace torvelan
