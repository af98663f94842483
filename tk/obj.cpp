/*
 * Owns one counted reference to a Tcl value. Each constructor makes a value and takes a reference;
 * copies take another, moves hand it over, and the destructor gives it back. Text goes into Tcl
 * through new_string_obj and comes out through utf8_from_tcl.
 */
#include "tk/obj.hpp"

#include <tcl.h>

#include <string>
#include <utility>

namespace torvelan::tk {
namespace {

// Tcl reads byte 0 as the end of a text; it keeps U+0000 as 0xC0 0x80 instead.
Tcl_Obj* new_string_obj(std::string_view text) {
  if (text.find('\0') == std::string_view::npos) return Tcl_NewStringObj(text.data(), static_cast<int>(text.size()));
  std::string kept;
  // The slack covers a few NULs without regrowing; each NUL grows the text by one byte.
  kept.reserve(text.size() + 8);
  for (char c : text) {
    if (c == '\0') {
      kept += "\xC0\x80";
    } else {
      kept += c;
    }
  }
  return Tcl_NewStringObj(kept.data(), static_cast<int>(kept.size()));
}

}  // namespace

Obj::Obj(Tcl_Obj* obj) : obj_(obj) { Tcl_IncrRefCount(obj_); }

Obj::Obj(std::string_view text) : Obj(new_string_obj(text)) {}

Obj::Obj(int number) : Obj(Tcl_NewIntObj(number)) {}

Obj::Obj(double number) : Obj(Tcl_NewDoubleObj(number)) {}

Obj Obj::wrap(Tcl_Obj* obj) { return Obj(obj != nullptr ? obj : Tcl_NewObj()); }

Obj Obj::bytes(std::string_view data) {
  return Obj(Tcl_NewByteArrayObj(reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size())));
}

Obj Obj::list(const std::vector<Obj>& items) {
  Obj result(Tcl_NewListObj(0, nullptr));
  // result holds the only reference, so the list is unshared and Tcl lets it be appended to in
  // place.
  for (const Obj& item : items) Tcl_ListObjAppendElement(nullptr, result.obj_, item.obj_);
  return result;
}

Obj::Obj(const Obj& other) : Obj(other.obj_) {}

// The moved-from Obj holds nullptr, which the destructor skips.
Obj::Obj(Obj&& other) noexcept : obj_(std::exchange(other.obj_, nullptr)) {}

// other is a copy or a moved value; after the swap it carries the old value away and releases it.
Obj& Obj::operator=(Obj other) noexcept {
  std::swap(obj_, other.obj_);
  return *this;
}

Obj::~Obj() {
  if (obj_ != nullptr) Tcl_DecrRefCount(obj_);
}

std::string Obj::text() const {
  int length = 0;
  const char* text = Tcl_GetStringFromObj(obj_, &length);
  return utf8_from_tcl(text, length);
}

std::string utf8_from_tcl(const char* text, int length) {
  // Looked up once and kept for the life of the process.
  static Tcl_Encoding utf8 = Tcl_GetEncoding(nullptr, "utf-8");
  Tcl_DString converted;
  Tcl_DStringInit(&converted);
  Tcl_UtfToExternalDString(utf8, text, length, &converted);
  std::string result(Tcl_DStringValue(&converted), static_cast<std::size_t>(Tcl_DStringLength(&converted)));
  Tcl_DStringFree(&converted);
  return result;
}

}  // namespace torvelan::tk
