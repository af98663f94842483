// The window as built: every text, colour, font, style and placement the window's tables give,
// read back from Tk itself.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/ui/window_fixture.hpp"

namespace torvelan::test {
namespace {

const std::string CARD = ".content.top_row.input_card";
const std::string INSTRUCTIONS = ".content.top_row.instructions_card";
const std::string TXT = INSTRUCTIONS + ".txt";
const std::string MAP = ".content.mapping_card.inner";
const std::string BAR = ".content.bar";

struct Setting {
  const char* name;
  const char* value;  // as Tk reads it back
};
using Settings = std::vector<Setting>;

// One row of a builder's table: a widget, the options it carries and where its geometry manager put it.
struct Widget {
  std::string path;
  Settings options;     // read back with cget
  const char* manager;  // "pack" or "grid"; nullptr when the row names no placement
  Settings placement;   // read back from the manager's info
};

class WindowLayout : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { window = new Window(); }
  static void TearDownTestSuite() {
    delete window;
    window = nullptr;
  }
  static std::string call(const tk::Words& words) { return window->call(words); }
  static std::vector<std::string> list(const tk::Words& words) { return window->tk.call_list(words); }

  static void expect_built(const std::vector<Widget>& widgets) {
    for (const Widget& widget : widgets) {
      for (const Setting& option : widget.options) {
        SCOPED_TRACE(widget.path + " " + option.name);
        EXPECT_EQ(call({widget.path, "cget", option.name}), option.value);
      }
      if (widget.manager == nullptr) continue;
      const tk::Obj info = window->tk.call_obj({widget.manager, "info", widget.path});
      for (const Setting& key : widget.placement) {
        SCOPED_TRACE(widget.path + " " + widget.manager + " " + key.name);
        EXPECT_EQ(call({"dict", "get", info, key.name}), key.value);
      }
    }
  }

