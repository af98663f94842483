// Feeding a whole receipt to an Expat parser, shared by the flattener and the parser-speed floor.
#pragma once

#include <expat.h>

#include <string>
#include <string_view>

namespace torvelan::expat_feed {

// A parser in namespace mode whose names read "uri}local" ("local" in no namespace); the caller
// frees it with XML_ParserFree. Throws std::bad_alloc when Expat cannot make one.
XML_Parser create_parser();

// Parses the file in chunks to its end. False when the parser stopped on a fault (the parser holds
// it); throws ReceiptError with the system's description when the file cannot be opened or read.
bool parse_file(XML_Parser parser, const std::string& path);
// The same over bytes in memory, of any length.
bool parse_bytes(XML_Parser parser, std::string_view bytes);

// The parser's wording of code at its current position: "mismatched tag: line 3, column 4".
std::string describe(XML_Parser parser, XML_Error code);

}  // namespace torvelan::expat_feed
