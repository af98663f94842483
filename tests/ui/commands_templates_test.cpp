// The two template buttons: what a save writes and refuses, and what a load applies and refuses.
#include <sys/stat.h>

#include <filesystem>

#include "tests/ui/command_window.hpp"

namespace torvelan::test {
namespace {

using Templates = CommandWindow;

// Saving is refused with a box, before any file dialog and without a status change, both before a
// read and when no row resolves to a key.
TEST_F(Templates, SavingNeedsRowsAndAResolvedOneBeforeAnyDialog) {
  press("Guardar plantilla");
  EXPECT_EQ(boxes(),
            (std::vector<ShownDialog>{{"info", "Sin mapeo", "Primero carga columnas y define un mapeo.", ""}}));
  inputs({"Nombre", "RFC"}, receipt_folder("xml", {receipt()}));
  press("Leer columnas y campos XML");
  type_into_row(1, "zz9");
  statuses.clear();
  press("Guardar plantilla");
  EXPECT_EQ(boxes().back(), (ShownDialog{"warning", "Vacio", "No hay columnas mapeadas para guardar.", ""}));
  EXPECT_TRUE(file_dialogs().empty());
  EXPECT_TRUE(statuses.empty());
}

// A saved template keeps one member for each heading at its first position, takes the value from
// that heading's last row, drops rows that do not resolve, and writes keys rather than the typed
// text.
TEST_F(Templates, SavesResolvedKeysOncePerHeadingInLayoutOrder) {
  inputs({"RFC", "Nombre", "L\u00ednea\nDos", "Sin clave", "RFC"}, receipt_folder("xml", {receipt()}));
  press("Leer columnas y campos XML");
  type_into_row(1, "ignored: the repeated heading's last row counts");
  type_into_row(2, "3. C. cfdi:Emisor@Nombre");
  type_into_row(3, "receptor rfc");
  type_into_row(4, "zz9");
  type_into_row(5, "6");
  const std::string path = dir.file("plantilla \u00f1 [1].json");
  dialogs.answers.push_back(path);
  press("Guardar plantilla");

  EXPECT_TRUE(boxes().empty());
  // The file uses CRLF line ends and a two-space indent, escapes the line break inside a heading,
  // and keeps non-ASCII text as it is.
  EXPECT_EQ(read_file(path),
            "{\r\n  \"RFC\": \"cfdi:Receptor@Rfc\",\r\n  \"Nombre\": \"cfdi:Emisor@Nombre\",\r\n"
            "  \"L\u00ednea\\nDos\": \"cfdi:Receptor@Rfc\"\r\n}");
  EXPECT_EQ(statuses.back(), "Plantilla guardada: " + path);
  // The save dialog opens once, with a JSON file type and a .json extension.
  EXPECT_EQ(file_dialogs(), (std::vector<ShownDialog>{
                                {"save", "Guardar plantilla de mapeo [Plantilla JSON *.json] .json", dir.path(), ""}}));

  // The saved keys come back into fresh rows, the line-broken heading included.
  press("Leer columnas y campos XML");
  // Loading after a fresh read fills the repeated heading's last row, since that row's variable is
  // the one kept for the heading.
  dialogs.answers.push_back(path);
  press("Cargar plantilla");
  EXPECT_EQ(statuses.back(), "Plantilla cargada: 3 columnas aplicadas de 3");
  EXPECT_EQ(row_text(2), "cfdi:Emisor@Nombre");
  EXPECT_EQ(row_text(3), "cfdi:Receptor@Rfc");
  EXPECT_EQ(row_text(5), "cfdi:Receptor@Rfc");
}

// A save into a folder that does not exist shows an error, keeps the status line and creates no
// folder.
TEST_F(Templates, AFailedWriteShowsItsCauseAndLeavesNothing) {
  inputs({"RFC"}, receipt_folder("xml", {receipt()}));
  press("Leer columnas y campos XML");
  type_into_row(1, "F");
  const std::string status = app.status_var.get();
  dialogs.answers.push_back(dir.file("missing folder/p.json"));
  press("Guardar plantilla");
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].title, "Error");
  EXPECT_FALSE(boxes()[0].text.empty());
  EXPECT_EQ(app.status_var.get(), status);
  EXPECT_FALSE(std::filesystem::exists(dir.file("missing folder")));

  dialogs.answers.clear();  // a cancelled dialog changes nothing
  statuses.clear();
  press("Guardar plantilla");
  press("Cargar plantilla");
  EXPECT_EQ(boxes().size(), 1u);
  EXPECT_TRUE(statuses.empty());
}

