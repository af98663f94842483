/*
 * Streams the shared strings part once, counting <si> items from 0 and keeping the text of only
 * the indices in the wanted set. The reader passes the events inside a kept item to a
 * StringItemText and stores the decoded text under the item's index. Once the count passes the
 * largest wanted index it throws AllFound, which read_shared_strings catches to stop parsing
 * early.
 */
#include "platform/xlsx_shared_strings.hpp"

#include "platform/xlsx_reader.hpp"
#include "platform/xlsx_rich_text.hpp"

namespace torvelan::xlsx {
namespace {

// Thrown past the parser once the last wanted string has been read: the rest need not be parsed.
struct AllFound {};

class SharedStringsReader : public XmlHandler {
 public:
  explicit SharedStringsReader(const std::set<std::size_t>& wanted) : wanted_(wanted) {}

  void start(std::string_view name, const XmlAttributes&) override {
    if (name == "si") {
      in_item_ = true;
      keep_ = wanted_.count(index_) > 0;
    } else if (in_item_ && keep_) {
      item_.start(name);
    }
  }
  void end(std::string_view name) override {
    if (name == "si") {
      if (keep_) strings[index_] = item_.take();
      in_item_ = false;
      ++index_;
      // wanted_ is non-empty here, because read_shared_strings returns before parsing when the set
      // is empty. With wanted {0, 4}, the throw comes as the fifth item ends.
      if (index_ > *wanted_.rbegin()) throw AllFound{};
    } else if (in_item_ && keep_) {
      item_.end(name);
    }
  }
  void text(std::string_view chunk) override {
    if (in_item_ && keep_) item_.text(chunk);
  }

  std::map<std::size_t, std::string> strings;

 private:
  const std::set<std::size_t>& wanted_;
  std::size_t index_ = 0;
  bool in_item_ = false;
  bool keep_ = false;
  StringItemText item_;
};

}  // namespace

std::map<std::size_t, std::string> read_shared_strings(const Package& package,
                                                       const std::vector<Relationship>& workbook_relationships,
                                                       const std::set<std::size_t>& wanted) {
  if (wanted.empty()) return {};
  const Relationship* part = find_by_kind(workbook_relationships, "sharedStrings");
  if (!part) throw XlsxError("row 1 refers to shared strings but the workbook has none");
  SharedStringsReader reader(wanted);
  try {
    package.parse_part(part->target, reader, STREAMED_PART_LIMIT);
  } catch (const AllFound&) {
  }
  // Each kept index adds one entry, so fewer entries than wanted means the part ended before some
  // index; the message names the largest wanted index.
  if (reader.strings.size() < wanted.size()) {
    throw XlsxError("row 1 refers to shared string " + std::to_string(*wanted.rbegin()) + ", which " + part->target +
                    " does not hold");
  }
  return std::move(reader.strings);
}

}  // namespace torvelan::xlsx
