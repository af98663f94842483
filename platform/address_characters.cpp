/*
 * Decides whether an address can be sent as written: each character must be a plain URI character,
 * or a "%" followed by two hex digits of either case.
 */
#include "platform/address_characters.hpp"

namespace torvelan::https {
namespace {

bool is_hex_digit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Unreserved, general and sub-delimiters: everything of a URI but the percent-encoded bytes.
bool is_plain_address_character(char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("-._~:/?#[]@!$&'()*+,;=").find(c) != std::string_view::npos;
}

}  // namespace

bool holds_only_address_characters(std::string_view address) {
  for (std::size_t at = 0; at < address.size(); ++at) {
    if (is_plain_address_character(address[at])) continue;
    // The "%" at index at needs both at + 1 and at + 2 inside the text; for "ab%4" at is 2 and
    // size 4, so 4 >= 4 refuses.
    if (address[at] != '%' || at + 2 >= address.size() || !is_hex_digit(address[at + 1]) ||
        !is_hex_digit(address[at + 2]))
      return false;
    at += 2;
  }
  return true;
}

}  // namespace torvelan::https
