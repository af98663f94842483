/*
 * Adapts Expat's C callbacks to an XmlHandler: each callback strips the prefix from the element
 * name, wraps the attributes and calls the handler through guarded, which turns a handler's
 * exception into a stopped parse. parse rethrows that exception first and otherwise reports
 * Expat's own error with the part name, line and column.
 */
#include "platform/xlsx_xml.hpp"

#include <climits>
#include <cstring>

#include <expat.h>

#include "platform/xlsx_reader.hpp"

namespace torvelan::xlsx {
namespace {

// Names are read as written, "prefix:local"; the parts of a workbook are told apart by their
// local names alone, and short names keep a large sheet cheap to scan.
constexpr char PREFIX_SEPARATOR = ':';

// Everything after the last colon: "x:sheet" gives "sheet", and a name without a colon is returned
// whole.
std::string_view local_part(const char* name) {
  const char* separator = std::strrchr(name, PREFIX_SEPARATOR);
  return separator ? std::string_view(separator + 1) : std::string_view(name);
}

}  // namespace

std::optional<std::string_view> XmlAttributes::get(std::string_view local) const {
  // Expat gives attributes as a null-terminated array of name and value pairs, hence the step of
  // two; a prefixed name such as r:id never matches here.
  for (const char** a = raw_; *a; a += 2) {
    if (!std::strchr(a[0], PREFIX_SEPARATOR) && local == a[0]) return std::string_view(a[1]);
  }
  return std::nullopt;
}

std::optional<std::string_view> XmlAttributes::get_namespaced(std::string_view local) const {
  for (const char** a = raw_; *a; a += 2) {
    if (std::strchr(a[0], PREFIX_SEPARATOR) && local_part(a[0]) == local) return std::string_view(a[1]);
  }
  return std::nullopt;
}

XmlParser::XmlParser(XmlHandler& handler, std::string part_name)
    : expat_(XML_ParserCreate(nullptr)), handler_(handler), part_name_(std::move(part_name)) {
  if (!expat_) throw std::bad_alloc();
  XML_SetUserData(expat_, this);
  XML_SetElementHandler(expat_, &XmlParser::on_start, &XmlParser::on_end);
  XML_SetCharacterDataHandler(expat_, &XmlParser::on_text);
  XML_SetStartDoctypeDeclHandler(expat_, &XmlParser::on_doctype);
}

XmlParser::~XmlParser() { XML_ParserFree(expat_); }

template <typename Call>
void XmlParser::guarded(Call call) {
  // After the first failure later callbacks do nothing, so only the first exception is kept.
  if (failure_) return;
  try {
    call();
  } catch (...) {
    failure_ = std::current_exception();
    XML_StopParser(expat_, XML_FALSE);
  }
}

void XmlParser::on_start(void* self, const char* name, const char** attributes) {
  auto* parser = static_cast<XmlParser*>(self);
  parser->guarded([&] { parser->handler_.start(local_part(name), XmlAttributes(attributes)); });
}

void XmlParser::on_end(void* self, const char* name) {
  auto* parser = static_cast<XmlParser*>(self);
  parser->guarded([&] { parser->handler_.end(local_part(name)); });
}

void XmlParser::on_text(void* self, const char* text, int length) {
  auto* parser = static_cast<XmlParser*>(self);
  parser->guarded([&] { parser->handler_.text(std::string_view(text, static_cast<std::size_t>(length))); });
}

// Package parts never carry a document type; refusing one keeps entity tricks out entirely.
void XmlParser::on_doctype(void* self, const char*, const char*, const char*, int) {
  auto* parser = static_cast<XmlParser*>(self);
  parser->guarded([&]() -> void { throw XlsxError(parser->part_name_ + " declares a document type"); });
}

void XmlParser::parse(const char* data, int size, bool is_final) {
  XML_Status status = XML_Parse(expat_, data, size, is_final ? XML_TRUE : XML_FALSE);
  // The stored exception is checked before the status because a stopped parse also reports
  // failure, and the handler's reason is the one to give.
  if (failure_) std::rethrow_exception(failure_);
  if (status != XML_STATUS_OK) {
    XML_Parser p = expat_;
    throw XlsxError("malformed XML in " + part_name_ + " at line " + std::to_string(XML_GetCurrentLineNumber(p)) +
                    ", column " + std::to_string(XML_GetCurrentColumnNumber(p)) + ": " +
                    XML_ErrorString(XML_GetErrorCode(p)));
  }
}

void XmlParser::feed(std::string_view chunk) {
  while (!chunk.empty()) {
    // Expat takes an int length, so a chunk larger than INT_MAX is fed in pieces.
    int size = chunk.size() > INT_MAX ? INT_MAX : static_cast<int>(chunk.size());
    parse(chunk.data(), size, false);
    chunk.remove_prefix(static_cast<std::size_t>(size));
  }
}

void XmlParser::finish() { parse(nullptr, 0, true); }

}  // namespace torvelan::xlsx
