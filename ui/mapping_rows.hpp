// The mapping rows on the mapping canvas. Every heading has a row and a text variable of its own,
// but only the rows in view have widgets: enough rows to fill the screen are built once and bound
// to whichever headings scroll into view. So map_frame never grows past the size of an X11 window
// (32,767 pixels, 840 rows), however many headings a layout has.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "tk/interp.hpp"

namespace torvelan {

// Interface thread only, like the widgets it manages.
class MappingRows {
 public:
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
};

}  // namespace torvelan
