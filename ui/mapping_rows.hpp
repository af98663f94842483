// The mapping rows on the mapping canvas. Every heading has a row and a text variable of its own,
// but only the rows in view have widgets: enough rows to fill the screen are built once and bound
// to whichever headings scroll into view. So map_frame never grows past the size of an X11 window
// (32,767 pixels, 840 rows), however many headings a layout has. Since a widget shows a row only while
// it is in view, the keyboard walks the rows through row numbers (mapping_rows_focus.cpp), never
// through the widgets' own order.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "tk/interp.hpp"

namespace torvelan {

// Interface thread only, like the widgets it manages.
class MappingRows {
 public:
  // The bind tag every row's field carries ahead of its class, and the one its open list carries.
  static constexpr const char* FIELD_TAG = "MapRowField";
  static constexpr const char* LIST_TAG = "MapRowList";

  // canvas scrolls map_frame, which sits in the canvas's window item item.
  MappingRows(tk::Interp& tk, std::string canvas, std::string map_frame, std::string item);

  // Forgets the rows and unsets their variables; their widgets went with map_frame's children.
  void clear();
  // One row per heading below the header row header, each offering values (a Tcl list); returns
  // the rows' new text variables in order, and sets the scroll region to the height of them all.
  std::vector<tk::Var> show(const std::string& header, const std::vector<std::string>& headings, const tk::Obj& values);
  // Packs the rows that the canvas's view reaches and puts map_frame where they belong; rows that stay
  // in view are not touched, and a row leaving view gives up the keyboard focus. Nothing before show().
  void follow_view();

  // Whether show() has built rows since the last clear().
  bool shown() const { return ready_; }
  std::size_t count() const { return headings_.size(); }
  // The row whose field is widget or holds it (its open list), 0 when widget is none of the fields.
  std::size_t row_of(const std::string& widget) const;

  // Focus and view (mapping_rows_focus.cpp); rows count from 1, and a row out of range does nothing.
  // Scrolls as little as shows the row's whole height, then gives its field the keyboard focus as Tab
  // does, its text selected.
  void focus_row(std::size_t row);
  // The first and the last row whose whole height is in view (the first row alone if none is); 0 and 0
  // before show().
  std::pair<std::size_t, std::size_t> rows_in_view();
  // Scrolls pages (down when positive) and moves the focus from row by as many rows as the view moved,
  // to a row in view; where the view cannot move, to the first or the last row. row 0 only scrolls.
  void page(std::size_t row, int pages);
  // (0, 0, width of a row, height of every row together).
  tk::Obj scroll_region() const;

 private:
  struct Slot {
    std::string frame;
    std::size_t row = 0;  // the 1-based row it shows; 0 for none yet
  };
  struct RowParts {
    int others = 0;   // the taller of the number label and the combobox
    int padding = 0;  // what a row adds to its tallest part
  };

  void add_slots(std::size_t count);
  void open_list(const std::string& field);
  void scroll_to_show(std::size_t row);
  void move_view(int from, int to);  // canvas y of the view's top edge
  int view_top();
  std::size_t item_at(int y) const;
  void bind(Slot& slot, std::size_t row);
  void release_focus(const Slot& slot);
  RowParts measure_parts();
  int row_height(const std::string& heading, const RowParts& parts);
  void pack_in_order(const std::vector<std::string>& wanted);
  int number(const tk::Words& words);

  tk::Interp& tk_;
  const std::string canvas_;
  const std::string map_frame_;
  const std::string item_;
  tk::Obj values_{""};
  std::string header_;
  std::vector<std::string> headings_;
  std::vector<tk::Var> vars_;
  std::vector<int> tops_;  // canvas y of the header row (0), of row i (i), and below the last row (back)
  std::vector<Slot> slots_;
  std::vector<std::string> packed_;
  std::vector<int> label_heights_;  // a heading label's height by its number of lines, 0 unmeasured
  int width_ = 0;
  int band_top_ = -1;
  bool ready_ = false;
  std::string open_list_;  // the -postcommand of every field
};

}  // namespace torvelan
