// The window as built: every text, colour, font, style and placement the window's tables give,
// read back from Tk itself.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ui/window_fixture.hpp"

namespace torvelan::test {
namespace {

// Tk paths reused by the tables below.
const std::string CARD = ".content.top_row.input_card";
const std::string TXT = ".content.top_row.instructions_card.txt";
const std::string MAP = ".content.mapping_card.inner";
const std::string BAR = ".content.bar";

// All tests in this suite share one Window. It is created once before the first test and deleted
// after the last, so any test that changes the window must put it back, as the geometry reset and
// the emptied entries below do.
class WindowLayout : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { window = new Window(); }
  static void TearDownTestSuite() {
    delete window;
    window = nullptr;
  }
  // call returns a command's result as one string; list returns it split into list elements.
  static std::string call(const tk::Words& words) { return window->call(words); }
  static std::vector<std::string> list(const tk::Words& words) { return window->tk.call_list(words); }
  static inline Window* window = nullptr;
};

// One expected cget value; the text-tag table reuses it, with path holding the tag name.
struct Option {
  std::string path;
  const char* option;
  const char* value;
};

TEST_F(WindowLayout, RootWindowHasItsTitleSizeAndBackground) {
  // Lets the window be mapped and sized before its geometry and mapping state are read.
  call({"update"});
  EXPECT_EQ(call({"wm", "title", "."}), "Torvelan  —  Motor de extracción CFDI a Excel");
  // wm geometry answers WxH+X+Y; splitting at "+" and taking element 0 keeps only the size. For
  // example, "1260x820+10+20" gives "1260x820".
  EXPECT_EQ(call({"lindex", call({"split", call({"wm", "geometry", "."}), "+"}), 0}), "1260x820");
  EXPECT_EQ(call({"wm", "minsize", "."}), "900 600");
  EXPECT_EQ(call({".", "cget", "-background"}), BG_MAIN);
  EXPECT_EQ(call({"winfo", "ismapped", "."}), "1");
}

// At each size, the header stays 82 pixels tall and spans the whole width, and the status bar
// stays 32 tall. The top row is exactly as tall as the input card asks to be. The instructions
// card is made the card's height rather than growing the row, however much text it holds.
TEST_F(WindowLayout, BandsKeepTheirHeightAndTheInstructionsNeverStretchTheTopRow) {
  for (const char* size : {"1260x820", "900x600", "1600x1000"}) {
    SCOPED_TRACE(size);
    call({"wm", "geometry", ".", size});
    call({"update"});
    EXPECT_EQ(call({"winfo", "height", ".header"}), "82");
    EXPECT_EQ(call({"winfo", "height", ".status_bar"}), "32");
    EXPECT_EQ(call({"winfo", "width", ".header"}), call({"winfo", "width", "."}));
    EXPECT_EQ(call({"winfo", "height", ".content.top_row"}), call({"winfo", "reqheight", CARD}));
    EXPECT_EQ(call({"winfo", "height", ".content.top_row.instructions_card"}), call({"winfo", "height", CARD}));
  }
  // Puts the shared window back at its starting size for the tests that follow.
  call({"wm", "geometry", ".", "1260x820"});
}

TEST_F(WindowLayout, WidgetsCarryTheirTextsColoursAndFonts) {
  const Option options[] = {
      {".header", "-background", "#1e293b"},
      {".header", "-height", "82"},
      {".header.inner.title_frame.title", "-text", "📄  Torvelan"},
      {".header.inner.title_frame.title", "-foreground", "#f8fafc"},
      {".header.inner.title_frame.title", "-font", "{Segoe UI Semibold} 16"},
      {".header.inner.title_frame.subtitle", "-text", "Motor masivo de extracción CFDI/XML a layouts Excel personalizados"},
      {".header.inner.title_frame.subtitle", "-foreground", "#94a3b8"},
      {".header.inner.title_frame.subtitle", "-font", "{Segoe UI} 9"},
      {".content", "-style", "TFrame"},
      {".content.top_row", "-style", "TFrame"},
      {CARD, "-text", "  Configuracion  "},
      {CARD, "-style", "Card.TLabelframe"},
      {CARD, "-padding", "16"},
      {CARD + ".step1", "-text", "PASO 1   Layout Excel (.xlsx)"},
      {CARD + ".step1", "-style", "Step.TLabel"},
      {CARD + ".row1", "-style", "Card.TFrame"},
      {CARD + ".row1.browse", "-text", "Buscar layout..."},
      {CARD + ".row1.browse", "-style", "Secondary.TButton"},
      {CARD + ".step2", "-text", "PASO 2   Nombre del archivo de salida"},
      {CARD + ".step3", "-text", "PASO 3   Carpeta con archivos XML"},
      {CARD + ".row3.browse", "-text", "Buscar carpeta..."},
      {CARD + ".row3.browse", "-style", "Secondary.TButton"},
      {".content.top_row.instructions_card", "-text", "  Instrucciones  "},
      {".content.top_row.instructions_card", "-padding", "12"},
      {TXT, "-wrap", "word"},
      {TXT, "-font", "{Segoe UI} 9"},
      {TXT, "-background", "#ffffff"},
      {TXT, "-foreground", "#1e293b"},
      {TXT, "-relief", "flat"},
      {TXT, "-highlightthickness", "0"},
      {TXT, "-padx", "8"},
      {TXT, "-pady", "4"},
      {TXT, "-selectbackground", "#2563eb"},
      {TXT, "-selectforeground", "white"},
      {TXT, "-state", "disabled"},
      {TXT + ".scroll", "-orient", "vertical"},
      {TXT + ".scroll", "-command", ".content.top_row.instructions_card.txt yview"},
      {TXT, "-yscrollcommand", ".content.top_row.instructions_card.txt.scroll set"},
      {BAR, "-style", "TFrame"},
      {BAR + ".left.read", "-text", "🔍  Leer columnas y campos XML"},
      {BAR + ".left.read", "-style", "Accent.TButton"},
      {BAR + ".left.autofill", "-text", "✨  Autocompletar mapeo"},
      {BAR + ".left.autofill", "-style", "Secondary.TButton"},
      {BAR + ".left.generate", "-text", "✅  Generar Excel"},
      {BAR + ".left.generate", "-style", "Green.TButton"},
      {BAR + ".right.save_template", "-text", "Guardar plantilla"},
      {BAR + ".right.save_template", "-style", "Small.TButton"},
      {BAR + ".right.load_template", "-text", "Cargar plantilla"},
      {BAR + ".right.load_template", "-style", "Small.TButton"},
      {".content.mapping_card", "-text", "  PASO 4   Mapeo de columnas del layout  ↔  campos XML  "},
      {".content.mapping_card", "-style", "Card.TLabelframe"},
      {".content.mapping_card", "-padding", "0"},
      {MAP, "-style", "Card.TFrame"},
      {MAP + ".canvas", "-background", "#ffffff"},
      {MAP + ".canvas", "-highlightthickness", "0"},
      {MAP + ".canvas", "-yscrollincrement", "0"},
      {MAP + ".scroll", "-orient", "vertical"},
      {MAP + ".canvas.map_frame", "-style", "Card.TFrame"},
      {MAP + ".canvas.map_frame.placeholder", "-text",
       "\n\n     Haz clic en  'Leer columnas y campos XML'  para comenzar el mapeo.\n"},
      {MAP + ".canvas.map_frame.placeholder", "-style", "CardMuted.TLabel"},
      {MAP + ".canvas.map_frame.placeholder", "-anchor", "center"},
      {".status_bar", "-background", "#1e293b"},
      {".status_bar", "-height", "32"},
      {".status_bar.inner", "-background", "#1e293b"},
      {".status_bar.inner.progress", "-style", "Accent.Horizontal.TProgressbar"},
      {".status_bar.inner.progress", "-mode", "indeterminate"},
      {".status_bar.inner.progress", "-length", "120"},
      {".status_bar.inner.progress", "-orient", "horizontal"},
      {".status_bar.inner.progress", "-maximum", "100"},
      {".status_bar.inner.progress", "-value", "0.0"},
      {".status_bar.inner.status", "-background", "#1e293b"},
      {".status_bar.inner.status", "-foreground", "#94a3b8"},
      {".status_bar.inner.status", "-font", "{Segoe UI} 9"},
      {".status_bar.inner.status", "-anchor", "w"},
  };
  for (const Option& expected : options) {
    SCOPED_TRACE(expected.path + " " + expected.option);
    // Compared as strings, so each value must match Tk's own formatting, such as "0.0" for the
    // progress value.
    EXPECT_EQ(call({expected.path, "cget", expected.option}), expected.value);
  }
  // The scrollbar drives the canvas's view and follows it.
  EXPECT_EQ(call({MAP + ".scroll", "cget", "-command"}), MAP + ".canvas yview");
  // After layout, the scrollbar's reported range must equal the canvas's view, so the two stay in
  // step.
  call({"update"});
  EXPECT_EQ(list({MAP + ".scroll", "get"}), list({MAP + ".canvas", "yview"}));
}

TEST_F(WindowLayout, EntriesAndTheStatusLineFollowTheirVariables) {
  const RerOdovurIvIvovuApp& app = *window->app;
  const struct {
    std::string widget;
    const tk::Var& var;
    const char* at_start;
  } bound[] = {
      {CARD + ".row1.entry_layout", app.layout_path_var, ""},
      {CARD + ".output_name", app.output_name_var, "resultado_nomina"},
      {CARD + ".row3.entry_folder", app.xml_folder_var, ""},
      {".status_bar.inner.status", app.status_var, "Listo"},
  };
  for (const auto& entry : bound) {
    SCOPED_TRACE(entry.widget);
    // Each widget must name the app's variable, so typing and set() reach the same value.
    EXPECT_EQ(call({entry.widget, "cget", "-textvariable"}), entry.var.name());
    EXPECT_EQ(entry.var.get(), entry.at_start);
  }
  for (const auto& entry : bound) {
    // Only the layout and folder entries have "entry" in their paths; the output name entry and
    // the status label are skipped here.
    if (entry.widget.find("entry") == std::string::npos) continue;
    // Brackets in the typed text check that it reaches the variable verbatim.
    call({entry.widget, "insert", "end", "typed [x]"});
    EXPECT_EQ(entry.var.get(), "typed [x]");
    // Emptied again, since later tests share this window.
    entry.var.set("");
  }
}

struct Placement {
  std::string path;
  const char* key;
  const char* value;
};

// pack slaves lists children in packing order, so each order matters. Propagation is off for the
// header and status bar, which keeps their fixed heights. Grid weights of 3 and 2 split the top
// row's extra width between the input card and the instructions card.
TEST_F(WindowLayout, WidgetsArePackedAndGriddedAsTheLayoutSays) {
  EXPECT_EQ(list({"pack", "slaves", "."}), (std::vector<std::string>{".header", ".content", ".status_bar"}));
  EXPECT_EQ(list({"pack", "slaves", ".content"}),
            (std::vector<std::string>{".content.top_row", BAR, ".content.mapping_card"}));
  EXPECT_EQ(list({"pack", "slaves", CARD}),
            (std::vector<std::string>{CARD + ".step1", CARD + ".row1", CARD + ".drop_area", CARD + ".step2",
                                      CARD + ".output_name", CARD + ".step3", CARD + ".row3"}));
  EXPECT_EQ(list({"pack", "slaves", BAR + ".left"}),
            (std::vector<std::string>{BAR + ".left.read", BAR + ".left.autofill", BAR + ".left.generate"}));
  EXPECT_EQ(list({"pack", "slaves", MAP}), (std::vector<std::string>{MAP + ".canvas", MAP + ".scroll"}));
  EXPECT_EQ(list({"pack", "slaves", ".status_bar.inner"}),
            (std::vector<std::string>{".status_bar.inner.progress", ".status_bar.inner.status"}));
  EXPECT_EQ(list({"pack", "slaves", TXT}), std::vector<std::string>{TXT + ".scroll"});
  EXPECT_EQ(call({"pack", "propagate", ".header"}), "0");
  EXPECT_EQ(call({"pack", "propagate", ".status_bar"}), "0");
  EXPECT_EQ(call({"grid", "columnconfigure", ".content.top_row", 0, "-weight"}), "3");
  EXPECT_EQ(call({"grid", "columnconfigure", ".content.top_row", 1, "-weight"}), "2");

  const Placement packed[] = {
      {".header", "-fill", "x"},
      {".header.inner", "-fill", "both"},
      {".header.inner", "-expand", "1"},
      {".header.inner", "-padx", "20"},
      {".header.inner.title_frame", "-side", "left"},
      {".header.inner.title_frame", "-fill", "y"},
      {".header.inner.title_frame", "-pady", "12"},
      {".header.inner.title_frame.title", "-anchor", "w"},
      {".header.inner.title_frame.subtitle", "-anchor", "w"},
      {".content", "-fill", "both"},
      {".content", "-expand", "1"},
      {".content", "-padx", "16"},
      {".content", "-pady", "12 0"},
      {".content.top_row", "-fill", "x"},
      {".content.top_row", "-expand", "0"},
      {CARD + ".step1", "-anchor", "w"},
      {CARD + ".row1", "-fill", "x"},
      {CARD + ".row1", "-pady", "4 0"},
      {CARD + ".row1.entry_layout", "-side", "left"},
      {CARD + ".row1.entry_layout", "-fill", "x"},
      {CARD + ".row1.entry_layout", "-expand", "1"},
      {CARD + ".row1.entry_layout", "-padx", "0 6"},
      {CARD + ".row1.browse", "-side", "left"},
      {CARD + ".drop_area", "-fill", "x"},
      {CARD + ".drop_area", "-pady", "6 12"},
      {CARD + ".output_name", "-fill", "x"},
      {CARD + ".output_name", "-pady", "4 12"},
      {CARD + ".row3.entry_folder", "-padx", "0 6"},
      {CARD + ".row3.entry_folder", "-expand", "1"},
      {TXT, "-fill", "both"},
      {TXT, "-expand", "1"},
      {TXT + ".scroll", "-side", "right"},
      {TXT + ".scroll", "-fill", "y"},
      {BAR, "-fill", "x"},
      {BAR, "-pady", "12"},
      {BAR + ".left", "-side", "left"},
      {BAR + ".right", "-side", "right"},
      {BAR + ".left.read", "-padx", "0 6"},
      {BAR + ".left.autofill", "-padx", "0 6"},
      {BAR + ".left.generate", "-padx", "0"},
      {BAR + ".right.save_template", "-padx", "0 6"},
      {BAR + ".right.load_template", "-side", "left"},
      {".content.mapping_card", "-fill", "both"},
      {".content.mapping_card", "-expand", "1"},
      {MAP, "-padx", "2"},
      {MAP, "-pady", "2"},
      {MAP + ".canvas", "-side", "left"},
      {MAP + ".canvas", "-fill", "both"},
      {MAP + ".canvas", "-expand", "1"},
      {MAP + ".scroll", "-side", "right"},
      {MAP + ".scroll", "-fill", "y"},
      {MAP + ".canvas.map_frame.placeholder", "-fill", "x"},
      {MAP + ".canvas.map_frame.placeholder", "-padx", "40"},
      {MAP + ".canvas.map_frame.placeholder", "-pady", "30"},
      {".status_bar", "-side", "bottom"},
      {".status_bar", "-fill", "x"},
      {".status_bar.inner", "-padx", "16"},
      {".status_bar.inner", "-expand", "1"},
      {".status_bar.inner.progress", "-side", "right"},
      {".status_bar.inner.progress", "-pady", "8"},
      {".status_bar.inner.status", "-side", "left"},
      {".status_bar.inner.status", "-fill", "x"},
      {".status_bar.inner.status", "-expand", "1"},
      {".status_bar.inner.status", "-pady", "8"},
  };
  for (const Placement& expected : packed) {
    SCOPED_TRACE(expected.path + " " + expected.key);
    // pack info answers a dict of every pack option; only the key under test is compared.
    EXPECT_EQ(call({"dict", "get", window->tk.call_obj({"pack", "info", expected.path}), expected.key}),
              expected.value);
  }
  const Placement gridded[] = {
      {CARD, "-row", "0"},
      {CARD, "-column", "0"},
      {CARD, "-sticky", "nesw"},
      {CARD, "-padx", "0 8"},
      {CARD, "-pady", "0"},
      {".content.top_row.instructions_card", "-column", "1"},
      {".content.top_row.instructions_card", "-sticky", "nesw"},
      {".content.top_row.instructions_card", "-padx", "8 0"},
  };
  for (const Placement& expected : gridded) {
    SCOPED_TRACE(expected.path + " " + expected.key);
    EXPECT_EQ(call({"dict", "get", window->tk.call_obj({"grid", "info", expected.path}), expected.key}),
              expected.value);
  }
  // The mapping rows' host sits in a canvas window item at the origin, at its own size.
  const std::string item = call({MAP + ".canvas", "find", "all"});
  EXPECT_EQ(call({MAP + ".canvas", "coords", item}), "0.0 0.0");
  EXPECT_EQ(call({MAP + ".canvas", "itemcget", item, "-anchor"}), "nw");
  EXPECT_EQ(call({MAP + ".canvas", "itemcget", item, "-window"}), window->app->map_frame);
  // A width of 0 lets the item take the frame's own requested width.
  EXPECT_EQ(call({MAP + ".canvas", "itemcget", item, "-width"}), "0");
}

// The controller keeps these paths for its other commands, and its mapping state starts empty.
TEST_F(WindowLayout, TheControllerNamesTheWidgetsOtherCommandsUse) {
  const RerOdovurIvIvovuApp& app = *window->app;
  EXPECT_EQ(app.drop_area, CARD + ".drop_area");
  EXPECT_EQ(app._map_canvas, MAP + ".canvas");
  EXPECT_EQ(app.map_frame, MAP + ".canvas.map_frame");
  EXPECT_EQ(app._map_placeholder, MAP + ".canvas.map_frame.placeholder");
  EXPECT_EQ(app.progress, ".status_bar.inner.progress");
  EXPECT_TRUE(app.layout_columns.empty());
  EXPECT_TRUE(app.xml_field_list.empty());
  EXPECT_TRUE(app.mapping_vars.empty());
}

// Each of the 19 lines must hold its text and carry its tag. The whole text must be exactly those
// lines, and typing into the widget must have no effect.
TEST_F(WindowLayout, InstructionsHoldNineteenTaggedLinesAndAcceptNoTyping) {
  const struct {
    const char* text;
    const char* tag;
  } lines[] = {
      {"Como usar esta app", "title"},
      {"1. Carga tu layout Excel (.xlsx) usando el boton o arrastrando el archivo.", "body"},
      {"2. Escribe el nombre que tendra el archivo de salida.", "body"},
      {"3. Selecciona la carpeta donde estan todos los XML de nomina.", "body"},
      {"4. Haz clic en 'Leer columnas y campos XML'.", "body"},
      {"5. En el mapeo, define que campo XML usar por cada columna.", "body"},
      {"6. Haz clic en 'Generar Excel'.", "body"},
      {"", "body"},
      {"Reglas importantes", "section"},
      {"• La app recorre todos los .xml en la carpeta y subcarpetas.", "body"},
      {"• Cada XML genera una fila en el Excel de salida.", "body"},
      {"• Si no existe un dato, la celda queda vacia.", "body"},
      {"• Fechas yyyy-MM-dd se convierten a dd/MM/yyyy.", "body"},
      {"", "body"},
      {"▶ Usa 'Autocompletar mapeo' como punto de partida.", "tip"},
      {"", "body"},
      {"Plantillas de mapeo", "section"},
      {"• Guardar plantilla: guarda el mapeo actual en .json.", "body"},
      {"• Cargar plantilla: aplica un mapeo guardado previamente.", "body"},
  };
  // Builds the expected whole text, one line feed after each line.
  std::string all;
  int number = 0;
  for (const auto& line : lines) {
    ++number;
    SCOPED_TRACE(number);
    all += std::string(line.text) + "\n";
    // Tk text indexes are line.char with lines counted from 1, so line n starts at "n.0".
    const std::string start = std::to_string(number) + ".0";
    EXPECT_EQ(call({TXT, "get", start, start + " lineend"}), line.text);
    // The line feed carries the tag too, so even an empty line has it.
    EXPECT_EQ(call({TXT, "tag", "names", start + " lineend"}), line.tag);
  }
  // A text widget always keeps a final line feed after its content, hence the extra "\n".
  EXPECT_EQ(call({TXT, "get", "1.0", "end"}), all + "\n");
  // The widget is disabled, so the insert is ignored and the text still starts with "Como ".
  call({TXT, "insert", "1.0", "typed"});
  EXPECT_EQ(call({TXT, "get", "1.0", "1.5"}), "Como ");

  // An empty expected value means the option is not set on that tag.
  const Option tags[] = {
      {"title", "-font", "{Segoe UI Semibold} 11"}, {"title", "-foreground", "#2563eb"},
      {"title", "-spacing1", "4"},                  {"title", "-spacing3", "6"},
      {"title", "-lmargin1", ""},                   {"section", "-font", "{Segoe UI Semibold} 10"},
      {"section", "-foreground", "#1e293b"},        {"section", "-spacing1", "10"},
      {"section", "-spacing3", "4"},                {"body", "-font", "{Segoe UI} 9"},
      {"body", "-spacing1", "1"},                   {"body", "-spacing3", "1"},
      {"body", "-lmargin1", "8"},                   {"body", "-lmargin2", "16"},
      {"tip", "-font", "{Segoe UI} 9 italic"},      {"tip", "-foreground", "#16a34a"},
      {"tip", "-spacing1", "4"},                    {"tip", "-spacing3", ""},
      {"tip", "-lmargin1", "8"},                    {"tip", "-lmargin2", ""},
  };
  // Tags come back in priority order, starting with Tk's built-in sel tag.
  EXPECT_EQ(list({TXT, "tag", "names"}), (std::vector<std::string>{"sel", "title", "section", "body", "tip"}));
  for (const Option& tag : tags) {
    SCOPED_TRACE(tag.path + " " + tag.option);
    EXPECT_EQ(call({TXT, "tag", "cget", tag.path, tag.option}), tag.value);
  }
}

}  // namespace
}  // namespace torvelan::test