  static inline Window* window = nullptr;
};

TEST_F(WindowLayout, RootWindowHasItsTitleSizeAndBackground) {
  call({"update"});
  EXPECT_EQ(call({"wm", "title", "."}), "Torvelan  —  Motor de extracción CFDI a Excel");
  EXPECT_EQ(call({"lindex", call({"split", call({"wm", "geometry", "."}), "+"}), 0}), "1260x820");
  EXPECT_EQ(call({"wm", "minsize", "."}), "900 600");
  EXPECT_EQ(call({".", "cget", "-background"}), BG_MAIN);
  EXPECT_EQ(call({"winfo", "ismapped", "."}), "1");
}

TEST_F(WindowLayout, BandsKeepTheirHeightAndTheInstructionsNeverStretchTheTopRow) {
  for (const char* size : {"1260x820", "900x600", "1600x1000"}) {
    SCOPED_TRACE(size);
    call({"wm", "geometry", ".", size});
    call({"update"});
    EXPECT_EQ(call({"winfo", "height", ".header"}), "82");
    EXPECT_EQ(call({"winfo", "height", ".status_bar"}), "32");
    EXPECT_EQ(call({"winfo", "width", ".header"}), call({"winfo", "width", "."}));
    EXPECT_EQ(call({"winfo", "height", ".content.top_row"}), call({"winfo", "reqheight", CARD}));
    EXPECT_EQ(call({"winfo", "height", INSTRUCTIONS}), call({"winfo", "height", CARD}));
  }
  call({"wm", "geometry", ".", "1260x820"});
}

TEST_F(WindowLayout, ContainersHoldTheirChildrenInPackingOrder) {
  const struct {
    std::string container;
    std::vector<std::string> children;
  } packed[] = {
      {".", {".header", ".content", ".status_bar"}},
      {".content", {".content.top_row", BAR, ".content.mapping_card"}},
      {CARD,
       {CARD + ".step1", CARD + ".row1", CARD + ".drop_area", CARD + ".step2", CARD + ".output_name", CARD + ".step3",
        CARD + ".row3"}},
      {BAR + ".left", {BAR + ".left.read", BAR + ".left.autofill", BAR + ".left.generate"}},
      {MAP, {MAP + ".canvas", MAP + ".scroll"}},
      {".status_bar.inner", {".status_bar.inner.progress", ".status_bar.inner.status"}},
      {TXT, {TXT + ".scroll"}},
  };
  for (const auto& expected : packed) {
    SCOPED_TRACE(expected.container);
    EXPECT_EQ(list({"pack", "slaves", expected.container}), expected.children);
  }
  // The bands keep their own height whatever their children ask for.
  EXPECT_EQ(call({"pack", "propagate", ".header"}), "0");
  EXPECT_EQ(call({"pack", "propagate", ".status_bar"}), "0");
  EXPECT_EQ(call({"grid", "columnconfigure", ".content.top_row", 0, "-weight"}), "3");
  EXPECT_EQ(call({"grid", "columnconfigure", ".content.top_row", 1, "-weight"}), "2");
  expect_built({
      {".content",
       {{"-style", "TFrame"}},
       "pack",
       {{"-fill", "both"}, {"-expand", "1"}, {"-padx", "16"}, {"-pady", "12 0"}}},
      {".content.top_row", {{"-style", "TFrame"}}, "pack", {{"-fill", "x"}, {"-expand", "0"}}},
  });
}

TEST_F(WindowLayout, HeaderIsBuiltAsItsTableSays) {
  expect_built({
      {".header", {{"-background", "#1e293b"}, {"-height", "82"}}, "pack", {{"-fill", "x"}}},
      {".header.inner", {}, "pack", {{"-fill", "both"}, {"-expand", "1"}, {"-padx", "20"}}},
      {".header.inner.title_frame", {}, "pack", {{"-side", "left"}, {"-fill", "y"}, {"-pady", "12"}}},
      {".header.inner.title_frame.title",
       {{"-text", "📄  Torvelan"}, {"-foreground", "#f8fafc"}, {"-font", "{Segoe UI Semibold} 16"}},
       "pack",
       {{"-anchor", "w"}}},
      {".header.inner.title_frame.subtitle",
       {{"-text", "Motor masivo de extracción CFDI/XML a layouts Excel personalizados"},
        {"-foreground", "#94a3b8"},
        {"-font", "{Segoe UI} 9"}},
       "pack",
       {{"-anchor", "w"}}},
  });
}

TEST_F(WindowLayout, InputCardIsBuiltAsItsTableSays) {
  expect_built({
      {CARD,
       {{"-text", "  Configuracion  "}, {"-style", "Card.TLabelframe"}, {"-padding", "16"}},
       "grid",
       {{"-row", "0"}, {"-column", "0"}, {"-sticky", "nesw"}, {"-padx", "0 8"}, {"-pady", "0"}}},
      {CARD + ".step1",
       {{"-text", "PASO 1   Layout Excel (.xlsx)"}, {"-style", "Step.TLabel"}},
       "pack",
       {{"-anchor", "w"}}},
      {CARD + ".row1", {{"-style", "Card.TFrame"}}, "pack", {{"-fill", "x"}, {"-pady", "4 0"}}},
      {CARD + ".row1.entry_layout",
       {},
       "pack",
       {{"-side", "left"}, {"-fill", "x"}, {"-expand", "1"}, {"-padx", "0 6"}}},
      {CARD + ".row1.browse",
       {{"-text", "Buscar layout..."}, {"-style", "Secondary.TButton"}},
       "pack",
       {{"-side", "left"}}},
      {CARD + ".drop_area", {}, "pack", {{"-fill", "x"}, {"-pady", "6 12"}}},
      {CARD + ".step2", {{"-text", "PASO 2   Nombre del archivo de salida"}}, nullptr, {}},
      {CARD + ".output_name", {}, "pack", {{"-fill", "x"}, {"-pady", "4 12"}}},
      {CARD + ".step3", {{"-text", "PASO 3   Carpeta con archivos XML"}}, nullptr, {}},
      {CARD + ".row3.entry_folder", {}, "pack", {{"-padx", "0 6"}, {"-expand", "1"}}},
      {CARD + ".row3.browse", {{"-text", "Buscar carpeta..."}, {"-style", "Secondary.TButton"}}, nullptr, {}},
  });
}

TEST_F(WindowLayout, InstructionsCardIsBuiltAsItsTableSays) {
  expect_built({
      {INSTRUCTIONS,
       {{"-text", "  Instrucciones  "}, {"-padding", "12"}},
       "grid",
       {{"-column", "1"}, {"-sticky", "nesw"}, {"-padx", "8 0"}}},
      {TXT,
       {{"-wrap", "word"},
        {"-font", "{Segoe UI} 9"},
        {"-background", "#ffffff"},
        {"-foreground", "#1e293b"},
        {"-relief", "flat"},
        {"-highlightthickness", "0"},
        {"-padx", "8"},
        {"-pady", "4"},
        {"-selectbackground", "#2563eb"},
        {"-selectforeground", "white"},
        {"-state", "disabled"},
        {"-yscrollcommand", ".content.top_row.instructions_card.txt.scroll set"}},
       "pack",
       {{"-fill", "both"}, {"-expand", "1"}}},
      {TXT + ".scroll",
       {{"-orient", "vertical"}, {"-command", ".content.top_row.instructions_card.txt yview"}},
       "pack",
       {{"-side", "right"}, {"-fill", "y"}}},
  });
}

TEST_F(WindowLayout, InstructionTagsCarryTheirFontsColoursAndSpacing) {
  EXPECT_EQ(list({TXT, "tag", "names"}), (std::vector<std::string>{"sel", "title", "section", "body", "tip"}));
  const struct {
    const char* tag;
    Settings options;  // "" where the tag leaves the option unset
  } tags[] = {
      {"title",
       {{"-font", "{Segoe UI Semibold} 11"},
        {"-foreground", "#2563eb"},
        {"-spacing1", "4"},
        {"-spacing3", "6"},
        {"-lmargin1", ""}}},
      {"section",
       {{"-font", "{Segoe UI Semibold} 10"}, {"-foreground", "#1e293b"}, {"-spacing1", "10"}, {"-spacing3", "4"}}},
      {"body",
       {{"-font", "{Segoe UI} 9"}, {"-spacing1", "1"}, {"-spacing3", "1"}, {"-lmargin1", "8"}, {"-lmargin2", "16"}}},
      {"tip",
       {{"-font", "{Segoe UI} 9 italic"},
        {"-foreground", "#16a34a"},
        {"-spacing1", "4"},
        {"-spacing3", ""},
        {"-lmargin1", "8"},
        {"-lmargin2", ""}}},
  };
  for (const auto& tag : tags) {
    for (const Setting& option : tag.options) {
      SCOPED_TRACE(std::string(tag.tag) + " " + option.name);
      EXPECT_EQ(call({TXT, "tag", "cget", tag.tag, option.name}), option.value);
    }
  }
}

// The nineteen lines as the user reads them, letter for letter.
const char* const INSTRUCTION_TEXT = R"(Como usar esta app
1. Carga tu layout Excel (.xlsx) usando el boton o arrastrando el archivo.
2. Escribe el nombre que tendra el archivo de salida.
3. Selecciona la carpeta donde estan todos los XML de nomina.
4. Haz clic en 'Leer columnas y campos XML'.
5. En el mapeo, define que campo XML usar por cada columna.
6. Haz clic en 'Generar Excel'.

Reglas importantes
• La app recorre todos los .xml en la carpeta y subcarpetas.
• Cada XML genera una fila en el Excel de salida.
• Si no existe un dato, la celda queda vacia.
• Fechas yyyy-MM-dd se convierten a dd/MM/yyyy.

▶ Usa 'Autocompletar mapeo' como punto de partida.

Plantillas de mapeo
• Guardar plantilla: guarda el mapeo actual en .json.
• Cargar plantilla: aplica un mapeo guardado previamente.
)";

