/*
 * Builds a small certificate authority on demand with the openssl command and signs PE images with
 * osslsigncode. The table of plans gives each certificate its issuer and its configuration
 * section. make walks that table recursively so an issuer is issued before the certificates it
 * signs, and made_ keeps a certificate from being issued twice. issue writes name.key, name.csr,
 * name.pem and name.chain in the lab's temporary folder, and sign reads a signer's chain and key.
 * make_pe_image and pe_layout share the same header arithmetic, so the offsets pe_layout reports
 * match the images make_pe_image writes.
 */
#include "tests/support/signing_lab.hpp"

#include <stdexcept>
#include <vector>

namespace torvelan::test {

// Chooses the -newkey option in issue: ec makes a P-256 key, rsa a 2048-bit RSA key.
enum class KeyKind { ec, rsa };

struct CertificatePlan {
  // Looked up by make and used as the stem of every file issue writes: name.key, name.csr,
  // name.pem and name.chain.
  const char* name;
  // Goes into the subject as /CN=...; openssl runs with -utf8 so that non-ASCII names such as
  // PUBLISHER pass through.
  const char* common_name;
  const char* issuer;      // the name of another plan; empty for a self-signed root
  const char* extensions;  // a section of the configuration below
  KeyKind key;
  const char* not_before = nullptr;  // when both are set they replace the default 30 days from now
  const char* not_after = nullptr;
};

namespace {

// Elliptic-curve keys are quick to make; one RSA key covers the other kind of signature.
const CertificatePlan CERTIFICATES[] = {
    {"root", "Torvelan Test Root", "", "authority", KeyKind::ec},
    // The same name as the trusted root, another key.
    {"stranger-root", "Torvelan Test Root", "", "authority", KeyKind::ec},
    // An intermediate without extended key usage, and three that name usages.
    {"intermediate", "Torvelan Test Intermediate", "root", "authority", KeyKind::ec},
    {"server-intermediate", "Torvelan Test Server CA", "root", "server_authority", KeyKind::ec},
    {"code-intermediate", "Torvelan Test Code CA", "root", "code_authority", KeyKind::ec},
    {"any-usage-intermediate", "Torvelan Test Any CA", "root", "any_usage_authority", KeyKind::ec},
    {"publisher", PUBLISHER, "root", "code_signer", KeyKind::ec},
    {"publisher-rsa", PUBLISHER, "root", "code_signer", KeyKind::rsa},
    {"other", "Otra Editorial, S.A.", "root", "code_signer", KeyKind::ec},
    {"stranger", PUBLISHER, "stranger-root", "code_signer", KeyKind::ec},
    {"server", PUBLISHER, "root", "server", KeyKind::ec},
    {"tls-loopback", "127.0.0.1", "root", "tls_loopback", KeyKind::ec},
    {"no-usage", PUBLISHER, "root", "no_usage", KeyKind::ec},
    {"expired", PUBLISHER, "root", "code_signer", KeyKind::ec, "20200101000000Z", "20210101000000Z"},
    {"via-intermediate", PUBLISHER, "intermediate", "code_signer", KeyKind::ec},
    {"via-server-intermediate", PUBLISHER, "server-intermediate", "code_signer", KeyKind::ec},
    {"via-code-intermediate", PUBLISHER, "code-intermediate", "code_signer", KeyKind::ec},
    {"via-any-usage-intermediate", PUBLISHER, "any-usage-intermediate", "code_signer", KeyKind::ec},
};

// The openssl configuration for both req and ca, with dir as the folder that holds the database
// index.txt and the issued subfolder. unique_subject = no lets the database hold several
// certificates with one subject, which the table needs because the two roots share a name and many
// signers use PUBLISHER. rand_serial = yes gives random serial numbers with no serial file to
// keep, and the any_name policy asks only for a common name. The other sections are the extension
// sets named by each plan's extensions field.
std::string configuration(const std::string& dir) {
  return "[req]\ndistinguished_name = dn\n[dn]\n"
         "[ca]\ndefault_ca = issuing\n"
         "[issuing]\ndatabase = " +
         dir + "/index.txt\nnew_certs_dir = " + dir +
         "/issued\n"
         "rand_serial = yes\ndefault_md = sha256\ndefault_days = 30\npolicy = any_name\nunique_subject = no\n"
         "[any_name]\ncommonName = supplied\n"
         "[authority]\nbasicConstraints = critical,CA:TRUE\nkeyUsage = critical,keyCertSign,cRLSign\n"
         "[server_authority]\nbasicConstraints = critical,CA:TRUE\nkeyUsage = critical,keyCertSign,cRLSign\n"
         "extendedKeyUsage = serverAuth\n"
         "[code_authority]\nbasicConstraints = critical,CA:TRUE\nkeyUsage = critical,keyCertSign,cRLSign\n"
         "extendedKeyUsage = serverAuth,codeSigning\n"
         "[any_usage_authority]\nbasicConstraints = critical,CA:TRUE\nkeyUsage = critical,keyCertSign,cRLSign\n"
         "extendedKeyUsage = anyExtendedKeyUsage\n"
         "[code_signer]\nbasicConstraints = CA:FALSE\nkeyUsage = critical,digitalSignature\n"
         "extendedKeyUsage = codeSigning\n"
         "[server]\nbasicConstraints = CA:FALSE\nkeyUsage = critical,digitalSignature\n"
         "extendedKeyUsage = serverAuth\n"
         "[tls_loopback]\nbasicConstraints = CA:FALSE\nkeyUsage = critical,digitalSignature\n"
         "extendedKeyUsage = serverAuth\nsubjectAltName = IP:127.0.0.1\n"
         "[no_usage]\nbasicConstraints = CA:FALSE\nkeyUsage = critical,digitalSignature\n";
}

// Runs a command for its exit status only and discards its output; a nonzero status throws with
// the program and its first argument, e.g. "failed: /usr/bin/openssl req".
void run(const std::vector<std::string>& argv) {
  if (run_command(argv).status != 0) throw std::runtime_error("failed: " + argv[0] + " " + argv[1]);
}

// Writes the low size bytes of value at offset, least significant first: 0x14C with size 2 gives
// the bytes 0x4C then 0x01. offset + size must lie inside bytes.
void put_le(std::string& bytes, std::size_t offset, std::uint64_t value, int size) {
  for (int i = 0; i < size; ++i) bytes[offset + i] = static_cast<char>(value >> (8 * i) & 0xFF);
}

}  // namespace

// Follows the header arithmetic of make_pe_image: the optional header starts at 0x80 + 24 = 152
// and its checksum sits 64 bytes in, at 216. The data directories start after 96 bytes for PE32 or
// 112 for PE32+, and the fifth 8-byte entry, the certificate table, lands at 280 or 296. The code
// sits at the section's raw offset, 0x200.
PeLayout pe_layout(bool pe32_plus) {
  constexpr std::size_t optional_header = 0x80 + 24;
  return {0x200, optional_header + 64, optional_header + (pe32_plus ? 112 : 96) + std::size_t{4} * 8};
}

std::string make_pe_image(bool pe32_plus, std::size_t size) {
  constexpr std::size_t pe_header = 0x80, optional_header = pe_header + 24;
  // The optional header holds 16 data directories of 8 bytes after its fixed part: 96 + 128 = 224
  // for PE32 and 112 + 128 = 240 for PE32+. That puts the section table at 376 or 392, before
  // 0x200.
  const std::size_t optional_header_size = (pe32_plus ? 112 : 96) + 16 * 8;
  const std::size_t section_table = optional_header + optional_header_size;
  // The zero fill leaves every field not written below at zero; size should be at least 0x203 so
  // that the code bytes and every header write fall inside the string.
  std::string image(size, '\0');
  image.replace(0, 2, "MZ");
  // Offset 0x3C of the DOS header points to the PE signature at 0x80.
  put_le(image, 0x3C, pe_header, 4);
  image.replace(pe_header, 4, std::string("PE\0\0", 4));
  put_le(image, pe_header + 4, pe32_plus ? 0x8664 : 0x14C, 2);  // machine
  put_le(image, pe_header + 6, 1, 2);                           // one section
  put_le(image, pe_header + 20, optional_header_size, 2);
  put_le(image, pe_header + 22, 0x22, 2);  // executable, large addresses
  put_le(image, optional_header, pe32_plus ? 0x20B : 0x10B, 2);
  put_le(image, optional_header + 16, 0x1000, 4);                  // entry point
  put_le(image, optional_header + 32, 0x1000, 4);                  // section alignment
  put_le(image, optional_header + 36, 0x200, 4);                   // file alignment
  put_le(image, optional_header + 56, 0x2000, 4);                  // image size
  put_le(image, optional_header + 60, 0x200, 4);                   // header size
  put_le(image, optional_header + 68, 3, 2);                       // console program
  // The count of data directories sits at the end of the fixed part, 4 bytes before the
  // directories themselves.
  put_le(image, optional_header + (pe32_plus ? 108 : 92), 16, 4);  // data directories
  image.replace(section_table, 5, ".text");
  put_le(image, section_table + 8, 0x10, 4);                           // virtual size
  put_le(image, section_table + 12, 0x1000, 4);                        // virtual address
  put_le(image, section_table + 16, 0x200, 4);                         // raw size
  put_le(image, section_table + 20, 0x200, 4);                         // raw offset
  put_le(image, section_table + 36, 0x60000020, 4);                    // code, readable, executable
  // The three code bytes go at the raw offset that the section header above gives.
  image.replace(pe_layout(pe32_plus).code_offset, 3, "\x31\xC0\xC3");  // xor eax, eax; ret
  return image;
}

// A function-local static gives one lab per test program, built on first use. Certificates made
// for one test are reused by the next, and the folder goes away at exit.
SigningLab& SigningLab::instance() {
  static SigningLab lab;
  return lab;
}

// Sets up what openssl ca needs before any certificate is issued: the configuration, an empty
// database and the issued folder. Writing issued/.keep creates that folder because write_file
// makes parent folders.
SigningLab::SigningLab() {
  write_file(dir_.file("openssl.cnf"), configuration(dir_.path()));
  write_file(dir_.file("index.txt"), "");
  write_file(dir_.file("issued/.keep"), "");
}

// Only root.pem is returned; stranger-root is never part of it.
std::string SigningLab::trusted_roots() {
  make("root");
  return dir_.file("root.pem");
}

std::string SigningLab::certificate(const std::string& name) {
  make(name);
  return dir_.file(name + ".pem");
}

std::string SigningLab::key(const std::string& name) {
  make(name);
  return dir_.file(name + ".key");
}

// The comparison of plan.name with name compares text, since one side is a std::string. The issuer
// is made first because issue reads its .pem, .key and .chain. name is marked as made only after
// issue returns, so a failed issue is tried again on the next call. A name missing from the table
// throws logic_error.
void SigningLab::make(const std::string& name) {
  if (made_.count(name)) return;
  for (const auto& plan : CERTIFICATES) {
    if (plan.name != name) continue;
    if (*plan.issuer) make(plan.issuer);
    issue(plan);
    made_.insert(name);
    return;
  }
  throw std::logic_error("no certificate named " + name);
}

void SigningLab::issue(const CertificatePlan& plan) {
  const std::string name = plan.name;
  const std::string config = dir_.file("openssl.cnf");
  // -nodes leaves the private key unencrypted, so ca and osslsigncode can read it without a
  // passphrase.
  std::vector<std::string> request = {"/usr/bin/openssl",
                                      "req",
                                      "-config",
                                      config,
                                      "-utf8",
                                      "-new",
                                      "-nodes",
                                      "-keyout",
                                      dir_.file(name + ".key"),
                                      "-subj",
                                      std::string("/CN=") + plan.common_name,
                                      "-out",
                                      dir_.file(name + ".csr")};
  if (plan.key == KeyKind::ec) {
    request.insert(request.end(), {"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256"});
  } else {
    request.insert(request.end(), {"-newkey", "rsa:2048"});
  }
  run(request);
  std::vector<std::string> ca = {"/usr/bin/openssl",
                                 "ca",
                                 "-batch",
                                 "-config",
                                 config,
                                 "-utf8",
                                 "-notext",
                                 "-in",
                                 dir_.file(name + ".csr"),
                                 "-out",
                                 dir_.file(name + ".pem"),
                                 "-extensions",
                                 plan.extensions};
  // An empty issuer means a root, and ca signs the request with the plan's own new key
  // (-selfsign). Otherwise the issuer's certificate and key, already made by make, sign it.
  const std::string issuer = plan.issuer;
  if (issuer.empty()) {
    ca.insert(ca.end(), {"-selfsign", "-keyfile", dir_.file(name + ".key")});
  } else {
    ca.insert(ca.end(), {"-cert", dir_.file(issuer + ".pem"), "-keyfile", dir_.file(issuer + ".key")});
  }
  // Only not_before is tested, so a plan that sets one date must set both; the two dates then
  // replace default_days = 30.
  if (plan.not_before) ca.insert(ca.end(), {"-startdate", plan.not_before, "-enddate", plan.not_after});
  run(ca);
  // What a signer carries along: itself and its issuers short of the root.
  const std::string issuer_chain = issuer.empty() ? "" : read_file(dir_.file(issuer + ".chain"));
  // Each chain file is the certificate followed by its issuer's chain, and a root's chain is
  // empty, so the root is never included. via-intermediate.chain holds via-intermediate.pem then
  // intermediate.pem, and publisher.chain holds only publisher.pem.
  write_file(dir_.file(name + ".chain"), issuer.empty() ? "" : read_file(dir_.file(name + ".pem")) + issuer_chain);
}

// The output name carries the signer and the hash, as in app.exe.publisher.sha256.exe, so each
// combination gets its own file beside the input. -certs passes the signer's chain, which puts any
// intermediate inside the signature.
std::string SigningLab::sign(const std::string& unsigned_path, const std::string& signer, const std::string& hash) {
  make(signer);
  std::string signed_path = unsigned_path + "." + signer + "." + hash + ".exe";
  run({"/usr/bin/osslsigncode", "sign", "-certs", dir_.file(signer + ".chain"), "-key", dir_.file(signer + ".key"),
       "-h", hash, "-in", unsigned_path, "-out", signed_path});
  return signed_path;
}

}  // namespace torvelan::test
