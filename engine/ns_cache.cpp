/*
 * Turns the parser's element and attribute names into FieldKey text through two caches: a
 * process-wide map from qualified name to prefixed name, guarded by a shared mutex, and per-thread
 * ElementKeys built around references into that map. element_keys restores the "{uri}local" form
 * and fetches the prefixed name once; after that, each element or attribute name costs a lookup.
 */
#include "engine/ns_cache.hpp"

#include <mutex>
#include <shared_mutex>

#include "engine/qname_prefixes.hpp"

namespace torvelan {
namespace {

// The process-wide _ns_cache: qualified name -> prefixed name. Entries are never changed or
// removed, and map nodes do not move, so a reference handed out stays valid for the process.
class PrefixCache {
 public:
  // A hit costs only the shared lock; on a miss the prefix is computed with no lock held, and
  // try_emplace keeps whichever thread's entry landed first.
  const std::string& lookup_or_add(std::string_view qname) {
    {
      std::shared_lock reading(mutex_);
      auto found = entries_.find(qname);
      if (found != entries_.end()) return found->second;
    }
    std::string prefixed = qname_with_prefix(qname);
    std::unique_lock writing(mutex_);
    return entries_.try_emplace(std::string(qname), std::move(prefixed)).first->second;
  }

 private:
  std::shared_mutex mutex_;
  StringMap<std::string> entries_;
};

PrefixCache& process_cache() {
  // Never destroyed: a detached worker may still be flattening while the process exits.
  static PrefixCache* cache = new PrefixCache;
  return *cache;
}

std::string qname_of_parser_name(std::string_view parser_name) {
  if (parser_name.find(ns_cache::PARSER_SEPARATOR) == std::string_view::npos) return std::string(parser_name);
  // Restoring the opening brace gives split_qname the "{uri}local" form it reads; a name with no
  // separator is already bare local text.
  std::string qname(1, '{');
  return qname.append(parser_name);
}

const std::string& prefixed_of_parser_name(std::string_view parser_name) {
  return _qname_with_prefix_cached(qname_of_parser_name(parser_name));
}

}  // namespace

const std::string& _qname_with_prefix_cached(std::string_view qname) { return process_cache().lookup_or_add(qname); }

namespace ns_cache {

ElementKeys::ElementKeys(const std::string& prefixed) : prefixed_(prefixed), text_key_(prefixed + "#text") {}

const std::string& ElementKeys::attribute_key(std::string_view parser_name, std::size_t position) {
  // On a hint hit, an attribute in the same start-tag place as last time costs one comparison
  // instead of a hash lookup.
  if (position < by_position_.size() && by_position_[position]->first == parser_name) {
    return by_position_[position]->second;
  }
  auto found = attribute_keys_.find(parser_name);
  if (found == attribute_keys_.end()) {
    found = attribute_keys_
                .try_emplace(std::string(parser_name), prefixed_ + "@" + prefixed_of_parser_name(parser_name))
                .first;
  }
  // Slots added between the old size and position also point at this entry until a later miss
  // resets them.
  if (position >= by_position_.size()) by_position_.resize(position + 1, &*found);
  by_position_[position] = &*found;
  return found->second;
}

ElementKeys& element_keys(std::string_view parser_name) {
  thread_local StringMap<ElementKeys> elements;
  auto found = elements.find(parser_name);
  if (found != elements.end()) return found->second;
  return elements.try_emplace(std::string(parser_name), prefixed_of_parser_name(parser_name)).first->second;
}

}  // namespace ns_cache
}  // namespace torvelan
