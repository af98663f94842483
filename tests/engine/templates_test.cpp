#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <thread>

#include "engine/templates.hpp"
#include "tests/support/json_nul_texts.hpp"
#include "tests/support/test_paths.hpp"

namespace torvelan {
namespace {

using Members = std::vector<TemplateMember>;

TEST(TemplateText, IsTheExactFormWithCrLfAndTwoBlankIndent) {
  EXPECT_EQ(template_text({{"RFC", "cfdi:Receptor@Rfc"}, {"Nombre", "cfdi:Receptor@Nombre"}}),
            "{\r\n  \"RFC\": \"cfdi:Receptor@Rfc\",\r\n  \"Nombre\": \"cfdi:Receptor@Nombre\"\r\n}");
}

TEST(TemplateText, EscapesOnlyWhatJsonNeeds) {
  std::string name = std::string("a\"b\\c\nd\re\tf\bg\fh") + '\x01' + '\x1f' + '\0' + "/\x7f";
  EXPECT_EQ(template_text({{name, "Se\u00f1al \u2194 \U0001F600"}}),
            "{\r\n  \"a\\\"b\\\\c\\nd\\re\\tf\\bg\\fh\\u0001\\u001f\\u0000/\x7f\": "
            "\"Se\u00f1al \u2194 \U0001F600\"\r\n}");
}

TEST(TemplateText, ReadsBackAsTheSameMembers) {
  std::string control = "x";
  for (char c = 1; c < 0x20; ++c) control += c;
  Members members = {{"L\u00ednea\nDos", "cfdi:Receptor@Rfc"}, {control, "\"q\" \\ /"}, {"", ""}};
  EXPECT_EQ(parse_template(template_text(members)), members);
}

struct ParseCase {
  const char* name;
  std::string text;
  Members members;
};

void PrintTo(const ParseCase& c, std::ostream* out) { *out << c.name; }

class ParseValid : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseValid, TakesTheMembersInFileOrder) {
  auto parsed = parse_template(GetParam().text);
  ASSERT_TRUE(parsed.has_value());
  EXPECT_EQ(*parsed, GetParam().members);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ParseValid,
    ::testing::Values(
        ParseCase{"empty", "{}", {}},
        ParseCase{"layout",
                  " \n\t{\r\n\"b\" :\"1\" , \"a\":\"\\u00e9\\ud83d\\ude00\\/\"}\n ",
                  {{"b", "1"}, {"a", "\u00e9\U0001F600/"}}},
        ParseCase{"repeated name: first place, last value", R"({"a":"1","b":"2","a":"3"})", {{"a", "3"}, {"b", "2"}}},
        ParseCase{"whole numbers keep their digits",
                  R"({"a":5,"b":-12,"c":123456789012345678901234567890,"d":0})",
                  {{"a", "5"}, {"b", "-12"}, {"c", "123456789012345678901234567890"}, {"d", "0"}}},
        ParseCase{"numbers of any size as written",
                  "{\"a\":1e999,\"b\":-1e999,\"c\":" + std::string(321, '9') +
                      ",\"d\":-1E-999,\"e\":[2e+400,{\"f\":123.456e7890}],\"g\":18446744073709551616}",
                  {{"a", "1e999"},
                   {"b", "-1e999"},
                   {"c", std::string(321, '9')},
                   {"d", "-1E-999"},
                   {"e", "[2e+400,{\"f\":123.456e7890}]"},
                   {"g", "18446744073709551616"}}},
        ParseCase{"other values as written",
                  R"({"f":1.50,"e":2E+3,"t":true,"n":null,"x":[1, "]", {"y":"}"}],"o":{"p":{}}})",
                  {{"f", "1.50"},
                   {"e", "2E+3"},
                   {"t", "true"},
                   {"n", "null"},
                   {"x", R"([1, "]", {"y":"}"}])"},
                   {"o", R"({"p":{}})"}}},
        ParseCase{"escaped quotes inside names and nested strings",
                  R"({"a\"b":"c\\","z":["\"]"]})",
                  {{"a\"b", "c\\"}, {"z", R"(["\"]"])"}}}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(ParseTemplate, AValueOtherThanAnObjectIsNoTemplate) {
  for (const char* text : {"[]", "[{\"a\":\"b\"}]", "\"text\"", "12", "null", " true "})
    EXPECT_EQ(parse_template(text), std::nullopt) << text;
}

TEST(ParseTemplate, RefusesWhatIsNotStrictJsonInUtf8) {
  const std::string refused[] = {
      "\xEF\xBB\xBF{}",                // a byte-order mark
      "{\"a\":\"b\",}",                // a comma after the last member
      "{\"a\":\"\xff\"}",              // invalid UTF-8 inside a string
      "{\"a\":\"\xc3\"}",              // a cut sequence
      "{\"a\":\"\xed\xa0\x80\"}",      // an encoded surrogate
      "\xc3\xa9{}",                    // non-ASCII outside any string
      "{} {}",                         // a second value
      "",                              // nothing
      "{\"a\":\"b\"} // note",         // a comment
      "{\"a\":'b'}",                   // single quotes
      "{\"a\":\"\x01\"}",              // a raw control character
      "{\"a\":01}",                    // a leading zero
      "{\"a\":01e999}",                // a leading zero before a huge number
      "{\"a\":1e999 2}",               // a huge number, then another value
      "{\"a\":-}",                     // a sign alone
      "{\"a\":1.e999}",                // no digit after the point
      "{\"a\":1e+}",                   // no digit in the exponent
      "{\"a\":+1}",                    // a plus sign first
      "{\"a\":.5}",                    // no digit before the point
      "{\"a\":1e999x}",                // a letter after a huge number
      "{\"a\":nul1e999}",              // a broken literal
      std::string(100000, '[') + "{",  // a deep unfinished nest
  };
  for (const auto& text : refused) {
    EXPECT_THROW(parse_template(text), TemplateError) << text.substr(0, 40);
  }
}

