// Which texts an address may hold at all: the characters of a URI, with "%" only as the start of
// a percent-encoded byte. Blanks, control characters, "\"<>\\^`{|}" and every byte above 0x7F are
// not among them; an address holding one is not sent, since sending it means encoding it.
#pragma once

#include <string_view>

namespace torvelan::https {

// True when address may be sent as it stands. Never throws.
bool holds_only_address_characters(std::string_view address);

}  // namespace torvelan::https
