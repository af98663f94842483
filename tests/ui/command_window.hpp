// The real main window under test: scripted dialogs, a record of every status text, and helpers
// that reach widgets the way a user does, by their texts.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/scripted_dialogs.hpp"
#include "tests/support/test_paths.hpp"
#include "tests/support/workbooks.hpp"
#include "text/column_letters.hpp"
#include "tk/interp.hpp"
#include "tk/tk_poster.hpp"
#include "ui/app.hpp"
#include "ui/styles.hpp"

namespace torvelan::test {

using Strings = std::vector<std::string>;

// Row 1 cells of a layout, one inline text a heading.
inline std::string heading_cells(const std::vector<std::string>& headings) {
  std::string cells;
  for (std::size_t i = 0; i < headings.size(); ++i) {
    std::string text;
    for (char c : headings[i]) text += c == '&' ? "&amp;" : c == '<' ? "&lt;" : std::string(1, c);
    cells += "<c r=\"" + text::excel_column_letter(static_cast<long long>(i) + 1) +
             "1\" t=\"inlineStr\"><is><t xml:space=\"preserve\">" + text + "</t></is></c>";
  }
  return cells;
}

// A small receipt with six FieldKeys.
inline std::string receipt(const std::string& receiver_name = "JUAN PEREZ") {
  return "<cfdi:Comprobante xmlns:cfdi=\"http://www.sat.gob.mx/cfd/4\" Fecha=\"2024-01-05T10:00:00\" "
         "Total=\"100.00\"><cfdi:Emisor Rfc=\"AAA010101AAA\" Nombre=\"EMISORA\"/>"
         "<cfdi:Receptor Rfc=\"BBB010101BBB\" Nombre=\"" +
         receiver_name + "\"/></cfdi:Comprobante>";
}
inline const std::vector<std::string> RECEIPT_KEYS = {"cfdi:Comprobante@Fecha", "cfdi:Comprobante@Total",
                                                      "cfdi:Emisor@Nombre",     "cfdi:Emisor@Rfc",
                                                      "cfdi:Receptor@Nombre",   "cfdi:Receptor@Rfc"};

// The scripted dialogs, with a look at the window at the moment each box shows.
class CommandDialogs : public ScriptedDialogs {
 public:
  std::function<void()> after_box;
  void error(const std::string& title, const std::string& text, const std::string& owner = "") override {
    ScriptedDialogs::error(title, text, owner);
    if (after_box) after_box();
  }
  void warning(const std::string& title, const std::string& text, const std::string& owner = "") override {
    ScriptedDialogs::warning(title, text, owner);
    if (after_box) after_box();
  }
  void info(const std::string& title, const std::string& text, const std::string& owner = "") override {
    ScriptedDialogs::info(title, text, owner);
    if (after_box) after_box();
  }
};

class CommandWindow : public ::testing::Test {
 public:
  tk::Interp tk;
  CommandDialogs dialogs;
  tk::TkPoster poster;
  TempDir dir;
  bool styled = (_configure_styles(tk), true);  // as start-up does before the controller
  RerOdovurIvIvovuApp app{tk, dialogs, poster, AppSetup{false, dir.path()}};
  std::vector<std::string> statuses;  // every text the status line took, in order

  void SetUp() override {
    auto record = tk.command([this](const tk::Args&) { statuses.push_back(app.status_var.get()); });
    tk.call({"trace", "add", "variable", app.status_var.name(), "write", record});
  }
  void TearDown() override { poster.close(); }

  // A layout with these headings and a folder of receipts; the three entries point at them.
  void inputs(const std::vector<std::string>& headings, const std::string& xml_folder) {
    write_layout(dir.file("layout.xlsx"), LayoutParts{"", heading_cells(headings)});
    app.layout_path_var.set(dir.file("layout.xlsx"));
    app.xml_folder_var.set(xml_folder);
  }
  // A folder holding copies of these receipt texts, named 1.xml, 2.xml...
  std::string receipt_folder(const std::string& name, const std::vector<std::string>& receipts) {
    std::string folder = dir.file(name);
    std::filesystem::create_directories(folder);
    for (std::size_t i = 0; i < receipts.size(); ++i)
      write_file(folder + "/" + std::to_string(i + 1) + ".xml", receipts[i]);
    return folder;
  }