std::string fault_of(const std::string& text) {
  try {
    parse_template(text);
  } catch (const TemplateError& e) {
    return e.what();
  }
  return "no fault";
}

// The fault reads as it would beside a number of the same length that a double can hold.
TEST(ParseTemplate, AFaultAfterAHugeNumberIsWordedWhereItStands) {
  EXPECT_EQ(fault_of("{\"a\": 1e999,\n \"b\": tru}"), fault_of("{\"a\": 12345,\n \"b\": tru}"));
  EXPECT_EQ(fault_of("[-1e999 2]"), fault_of("[-12345 2]"));
  EXPECT_NE(fault_of("{\"a\": 1e999,\n \"b\": tru}").find("line 2, column 10"), std::string::npos);
}

TEST(ParseTemplate, ANulByteAnywhereIsInvalidJson) {
  ASSERT_TRUE(parse_template(test::REPLY_WITHOUT_NUL).has_value());
  for (const auto& c : test::texts_with_a_nul()) EXPECT_THROW(parse_template(c.text), TemplateError) << c.where;
  // A fault before the NUL is the first one, and is worded as without it.
  EXPECT_EQ(fault_of(std::string("{\"a\":\"b\",}\0", 11)), fault_of("{\"a\":\"b\",}"));
}

TEST(ParseTemplate, DeepNestingInAValueIsKeptWithoutRecursion) {
  std::string nest = std::string(200000, '[') + std::string(200000, ']');
  auto parsed = parse_template("{\"a\":" + nest + "}");
  ASSERT_TRUE(parsed.has_value());
  EXPECT_EQ((*parsed)[0].second, nest);
}

TEST(TemplateFiles, WriteThenReadGivesTheMembers) {
  test::TempDir dir;
  Members members = {{"Fecha", "nomina12:Nomina@FechaPago"}};
  write_template(dir.file("p.json"), members);
  EXPECT_EQ(test::read_file(dir.file("p.json")), template_text(members));
  EXPECT_EQ(read_template(dir.file("p.json")), members);
}

// What the open dialog lets a user pick that is no file to read: each fails at once, naming it.
TEST(TemplateFiles, AnythingButARegularFileFailsAtOnce) {
  test::TempDir dir;
  ASSERT_EQ(::mkfifo(dir.file("pipe.json").c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", dir.file("zero.json"));
  std::filesystem::create_directory(dir.file("folder.json"));
  std::filesystem::create_symlink(dir.file("pipe.json"), dir.file("to-pipe.json"));
  for (const char* name : {"pipe.json", "zero.json", "folder.json", "to-pipe.json"}) {
    const std::string path = dir.file(name);
    // On a thread of its own, so that a read that waits or runs on fails the test instead of hanging it.
    auto outcome = std::make_shared<std::promise<std::string>>();
    std::thread([path, outcome] {
      try {
        read_template(path);
        outcome->set_value("read as a template");
      } catch (const TemplateError& e) {
        outcome->set_value(e.what());
      }
    }).detach();
    auto future = outcome->get_future();
    ASSERT_EQ(future.wait_for(std::chrono::seconds(10)), std::future_status::ready) << name << " was still read";
    EXPECT_EQ(future.get(), path + ": not a regular file");
  }
}

TEST(TemplateFiles, ALinkToATemplateIsRead) {
  test::TempDir dir;
  write_template(dir.file("p.json"), {{"RFC", "cfdi:Receptor@Rfc"}});
  std::filesystem::create_symlink(dir.file("p.json"), dir.file("link.json"));
  EXPECT_EQ(read_template(dir.file("link.json")), (Members{{"RFC", "cfdi:Receptor@Rfc"}}));
}

// As a saved template that something damaged: the fault says where the NUL stands.
TEST(TemplateFiles, ANulAfterTheObjectIsRefusedWhereItStands) {
  test::TempDir dir;
  test::write_file(dir.file("p.json"), template_text({{"RFC", "cfdi:Receptor@Rfc"}}) + std::string("\0basura", 7));
  try {
    read_template(dir.file("p.json"));
    FAIL() << "read as a template";
  } catch (const TemplateError& e) {
    EXPECT_EQ(std::string(e.what()), "parse error at line 3, column 2: a NUL byte, which JSON text never holds");
  }
}

TEST(TemplateFiles, AMissingFileIsATemplateErrorNamingIt) {
  test::TempDir dir;
  try {
    read_template(dir.file("none.json"));
    FAIL() << "a missing file was read";
  } catch (const TemplateError& e) {
    EXPECT_NE(std::string(e.what()).find("none.json"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace torvelan
