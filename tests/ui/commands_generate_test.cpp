// The generate button: its refusals, the running window, the reports and the workbook it leaves.
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <regex>

#include "engine/flatten.hpp"
#include "engine/generation.hpp"
#include "engine/receipt_search.hpp"
#include "tests/ui/command_window.hpp"

namespace torvelan::test {
namespace {

// Fixture for the generate tests, adding two helpers to the shared command window: one tells
// whether a run has ended, the other finds a catalogue key's 1-based position.
class Generate : public CommandWindow {
 protected:
  // A run ends by showing a box titled either "Proceso completado" or "Error", so seeing either
  // title lets run_until stop polling.
  bool finished() const {
    for (const auto& box : boxes())
      if (box.title == "Proceso completado" || box.title == "Error") return true;
    return false;
  }
  // Returns the key's index in the catalogue plus one, so the first key gives 1, matching the
  // numbers the row list shows; a key not in the catalogue gives the catalogue size plus one.
  std::size_t position_of(const std::string& key) const {
    auto& keys = app.xml_field_list;
    return static_cast<std::size_t>(std::find(keys.begin(), keys.end(), key) - keys.begin()) + 1;
  }
};

TEST_F(Generate, TheWholeRoadFromReadToWorkbook) {
  // The generator script puts a layout, a template and receipts spread over subfolders under this
  // folder, and the test then uses them by their fixed names.
  const std::string out = dir.file("gen");
  ASSERT_EQ(run_command({"/usr/bin/python3", shared_dir() + "/tools/gen_receipts.py", out, "--count", "1250",
                         "--bad-every", "50", "--subfolders", "3"})
                .status,
            0);
  // Counts the receipts that cannot be flattened through the engine directly, so the window's
  // reports can be checked against a figure it did not produce.
  std::size_t unreadable = 0;
  auto receipts = find_xml_files(out + "/xml");
  for (const auto& path : receipts) {
    try {
      flatten_xml(path);
    } catch (const ReceiptError&) {
      ++unreadable;
    }
  }
  ASSERT_EQ(receipts.size(), 1250u);
  // With --bad-every 50 over 1250 receipts, 1250 / 50 = 25 are unreadable.
  ASSERT_EQ(unreadable, 25u);  // every fiftieth is cut short
  ASSERT_TRUE(flatten_xml(receipts.front()).size() > 0) << "the catalogue comes from the first receipt";

  // The spaces around the layout path must be trimmed, since the read and template load below
  // succeed on it.
  app.layout_path_var.set(" " + out + "/layout.xlsx ");
  app.xml_folder_var.set(out + "/xml");
  // The question mark cannot stay in a file name; the output path below expects it replaced by an
  // underscore, giving "salida nómina_.xlsx".
  app.output_name_var.set("salida n\u00f3mina?");
  press("Leer columnas y campos XML");
  dialogs.answers.push_back(out + "/template.json");
  press("Cargar plantilla");
  ASSERT_EQ(statuses.back(), "Plantilla cargada: 27 columnas aplicadas de 27");
  const auto headings = app.layout_columns;
  ASSERT_EQ(headings[26], "Observaciones");
  // Typing after the template load overrides whatever the template put in these rows; the position
  // is 1-based, so a key at index 0 would be typed as 1 or as A.
  type_into_row(27, std::to_string(position_of("cfdi:Comprobante@Fecha")));  // by number
  type_into_row(28,
                text::excel_column_letter(static_cast<long long>(position_of("cfdi:Emisor@Nombre"))));  // by letters

  // A write trace on the status variable records the button states each time a progress or saving
  // report is written, proving the buttons stay disabled through the whole run and not just at its
  // start.
  std::vector<Strings> states_during_reports;
  auto record = tk.command([&](const tk::Args&) {
    auto text = app.status_var.get();
    if (text.rfind("Procesados", 0) == 0 || text.rfind("Guardando", 0) == 0)
      states_during_reports.push_back(button_states());
  });
  tk.call({"trace", "add", "variable", app.status_var.name(), "write", record});
  statuses.clear();
  press("Generar Excel");

  // Right after the press only the starting report has appeared, so the receipts are processed
  // later from the event loop; the seven buttons are disabled and the bar is sized to the receipt
  // count, while the row entries stay editable.
  EXPECT_EQ(statuses, (Strings{"Procesando 1,250 XML..."}));
  EXPECT_EQ(button_states(), Strings(7, "disabled"));
  EXPECT_EQ(bar("-mode"), "determinate");
  EXPECT_EQ(bar("-maximum"), "1250");
  EXPECT_EQ(bar_value(), 0);
  EXPECT_EQ(tk.call({row_fields()[0], "cget", "-state"}), "normal");

  run_until([&] { return finished(); });

  const std::string output = out + "/salida n\u00f3mina_.xlsx";
  // Five reports in order: the start, progress at 500 and at 1,000, saving, and done.
  ASSERT_EQ(statuses.size(), 5u);
  // The pattern fixes the count and the total but allows any rate and any whole-second remaining
  // time; the middle dot is matched literally.
  const std::regex progress(R"(Procesados (500|1,000)/1,250 XML  \([\d,]+ XML/s  )"
                            "\u00b7"
                            R"(  ETA \d+s\))");
  EXPECT_TRUE(std::regex_match(statuses[1], progress)) << statuses[1];
  EXPECT_EQ(statuses[1].substr(0, 14), "Procesados 500");
  EXPECT_TRUE(std::regex_match(statuses[2], progress)) << statuses[2];
  EXPECT_EQ(statuses[3], "Guardando Excel (1,250 filas)...");
  // The done line counts all 1,250 receipts, names the 25 errors separately, then gives the output
  // path.
  const std::string errors = std::to_string(unreadable);
  EXPECT_TRUE(std::regex_match(statuses[4],
                               std::regex(R"(Terminado: 1,250 XML en \d+\.\ds \([\d,]+ XML/s\)  \()" + errors +
                                          " con error\\)  \u00b7  " + out + "/salida n\u00f3mina_\\.xlsx")))
      << statuses[4];
  EXPECT_EQ(states_during_reports, std::vector<Strings>(3, Strings(7, "disabled")));

  ASSERT_EQ(box_titles(), (Strings{"Proceso completado"}));
  // The box counts only the readable receipts: 1,250 - 25 = 1,225.
  const std::regex body("Excel generado:\n" + out + "/salida n\u00f3mina_\\.xlsx\n\n" +
                        "1,225"
                        R"( XML procesados en \d+\.\d segundos)" +
                        "\nVelocidad: [\\d,]+ XML/segundo");
  EXPECT_TRUE(std::regex_match(boxes()[0].text, body)) << boxes()[0].text;
  // After the run the buttons are enabled again and the bar goes back to indeterminate and empty,
  // but its maximum stays at 1250.
  EXPECT_EQ(button_states(), Strings(7, "normal"));
  EXPECT_EQ(bar("-mode"), "indeterminate");
  EXPECT_EQ(bar_value(), 0);
  EXPECT_EQ(bar("-maximum"), "1250");

  auto book = read_workbook(output);
  const auto& rows = book["rows"];
  // One heading row plus a row for each readable receipt: 1 + 1250 - 25 = 1226.
  ASSERT_EQ(rows.size(), 1 + 1250 - unreadable);
  for (std::size_t c = 0; c < headings.size(); ++c) EXPECT_EQ(rows[0][c]["v"], headings[c]);
  const std::regex day_month_year(R"(\d\d/\d\d/\d{4})");
  const std::regex timestamp(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d)");
  // Column 9 is written as a dd/mm/yyyy text cell, while column 26, under a heading not treated as
  // a date, keeps the receipt's raw timestamp.
  for (std::size_t r = 1; r < rows.size(); ++r) {
    ASSERT_EQ(rows[r][9]["t"], "s");
    ASSERT_TRUE(std::regex_match(rows[r][9]["v"].get<std::string>(), day_month_year)) << r;  // Fecha de Pago
    ASSERT_TRUE(std::regex_match(rows[r][26]["v"].get<std::string>(), timestamp)) << r;      // no date heading
    ASSERT_EQ(rows[r][27]["v"].get<std::string>().rfind("EMPRESA DEMO ", 0), 0u) << r;       // by letters
  }
}

// Replacing the layout with plain text after the read makes the run fail once it has started; the
// error box appears while the status still shows the start report, and the failure status comes
// only after the box.
TEST_F(Generate, AFailedRunEmptiesTheBarAndSaysSoAfterItsBox) {
  inputs({"Nombre"}, receipt_folder("xml", {receipt(), receipt()}));
  press("Leer columnas y campos XML");
  type_into_row(1, "E");
  write_file(dir.file("layout.xlsx"), "no longer a workbook");
  std::string status_during_box;
  dialogs.after_box = [&] { status_during_box = app.status_var.get(); };
  statuses.clear();
  press("Generar Excel");
  run_until([&] { return finished(); });

  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].title, "Error");
  EXPECT_EQ(boxes()[0].text.rfind("No se pudo generar el Excel: ", 0), 0u) << boxes()[0].text;
  EXPECT_EQ(status_during_box, "Procesando 2 XML...");
  EXPECT_EQ(statuses, (Strings{"Procesando 2 XML...", "Error al generar Excel"}));
  EXPECT_EQ(button_states(), Strings(7, "normal"));
  EXPECT_EQ(bar("-mode"), "indeterminate");
  EXPECT_EQ(bar_value(), 0);
  EXPECT_FALSE(std::filesystem::exists(dir.file("resultado_nomina.xlsx")));
}

