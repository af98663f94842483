// Signed Windows executables for the code-signature tests: a small certificate authority made with
// the openssl command, a minimal PE image, and signatures made with osslsigncode.
#pragma once

#include <cstddef>
#include <set>
#include <string>

#include "tests/support/test_paths.hpp"

namespace torvelan::test {

inline constexpr char PUBLISHER[] = "Publicaciones Zeravudí, S.A. de C.V.";

// Where the fields the signature skips sit in the images make_pe_image writes.
struct PeLayout {
  std::size_t code_offset;
  std::size_t checksum_offset;
  std::size_t certificate_entry_offset;
};
PeLayout pe_layout(bool pe32_plus);

// A PE32 or PE32+ image of size bytes: headers, one tiny code section, then zeros.
std::string make_pe_image(bool pe32_plus, std::size_t size);

struct CertificatePlan;

// The certificates, each made on first use and kept for the test program's run. Signers (each with PUBLISHER as common name
// unless said otherwise): "publisher", "publisher-rsa", "other" (another publisher), "stranger"
// (from a root that is not trusted), "server" (for TLS servers, not code), "tls-loopback" (a TLS
// server at 127.0.0.1), "no-usage" (no extended
// key usage at all), "expired", "via-intermediate" (issued by an intermediate without extended key usage, which it
// carries along), "via-server-intermediate", "via-code-intermediate" and "via-any-usage-intermediate"
// (the same through an intermediate for servers only, for servers and code, for any usage).
class SigningLab {
 public:
  static SigningLab& instance();
  std::string trusted_roots();
  // The PEM certificate and key of a signer or root ("stranger-root" is the untrusted root).
  std::string certificate(const std::string& name);
  std::string key(const std::string& name);
  // Signs the file at unsigned_path with signer's key and the digest hash ("sha256", "sha1", ...).
  std::string sign(const std::string& unsigned_path, const std::string& signer, const std::string& hash);

 private:
  SigningLab();
  void make(const std::string& name);  // with its issuers, unless made already
  void issue(const CertificatePlan& plan);
  TempDir dir_;
  std::set<std::string> made_;
};

}  // namespace torvelan::test
