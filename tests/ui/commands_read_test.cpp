// The read button: headings, catalogue and mapping rows, and what a refused or failed read leaves.
#include "tests/ui/command_window.hpp"

namespace torvelan::test {
namespace {

using Read = CommandWindow;

// Three headings, one of them repeated, give a header row and three mapping rows, each offering
// all six catalogue keys labelled with their 1-based number and column letter.
TEST_F(Read, BuildsOneRowPerHeadingOfferingTheWholeCatalogue) {
  inputs({"Nombre", "RFC del trabajador", "Nombre"}, receipt_folder("xml", {receipt()}));
  press("Leer columnas y campos XML");

  // A good read shows no box and writes three reports in order, the last one counting headings and
  // catalogue keys.
  EXPECT_TRUE(boxes().empty());
  EXPECT_EQ(statuses, (Strings{"Leyendo columnas del layout...", "Leyendo campos XML disponibles...",
                               "Listo: 3 columnas y 6 campos XML detectados"}));
  EXPECT_EQ(app.layout_columns, (Strings{"Nombre", "RFC del trabajador", "Nombre"}));
  EXPECT_EQ(app.xml_field_list, RECEIPT_KEYS);
  // The placeholder shown before any read is destroyed once rows exist.
  EXPECT_EQ(tk.call({"winfo", "exists", app._map_placeholder}), "0");

  auto rows = tk.call_list({"winfo", "children", app.map_frame});
  ASSERT_EQ(rows.size(), 4u);  // the header row, then one row a heading
  EXPECT_EQ(tk.call({rows[0], "cget", "-style"}), "MapHeaderRow.TFrame");
  Strings header;
  for (const auto& label : tk.call_list({"winfo", "children", rows[0]}))
    header.push_back(tk.call({label, "cget", "-text"}));
  EXPECT_EQ(header, (Strings{"#", "Columna del layout", "Campo XML asignado (nombre, numero o letra)"}));

  // Rows alternate between two styles starting with the plain one, and each heading label takes
  // its row's background.
  const Strings styles = {"MapRow.TFrame", "MapRowAlt.TFrame", "MapRow.TFrame"};
  const Strings backgrounds = {"#ffffff", "#f8fafc", "#ffffff"};
  for (std::size_t i = 1; i <= 3; ++i) {
    auto parts = tk.call_list({"winfo", "children", rows[i]});
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(tk.call({rows[i], "cget", "-style"}), styles[i - 1]);
    EXPECT_EQ(tk.call({parts[0], "cget", "-text"}), std::to_string(i));
    EXPECT_EQ(tk.call({parts[1], "cget", "-text"}), app.layout_columns[i - 1]);
    EXPECT_EQ(tk.call({parts[1], "cget", "-background"}), backgrounds[i - 1]);
    EXPECT_EQ(tk.call({parts[1], "cget", "-font"}), "{Segoe UI Semibold} 9");
    EXPECT_EQ(tk.call({parts[2], "cget", "-state"}), "normal");
    EXPECT_EQ(tk.call_list({parts[2], "cget", "-values"}),
              (Strings{"1. A. cfdi:Comprobante@Fecha", "2. B. cfdi:Comprobante@Total", "3. C. cfdi:Emisor@Nombre",
                       "4. D. cfdi:Emisor@Rfc", "5. E. cfdi:Receptor@Nombre", "6. F. cfdi:Receptor@Rfc"}));
    EXPECT_EQ(tk.call({parts[2], "get"}), "");
  }
  // A repeated heading keeps one variable: its last row's.
  ASSERT_EQ(app.mapping_vars.size(), 2u);
  EXPECT_EQ(app.mapping_vars.at("Nombre").name(), tk.call({row_fields()[2], "cget", "-textvariable"}));
}

// Rows are rebuilt on every read, and each heading's variable starts empty, dropping text typed
// after the earlier read.
TEST_F(Read, ASecondReadStartsEveryRowEmpty) {
  inputs({"Nombre", "RFC"}, receipt_folder("xml", {receipt()}));
  press("Leer columnas y campos XML");
  type_into_row(1, "3");
  press("Leer columnas y campos XML");
  EXPECT_EQ(row_fields().size(), 2u);
  EXPECT_EQ(row_text(1), "");
  EXPECT_EQ(app.mapping_vars.at("Nombre").get(), "");
}

struct Refusal {
  const char* name;
  std::function<void(CommandWindow&)> spoil;  // turns the working inputs into this case's
  ShownDialog box;                            // its text compared up to its length
  Strings statuses_after;                     // what the status line took after the good read
  // What the status line held while the box was up.
  std::string status_during_box;
};

void PrintTo(const Refusal& refusal, std::ostream* out) { *out << refusal.name; }

class ReadRefusals : public CommandWindow, public ::testing::WithParamInterface<Refusal> {};

// After a good read with row 2 typed, a spoiled read must leave the headings, the catalogue and
// the typed text as they were.
TEST_P(ReadRefusals, KeepTheLastGoodReadAndItsRows) {
  inputs({"Nombre", "RFC"}, receipt_folder("xml", {receipt()}));
  press("Leer columnas y campos XML");
  type_into_row(2, "B");
  statuses.clear();
  std::string status_during_box;
  dialogs.after_box = [&] { status_during_box = app.status_var.get(); };

  GetParam().spoil(*this);
  press("Leer columnas y campos XML");

  ASSERT_EQ(boxes().size(), 1u);
  const auto box = boxes()[0];
  EXPECT_EQ(box.kind, GetParam().box.kind);
  EXPECT_EQ(box.title, GetParam().box.title);
  // Only a prefix is compared because the failure boxes end with the reader's own error text.
  EXPECT_EQ(box.text.substr(0, GetParam().box.text.size()), GetParam().box.text) << box.text;
  EXPECT_EQ(statuses, GetParam().statuses_after);
  EXPECT_EQ(status_during_box, GetParam().status_during_box);
  EXPECT_EQ(app.layout_columns, (Strings{"Nombre", "RFC"}));
  EXPECT_EQ(app.xml_field_list, RECEIPT_KEYS);
  EXPECT_EQ(row_text(2), "B");
}

// The sequences differ by where the read stops: a refusal after the layout report, a failure while
// reading the layout, or a failure while reading the catalogue.
const Strings READING = {"Leyendo columnas del layout..."};
const Strings FAILED_READING = {"Leyendo columnas del layout...", "Error al leer layout/XML"};
const Strings FAILED_PARSING = {"Leyendo columnas del layout...", "Leyendo campos XML disponibles...",
                                "Error al leer layout/XML"};

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadRefusals,
    ::testing::Values(
        Refusal{"InputCheck",
                [](CommandWindow& w) { w.app.output_name_var.set("  "); },
                {"error", "Nombre de salida", "Escribe el nombre del archivo de salida.", ""},
                {},
                "Listo: 2 columnas y 6 campos XML detectados"},
        Refusal{"NoHeadings",
                [](CommandWindow& w) {
                  // Row 1 starts with a cell of only spaces and a no-break space, and the expected
                  // box shows that this counts as no headings even with "Total" after it.
                  write_layout(w.dir.file("layout.xlsx"), LayoutParts{"", heading_cells({" \u00a0 ", "Total"})});
                },
                {"error", "Sin encabezados", "No se encontraron encabezados en la fila 1 del layout.", ""},
                READING,
                READING[0]},
        Refusal{"NoReceipts",
                [](CommandWindow& w) { w.app.xml_folder_var.set(w.receipt_folder("empty", {})); },
                {"error", "Sin XML", "No se encontraron archivos .xml en la carpeta seleccionada.", ""},
                READING,
                READING[0]},
        Refusal{"NotAWorkbook",
                [](CommandWindow& w) { write_file(w.dir.file("layout.xlsx"), "plain text"); },
                {"error", "Error", "No se pudo leer layout/XML: ", ""},
                FAILED_READING,
                READING[0]},
        Refusal{"MalformedFirstReceipt",
                [](CommandWindow& w) { w.app.xml_folder_var.set(w.receipt_folder("bad", {"<cfdi:Comprobante"})); },
                {"error", "Error", "No se pudo leer layout/XML: ", ""},
                FAILED_PARSING,
                "Leyendo campos XML disponibles..."}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace torvelan::test
