/*
 * Tests codesign::verify. It accepts a PE image only if the image carries exactly one intact
 * PKCS#7 signature whose chain reaches a trusted root, is meant for code signing, has not expired,
 * does not use SHA-1 and names exactly the publisher the policy asks for. Each case builds a
 * 1,000,000-byte PE32 or PE32+ image, signs it through the SigningLab with a given signer and
 * hash, and may then damage its bytes. The test then checks the verdict and that the reason
 * contains the expected fragment. Every case also checks that verify_bytes on the same bytes gives
 * the same verdict as verify on the path.
 */
#include <sys/stat.h>

#include <cstdint>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "platform/codesign.hpp"
#include "tests/support/signing_lab.hpp"

namespace torvelan {
namespace {

using test::PeLayout;
using test::PUBLISHER;
using test::read_file;
using test::SigningLab;
using test::TempDir;
using test::write_file;

constexpr std::size_t IMAGE_SIZE = 1'000'000;

// Reads little-endian: byte 3 is shifted in first, so it ends highest. The bytes 78 56 34 12 give
// 0x12345678.
std::uint32_t u32_at(const std::string& file, std::size_t offset) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(file[offset + i]);
  return value;
}
// The inverse of u32_at: it writes the lowest byte first.
void put_u32(std::string& file, std::size_t offset, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) file[offset + i] = static_cast<char>(value >> (8 * i));
}
// Toggling the low bit changes exactly one byte and leaves the file size alone.
void flip(std::string& file, std::size_t offset) { file[offset] = static_cast<char>(file[offset] ^ 0x01); }
std::size_t table_offset(const std::string& file, const PeLayout& layout) {
  // The certificate entry's first four bytes hold the table's file offset, and the next four hold
  // its size, which SecondSignatureAppended rewrites.
  return u32_at(file, layout.certificate_entry_offset);
}
// The PKCS#7 signature's last byte, inside the signature value (osslsigncode adds no attributes
// after it): its length is in the DER header 30 82 hi lo.
std::size_t last_signature_byte(const std::string& file, const PeLayout& layout) {
  // The signature's DER starts after the 8 bytes that open the certificate table.
  const std::size_t der = table_offset(file, layout) + 8;
  // The 4 header bytes plus the length reach one past the end. A length of hi 0x05, lo 0x00 (1280)
  // puts the last byte at der + 1283.
  return der + 4 + (static_cast<unsigned char>(file[der + 2]) << 8 | static_cast<unsigned char>(file[der + 3])) - 1;
}

using Damage = void (*)(std::string& file, const PeLayout& layout);
// Marks a case that leaves the signed file as it is. The test calls damage only when it is set.
constexpr Damage INTACT = nullptr;

struct Case {
  const char* name;
  const char* signer;  // empty: left unsigned
  const char* hash;
  bool pe32_plus;
  Damage damage;          // done to the file after signing
  const char* publisher;  // what the policy asks for
  bool system_roots;      // the policy trusts the system's roots instead of the test root
  const char* refusal;    // a part of the reason given; nullptr when the file is accepted
};