// A fresh folder in memory (/dev/shm), where a million names of one receipt come and go in seconds.
class MemoryFolder {
 public:
  // mkdtemp replaces the trailing XXXXXX in place and creates the folder, so the pattern must be a
  // writable buffer and afterwards holds the real path.
  MemoryFolder() {
    char pattern[] = "/dev/shm/torvelan-test-XXXXXX";
    if (::mkdtemp(pattern) == nullptr)
      throw std::runtime_error(std::string("no folder in /dev/shm: ") + std::strerror(errno));
    path_ = pattern;
  }
  // Removal errors are swallowed so the destructor never throws; every name linked inside goes
  // with the folder.
  ~MemoryFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  // Copying is deleted because each copy's destructor would remove the same folder.
  MemoryFolder(const MemoryFolder&) = delete;
  MemoryFolder& operator=(const MemoryFolder&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// One receipt more than a sheet has rows for: the run is refused before its first receipt, in
// Spanish, and the earlier workbook stays.
TEST_F(Generate, MoreReceiptsThanASheetHoldsAreRefusedBeforeTheRun) {
  // Hard links give MAX_RECEIPTS + 1 names sharing one receipt's storage; the box below shows that
  // total is 1,048,576, one more than the 1,048,575 receipts a sheet allows beside its heading.
  MemoryFolder receipts;
  const std::string first = receipts.path() + "/0.xml";
  write_file(first, receipt());
  for (std::size_t n = 1; n <= MAX_RECEIPTS; ++n) {
    std::string name = receipts.path() + "/" + std::to_string(n) + ".xml";
    ASSERT_EQ(::link(first.c_str(), name.c_str()), 0) << name << ": " << std::strerror(errno);
  }
  inputs({"Nombre"}, receipts.path());
  // A workbook already at the output path must come through untouched, so the refusal has to
  // happen before anything is written.
  write_file(dir.file("resultado_nomina.xlsx"), "earlier workbook");
  press("Leer columnas y campos XML");
  type_into_row(1, "E");
  std::string status_during_box;
  dialogs.after_box = [&] { status_during_box = app.status_var.get(); };
  const std::string status_before = app.status_var.get();
  statuses.clear();

  press("Generar Excel");

  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0], (ShownDialog{"error", "Error",
                                     "No se pudo iniciar: La carpeta tiene 1,048,576 XML y una hoja de Excel admite "
                                     "como m\u00e1ximo 1,048,576 filas (el encabezado y 1,048,575 XML). Divide los XML "
                                     "en varias carpetas.",
                                     ""}));
  EXPECT_EQ(status_during_box, status_before);
  EXPECT_EQ(statuses, (Strings{"Error al generar Excel"}));
  EXPECT_EQ(button_states(), Strings(7, "normal"));
  EXPECT_EQ(bar("-mode"), "indeterminate");
  EXPECT_EQ(read_file(dir.file("resultado_nomina.xlsx")), "earlier workbook");
}

