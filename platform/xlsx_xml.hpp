// A thin event layer over Expat for the parts of a workbook package. Element and attribute names
// reach the handler without their prefix, so prefixed and unprefixed documents read alike.
#pragma once

#include <charconv>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

struct XML_ParserStruct;

namespace torvelan::xlsx {

// A text that is wholly one number (an attribute's value, a cell's stored text); nullopt when
// absent, empty or anything else.
template <typename Number>
std::optional<Number> number_from(std::optional<std::string_view> text) {
  if (!text || text->empty()) return std::nullopt;
  Number value{};
  auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
  if (error != std::errc() || end != text->data() + text->size()) return std::nullopt;
  return value;
}

// The attributes of one start tag; valid only inside the handler's start().
class XmlAttributes {
 public:
  explicit XmlAttributes(const char** raw) : raw_(raw) {}
  // The value of the attribute with this name and no prefix (Id, r, s, t ...).
  std::optional<std::string_view> get(std::string_view local) const;
  // The value of a prefixed attribute with this local name (r:id, whatever its prefix).
  std::optional<std::string_view> get_namespaced(std::string_view local) const;

 private:
  const char** raw_;
};

// What a part's reader does with its events; names come without their prefix, text in chunks that
// may split a text anywhere.
class XmlHandler {
 public:
  virtual ~XmlHandler() = default;
  virtual void start(std::string_view name, const XmlAttributes& attributes) = 0;
  virtual void end(std::string_view /*name*/) {}
  virtual void text(std::string_view /*chunk*/) {}
};

// Feeds a part to a handler piece by piece. A handler may throw: the exception is carried out of
// Expat (never through it) and rethrown from feed() or finish().
class XmlParser {
 public:
  XmlParser(XmlHandler& handler, std::string part_name);
  ~XmlParser();
  XmlParser(const XmlParser&) = delete;
  XmlParser& operator=(const XmlParser&) = delete;

  // Malformed XML (named by part_name, line and column) or a document type declaration, which no
  // package part carries, is an XlsxError.
  void feed(std::string_view chunk);
  // After the last chunk: a document that ends early is malformed.
  void finish();

 private:
  void parse(const char* data, int size, bool is_final);
  static void on_start(void* self, const char* name, const char** attributes);
  static void on_end(void* self, const char* name);
  static void on_text(void* self, const char* text, int length);
  static void on_doctype(void* self, const char*, const char*, const char*, int);
  template <typename Call>
  void guarded(Call call);

  XML_ParserStruct* expat_;
  XmlHandler& handler_;
  std::string part_name_;
  std::exception_ptr failure_;
};

}  // namespace torvelan::xlsx
