// TkDialogs hands Tk's standard boxes and dialogs exactly the words the commands give it.
#include <gtest/gtest.h>

#include <string>

#include "tk/interp.hpp"
#include "tk/tk_dialogs.hpp"

namespace torvelan::tk {
namespace {

// Replaces Tk's four dialog commands with recorders, so no box opens and each call TkDialogs makes
// can be compared word for word.
class TkDialogWords : public ::testing::Test {
 protected:
  void SetUp() override {
    // Stand-ins for Tk's dialogs record their words and answer.
    for (const char* name : {"tk_messageBox", "tk_getOpenFile", "tk_getSaveFile", "tk_chooseDirectory"}) {
      tk.define(name, [this, name](const Args& args) {
        // Running the words through Tcl's own list shows the quoting Tcl would use, so braces mark
        // word boundaries. For example, "{Falta layout}" is one word that contains a space.
        calls.push_back(std::string(name) + " " + tk.call({"list", Obj::list(words_of(args))}));
        return answer;
      });
    }
  }
  // Copies the arguments into Obj values, since Obj::list takes a vector of them.
  static std::vector<Obj> words_of(const Args& args) { return {args.begin(), args.end()}; }

  Interp tk;
  // Declared after tk, so it is built from an interpreter that already exists and is destroyed
  // before it.
  TkDialogs dialogs{tk};
  std::vector<std::string> calls;
  std::string answer;
};

TEST_F(TkDialogWords, BoxesCarryKindTitleTextAndAParentOnlyWhenOwned) {
  const std::string text = "Falta [layout] {x} $HOME\\ 📄";
  // No owner is given here, and the first recorded call carries no -parent.
  dialogs.error("Falta layout", text);
  dialogs.warning("Archivo no valido", "Solo se acepta un archivo .xlsx");
  dialogs.info("Listo", "ok", ".");
  // ask_yes_no reads the recorder's answer, true for "yes" and false for "no"; both calls record
  // the same words.
  answer = "yes";
  EXPECT_TRUE(dialogs.ask_yes_no("Actualizacion", "¿Instalar?", "."));
  answer = "no";
  EXPECT_FALSE(dialogs.ask_yes_no("Actualizacion", "¿Instalar?", "."));
  EXPECT_EQ(calls, (std::vector<std::string>{
                       "tk_messageBox {-icon error -type ok -title {Falta layout} -message {Falta [layout] {x} "
                       "$HOME\\ 📄}}",
                       "tk_messageBox {-icon warning -type ok -title {Archivo no valido} -message {Solo se acepta "
                       "un archivo .xlsx}}",
                       "tk_messageBox {-icon info -type ok -title Listo -message ok -parent .}",
                       "tk_messageBox {-icon question -type yesno -title Actualizacion -message ¿Instalar? -parent .}",
                       "tk_messageBox {-icon question -type yesno -title Actualizacion -message ¿Instalar? -parent .}",
                   }));
}

TEST_F(TkDialogWords, FileDialogsPassTypesFoldersAndReturnTheChoiceVerbatim) {
  // Spaces, brackets and a non-ASCII letter in the chosen path must come back unchanged.
  answer = "/tmp/a b/[x] ñ.json";
  EXPECT_EQ(dialogs.open_file("Selecciona layout Excel", {{"Excel", "*.xlsx"}}), answer);
  // The folder "/opt/dir {1}" shows up as the single word {/opt/dir {1}} in the recorded call.
  EXPECT_EQ(dialogs.save_file("Guardar plantilla de mapeo", {{"Plantilla JSON", "*.json"}}, "/opt/dir {1}", ".json"),
            answer);
  answer = "";
  // An empty answer, Tk's reply on cancel, gives an empty result.
  EXPECT_EQ(dialogs.choose_folder("Selecciona carpeta con XML"), "");
  EXPECT_EQ(calls, (std::vector<std::string>{
                       "tk_getOpenFile {-title {Selecciona layout Excel} -filetypes {{Excel *.xlsx}}}",
                       "tk_getSaveFile {-title {Guardar plantilla de mapeo} -filetypes {{{Plantilla JSON} "
                       "*.json}} -initialdir {/opt/dir {1}} -defaultextension .json}",
                       "tk_chooseDirectory {-title {Selecciona carpeta con XML}}",
                   }));
}

}  // namespace
}  // namespace torvelan::tk
