// The input handlers: the browse buttons, drops on the drop area and the input check with its boxes.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "tests/ui/window_fixture.hpp"

namespace torvelan::test {
namespace {

// Tk path of the input card; the browse buttons are reached under it as row1.browse and
// row3.browse.
const std::string CARD = ".content.top_row.input_card";

// Files the cases name, under one folder whose own name needs quoting.
class InputFiles {
 public:
  // Makes two folders: one whose name has blanks, brackets, a dollar sign and a non-ASCII letter,
  // and one named like a workbook, so a check must look at what kind of entry a path is and not
  // only at its extension. Each listed file gets a one-byte body. Names used by the cases but not
  // listed here, such as "nada.xlsx", stay missing on purpose.
  InputFiles() {
    std::filesystem::create_directories(dir.path() + "/carpeta [xml] $HOME ñ");
    std::filesystem::create_directories(dir.path() + "/carpeta.xlsx");
    for (const char* name : {"Libro.XLSX", "con blancos.xlsx", "viejo.xls", "macro.xlsm", "notas.txt",
                             "[x] {y} $z ñ.xlsx", "a.xlsx", "b.xlsx"})
      write_file(dir.file(name), "x");
  }
  // Only joins the name onto the folder and creates nothing, so file("nada.xlsx") names a path
  // that does not exist.
  std::string operator()(const std::string& name) const { return dir.file(name); }
  // As a member, dir is built before the constructor body runs, which is why the body can already
  // create entries in it.
  TempDir dir;
};

// Every case reuses one window. validate_inputs_basic must return true exactly when no refusal is
// expected. On a refusal it must show one error box, titled after the first failing rule in the
// order layout, folder, name. In every case it must leave all three inputs and the status line as
// they were. The "all three wrong" case shows the order: only "Falta layout" appears.
TEST(InputCheck, RefusesWithTheFirstFailingRulesBoxAndChangesNothing) {
  Window window;
  const InputFiles file;
  RerOdovurIvIvovuApp& app = *window.app;
  const std::string folder = file("carpeta [xml] $HOME ñ");
  // The cases show how the check reads its inputs. ASCII blanks and wide ones (no-break space,
  // ideographic space, paragraph separator) are trimmed before the path is tested. A zero-width
  // space is not trimmed, so that layout path does not exist. Any existing file passes as layout
  // whatever its extension, as notas.txt shows. The output name is only tested for being
  // non-blank, so "sal?ida" passes.
  const struct {
    const char* what;
    std::string layout, folder, name;
    const char* refusal;  // the box's title; nullptr when the check passes
  } cases[] = {
      {"all three wrong", "", "", "", "Falta layout"},
      {"missing layout", file("nada.xlsx"), folder, "x", "Falta layout"},
      {"layout is a folder", folder, folder, "x", "Falta layout"},
      {"blank layout", "   ", folder, "x", "Falta layout"},
      {"missing folder", file("Libro.XLSX"), "", "x", "Falta carpeta XML"},
      {"folder is a file", file("Libro.XLSX"), file("a.xlsx"), "x", "Falta carpeta XML"},
      {"blank name", file("Libro.XLSX"), folder, " \t ", "Nombre de salida"},
      {"any existing file passes", file("notas.txt"), folder, "x", nullptr},
      {"blanks around paths", "  " + file("[x] {y} $z ñ.xlsx") + " ", " " + folder + "\t", "x", nullptr},
      {"a name file systems refuse", file("a.xlsx"), folder, "sal?ida", nullptr},
      {"wide blanks around the layout", "\u00a0" + file("a.xlsx") + "\u3000\u2029", folder, "x", nullptr},
      {"a zero-width space is no blank", "\u200b" + file("a.xlsx"), folder, "x", "Falta layout"},
  };
  // Maps each box title to its message, so a refusal is checked on title and text together.
  const std::map<std::string, std::string> texts = {
      {"Falta layout", "Selecciona un archivo de layout valido (.xlsx)."},
      {"Falta carpeta XML", "Selecciona una carpeta con XML valida."},
      {"Nombre de salida", "Escribe el nombre del archivo de salida."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    app.layout_path_var.set(c.layout);
    app.xml_folder_var.set(c.folder);
    app.output_name_var.set(c.name);
    // Any value the check never writes would do; if the check touched the status line, the final
    // comparison would catch it.
    app.status_var.set("antes");
    // Cleared so that each case sees only the boxes it caused itself.
    window.dialogs.shown.clear();
    EXPECT_EQ(app.validate_inputs_basic(), c.refusal == nullptr);
    if (c.refusal == nullptr) {
      EXPECT_TRUE(window.dialogs.shown.empty());
    } else {
      // The check must show exactly one box, of the error kind, with the matching title and text.
      EXPECT_EQ(window.dialogs.shown, (std::vector<ShownDialog>{{"error", c.refusal, texts.at(c.refusal), ""}}));
    }
    // The variables are compared with the untrimmed values given, so the check trims a copy and
    // never writes the trimmed path back.
    EXPECT_EQ(app.layout_path_var.get(), c.layout);
    EXPECT_EQ(app.xml_folder_var.get(), c.folder);
    EXPECT_EQ(app.output_name_var.get(), c.name);
    EXPECT_EQ(app.status_var.get(), "antes");
  }
}

// Each browse button is pressed twice. The first answer is empty, which counts as a cancel and
// must leave the hand-typed text. The second is a path full of blanks, brackets, braces, a dollar
// sign and a non-ASCII letter, and it must be stored exactly as given. Both presses must show the
// same dialog, and the status must stay "Listo".
TEST(BrowseButtons, PutTheChosenPathVerbatimAndKeepTheEntryOnCancel) {
  Window window;
  RerOdovurIvIvovuApp& app = *window.app;
  const struct {
    std::string button;
    // A reference to the app's own variable, so get() reads the live value after each press.
    const tk::Var& var;
    ShownDialog dialog;
  } browses[] = {
      {CARD + ".row1.browse", app.layout_path_var, {"open", "Selecciona layout Excel [Excel *.xlsx]", "", ""}},
      {CARD + ".row3.browse", app.xml_folder_var, {"folder", "Selecciona carpeta con XML", "", ""}},
  };
  for (const auto& browse : browses) {
    SCOPED_TRACE(browse.button);
    browse.var.set("typed by hand");
    // Each invoke takes the next answer in order: the empty cancel first, then the path.
    window.dialogs.answers = {"", "/a b/[otro] {x} $y ñ.txt"};
    window.dialogs.shown.clear();
    window.call({browse.button, "invoke"});
    EXPECT_EQ(browse.var.get(), "typed by hand");
    window.call({browse.button, "invoke"});
    EXPECT_EQ(browse.var.get(), "/a b/[otro] {x} $y ñ.txt");
    // Two identical dialogs prove the first, cancelled press still opened the dialog, and the
    // second press opened it again.
    EXPECT_EQ(window.dialogs.shown, (std::vector<ShownDialog>{browse.dialog, browse.dialog}));
    EXPECT_EQ(app.status_var.get(), "Listo");
  }
}

// What tkdnd does with a drop: the binding's %D becomes the data text, quoted as one word, and the
// binding's result is the action reported to the drag source. What the drop does follows from the
// event loop.
std::string deliver_drop(Window& window, const std::string& data) {
  // Reads the script bound to <<Drop>> instead of generating an event, so %D can be filled in the
  // way tkdnd fills it.
  const std::string script = window.call({"bind", window.app->drop_area, "<<Drop>>"});
  // Wrapping data as a one-element list quotes it as a single word. For example, "a.xlsx b.xlsx"
  // becomes {a.xlsx b.xlsx}, so the handler receives the whole text as one argument. string map
  // replaces every %D in the script.
  const tk::Obj substituted = window.tk.call_obj({"string", "map", tk::Obj::list({"%D", tk::Obj::list({data})}),
                                                  script});
  // uplevel #0 runs the script at global level, as Tk runs a binding; the script's result is the
  // action the drop reports.
  std::string action = window.call({"uplevel", "#0", substituted});
  // Runs whatever the handler left to the event loop, such as its warning box, before the caller
  // looks at the outcome.
  window.call({"update"});
  return action;
}

// With drag and drop on, a drop is taken only when its text, after trimming blanks, is one path to
// an existing regular file ending in .xlsx in any letter case. Braces around the path are removed
// only as a matching pair with nothing extra inside. A refusal answers "refuse_drop", shows one
// warning and changes neither the layout path nor the status; an accepted drop answers "copy" and
// shows no box.
TEST(DropArea, AcceptsOneExistingWorkbookAndRefusesEverythingElse) {
  Window window(true);
  const InputFiles file;
  RerOdovurIvIvovuApp& app = *window.app;
  const struct {
    const char* what;
    std::string data;
    std::string stored;  // empty: refused
  } cases[] = {
      {"capital extension", file("Libro.XLSX"), file("Libro.XLSX")},
      {"blanks in braces", "{" + file("con blancos.xlsx") + "}", file("con blancos.xlsx")},
      {"odd characters", "{" + file("[x] {y} $z ñ.xlsx") + "}", file("[x] {y} $z ñ.xlsx")},
      {"blanks around the data", " \n" + file("Libro.XLSX") + "\t ", file("Libro.XLSX")},
      {"opening brace only", "{" + file("con blancos.xlsx"), ""},
      {"closing brace only", file("con blancos.xlsx") + "}", ""},
      {"blank inside the braces", "{" + file("con blancos.xlsx") + " }", ""},
      {"folder named like a workbook", file("carpeta.xlsx"), ""},
      {"older workbook", file("viejo.xls"), ""},
      {"macro workbook", file("macro.xlsm"), ""},
      {"missing file", file("nada.xlsx"), ""},
      {"two workbooks", file("a.xlsx") + " " + file("b.xlsx"), ""},
      {"empty data", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A known previous value, so a refused drop that still wrote the layout path would be caught.
    app.layout_path_var.set("previous");
    app.status_var.set("Listo");
    window.dialogs.shown.clear();
    EXPECT_EQ(deliver_drop(window, c.data), c.stored.empty() ? "refuse_drop" : "copy");
    if (c.stored.empty()) {
      EXPECT_EQ(app.layout_path_var.get(), "previous");
      EXPECT_EQ(app.status_var.get(), "Listo");
      EXPECT_EQ(window.dialogs.shown,
                (std::vector<ShownDialog>{{"warning", "Archivo no valido", "Solo se acepta un archivo .xlsx", ""}}));
    } else {
      EXPECT_EQ(app.layout_path_var.get(), c.stored);
      EXPECT_EQ(app.status_var.get(), "Layout cargado desde drag and drop");
      EXPECT_TRUE(window.dialogs.shown.empty());
    }
  }
}

// urn_unquote decodes %XX escapes as UTF-8 bytes, so %C3%B3 becomes one letter and four escapes
// become one emoji, while a trailing lone % stays as it is. A text/uri-list is split at CRLF and
// each file URI becomes a plain path.
TEST(DropArea, DecodesDroppedFileNamesAsUtf8) {
  Window window(true);
  EXPECT_EQ(window.call({"::tkdnd::urn_unquote", "file:///tmp/n%C3%B3mina%20%5B1%5D%F0%9F%93%84.xlsx%"}),
            "file:///tmp/nómina [1]📄.xlsx%");
  EXPECT_EQ(window.tk.call_list({"::tkdnd::xdnd::_normalise_data", "text/uri-list",
                                 "file:///tmp/n%C3%B3mina%20x.xlsx\r\nfile:///tmp/%24y.xlsx"}),
            (std::vector<std::string>{"/tmp/nómina x.xlsx", "/tmp/$y.xlsx"}));
}

// Builds one window with drag and drop and one without. Both forms share the hand cursor, font and
// border, but only the drag-and-drop form binds <<Drop>>. In neither form is any mouse-button
// sequence bound, so a click on the area does nothing.
TEST(DropArea, ShowsItsTwoFormsAndTakesNoClicks) {
  const struct {
    bool dnd;
    const char* text;
    const char* foreground;
    const char* background;
    const char* thickness;
    bool drop_bound;
  } forms[] = {
      {true, "⬇  Arrastra y suelta aqui tu archivo layout .xlsx", "#2563eb", "#eff6ff", "2", true},
      {false, "Drag & drop no disponible. Usa el boton Buscar layout...", "#64748b", "#ffffff", "0", false},
  };
  for (const auto& form : forms) {
    SCOPED_TRACE(form.text);
    Window window(form.dnd);
    const std::string& area = window.app->drop_area;
    EXPECT_EQ(window.call({area, "cget", "-text"}), form.text);
    EXPECT_EQ(window.call({area, "cget", "-foreground"}), form.foreground);
    EXPECT_EQ(window.call({area, "cget", "-background"}), form.background);
    EXPECT_EQ(window.call({area, "cget", "-highlightthickness"}), form.thickness);
    EXPECT_EQ(window.call({area, "cget", "-highlightbackground"}), "#93c5fd");
    EXPECT_EQ(window.call({area, "cget", "-font"}), "{Segoe UI} 9");
    EXPECT_EQ(window.call({area, "cget", "-relief"}), "flat");
    EXPECT_EQ(window.call({area, "cget", "-borderwidth"}), "1");
    EXPECT_EQ(window.call({area, "cget", "-cursor"}), "hand2");
    EXPECT_EQ(window.call({area, "cget", "-pady"}), "10");
    EXPECT_EQ(window.call({"bind", area, "<<Drop>>"}).empty(), !form.drop_bound);
    // bind with only the widget lists every sequence bound on it; none of them may mention Button.
    for (const std::string& sequence : window.tk.call_list({"bind", area}))
      EXPECT_EQ(sequence.find("Button"), std::string::npos) << sequence;
  }
}

}  // namespace
}  // namespace torvelan::test