// Per the table, changing the checksum after signing is still accepted, but flipping the byte just
// before it, just after the certificate entry or just before the table is refused. So the hash is
// expected to skip only the checksum, the certificate entry and the table. Publisher names must
// match exactly: letter case, prefixes and an empty request are all refused.
const Case CASES[] = {
    {"SignedPe32Plus", "publisher", "sha256", true, INTACT, PUBLISHER, false, nullptr},
    {"SignedPe32WithRsaAndSha384", "publisher-rsa", "sha384", false, INTACT, PUBLISHER, false, nullptr},
    {"SignedThroughAnIntermediateWithoutUsagesWithSha512", "via-intermediate", "sha512", true, INTACT, PUBLISHER, false,
     nullptr},
    {"SignedThroughAnIntermediateForServersAndCode", "via-code-intermediate", "sha256", true, INTACT, PUBLISHER, false,
     nullptr},
    {"SignedThroughAnIntermediateForAnyUsage", "via-any-usage-intermediate", "sha256", true, INTACT, PUBLISHER, false,
     nullptr},
    {"SignedThroughAnIntermediateForServersOnly", "via-server-intermediate", "sha256", true, INTACT, PUBLISHER, false,
     "chain is not for code signing"},
    {"ChecksumChangedAfterSigning", "publisher", "sha256", false,
     [](std::string& f, const PeLayout& l) { put_u32(f, l.checksum_offset, 0x12345678); }, PUBLISHER, false, nullptr},
    {"CodeByteFlipped", "publisher", "sha256", true, [](std::string& f, const PeLayout& l) { flip(f, l.code_offset); },
     PUBLISHER, false, "does not match"},
    {"ByteBeforeChecksumFlipped", "publisher", "sha256", false,
     [](std::string& f, const PeLayout& l) { flip(f, l.checksum_offset - 1); }, PUBLISHER, false, "does not match"},
    {"ByteAfterCertificateEntryFlippedPe32", "publisher", "sha256", false,
     [](std::string& f, const PeLayout& l) { flip(f, l.certificate_entry_offset + 8); }, PUBLISHER, false,
     "does not match"},
    {"ByteAfterCertificateEntryFlippedPe32Plus", "publisher", "sha256", true,
     [](std::string& f, const PeLayout& l) { flip(f, l.certificate_entry_offset + 8); }, PUBLISHER, false,
     "does not match"},
    {"LastByteBeforeSignatureFlipped", "publisher", "sha256", true,
     [](std::string& f, const PeLayout& l) { flip(f, table_offset(f, l) - 1); }, PUBLISHER, false, "does not match"},
    {"SignatureValueFlipped", "publisher", "sha256", true,
     [](std::string& f, const PeLayout& l) { flip(f, last_signature_byte(f, l)); }, PUBLISHER, false,
     "signature does not verify"},
    {"OtherPublisher", "other", "sha256", true, INTACT, PUBLISHER, false, "another publisher"},
    {"PublisherInOtherLetterCase", "publisher", "sha256", true, INTACT, "publicaciones zeravudí, s.a. de c.v.", false,
     "another publisher"},
    {"PublisherOnlyAPrefix", "publisher", "sha256", true, INTACT, "Publicaciones Zeravudí", false, "another publisher"},
    {"NoPublisherAsked", "publisher", "sha256", true, INTACT, "", false, "another publisher"},
    {"RootNotTrusted", "stranger", "sha256", true, INTACT, PUBLISHER, false, "chain does not verify"},
    {"OnlyTheSystemRootsTrusted", "publisher", "sha256", true, INTACT, PUBLISHER, true, "chain does not verify"},
    {"CertificateForServers", "server", "sha256", true, INTACT, PUBLISHER, false, "not for code signing"},
    {"CertificateWithoutExtendedUsage", "no-usage", "sha256", true, INTACT, PUBLISHER, false, "not for code signing"},
    {"ExpiredSigner", "expired", "sha256", true, INTACT, PUBLISHER, false, "expired"},
    {"Unsigned", "", "", true, INTACT, PUBLISHER, false, "no signature"},
    {"Sha1Signature", "publisher", "sha1", true, INTACT, PUBLISHER, false, "SHA-1"},
    {"CutAtTheEnd", "publisher", "sha256", true, [](std::string& f, const PeLayout&) { f.resize(f.size() - 100); },
     PUBLISHER, false, "does not end the file"},
    {"CutInsideTheHeaders", "publisher", "sha256", true, [](std::string& f, const PeLayout&) { f.resize(0x100); },
     PUBLISHER, false, "too short"},
    {"BytesAppended", "publisher", "sha256", true, [](std::string& f, const PeLayout&) { f += "payload!"; }, PUBLISHER,
     false, "does not end the file"},
    {"GarbageInTheCertificateTable", "publisher", "sha256", true,
     [](std::string& f, const PeLayout& l) {
       const std::size_t table = table_offset(f, l);
       // Overwrites the whole table with a filler byte and keeps the file size. The table still
       // ends the file, so only its content is wrong.
       f.replace(table, f.size() - table, f.size() - table, '\x5A');
     },
     PUBLISHER, false, "exactly one signature"},
    {"GarbageInsteadOfTheSignature", "publisher", "sha256", true,
     [](std::string& f, const PeLayout& l) {
       const std::size_t der = table_offset(f, l) + 8;
       // Keeps the table's first 8 bytes but fills the rest, so the signature cannot be read as
       // PKCS#7.
       f.replace(der, f.size() - der, f.size() - der, '\x5A');
     },
     PUBLISHER, false, "not PKCS#7"},
    {"SecondSignatureAppended", "publisher", "sha256", true,
     [](std::string& f, const PeLayout& l) {
       const std::size_t table = table_offset(f, l);
       f += f.substr(table);
       // Appends a copy of the table and grows the entry's size to cover both copies. The table
       // still ends the file but now holds two signatures.
       put_u32(f, l.certificate_entry_offset + 4, static_cast<std::uint32_t>(f.size() - table));
     },
     PUBLISHER, false, "exactly one signature"},
    {"EmptyFile", "", "", true, [](std::string& f, const PeLayout&) { f.clear(); }, PUBLISHER, false, "cannot be read"},
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class CodeSignature : public testing::TestWithParam<Case> {};

TEST_P(CodeSignature, IsAcceptedOnlyWhenSoundAndFromThePublisher) {
  const Case& c = GetParam();
  SigningLab& lab = SigningLab::instance();
  TempDir dir;
  std::string path = dir.file("Zeravudi_Vedud.exe");
  write_file(path, test::make_pe_image(c.pe32_plus, IMAGE_SIZE));
  // An empty signer leaves the image unsigned. sign returns the signed file's path, which the rest
  // of the test uses.
  if (*c.signer) path = lab.sign(path, c.signer, c.hash);
  if (c.damage) {
    std::string file = read_file(path);
    c.damage(file, test::pe_layout(c.pe32_plus));
    write_file(path, file);
  }
  // An empty roots string makes the policy trust the system's roots, and those do not reach the
  // test root.
  const codesign::TrustPolicy policy{c.system_roots ? "" : lab.trusted_roots(), c.publisher};

  std::string why;
  const bool accepted = codesign::verify(path, policy, &why);
  if (c.refusal) {
    EXPECT_FALSE(accepted);
    EXPECT_NE(why.find(c.refusal), std::string::npos) << why;
  } else {
    EXPECT_TRUE(accepted) << why;
  }
  // verify and verify_bytes must agree on every case, the accepted ones included.
  EXPECT_EQ(codesign::verify_bytes(read_file(path), policy), accepted);
}

INSTANTIATE_TEST_SUITE_P(Table, CodeSignature, testing::ValuesIn(CASES),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(CodeSignatureFile, WhatIsNoRegularFileIsRefusedAtOnce) {
  TempDir dir;
  // A FIFO with no writer makes a plain blocking open wait, which is why this case checks that the
  // refusal comes at once.
  ASSERT_EQ(::mkfifo(dir.file("pipe.exe").c_str(), 0600), 0);
  const struct {
    std::string path;
    const char* refusal;
  } cases[] = {
      {dir.file("missing.exe"), "cannot be opened"},
      {dir.path(), "cannot be read"},
      {dir.file("pipe.exe"), "cannot be read"},  // opening it must not wait for a writer
  };
  for (const auto& c : cases) {
    std::string why;
    // These paths are refused before any signature or chain is looked at, so a policy with system
    // roots is enough.
    EXPECT_FALSE(codesign::verify(c.path, {"", PUBLISHER}, &why)) << c.path;
    EXPECT_NE(why.find(c.refusal), std::string::npos) << c.path << ": " << why;
  }
}

}  // namespace
}  // namespace torvelan
