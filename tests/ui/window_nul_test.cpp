// A text holding a NUL shows whole in the window, not cut at the NUL.
#include "tests/ui/command_window.hpp"

namespace torvelan::test {
namespace {

using namespace std::string_literals;
using NulTexts = CommandWindow;

TEST_F(NulTexts, ATemplateValueShowsWholeInItsRow) {
  inputs({"Nombre"}, receipt_folder("xml", {receipt()}));
  press("Leer columnas y campos XML");
  write_file(dir.file("t.json"), R"({"Nombre": "a\u0000b"})");
  dialogs.answers.push_back(dir.file("t.json"));
  press("Cargar plantilla");
  EXPECT_EQ(row_text(1), "a\0b"s);
  EXPECT_EQ(tk.call({"string", "length", tk.call_obj({row_fields().at(0), "get"})}), "3");
  EXPECT_EQ(app.mapping_vars.at("Nombre").get(), "a\0b"s);
}

}  // namespace
}  // namespace torvelan::test
