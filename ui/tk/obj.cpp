/*
 * Obj holds one counted reference to a Tcl_Obj. Every constructor taking a pointer adds a
 * reference, copies share the object through another one, moves hand it over and leave null, and
 * the destructor drops it. text turns Tcl's string form into standard UTF-8 through utf8_from_tcl.
 */
#include "ui/tk/obj.hpp"

#include <tcl.h>

#include <utility>

namespace torvelan::tk {

Obj::Obj(Tcl_Obj* obj) : obj_(obj) { Tcl_IncrRefCount(obj_); }

Obj::Obj(std::string_view text) : Obj(Tcl_NewStringObj(text.data(), static_cast<int>(text.size()))) {}

Obj::Obj(int number) : Obj(Tcl_NewIntObj(number)) {}

Obj::Obj(double number) : Obj(Tcl_NewDoubleObj(number)) {}

// A null pointer becomes a new empty object, so only a moved-from Obj holds null.
Obj Obj::wrap(Tcl_Obj* obj) { return Obj(obj != nullptr ? obj : Tcl_NewObj()); }

Obj Obj::bytes(std::string_view data) {
  return Obj(Tcl_NewByteArrayObj(reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size())));
}

Obj Obj::list(const std::vector<Obj>& items) {
  Obj result(Tcl_NewListObj(0, nullptr));
  // Tcl adds its own reference to each item, so the list shares the items rather than copying
  // them.
  for (const Obj& item : items) Tcl_ListObjAppendElement(nullptr, result.obj_, item.obj_);
  return result;
}

Obj::Obj(const Obj& other) : Obj(other.obj_) {}

Obj::Obj(Obj&& other) noexcept : obj_(std::exchange(other.obj_, nullptr)) {}

// The parameter is already a copy or a move; after the swap it carries the old object away and
// drops it on destruction.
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
  // The encoding is looked up once and kept for the life of the process.
  static Tcl_Encoding utf8 = Tcl_GetEncoding(nullptr, "utf-8");
  Tcl_DString converted;
  Tcl_DStringInit(&converted);
  Tcl_UtfToExternalDString(utf8, text, length, &converted);
  std::string result(Tcl_DStringValue(&converted), static_cast<std::size_t>(Tcl_DStringLength(&converted)));
  Tcl_DStringFree(&converted);
  return result;
}

}  // namespace torvelan::tk
