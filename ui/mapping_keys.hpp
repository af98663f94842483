// The keyboard in the mapping area. Its rows' fields are a pool of widgets bound to whichever
// headings are in view, so Tk's own focus order (the order the pool was made in) would jump between
// rows out of view; here the keys walk the headings in order instead.
#pragma once

#include <string>

#include "tk/interp.hpp"
#include "ui/mapping_rows.hpp"

namespace torvelan {

// Binds, for the area of canvas and scrollbar whose rows are rows:
// - Tab and Shift-Tab in a field, or in its open list (taking the choice along, as Tk does there), go
//   to the next and the previous heading's field, scrolled into view; after the last row and before
//   the first, to the widget Tk's traversal takes outside the area. Coming from outside, Tk's traversal
//   enters at the first row going forward and at the last going back: the canvas and the scrollbar
//   take the focus for that and pass it on. On the canvas (a row lost the focus to the wheel), Tab and
//   Shift-Tab go to the first and the last row in view.
// - Page Down and Page Up in a field or on the canvas scroll the area a view's height, the focus going
//   along to a row in view; Down still opens a field's list.
// Interface thread only; rows must outlive tk's event handling.
void bind_mapping_keys(tk::Interp& tk, MappingRows& rows, const std::string& canvas, const std::string& scrollbar);

}  // namespace torvelan
