// The autofill button and the reading of typed rows into the ColumnMapping.
#include "tests/ui/command_window.hpp"

namespace torvelan::test {
namespace {

using Mapping = CommandWindow;

TEST_F(Mapping, AutofillBeforeAnyReadOnlyExplains) {
  press("Autocompletar mapeo");
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0], (ShownDialog{"info", "Primero carga datos",
                                     "Pulsa 'Leer columnas y campos XML' antes de autocompletar.", ""}));
  EXPECT_TRUE(statuses.empty());
}

TEST_F(Mapping, AutofillRefusesAnEmptyCatalogue) {
  inputs({"Nombre"}, receipt_folder("xml", {"<root/>"}));
  press("Leer columnas y campos XML");
  ASSERT_EQ(statuses.back(), "Listo: 1 columnas y 0 campos XML detectados");
  press("Autocompletar mapeo");
  EXPECT_EQ(box_titles(), (Strings{"Primero carga datos"}));
  EXPECT_EQ(statuses.back(), "Listo: 1 columnas y 0 campos XML detectados");
}

TEST_F(Mapping, AutofillSetsBareKeysAndLeavesRowsWithoutAChoice) {
  inputs({"Nombre", "RFC Trabajador", "Total", "#", "Sucursal", "RFC Trabajador"}, receipt_folder("xml", {receipt()}));
  press("Leer columnas y campos XML");
  type_into_row(1, "typed by hand");
  type_into_row(4, "kept");
  type_into_row(5, "kept too");
  press("Autocompletar mapeo");

  EXPECT_TRUE(boxes().empty());
  EXPECT_EQ(statuses.back(), "Mapeo sugerido aplicado");
  EXPECT_EQ(row_text(1), "cfdi:Receptor@Nombre");  // the table's choice over the issuer's earlier key
  EXPECT_EQ(row_text(2), "");                      // a repeated heading fills its last row only
  EXPECT_EQ(row_text(3), "cfdi:Comprobante@Total");
  EXPECT_EQ(row_text(4), "kept");
  EXPECT_EQ(row_text(5), "kept too");
  EXPECT_EQ(row_text(6), "cfdi:Receptor@Rfc");

  statuses.clear();
  press("Autocompletar mapeo");  // nothing changes, the status line says so all the same
  EXPECT_EQ(statuses, (Strings{"Mapeo sugerido aplicado"}));
}

TEST_F(Mapping, TypedRowsResolveByNumberLettersChoiceAndName) {
  inputs({"Fecha", "Total", "Emisor", "Receptor", "Vacio", "Viejo"}, receipt_folder("xml", {receipt()}));
  press("Leer columnas y campos XML");
  type_into_row(1, " \uff11 ");  // a full-width one
  type_into_row(2, "b");
  tk.call({row_fields()[2], "current", 3});  // picked from the list: "4. D. cfdi:Emisor@Rfc"
  type_into_row(4, "receptor nombre");
  type_into_row(6, "9. I. nomina12:Nomina@FechaPago");  // left from another catalogue
  auto mapping = app.collect_mapping();
  EXPECT_EQ(mapping, (ColumnMapping{{"Fecha", "cfdi:Comprobante@Fecha"},
                                    {"Total", "cfdi:Comprobante@Total"},
                                    {"Emisor", "cfdi:Emisor@Rfc"},
                                    {"Receptor", "cfdi:Receptor@Nombre"},
                                    {"Vacio", ""},
                                    {"Viejo", "nomina12:Nomina@FechaPago"}}));
}

}  // namespace
}  // namespace torvelan::test