  // Every widget under root, depth first.
  std::vector<std::string> widgets(const std::string& from = ".") {
    std::vector<std::string> all;
    for (const auto& child : tk.call_list({"winfo", "children", from})) {
      all.push_back(child);
      auto below = widgets(child);
      all.insert(all.end(), below.begin(), below.end());
    }
    return all;
  }
  std::vector<std::string> buttons() {
    std::vector<std::string> found;
    for (const auto& w : widgets()) {
      auto kind = tk.call({"winfo", "class", w});
      if (kind == "TButton" || kind == "Button") found.push_back(w);
    }
    return found;
  }
  // The button whose text ends with label (the action buttons begin with a symbol).
  std::string button(const std::string& label) {
    for (const auto& b : buttons()) {
      auto text = tk.call({b, "cget", "-text"});
      if (text.size() >= label.size() && text.compare(text.size() - label.size(), label.size(), label) == 0) return b;
    }
    throw std::runtime_error("no button " + label);
  }
  void press(const std::string& label) { tk.call({button(label), "invoke"}); }
  std::vector<std::string> button_states() {
    std::vector<std::string> states;
    for (const auto& b : buttons()) states.push_back(tk.call({b, "cget", "-state"}));
    return states;
  }

  // The mapping rows' comboboxes, in row order.
  std::vector<std::string> row_fields() {
    std::vector<std::string> fields;
    for (const auto& w : widgets(app.map_frame))
      if (tk.call({"winfo", "class", w}) == "TCombobox") fields.push_back(w);
    return fields;
  }
  // The combobox of the row numbered row: only rows in view have widgets, so the wheel brings it there first.
  std::string row_field(std::size_t row) {
    for (int turn = 0; turn < 100000; ++turn) {
      tk.call({"update", "idletasks"});
      std::size_t lowest = SIZE_MAX;
      for (const auto& shown : tk.call_list({"pack", "slaves", app.map_frame})) {
        if (tk.call({"winfo", "class", shown + ".field"}) != "TCombobox") continue;  // the header row
        const std::size_t number = std::stoul(tk.call({shown + ".number", "cget", "-text"}));
        if (number == row) return shown + ".field";
        lowest = std::min(lowest, number);
      }
      app._on_mousewheel(row < lowest ? 120 : -120);
    }
    throw std::runtime_error("row " + std::to_string(row) + " never came into view");
  }
  void type_into_row(std::size_t row, const std::string& text) { tk.call({row_field(row), "set", text}); }
  std::string row_text(std::size_t row) { return tk.call({row_field(row), "get"}); }

  std::string bar(const char* option) { return tk.call({app.progress, "cget", option}); }
  double bar_value() { return std::stod(bar("-value")); }

  // Runs the event loop until done() holds; a guard against a hang, not a measure of speed.
  void run_until(const std::function<bool()>& done) {
    auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    while (!done()) {
      if (std::chrono::steady_clock::now() > give_up) throw std::runtime_error("the window never got there");
      tk.call({"update"});
      tk.call({"after", 2});
    }
  }
  // The message boxes shown so far, file dialogs left out.
  std::vector<ShownDialog> boxes() const { return of_kinds({"error", "warning", "info"}); }
  std::vector<ShownDialog> file_dialogs() const { return of_kinds({"open", "save"}); }
  std::vector<std::string> box_titles() const {
    std::vector<std::string> titles;
    for (const auto& box : boxes()) titles.push_back(box.title);
    return titles;
  }

 private:
  std::vector<ShownDialog> of_kinds(const std::vector<std::string>& kinds) const {
    std::vector<ShownDialog> found;
    for (const auto& shown : dialogs.shown)
      if (std::find(kinds.begin(), kinds.end(), shown.kind) != kinds.end()) found.push_back(shown);
    return found;
  }
};

}  // namespace torvelan::test