// One refused press of the generate button: whether a read comes first, what changes the window
// before the press, the expected box, and the status reports after the press.
struct Refusal {
  const char* name;
  bool read_first;
  std::function<void(CommandWindow&)> prepare;
  ShownDialog box;  // "{dir}" in its text stands for the layout's folder
  // Empty for refusals that leave the status line alone; holds the failure message for those
  // raised as the run starts.
  Strings statuses_after;
};

void PrintTo(const Refusal& refusal, std::ostream* out) { *out << refusal.name; }

class GenerateRefusals : public Generate, public ::testing::WithParamInterface<Refusal> {};

TEST_P(GenerateRefusals, LeaveTheWindowAtRest) {
  inputs({"Nombre", "RFC"}, receipt_folder("xml", {receipt()}));
  if (GetParam().read_first) press("Leer columnas y campos XML");
  GetParam().prepare(*this);
  statuses.clear();
  std::string status_during_box;
  dialogs.after_box = [&] { status_during_box = app.status_var.get(); };
  const std::string status_before = app.status_var.get();

  press("Generar Excel");

  ASSERT_EQ(boxes().size(), 1u);
  ShownDialog wanted = GetParam().box;
  // Replaces the first "{dir}", five characters, with the test folder's path, since the system's
  // error names the full output path.
  if (auto at = wanted.text.find("{dir}"); at != std::string::npos) wanted.text.replace(at, 5, dir.path());
  EXPECT_EQ(boxes()[0], wanted);
  EXPECT_EQ(status_during_box, status_before);
  EXPECT_EQ(statuses, GetParam().statuses_after);
  EXPECT_EQ(button_states(), Strings(7, "normal"));
  EXPECT_EQ(bar("-mode"), "indeterminate");
  // A maximum still at 100 shows the bar was never sized to a receipt count, so no run began.
  EXPECT_EQ(bar("-maximum"), "100");
  EXPECT_EQ(bar_value(), 0);
  if (GetParam().read_first) {
    EXPECT_EQ(app.layout_columns, (Strings{"Nombre", "RFC"}));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GenerateRefusals,
    ::testing::Values(Refusal{"BeforeAnyRead",
                              false,
                              [](CommandWindow&) {},
                              {"error", "Sin columnas", "Pulsa 'Leer columnas y campos XML' antes de generar Excel.",
                               ""},
                              {}},
                      Refusal{"NothingMapped",
                              true,
                              [](CommandWindow& w) { w.type_into_row(2, " \t "); },
                              {"warning", "Sin mapeo", "No hay columnas mapeadas. Define al menos una.", ""},
                              {}},
                      Refusal{"UnresolvedRows",
                              true,
                              [](CommandWindow& w) {
                                // Neither text resolves to a catalogue key, so both headings are
                                // listed in layout order in the refusal.
                                w.type_into_row(1, "---");
                                w.type_into_row(2, "zz9");
                              },
                              {"error", "Error",
                               "No se pudo iniciar: No se pudo resolver el mapeo de estas columnas: Nombre, RFC", ""},
                              {"Error al generar Excel"}},
                      Refusal{"OutputIsAFolder",
                              true,
                              [](CommandWindow& w) {
                                w.type_into_row(1, "E");
                                // A file inside makes the output name a folder, and the system's
                                // error text is carried into the message.
                                write_file(w.dir.file("resultado_nomina.xlsx/kept.txt"), "kept");
                              },
                              {"error", "Error", "No se pudo iniciar: {dir}/resultado_nomina.xlsx: Is a directory", ""},
                              {"Error al generar Excel"}},
                      Refusal{"OutputNameTooLongForItsFolder",
                              true,
                              [](CommandWindow& w) {
                                w.type_into_row(1, "E");
                                // 251 letters plus ".xlsx" make a 256-byte name, past the 255-byte
                                // name limit of common Linux file systems.
                                w.app.output_name_var.set(std::string(251, 'n'));
                              },
                              {"error", "Error",
                               "No se pudo iniciar: {dir}/" + std::string(251, 'n') + ".xlsx: File name too long", ""},
                              {"Error al generar Excel"}},
                      Refusal{"ReceiptsGoneSinceTheRead",
                              true,
                              [](CommandWindow& w) {
                                w.type_into_row(1, "E");
                                // The run scans the folder again instead of trusting the read, and
                                // with no receipts left it refuses without touching the status
                                // line.
                                std::filesystem::remove(w.dir.file("xml/1.xml"));
                              },
                              {"error", "Sin XML", "No se encontraron XML para procesar.", ""},
                              {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The enable/disable walk reaches classic and themed buttons in any toplevel, leaves other widgets
// such as entries alone, and goes on past a widget whose command has been renamed away.
TEST_F(Generate, TheButtonWalkSwitchesEveryButtonAndNothingElse) {
  tk.call({"toplevel", ".extra"});
  tk.call({"button", ".extra.classic", "-text", "classic"});
  tk.call({"ttk::button", ".extra.broken", "-text", "broken"});
  tk.call({"button", ".extra.broken.inner", "-text", "inner"});
  tk.call({"ttk::entry", ".extra.entry"});
  const std::string generate = button("Generar Excel");
  tk.call({"rename", ".extra.broken", "::hidden_broken"});  // configuring it now fails; the walk goes on below it

  app._set_buttons_enabled(false);
  EXPECT_EQ(tk.call({".extra.classic", "cget", "-state"}), "disabled");
  EXPECT_EQ(tk.call({".extra.broken.inner", "cget", "-state"}), "disabled");
  EXPECT_EQ(tk.call({".extra.entry", "cget", "-state"}), "normal");
  EXPECT_EQ(tk.call({generate, "cget", "-state"}), "disabled");
  app._set_buttons_enabled(true);
  EXPECT_EQ(tk.call({".extra.classic", "cget", "-state"}), "normal");
  EXPECT_EQ(tk.call({".extra.broken.inner", "cget", "-state"}), "normal");
}

}  // namespace
}  // namespace torvelan::test
