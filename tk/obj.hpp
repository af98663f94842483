// One word of a Tcl command, held with a reference so that Tcl never frees it under us.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

struct Tcl_Obj;

namespace torvelan::tk {

// A Tcl value: a text, a number, or a list built from other words. Words are never spliced into
// script text, so a path holding [ ] $ { } \ or blanks stays one word, verbatim. Interface thread
// only: Tcl values belong to the thread that made them.
class Obj {
 public:
  // A NUL byte stays a character of the text, never its end.
  Obj(std::string_view text);  // UTF-8 in
  Obj(const std::string& text) : Obj(std::string_view(text)) {}
  Obj(const char* text) : Obj(std::string_view(text)) {}
  Obj(int number);
  Obj(double number);
  // Takes a new reference to an existing value (nullptr becomes the empty text).
  static Obj wrap(Tcl_Obj* obj);
  // Raw bytes (image data, say), never read as text.
  static Obj bytes(std::string_view data);
  // A Tcl list; a -command option's script is built this way.
  static Obj list(const std::vector<Obj>& items);

  Obj(const Obj& other);
  Obj(Obj&& other) noexcept;
  Obj& operator=(Obj other) noexcept;
  ~Obj();

  // The value itself, for Tcl's C API; it lives as long as this Obj.
  Tcl_Obj* get() const { return obj_; }
  std::string text() const;  // UTF-8 out

 private:
  explicit Obj(Tcl_Obj* obj);
  Tcl_Obj* obj_;
};

using Words = std::vector<Obj>;

// The UTF-8 of length bytes of Tcl's text. Tcl hands characters beyond the BMP back as surrogate
// pairs, and U+0000 as 0xC0 0x80; this gives proper UTF-8 for both.
std::string utf8_from_tcl(const char* text, int length);

}  // namespace torvelan::tk