// Only member names equal to a heading, case and spaces included, are applied; a repeated member
// counts once with its last value, so 7 written give 6, and a number is applied as its text.
TEST_F(Templates, LoadingAppliesMembersNamingHeadingsExactly) {
  inputs({"RFC", "Nombre", "Total", "Sin tocar"}, receipt_folder("xml", {receipt()}));
  press("Leer columnas y campos XML");
  type_into_row(4, "kept");
  write_file(dir.file("t.json"),
             R"({"RFC": "cfdi:Receptor@Rfc", "rfc": "x", "Nombre ": "y", "Total": 2, "Nombre": "first",)"
             R"( "Otra": "z", "Nombre": "3"})");
  dialogs.answers.push_back(dir.file("t.json"));
  press("Cargar plantilla");
  EXPECT_TRUE(boxes().empty());
  EXPECT_EQ(statuses.back(), "Plantilla cargada: 3 columnas aplicadas de 6");
  EXPECT_EQ(row_text(1), "cfdi:Receptor@Rfc");
  EXPECT_EQ(row_text(2), "3");
  EXPECT_EQ(row_text(3), "2");
  EXPECT_EQ(row_text(4), "kept");
  EXPECT_EQ(app.resolve_mapping_input(row_text(2)), "cfdi:Emisor@Nombre");  // the number selects a position
  EXPECT_EQ(file_dialogs().back(),
            (ShownDialog{"open", "Cargar plantilla de mapeo [Plantilla JSON *.json]", dir.path(), ""}));
}

// With no rows nothing can apply, but every member is still counted.
TEST_F(Templates, LoadingBeforeAnyReadCountsTheMembers) {
  write_file(dir.file("t.json"), "{\"a\": \"b\", \"c\": \"d\"}");
  dialogs.answers.push_back(dir.file("t.json"));
  press("Cargar plantilla");
  EXPECT_EQ(statuses, (Strings{"Plantilla cargada: 0 columnas aplicadas de 2"}));
}

struct BadTemplate {
  const char* name;
  std::string bytes;  // empty: no file at all, unless `place` puts something there
  ShownDialog box;    // its text compared up to its length
  // An optional step that puts a special file at the path instead of writing bytes.
  void (*place)(const std::string& path) = nullptr;
};

// What the open dialog lists besides files: each is refused at once, and nothing waits on it.
void make_pipe(const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }
// Reading through this link would never reach end of file; the expected box calls it not a regular
// file.
void link_to_zero(const std::string& path) { std::filesystem::create_symlink("/dev/zero", path); }
void make_folder(const std::string& path) { std::filesystem::create_directory(path); }

void PrintTo(const BadTemplate& bad, std::ostream* out) { *out << bad.name; }

class RefusedTemplates : public CommandWindow, public ::testing::WithParamInterface<BadTemplate> {};

// Each refused load shows one error box and leaves the typed row and the status line as they were.
TEST_P(RefusedTemplates, ChangeNoRowAndNotTheStatusLine) {
  inputs({"RFC"}, receipt_folder("xml", {receipt()}));
  press("Leer columnas y campos XML");
  type_into_row(1, "kept");
  statuses.clear();
  // With no bytes nothing is written, which is how the Missing case ends up with no file.
  if (!GetParam().bytes.empty()) write_file(dir.file("t.json"), GetParam().bytes);
  if (GetParam().place != nullptr) GetParam().place(dir.file("t.json"));
  dialogs.answers.push_back(dir.file("t.json"));
  press("Cargar plantilla");
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].kind, "error");
  EXPECT_EQ(boxes()[0].title, GetParam().box.title);
  EXPECT_EQ(boxes()[0].text.substr(0, GetParam().box.text.size()), GetParam().box.text) << boxes()[0].text;
  if (GetParam().place != nullptr) {
    // Special files get an exact message: the unreadable prefix, the path and the reason.
    EXPECT_EQ(boxes()[0].text, GetParam().box.text + dir.file("t.json") + ": not a regular file");
  }
  EXPECT_TRUE(statuses.empty());
  EXPECT_EQ(row_text(1), "kept");
}

// Only a prefix; the reader's error text follows it.
const ShownDialog UNREADABLE{"error", "Error", "No se pudo leer la plantilla: ", ""};
const ShownDialog NOT_AN_OBJECT{"error", "Formato invalido",
                                "La plantilla debe ser un objeto JSON {columna: campo_xml}.", ""};

// Text that fails to parse, including a leading byte-order mark or a trailing comma, and anything
// that is not a regular file share the unreadable box; only valid JSON of the wrong shape gets the
// format box.
INSTANTIATE_TEST_SUITE_P(Cases, RefusedTemplates,
                         ::testing::Values(BadTemplate{"Missing", "", UNREADABLE},
                                           BadTemplate{"ByteOrderMark", "\xEF\xBB\xBF{\"RFC\": \"x\"}", UNREADABLE},
                                           BadTemplate{"TrailingComma", "{\"RFC\": \"x\",}", UNREADABLE},
                                           BadTemplate{"InvalidUtf8", "{\"RFC\": \"\xc3\x28\"}", UNREADABLE},
                                           BadTemplate{"NamedPipe", "", UNREADABLE, make_pipe},
                                           BadTemplate{"LinkToDevZero", "", UNREADABLE, link_to_zero},
                                           BadTemplate{"Folder", "", UNREADABLE, make_folder},
                                           BadTemplate{"Array", "[{\"RFC\": \"x\"}]", NOT_AN_OBJECT},
                                           BadTemplate{"String", "\"RFC\"", NOT_AN_OBJECT}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace torvelan::test
