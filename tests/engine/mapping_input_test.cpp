#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "engine/mapping_input.hpp"

namespace torvelan {
namespace {

const FieldCatalogue FIVE = {"cfdi:Comprobante@Fecha", "cfdi:Emisor@Nombre", "cfdi:Emisor@Rfc", "cfdi:Receptor@Nombre",
                             "cfdi:Receptor@Rfc"};

FieldCatalogue numbered(int size) {
  FieldCatalogue keys;
  for (int i = 1; i <= size; ++i) keys.push_back("k:E" + std::to_string(100 + i) + "@v");
  return keys;
}

struct Case {
  const char* entry;
  const char* expected;
};

// Printable ASCII and \xNN escapes only: the case's print becomes its test's name in CTest.
std::string quoted(std::string_view text) {
  std::string out = "\"";
  for (const unsigned char c : text) {
    if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\') {
      out += static_cast<char>(c);
    } else {
      char escape[5];
      std::snprintf(escape, sizeof escape, "\\x%02X", c);
      out += escape;
    }
  }
  return out + "\"";
}

void PrintTo(const Case& c, std::ostream* out) { *out << quoted(c.entry) << " selects " << quoted(c.expected); }

class ResolveFive : public ::testing::TestWithParam<Case> {};

TEST_P(ResolveFive, GivesTheKeyItSelects) {
  EXPECT_EQ(resolve_mapping_input(GetParam().entry, FIVE), GetParam().expected) << GetParam().entry;
}

INSTANTIATE_TEST_SUITE_P(
    Rules, ResolveFive,
    ::testing::Values(
        // empty and white space
        Case{"", ""}, Case{" \t\u00a0\u3000", ""},
        // FieldChoice form, never checked against the catalogue
        Case{"3. C. cfdi:Emisor@Rfc", "cfdi:Emisor@Rfc"}, Case{"3.c.cfdi:Emisor@Rfc", "cfdi:Emisor@Rfc"},
        Case{"  3.\u3000 c.   cfdi:Emisor@Rfc  ", "cfdi:Emisor@Rfc"},
        Case{"99. ZZ. nomina12:Gone@Key", "nomina12:Gone@Key"},
        Case{"\uff13. C. cfdi:Emisor@Rfc", "cfdi:Emisor@Rfc"},  // a full-width digit
        Case{"1. A. two words\u200b", "two words\u200b"},       // a zero-width space is no white space
        // a line break in the rest leaves the form: the later rules find nothing
        Case{"3. C. cfdi:Emisor\n@Rfc", ""},
        // a line break before the rest is only white space
        Case{"3. C.\n cfdi:Emisor@Rfc", "cfdi:Emisor@Rfc"},
        // numbers of any script, leading zeros allowed, never wrapping into range
        Case{"3", "cfdi:Emisor@Rfc"}, Case{"003", "cfdi:Emisor@Rfc"}, Case{"\uff12", "cfdi:Emisor@Nombre"},
        Case{"\u0664", "cfdi:Receptor@Nombre"},  // Arabic-Indic four
        Case{"0", ""}, Case{"6", ""}, Case{"999999999999999999999999999999", ""},
        Case{"18446744073709551617", ""},  // 2^64 + 1 would wrap to 1
        Case{"\u00b2", ""},                // a superscript two is no decimal digit
        // column letters, whatever their case, never read as a name
        Case{"b", "cfdi:Emisor@Nombre"}, Case{"B", "cfdi:Emisor@Nombre"}, Case{"nombre", ""}, Case{"F", ""},
        Case{"ZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZ", ""},
        // exact key, then comparison forms: equal first, then contained
        Case{"cfdi:Emisor@Rfc", "cfdi:Emisor@Rfc"}, Case{"CFDI:EMISOR@RFC", "cfdi:Emisor@Rfc"},
        Case{"receptor nombre", "cfdi:Receptor@Nombre"}, Case{"Emisor", ""}, Case{"@Nombre", "cfdi:Emisor@Nombre"},
        Case{"misor rf", "cfdi:Emisor@Rfc"}, Case{"---", ""}, Case{"\u00e9misor@rfc", "cfdi:Emisor@Rfc"},
        Case{"no such field", ""}));

TEST(Resolve, EqualComparisonFormBeatsAnEarlierContainingKey) {
  FieldCatalogue keys = {"a:Total@Subtotal", "a:Total@Sub"};
  EXPECT_EQ(resolve_mapping_input("A:total SUB", keys), "a:Total@Sub");
  EXPECT_EQ(resolve_mapping_input("a total su", keys), "a:Total@Subtotal");
}

TEST(Resolve, TwoLetterColumnsReachTheTwentySeventhKey) {
  auto keys = numbered(30);
  EXPECT_EQ(resolve_mapping_input("AA", keys), keys[26]);
  EXPECT_EQ(resolve_mapping_input("aD", keys), keys[29]);
  EXPECT_EQ(resolve_mapping_input("AE", keys), "");
}

TEST(Resolve, AnEmptyCatalogueResolvesOnlyTheFieldChoiceForm) {
  EXPECT_EQ(resolve_mapping_input("1", {}), "");
  EXPECT_EQ(resolve_mapping_input("A", {}), "");
  EXPECT_EQ(resolve_mapping_input("x y", {}), "");
  EXPECT_EQ(resolve_mapping_input("1. A. x y", {}), "x y");
}

TEST(Resolve, InvalidUtf8IsNoDigitAndNeverCrashes) {
  EXPECT_EQ(resolve_mapping_input("1\xff", FIVE), "");
  EXPECT_EQ(resolve_mapping_input("\xe4\xb8", FIVE), "");
  EXPECT_EQ(resolve_mapping_input("1.\xff. x", FIVE), "");
}

}  // namespace
}  // namespace torvelan
