#include "engine/flatten.hpp"

#include <memory>
#include <new>
#include <vector>

#include "engine/declared_entities.hpp"
#include "engine/expat_feed.hpp"
#include "engine/ns_cache.hpp"
#include "text/trim.hpp"

namespace torvelan {
namespace {

// An attribute of the open element: its key, and where its value lies in Scratch::values.
struct WaitingAttribute {
  const std::string* key;
  std::size_t offset, length;
};

// Builds one FieldRecord from Expat's events. An element's text is known only at its first child
// or its end tag, yet its "#text" key comes before its attribute keys, so the element's attributes
// wait beside it until then. Only the innermost element can still be gathering text.
class Flattener {
 public:
  // Buffers that outlive one receipt, so that a thread's later receipts reuse their room.
  struct Scratch {
    std::string text;
    std::vector<WaitingAttribute> waiting;
    std::string values;
  };
  // One outsized receipt must not pin its memory to the thread for good.
  static constexpr std::size_t KEPT_SCRATCH_BYTES = 1 << 20;

  Flattener(Scratch& scratch, const KeyFilter* only)
      : parser_(expat_feed::create_parser()), scratch_(scratch), only_(only) {
    XML_SetUserData(parser_, this);
    XML_SetElementHandler(parser_, on_start, on_end);
    XML_SetCharacterDataHandler(parser_, on_text);
    XML_SetExternalEntityRefHandler(parser_, refuse_external_entity);
    XML_SetSkippedEntityHandler(parser_, on_skipped_entity);
    XML_SetStartDoctypeDeclHandler(parser_, on_doctype);
  }
  ~Flattener() {
    XML_ParserFree(parser_);
    if (scratch_.text.capacity() + scratch_.values.capacity() > KEPT_SCRATCH_BYTES) scratch_ = Scratch{};
  }
  Flattener(const Flattener&) = delete;
  Flattener& operator=(const Flattener&) = delete;

  XML_Parser parser() const { return parser_; }

  // The record when parsed is true; otherwise throws the fault that stopped the parser.
  FieldRecord finish(bool parsed) {
    if (!parsed) throw ReceiptError(fault_.empty() ? expat_feed::describe(parser_, XML_GetErrorCode(parser_)) : fault_);
    return std::move(record_);
  }

 private:
  void start_element(const XML_Char* name, const XML_Char** attributes) {
    if (leaves_out_an_entity()) return;
    store_open_element();
    open_ = &ns_cache::element_keys(name);
    scratch_.text.clear();
    scratch_.waiting.clear();
    scratch_.values.clear();
    for (std::size_t i = 0; attributes[i] != nullptr; i += 2) {
      std::string_view value = attributes[i + 1];
      scratch_.waiting.push_back({&open_->attribute_key(attributes[i], i / 2), scratch_.values.size(), value.size()});
      scratch_.values.append(value);
    }
  }

  void store_open_element() {
    if (open_ == nullptr) return;
    std::string_view text = text::trim_view(scratch_.text);
    if (!text.empty() && wanted(open_->text_key())) record_.append_or_set(open_->text_key(), text);
    std::string_view values = scratch_.values;
    for (const auto& attribute : scratch_.waiting) {
      if (wanted(*attribute.key))
        record_.append_or_set(*attribute.key, values.substr(attribute.offset, attribute.length));
    }
    open_ = nullptr;
  }

  // Receipts without an unread external subset, nearly all, pay nothing for the check.
  void watch_declarations() {
    entities_ = std::make_unique<DeclaredEntities>();
    XML_SetEntityDeclHandler(parser_, on_entity_declaration);
    XML_SetDefaultHandlerExpand(parser_, on_markup);
  }

  // Whether the start tag's markup names an entity declared nowhere, which the parser would leave
  // out of an attribute value; the receipt then fails as it does for one in element text.
  bool leaves_out_an_entity() {
    if (entities_ == nullptr) return false;
    // Handing over markup that needs converting moves the parser's position to the tag's end.
    std::string fault = expat_feed::describe(parser_, XML_ERROR_UNDEFINED_ENTITY);
    markup_.clear();
    collecting_ = true;
    XML_DefaultCurrent(parser_);
    collecting_ = false;
    return refuse_if_undeclared(markup_, std::move(fault));
  }

  bool refuse_if_undeclared(std::string_view markup, std::string fault) {
    if (!entities_->refers_to_undeclared(markup)) return false;
    stop_with(std::move(fault));
    return true;
  }

  // The declarations come here token by token. Inside an attribute-list declaration the only
  // quoted token is an attribute's default value, which a start tag may take in later.
  void declaration_token(std::string_view token) {
    if (token == "<!ATTLIST") in_attribute_list_ = true;
    if (token == ">") in_attribute_list_ = false;
    if (in_attribute_list_ && (token.front() == '"' || token.front() == '\''))
      refuse_if_undeclared(token, expat_feed::describe(parser_, XML_ERROR_UNDEFINED_ENTITY));
  }