// The tag of each line that is not "body".
const char* tag_of_line(int line) {
  switch (line) {
    case 1:
      return "title";
    case 9:
    case 17:
      return "section";
    case 15:
      return "tip";
    default:
      return "body";
  }
}

TEST_F(WindowLayout, InstructionsHoldNineteenTaggedLinesAndAcceptNoTyping) {
  std::istringstream expected(INSTRUCTION_TEXT);
  std::string text;
  int line = 0;
  while (std::getline(expected, text)) {
    ++line;
    SCOPED_TRACE(line);
    const std::string start = std::to_string(line) + ".0";
    EXPECT_EQ(call({TXT, "get", start, start + " lineend"}), text);
    // The line feed carries the tag too, so even an empty line has it.
    EXPECT_EQ(call({TXT, "tag", "names", start + " lineend"}), tag_of_line(line));
    EXPECT_EQ(call({TXT, "tag", "names", start}), tag_of_line(line));
  }
  ASSERT_EQ(line, 19);
  // After the last line only the line feed Tk keeps of its own.
  EXPECT_EQ(call({TXT, "get", "20.0", "end"}), "\n");
  call({TXT, "insert", "1.0", "typed"});
  EXPECT_EQ(call({TXT, "get", "1.0", "1.5"}), "Como ");
}

