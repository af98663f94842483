/*
 * Tests how XML receipts are flattened into a FieldRecord. Each element's text and each attribute
 * becomes a key: the prefixed element name followed by #text or by @ and the attribute name. A
 * value met again under a key is joined with " | " unless that key already holds it as a whole
 * piece, and each key keeps the place where it first appeared. Prefixes come from the namespace
 * URI through split_qname, qname_with_prefix and a shared cache, with ns for any URI not known.
 * Parser faults, entity handling, file reading, the fixture receipts and key filtering are checked
 * against ReceiptError texts or exact entry lists.
 */
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/field_record.hpp"
#include "engine/flatten.hpp"
#include "engine/ns_cache.hpp"
#include "engine/qname_prefixes.hpp"
#include "tests/support/test_paths.hpp"

namespace torvelan {
namespace {

using Entries = std::vector<FieldRecord::Entry>;
using test::real_receipt;
using test::TempDir;
using test::write_file;
using ::testing::HasSubstr;

// The namespace URI that maps to the cfdi prefix, used to build documents whose keys must start
// with cfdi:.
constexpr const char* CFDI = "http://www.sat.gob.mx/cfd/4";

// Returns the ReceiptError text, or a marker when nothing was thrown, so tests can match
// substrings. Any other exception escapes and fails the test.
std::string failure_of(const std::function<void()>& flatten) {
  try {
    flatten();
  } catch (const ReceiptError& fault) {
    return fault.what();
  }
  return "(no failure)";
}

// The lambda holds only a view of the bytes, which is enough because failure_of runs it before
// returning.
std::string failure_of(std::string_view bytes) {
  return failure_of([bytes] { flatten_xml_bytes(bytes); });
}

std::string failure_of_file(const std::string& path) {
  return failure_of([&path] { flatten_xml(path); });
}

// Each case feeds its values, in order, to one key. An empty value adds no piece, though an empty
// first value still creates the key. A repeat is dropped only when it equals a whole stored piece,
// so a value holding the separator is appended again, and "a" is new beside "ab".
TEST(FieldRecord, StoresByTheFourRules) {
  const struct {
    std::vector<std::string> values;
    std::string stored;
  } cases[] = {
      {{""}, ""},
      {{"", ""}, ""},
      {{"", "X"}, "X"},
      {{"X", ""}, "X"},
      {{"001", "019"}, "001 | 019"},
      {{"100.00", "100.00"}, "100.00"},
      {{"a", "b", "a", "b", "c"}, "a | b | c"},
      {{"a | b", "a | b"}, "a | b | a | b"},  // a value holding the separator is never one piece
      {{"ab", "a", "b"}, "ab | a | b"},
      {{"a", "a |"}, "a | a |"},
  };
  for (const auto& c : cases) {
    FieldRecord record;
    for (const auto& value : c.values) record.append_or_set("k", value);
    EXPECT_EQ(record.entries(), (Entries{{"k", c.stored}})) << ::testing::PrintToString(c.values);
  }
}

// The storing rules read literally: split the stored text at every " | ", left to right.
void store_by_the_rules(std::string& stored, const std::string& value) {
  if (value.empty()) return;
  if (stored.empty()) {
    stored = value;
    return;
  }
  // Compares the value with each piece, left to right. The last piece has no separator after it,
  // so the length npos compares up to the end. Example: stored "a | b" and value "b". The first
  // piece "a" differs, start becomes 1 + 3 = 4, find gives npos, "b" matches, and nothing is
  // added.
  for (std::size_t start = 0;;) {
    std::size_t end = stored.find(" | ", start);
    if (stored.compare(start, end == std::string::npos ? std::string::npos : end - start, value) == 0) return;
    if (end == std::string::npos) break;
    start = end + 3;
  }
  stored += " | " + value;
}

TEST(FieldRecord, LongTextsFollowTheSameRules) {
  // Values made of blanks and bars split and join in every way the separator allows.
  std::mt19937 random(7);
  const std::string alphabet = " |ab";
  for (int round = 0; round < 4; ++round) {
    FieldRecord record;
    std::string expected;
    // Storing an empty value first creates the key with empty text. find therefore never returns
    // null inside the loop, and expected starts empty to match it.
    record.append_or_set("k", "");
    for (int i = 0; i < 3000; ++i) {
      std::string value;
      // Lengths run from 0 to 5, so empty values are mixed in too.
      for (int length = static_cast<int>(random() % 6); length > 0; --length)
        value += alphabet[random() % alphabet.size()];
      store_by_the_rules(expected, value);
      record.append_or_set("k", value);
      ASSERT_EQ(*record.find("k"), expected) << "round " << round << ", value " << i << " \"" << value << "\"";
    }
  }
}

// 100,000 elements carry 50,000 distinct values twice each. Every value in the second half must be
// seen as a repeat, and the result lists each value once, in first-seen order.
TEST(FieldRecord, AKeyMetVeryOftenKeepsEveryDistinctValue) {
  std::string xml = "<r>";
  for (int i = 0; i < 100000; ++i) xml += "<e v='" + std::to_string(i % 50000) + "'/>";
  FieldRecord record = flatten_xml_bytes(xml + "</r>");
  std::string expected = "0";
  for (int i = 1; i < 50000; ++i) expected += " | " + std::to_string(i);
  EXPECT_EQ(*record.find("e@v"), expected);
}

// A repeated key keeps the place of its first append, and find returns null for a key never
// stored.
TEST(FieldRecord, KeysKeepTheirFirstPlace) {
  FieldRecord record;
  for (const char* key : {"b", "a", "b", "c", "a"}) record.append_or_set(key, key);
  EXPECT_EQ(record.entries(), (Entries{{"b", "b"}, {"a", "a"}, {"c", "c"}}));
  ASSERT_NE(record.find("c"), nullptr);
  EXPECT_EQ(*record.find("c"), "c");
  EXPECT_EQ(record.find("d"), nullptr);
}

TEST(QualifiedNames, SplitAndPrefix) {
  const struct {
    std::string qname, uri, local, prefixed;
  } cases[] = {
      {"{http://www.sat.gob.mx/cfd/4}Receptor", CFDI, "Receptor", "cfdi:Receptor"},
      {"{http://www.sat.gob.mx/nomina12}Nomina", "http://www.sat.gob.mx/nomina12", "Nomina", "nomina12:Nomina"},
      {"{http://www.sat.gob.mx/TimbreFiscalDigital}UUID", "http://www.sat.gob.mx/TimbreFiscalDigital", "UUID",
       "tfd:UUID"},
      {"{http://www.w3.org/2001/XMLSchema-instance}type", "http://www.w3.org/2001/XMLSchema-instance", "type",
       "xsi:type"},
      {"{http://www.sat.gob.mx/cfd/3}Emisor", "http://www.sat.gob.mx/cfd/3", "Emisor", "ns:Emisor"},
      {"{HTTP://WWW.SAT.GOB.MX/CFD/4}Emisor", "HTTP://WWW.SAT.GOB.MX/CFD/4", "Emisor", "ns:Emisor"},
      {"Rfc", "", "Rfc", "Rfc"},
      {"{}x", "", "x", "x"},
      {"{a}b}c", "a", "b}c", "ns:b}c"},
      {"{open", "", "{open", "{open"},
      {"x{a}b", "", "x{a}b", "x{a}b"},
  };
  // split_qname takes a leading {uri} up to the first closing brace, and a name that does not
  // start with { or has no closing brace is all local name. Known URIs get their own prefix, and
  // the match is case-sensitive, so the upper-case URI gets ns. An empty URI gives no prefix. The
  // cached form must agree with the plain one.
  for (const auto& c : cases) {
    EXPECT_EQ(split_qname(c.qname), std::make_pair(c.uri, c.local)) << c.qname;
    EXPECT_EQ(qname_with_prefix(c.qname), c.prefixed) << c.qname;
    EXPECT_EQ(_qname_with_prefix_cached(c.qname), c.prefixed) << c.qname;
  }
}

TEST(Flatten, TextComesBeforeAttributesInDocumentOrder) {
  const std::string xml = R"(<?xml version="1.0"?>
<c:Comprobante xmlns:c="http://www.sat.gob.mx/cfd/4" xmlns:x="http://www.w3.org/2001/XMLSchema-instance"
    x:schemaLocation="loc" Version="4.0">
  <c:Concepto Importe=" 1.00 " Vacio="">  Uno  <!-- note -->dos<![CDATA[ <tres> ]]>&amp;&#x41;<c:Parte Id="p"/>after</c:Concepto>
  <Otro xmlns="urn:other" xml:lang="es" Tab="a&#9;b	c">   </Otro>
  <c:Concepto Importe="2.00">seis</c:Concepto>
</c:Comprobante>)";
  // The text pieces of one element join with no separator: leading blanks are dropped, the comment
  // is skipped, and CDATA and references merge into the text. Text after the child element is
  // absent, and whitespace-only text makes no key. Attribute values keep their spaces and an empty
  // one still makes a key, but a literal tab becomes a space while &#9; stays a tab. xml:lang
  // becomes ns:lang.
  EXPECT_EQ(flatten_xml_bytes(xml).entries(), (Entries{
                                                  {"cfdi:Comprobante@xsi:schemaLocation", "loc"},
                                                  {"cfdi:Comprobante@Version", "4.0"},
                                                  {"cfdi:Concepto#text", "Uno  dos <tres> &A | seis"},
                                                  {"cfdi:Concepto@Importe", " 1.00  | 2.00"},
                                                  {"cfdi:Concepto@Vacio", ""},
                                                  {"cfdi:Parte@Id", "p"},
                                                  {"ns:Otro@ns:lang", "es"},
                                                  {"ns:Otro@Tab", "a\tb c"},
                                              }));
}

TEST(Flatten, KeysDependOnTheNamespaceNotOnTheWrittenPrefix) {
  const std::string as_default = std::string("<Comprobante xmlns='") + CFDI +
                                 "' Total='1'><Emisor Rfc='X'/></Comprobante>";
  const std::string as_cfdi = std::string("<cfdi:Comprobante xmlns:cfdi='") + CFDI +
                              "' Total='1'><cfdi:Emisor Rfc='X'/></cfdi:Comprobante>";
  // Both spellings, a default namespace and a written prefix, give the same keys, because the
  // prefix is chosen from the URI.
  const Entries expected{{"cfdi:Comprobante@Total", "1"}, {"cfdi:Emisor@Rfc", "X"}};
  EXPECT_EQ(flatten_xml_bytes(as_default).entries(), expected);
  EXPECT_EQ(flatten_xml_bytes(as_cfdi).entries(), expected);
  // Two unknown namespaces with the same local name share their keys.
  EXPECT_EQ(flatten_xml_bytes("<r><a:e xmlns:a='urn:a' v='1'/><b:e xmlns:b='urn:b' v='2'/></r>").entries(),
            (Entries{{"ns:e@v", "1 | 2"}}));
}

TEST(Flatten, InternalEntitiesExpand) {
  const std::string xml =
      "<!DOCTYPE r [<!ENTITY who 'Juan &amp; Ana'><!ATTLIST r Moneda CDATA 'MXN'>]>"
      "<r Nombre='&who;'>&who;</r>";
  // The internal entity expands in both the text and the attribute. The default attribute declared
  // by ATTLIST comes after the attribute written in the tag.
  EXPECT_EQ(flatten_xml_bytes(xml).entries(),
            (Entries{{"r#text", "Juan & Ana"}, {"r@Nombre", "Juan & Ana"}, {"r@Moneda", "MXN"}}));
}

// A byte-order mark, then each ASCII character as two bytes.
std::string utf16le(std::string_view ascii) {
  std::string bytes = "\xff\xfe";
  for (char c : ascii) bytes += {c, '\0'};
  return bytes;
}

TEST(Flatten, EveryParserFaultFailsWithItsPosition) {
  const struct {
    std::string xml, says;
  } cases[] = {
      {"", "no element found"},
      {"   \n", "no element found"},
      {"<a><b></a>", "mismatched tag"},
      {"<c:a/>", "unbound prefix"},
      {"<a/><b/>", "junk after document element"},
      {"<a>&nbsp;</a>", "undefined entity"},
      {"<?xml version='1.0' encoding='windows-1252'?><a/>", "unknown encoding"},
      {"<a x='1' x='2'/>", "duplicate attribute"},
      {"<a>\xFF</a>", "not well-formed"},
      {"<!DOCTYPE a SYSTEM 'a.dtd'><a>&ext;</a>", "undefined entity"},
      // With an external subset that is never read, the parser alone would drop these in silence.
      {"<!DOCTYPE a SYSTEM 'a.dtd'><a Total='12&undeclared;34'/>", "undefined entity"},
      {"<!DOCTYPE a SYSTEM 'a.dtd'><a><b v='1'/><b v='&undeclared;'/></a>", "undefined entity"},
      {"<!DOCTYPE a PUBLIC '-//x//a' 'a.dtd'><a xmlns:p='urn:&undeclared;'/>", "undefined entity"},
      {"<!DOCTYPE a SYSTEM 'a.dtd' [<!ENTITY e 'x&undeclared;'>]><a v='&e;'/>", "undefined entity"},
      {"<!DOCTYPE a SYSTEM 'a.dtd' [<!ENTITY e '&#38;undeclared;'>]><a v='&e;'/>", "undefined entity"},
      {"<!DOCTYPE a SYSTEM 'a.dtd' [<!ENTITY e '<b v=\"&undeclared;\"/>'>]><a>&e;</a>", "undefined entity"},
      {"<!DOCTYPE a SYSTEM 'a.dtd' [<!ATTLIST a M CDATA 'x&undeclared;'>]><a/>", "undefined entity"},
      // At the start tag, the parser counting the byte-order mark as a column.
      {utf16le("<!DOCTYPE a SYSTEM 'a.dtd'><a v='&undeclared;'/>"), "undefined entity: line 1, column 28"},
  };
  // Only the fault's kind and the word "line" are checked, apart from the UTF-16 case, whose
  // expected text fixes the line and column too.
  for (const auto& c : cases) {
    std::string failure = failure_of(c.xml);
    EXPECT_THAT(failure, HasSubstr(c.says)) << c.xml;
    EXPECT_THAT(failure, HasSubstr("line ")) << c.xml;
  }
}

TEST(Flatten, AnExternalEntityIsNeverFetched) {
  TempDir dir;
  write_file(dir.file("secret.txt"), "secret");
  // The entity points at a real file, so fetching it would put that file's text into the record.
  // The flattening must refuse it as an external entity instead.
  const std::string xml = "<!DOCTYPE a [<!ENTITY e SYSTEM 'file://" + dir.file("secret.txt") + "'>]><a>&e;</a>";
  EXPECT_THAT(failure_of(xml), HasSubstr("external entity"));
  // A declared external subset is not read either, and on its own harms nothing.
  EXPECT_EQ(flatten_xml_bytes("<!DOCTYPE a SYSTEM 'file://" + dir.file("secret.txt") + "'><a v='1'/>").entries(),
            (Entries{{"a@v", "1"}}));
}

TEST(Flatten, BesideAnUnreadExternalSubsetWhatTheReceiptDeclaresStillExpands) {
  const std::string xml =
      "<!DOCTYPE r SYSTEM 'r.dtd' [<!ENTITY e 'E&amp;'><!ENTITY f '&#38;lt;&e;'><!ATTLIST r M CDATA 'a&e;'>"
      "<!-- &c; --><?pi &p;?><!ENTITY e 'x&undeclared;'>]><!-- &c; -->"
      "<r T='1&e;&#38;&lt;&f;'>&f;<![CDATA[&q;]]></r>";
  // The first declaration of e wins, so e is "E&" and the later one, with its undeclared entity,
  // is never used. &#38; turns into & when f is declared, so f expands to "<E&". The comments and
  // the processing instruction never resolve &c; or &p;, and CDATA keeps &q; as written. T is
  // therefore 1, E&, &, <, <E&.
  EXPECT_EQ(flatten_xml_bytes(xml).entries(), (Entries{{"r#text", "<E&&q;"}, {"r@T", "1E&&<<E&"}, {"r@M", "aE&"}}));
}

TEST(Flatten, ExpandingEntitiesCannotBlowUp) {
  // Ten levels, each holding ten references to the level below, would expand e9 to 10^9 copies of
  // e0. The flattening must stop this and report amplification.
  std::string xml = "<!DOCTYPE a [<!ENTITY e0 'lollollollollollollollollol'>";
  for (int i = 1; i <= 9; ++i) {
    xml += "<!ENTITY e" + std::to_string(i) + " '";
    for (int j = 0; j < 10; ++j) xml += "&e" + std::to_string(i - 1) + ";";
    xml += "'>";
  }
  xml += "]><a>&e9;</a>";
  EXPECT_THAT(failure_of(xml), HasSubstr("amplification"));
}

TEST(FlattenFile, SystemFaultsCarryTheSystemsWords) {
  TempDir dir;
  std::filesystem::create_directory(dir.file("old.xml"));
  // A missing path and a directory give the system's own error text. The named pipe gives no
  // bytes, so it fails like an empty document.
  EXPECT_THAT(failure_of_file(dir.file("missing.xml")), HasSubstr("No such file or directory"));
  EXPECT_THAT(failure_of_file(dir.file("old.xml")), HasSubstr("directory"));
  ASSERT_EQ(::mkfifo(dir.file("pipe.xml").c_str(), 0600), 0);
  EXPECT_THAT(failure_of_file(dir.file("pipe.xml")), HasSubstr("no element found"));
}

TEST(FlattenFile, ReadsAFileBiggerThanOneChunk) {
  TempDir dir;
  std::string xml = "<r>";
  // 40,000 small elements make the file bigger than one read chunk, so elements cross chunk
  // borders. The final element has no text or attributes and adds no key.
  for (int i = 0; i < 40000; ++i) xml += "<e v='" + std::to_string(i % 3) + "'/>";
  write_file(dir.file("big.xml"), xml + "<last/></r>");
  EXPECT_EQ(flatten_xml(dir.file("big.xml")).entries(), (Entries{{"e@v", "0 | 1 | 2"}}));
  write_file(dir.file("empty.xml"), "");
  // An empty file gives the parser's no-element fault, not a system error.
  EXPECT_THAT(failure_of_file(dir.file("empty.xml")), HasSubstr("no element found"));
}

TEST(RealReceipts, ShowWhatTheyHold) {
  const struct {
    std::string file, key, value;
  } cases[] = {
      // Two stamps: both UUIDs, in document order.
      {"r15-cfdi40_01_multiple_tfd.xml", "tfd:TimbreFiscalDigital@UUID",
       "9d81c696-0401-4f85-b703-6e0d3afd6056 | 1d81c696-0401-4f85-b703-6e0d3afd6056"},
      // A byte-order mark, a CFDI 3.3 namespace and two payroll complements.
      {"r16-double_nomina01.xml", "nomina12:Nomina@TotalPercepciones", "9786.15 | 64156.64"},
      {"r16-double_nomina01.xml", "nomina12:Nomina@Version", "1.2"},
      {"r16-double_nomina01.xml", "nomina12:Nomina@TotalDeducciones", "5369.93"},
      {"r23-SpecialCharacters40.xml", "cfdi:Concepto@Descripcion", "Cigarros & ñññññ [o[[p[p óoooo´´ooóóóóóóó \""},
      {"r26-filePdf.xml", "cfdi:Comprobante@Version", "4.0"},
  };
  for (const auto& c : cases) {
    FieldRecord record = flatten_xml(real_receipt(c.file));
    const std::string* value = record.find(c.key);
    ASSERT_NE(value, nullptr) << c.file << " " << c.key;
    EXPECT_EQ(*value, c.value) << c.file;
  }
  // The 3.3 receipt's first key starts with ns:, because that namespace URI has no known prefix,
  // and it starts so even with the byte-order mark before the root.
  EXPECT_THAT(flatten_xml(real_receipt("r16-double_nomina01.xml")).entries().front().first,
              ::testing::StartsWith("ns:Comprobante@"));
}

// A filtered flattening is the whole record with every other key left out: same texts, same order.
TEST(RealReceipts, AFilterKeepsOnlyTheWantedKeysAsTheWholeRecordHasThem) {
  // Every fixture except the markdown notes is flattened whole, then again with a filter. A file
  // that fails whole must fail when filtered too. The filtered run is done twice with the same
  // KeyFilter, to show the filter can be used again.
  for (const auto& entry : std::filesystem::directory_iterator(test::shared_dir() + "/fixtures/real-receipts")) {
    if (entry.path().extension() == ".md") continue;
    std::vector<FieldRecord::Entry> whole;
    try {
      whole = flatten_xml(entry.path().string()).entries();
    } catch (const ReceiptError&) {
      EXPECT_THROW(flatten_xml(entry.path().string(), KeyFilter({"x"})), ReceiptError);
      continue;
    }
    // A key the receipt lacks must produce no entry and disturb nothing.
    std::vector<FieldKey> wanted{"no:Such@Key"};
    Entries expected;
    for (std::size_t i = 0; i < whole.size(); i += 3) {  // every third key, whatever it holds
      wanted.push_back(whole[i].first);
      expected.push_back(whole[i]);
    }
    const KeyFilter only(wanted);
    EXPECT_EQ(flatten_xml(entry.path().string(), only).entries(), expected) << entry.path();
    EXPECT_EQ(flatten_xml(entry.path().string(), only).entries(), expected) << "again: " << entry.path();
  }
}

TEST(RealReceipts, MalformedOnesFail) {
  const struct {
    std::string file, says;
  } cases[] = {
      {"r02-AAH-00146278.XML", "line "},
      {"r13-broken_nomina12_01.xml", "mismatched tag"},
  };
  // Only the fault's kind, or the word "line", is checked, so the rest of the message may vary.
  for (const auto& c : cases) EXPECT_THAT(failure_of_file(real_receipt(c.file)), HasSubstr(c.says)) << c.file;
}

TEST(PrefixCache, ConcurrentUseGivesOneStableEntryPerName) {
  std::vector<std::string> names;
  for (int i = 0; i < 200; ++i) names.push_back("{urn:concurrent:" + std::to_string(i % 7) + "}n" + std::to_string(i));
  const std::string xml = std::string("<c:R xmlns:c='") + CFDI + "' xmlns:q='urn:q' q:a='1'><c:E q:b='2'/></c:R>";
  // One list per thread, holding the address returned for each name, in order.
  std::vector<std::vector<const std::string*>> seen(4);
  std::vector<std::thread> threads;
  for (auto& mine : seen) {
    threads.emplace_back([&names, &xml, &mine] {
      for (const auto& name : names) mine.push_back(&_qname_with_prefix_cached(name));
      for (int i = 0; i < 50; ++i) {
        // A wrong record calls std::abort, which stops the whole run at once from a worker thread.
        if (flatten_xml_bytes(xml).entries() != Entries{{"cfdi:R@ns:a", "1"}, {"cfdi:E@ns:b", "2"}}) std::abort();
      }
    });
  }
  for (auto& thread : threads) thread.join();
  // Each name must map to ns: plus its local name, and every thread must get the same address. The
  // cache thus keeps one entry per name and never moves it.
  for (std::size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(*seen[0][i], "ns:n" + std::to_string(i));
    for (const auto& other : seen) EXPECT_EQ(other[i], seen[0][i]);
  }
}

}  // namespace
}  // namespace torvelan
