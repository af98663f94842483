/*
 * Comparison and file-name helpers. normalize_text goes through ICU to fold case and strip
 * accents, then reduces the text to a-z, 0-9 and single blanks. sanitize_filename replaces runs of
 * characters that file names forbid.
 */
#include "engine/text.hpp"

#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include "text/trim.hpp"

namespace torvelan {
namespace {

bool is_ascii_letter_or_digit(UChar32 c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

bool is_filename_separator(char c) {
  switch (c) {
    case '\\':
    case '/':
    case ':':
    case '*':
    case '?':
    case '"':
    case '<':
    case '>':
    case '|':
      return true;
    default:
      return false;
  }
}

}  // namespace

std::string normalize_text(std::string_view value) {
  std::string_view trimmed = text::trim_view(value);
  auto text = icu::UnicodeString::fromUTF8(icu::StringPiece(trimmed.data(), static_cast<int32_t>(trimmed.size())));
  text.toLower(icu::Locale::getRoot());
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
  if (U_SUCCESS(status)) text = nfd->normalize(text, status);
  std::string out;
  bool pending_blank = false;
  // Example: "  Período (DD/MM) " is lowered and its í decomposed into i plus a mark, the mark is
  // skipped, and the result is "periodo dd mm".
  for (int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1)) {
    UChar32 c = text.char32At(i);
    if (u_charType(c) == U_NON_SPACING_MARK) continue;
    if (!is_ascii_letter_or_digit(c)) {
      pending_blank = true;
      continue;
    }
    // A blank is written only before a kept character and never at the start, so no blank ends up
    // at either end.
    if (pending_blank && !out.empty()) out += ' ';
    pending_blank = false;
    out += static_cast<char>(c);
  }
  return out;
}

std::string sanitize_filename(std::string_view name) {
  std::string out;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (!is_filename_separator(name[i])) {
      out += name[i];
    } else if (i == 0 || !is_filename_separator(name[i - 1])) {
      out += '_';
    }
  }
  std::string cleaned = text::trim(out);
  return cleaned.empty() ? "resultado_nomina" : cleaned;
}

}  // namespace torvelan