  bool wanted(const std::string& key) const { return only_ == nullptr || only_->wants(key); }

  // Handlers run inside the C parser: nothing may be thrown through it.
  void stop_with(std::string description) {
    fault_ = std::move(description);
    XML_StopParser(parser_, XML_FALSE);
  }

  // Runs one step of a handler; an allocation failure stops the parser instead of unwinding it.
  template <typename Step>
  static void guarded(void* self, Step step) {
    auto* flattener = static_cast<Flattener*>(self);
    try {
      step(*flattener);
    } catch (const std::bad_alloc&) {
      flattener->stop_with(XML_ErrorString(XML_ERROR_NO_MEMORY));
    }
  }

  static void XMLCALL on_start(void* self, const XML_Char* name, const XML_Char** attributes) {
    guarded(self, [&](Flattener& f) { f.start_element(name, attributes); });
  }

  static void XMLCALL on_end(void* self, const XML_Char*) {
    guarded(self, [](Flattener& f) { f.store_open_element(); });
  }

  static void XMLCALL on_text(void* self, const XML_Char* text, int length) {
    guarded(self, [&](Flattener& f) {
      // Text after a child element belongs to no key.
      if (f.open_ != nullptr) f.scratch_.text.append(text, static_cast<std::size_t>(length));
    });
  }

  // Nothing outside the receipt is ever fetched; a reference to it fails the receipt.
  static int XMLCALL refuse_external_entity(XML_Parser, const XML_Char*, const XML_Char*, const XML_Char*,
                                            const XML_Char*) {
    return XML_STATUS_ERROR;
  }

  // An entity whose declaration the parser could not read (it would stand in an external part).
  static void XMLCALL on_skipped_entity(void* self, const XML_Char*, int) {
    auto* flattener = static_cast<Flattener*>(self);
    flattener->stop_with(expat_feed::describe(flattener->parser_, XML_ERROR_UNDEFINED_ENTITY));
  }

  static void XMLCALL on_doctype(void* self, const XML_Char*, const XML_Char* system_id, const XML_Char*, int) {
    guarded(self, [&](Flattener& f) {
      if (system_id != nullptr) f.watch_declarations();
    });
  }

  static void XMLCALL on_entity_declaration(void* self, const XML_Char* name, int is_parameter_entity,
                                            const XML_Char* value, int length, const XML_Char*, const XML_Char*,
                                            const XML_Char*, const XML_Char*) {
    guarded(self, [&](Flattener& f) {
      if (is_parameter_entity) return;
      // An external entity comes without replacement text.
      std::string_view text;
      if (value != nullptr) text = std::string_view(value, static_cast<std::size_t>(length));
      f.entities_->declare(name, text);
    });
  }

  // Markup no other handler takes: the current start tag when asked for, and the declarations.
  static void XMLCALL on_markup(void* self, const XML_Char* text, int length) {
    guarded(self, [&](Flattener& f) {
      std::string_view markup(text, static_cast<std::size_t>(length));
      if (f.collecting_)
        f.markup_.append(markup);
      else if (!markup.empty())
        f.declaration_token(markup);
    });
  }

  XML_Parser parser_;
  FieldRecord record_;
  ns_cache::ElementKeys* open_ = nullptr;
  Scratch& scratch_;
  const KeyFilter* only_;
  std::string fault_;
  std::unique_ptr<DeclaredEntities> entities_;  // only once the receipt names an external subset
  std::string markup_;
  bool collecting_ = false;
  bool in_attribute_list_ = false;
};

thread_local Flattener::Scratch scratch;

}  // namespace

KeyFilter::KeyFilter(const std::vector<FieldKey>& keys) : keys_(keys.begin(), keys.end()) {}

bool KeyFilter::wants(const std::string& key) const {
  auto found = decided_.find(&key);
  if (found == decided_.end()) found = decided_.emplace(&key, keys_.contains(key)).first;
  return found->second;
}

FieldRecord flatten_xml(const std::string& xml_path) {
  Flattener flattener(scratch, nullptr);
  return flattener.finish(expat_feed::parse_file(flattener.parser(), xml_path));
}

FieldRecord flatten_xml(const std::string& xml_path, const KeyFilter& only) {
  Flattener flattener(scratch, &only);
  return flattener.finish(expat_feed::parse_file(flattener.parser(), xml_path));
}

FieldRecord flatten_xml_bytes(std::string_view bytes) {
  Flattener flattener(scratch, nullptr);
  return flattener.finish(expat_feed::parse_bytes(flattener.parser(), bytes));
}

}  // namespace torvelan
