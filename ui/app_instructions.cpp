// The instructions card: a read-only text with its own scrollbar and nineteen tagged lines.
#include "ui/app.hpp"
#include "ui/styles.hpp"
#include "ui/widgets.hpp"

namespace torvelan {
namespace {

// One line of the instructions text, with the name of the text tag that styles it.
struct InstructionLine {
  const char* text;
  const char* tag;
};

// The lines are inserted in order, each followed by a newline; an empty text with the body tag
// becomes a blank spacer line.
const InstructionLine INSTRUCTION_LINES[] = {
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

}  // namespace

// Places the card in row 0, column 1 of parent's grid, 8 pixels from the input card, fills it with
// a word-wrapping text widget, then inserts the lines and locks the text.
void RerOdovurIvIvovuApp::_build_instructions_card(const std::string& parent) {
  const std::string card = child_path(parent, "instructions_card");
  tk.call({"ttk::labelframe", card, "-text", "  Instrucciones  ", "-style", "Card.TLabelframe", "-padding", 12});
  tk.call({"grid", card, "-row", 0, "-column", 1, "-sticky", "nsew", "-padx", pair(8, 0), "-pady", 0});

  const std::string txt = child_path(card, "txt");
  tk.call({"text",
           txt,
           "-wrap",
           "word",
           "-font",
           font("Segoe UI", 9),
           "-background",
           BG_CARD,
           "-foreground",
           TEXT_DARK,
           "-relief",
           "flat",
           "-highlightthickness",
           0,
           "-padx",
           8,
           "-pady",
           4,
           "-selectbackground",
           ACCENT,
           "-selectforeground",
           "white"});
  tk.call({"pack", txt, "-fill", "both", "-expand", 1});
  // The scrollbar lives inside the text, so the text asks only for the scrollbar's room and the
  // card takes its height from the input card.
  const std::string scroll = child_path(txt, "scroll");
  // The scrollbar and the text are wired both ways: dragging the bar calls the text's yview, and
  // every change of the text's view calls the bar's set.
  tk.call({"ttk::scrollbar", scroll, "-orient", "vertical", "-command", tk::Obj::list({txt, "yview"})});
  tk.call({txt, "configure", "-yscrollcommand", tk::Obj::list({scroll, "set"})});
  tk.call({"pack", scroll, "-side", "right", "-fill", "y"});

  // Each of the four tags sets a font, a colour and the spacing above (-spacing1) and below
  // (-spacing3) its lines; the tag names must match those used in INSTRUCTION_LINES, or the lines
  // show unstyled.
  tk.call({txt, "tag", "configure", "title", "-font", font("Segoe UI Semibold", 11), "-foreground", ACCENT, "-spacing1",
           4, "-spacing3", 6});
  tk.call({txt, "tag", "configure", "section", "-font", font("Segoe UI Semibold", 10), "-foreground", TEXT_DARK,
           "-spacing1", 10, "-spacing3", 4});
  // For body lines, -lmargin1 indents the first display line by 8 pixels and -lmargin2 indents
  // wrapped continuations by 16, so a wrapped bullet hangs under its text.
  tk.call({txt, "tag", "configure", "body", "-font", font("Segoe UI", 9), "-foreground", TEXT_DARK, "-spacing1", 1,
           "-spacing3", 1, "-lmargin1", 8, "-lmargin2", 16});
  tk.call({txt, "tag", "configure", "tip", "-font", font("Segoe UI", 9, "italic"), "-foreground", ACCENT_GREEN,
           "-spacing1", 4, "-lmargin1", 8});

  // Each insert goes at the end, and the tag covers the whole line including its newline.
  const auto ins = [&](const std::string& text, const char* tag) { tk.call({txt, "insert", "end", text + "\n", tag}); };
  for (const InstructionLine& line : INSTRUCTION_LINES) ins(line.text, line.tag);
  // Disabling comes last because a disabled text widget ignores insert; it also stops the user
  // from editing the instructions.
  tk.call({txt, "configure", "-state", "disabled"});
}

}  // namespace torvelan
