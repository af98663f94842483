// Files dropped on a widget, through the tkdnd extension when it loads.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "tk/interp.hpp"

namespace torvelan {

// One attempt to load the extension into tk's interpreter; false, silently, on any failure. Drops
// then reach the registered widget under the pointer, however deep it sits. Interface thread, before
// any widget registers.
bool load_drag_and_drop(tk::Interp& tk);

// Makes widget a drop target for files; on_drop gets each drop's data text: one file's path, in
// braces when it holds blanks, or for several files a text that names none of them. It answers
// whether the drop is taken, and the drag source is told so as soon as it returns (the copy action,
// or a refusal; a failure inside on_drop refuses): it must not wait on the user, so a box it needs
// is shown later, from the event loop. Only after the extension has loaded (tk::Error otherwise);
// on_drop runs on the interface thread, and may arrive while a box is up.
void register_file_drop(tk::Interp& tk, const std::string& widget, std::function<bool(const std::string&)> on_drop);

// "%C3%B3" -> "ó": percent escapes are bytes of UTF-8, not characters. A "%" not followed by two hex
// digits stays as it is. Never throws.
std::string unquote_uri(std::string_view uri);

}  // namespace torvelan
