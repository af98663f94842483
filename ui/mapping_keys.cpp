// The keys of the mapping area: bindings on the tags of the rows' fields and lists, on the canvas
// and on the scrollbar; the rows do the moving.
#include "ui/mapping_keys.hpp"

#include <string>
#include <utility>

#include "ui/widgets.hpp"

namespace torvelan {
namespace {

struct Move {
  const char* event;
  int step;  // +1 onwards, -1 back
};
constexpr Move TABS[] = {{"<<NextWindow>>", 1}, {"<<PrevWindow>>", -1}};
constexpr Move PAGES[] = {{"<Next>", 1}, {"<Prior>", -1}};

}  // namespace

void bind_mapping_keys(tk::Interp& tk, MappingRows& rows, const std::string& canvas, const std::string& scrollbar) {
  // From the field of widget (or its list) to the next or the previous heading, or out of the area.
  const std::string tab = tk.command([&tk, &rows, canvas, scrollbar](const tk::Args& args) {
    const std::size_t row = rows.row_of(args.at(0));
    const int step = std::stoi(args.at(1));
    if (row == 0) return;
    if (step > 0 ? row < rows.count() : row > 1) {
      rows.focus_row(step > 0 ? row + 1 : row - 1);
      return;
    }
    // What Tk's traversal finds after the scrollbar or before the canvas lies outside the area.
    const std::string& edge = step > 0 ? scrollbar : canvas;
    tk.call({"tk::TabToWindow", tk.call({step > 0 ? "tk_focusNext" : "tk_focusPrev", edge})});
  });
  // The list's own Tab would follow the widgets' order: the choice is taken as there, the move is ours.
  const std::string list_tab = tk.command([&tk, tab](const tk::Args& args) {
    const std::string field = tk.call({"winfo", "parent", tk.call({"winfo", "toplevel", args.at(0)})});
    tk.call({"ttk::combobox::LBSelect", args.at(0)});
    tk.call({"ttk::combobox::Unpost", field});
    // Releasing the list's grab queues events that give the field the focus back; the move comes after.
    tk.call({"after", 0, tk::Obj::list({tab, field, args.at(1)})});
  });
  const std::string page = tk.command([&rows](const tk::Args& args) {
    rows.page(rows.row_of(args.at(0)), std::stoi(args.at(1)));
  });
  const std::string canvas_tab = tk.command([&rows](const tk::Args& args) {
    const auto [first, last] = rows.rows_in_view();
    rows.focus_row(std::stoi(args.at(0)) > 0 ? first : last);
  });
  const std::string enter = tk.command([&rows](const tk::Args& args) {
    rows.focus_row(std::stoi(args.at(0)) > 0 ? 1 : rows.count());
  });
  const std::string takes_focus = "::torvelan_mapping_area_takes_focus";
  tk.define(takes_focus, [&rows](const tk::Args&) { return rows.shown() && rows.count() > 0 ? "1" : "0"; });

  for (const Move& move : TABS) {
    tk.call({"bind", MappingRows::FIELD_TAG, move.event, and_break(tk::Obj::list({tab, "%W", move.step}))});
    tk.call({"bind", MappingRows::LIST_TAG, move.event, and_break(tk::Obj::list({list_tab, "%W", move.step}))});
    tk.call({"bind", canvas, move.event, and_break(tk::Obj::list({canvas_tab, move.step}))});
  }
  for (const Move& move : PAGES) {
    tk.call({"bind", MappingRows::FIELD_TAG, move.event, and_break(tk::Obj::list({page, "%W", move.step}))});
    tk.call({"bind", canvas, move.event, and_break(tk::Obj::list({page, "%W", move.step}))});
  }
  // Tk's traversal meets the canvas first going forward and the scrollbar first going back.
  for (const auto& [gate, step] : {std::pair{canvas, 1}, std::pair{scrollbar, -1}}) {
    tk.call({gate, "configure", "-takefocus", takes_focus});
    tk.call({"bind", gate, "<<TraverseIn>>", tk::Obj::list({enter, step})});
  }
}

}  // namespace torvelan