TEST_F(WindowLayout, ActionBarIsBuiltAsItsTableSays) {
  expect_built({
      {BAR, {{"-style", "TFrame"}}, "pack", {{"-fill", "x"}, {"-pady", "12"}}},
      {BAR + ".left", {}, "pack", {{"-side", "left"}}},
      {BAR + ".left.read",
       {{"-text", "🔍  Leer columnas y campos XML"}, {"-style", "Accent.TButton"}},
       "pack",
       {{"-padx", "0 6"}}},
      {BAR + ".left.autofill",
       {{"-text", "✨  Autocompletar mapeo"}, {"-style", "Secondary.TButton"}},
       "pack",
       {{"-padx", "0 6"}}},
      {BAR + ".left.generate", {{"-text", "✅  Generar Excel"}, {"-style", "Green.TButton"}}, "pack", {{"-padx", "0"}}},
      {BAR + ".right", {}, "pack", {{"-side", "right"}}},
      {BAR + ".right.save_template",
       {{"-text", "Guardar plantilla"}, {"-style", "Small.TButton"}},
       "pack",
       {{"-padx", "0 6"}}},
      {BAR + ".right.load_template",
       {{"-text", "Cargar plantilla"}, {"-style", "Small.TButton"}},
       "pack",
       {{"-side", "left"}}},
  });
}

TEST_F(WindowLayout, MappingCardIsBuiltAsItsTableSays) {
  expect_built({
      {".content.mapping_card",
       {{"-text", "  PASO 4   Mapeo de columnas del layout  ↔  campos XML  "},
        {"-style", "Card.TLabelframe"},
        {"-padding", "0"}},
       "pack",
       {{"-fill", "both"}, {"-expand", "1"}}},
      {MAP, {{"-style", "Card.TFrame"}}, "pack", {{"-padx", "2"}, {"-pady", "2"}}},
      {MAP + ".canvas",
       {{"-background", "#ffffff"}, {"-highlightthickness", "0"}, {"-yscrollincrement", "0"}},
       "pack",
       {{"-side", "left"}, {"-fill", "both"}, {"-expand", "1"}}},
      {MAP + ".scroll", {{"-orient", "vertical"}}, "pack", {{"-side", "right"}, {"-fill", "y"}}},
      {MAP + ".canvas.map_frame", {{"-style", "Card.TFrame"}}, nullptr, {}},
      {MAP + ".canvas.map_frame.placeholder",
       {{"-text", "\n\n     Haz clic en  'Leer columnas y campos XML'  para comenzar el mapeo.\n"},
        {"-style", "CardMuted.TLabel"},
        {"-anchor", "center"}},
       "pack",
       {{"-fill", "x"}, {"-padx", "40"}, {"-pady", "30"}}},
  });
  // The scrollbar drives the canvas's view and follows it.
  EXPECT_EQ(call({MAP + ".scroll", "cget", "-command"}), MAP + ".canvas yview");
  call({"update"});
  EXPECT_EQ(list({MAP + ".scroll", "get"}), list({MAP + ".canvas", "yview"}));
  // The mapping rows' host sits in a canvas window item at the origin, at its own size.
  const std::string item = call({MAP + ".canvas", "find", "all"});
  EXPECT_EQ(call({MAP + ".canvas", "coords", item}), "0.0 0.0");
  EXPECT_EQ(call({MAP + ".canvas", "itemcget", item, "-anchor"}), "nw");
  EXPECT_EQ(call({MAP + ".canvas", "itemcget", item, "-window"}), window->app->map_frame);
  EXPECT_EQ(call({MAP + ".canvas", "itemcget", item, "-width"}), "0");
}

TEST_F(WindowLayout, StatusBarIsBuiltAsItsTableSays) {
  expect_built({
      {".status_bar", {{"-background", "#1e293b"}, {"-height", "32"}}, "pack", {{"-side", "bottom"}, {"-fill", "x"}}},
      {".status_bar.inner", {{"-background", "#1e293b"}}, "pack", {{"-padx", "16"}, {"-expand", "1"}}},
      {".status_bar.inner.progress",
       {{"-style", "Accent.Horizontal.TProgressbar"},
        {"-mode", "indeterminate"},
        {"-length", "120"},
        {"-orient", "horizontal"},
        {"-maximum", "100"},
        {"-value", "0.0"}},
       "pack",
       {{"-side", "right"}, {"-pady", "8"}}},
      {".status_bar.inner.status",
       {{"-background", "#1e293b"}, {"-foreground", "#94a3b8"}, {"-font", "{Segoe UI} 9"}, {"-anchor", "w"}},
       "pack",
       {{"-side", "left"}, {"-fill", "x"}, {"-expand", "1"}, {"-pady", "8"}}},
  });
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
    EXPECT_EQ(call({entry.widget, "cget", "-textvariable"}), entry.var.name());
    EXPECT_EQ(entry.var.get(), entry.at_start);
  }
  for (const auto& entry : bound) {
    if (entry.widget.find("entry") == std::string::npos) continue;
    call({entry.widget, "insert", "end", "typed [x]"});
    EXPECT_EQ(entry.var.get(), "typed [x]");
    entry.var.set("");
  }
}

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

}  // namespace
}  // namespace torvelan::test
