// Certificates made at test time with the openssl tool: a trusted and an untrusted root, a TLS
// certificate for 127.0.0.1, and code-signing certificates that sign PE files with osslsigncode.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "support/test_paths.hpp"

namespace torvelan::test {

struct KeyPair {
  std::string certificate;  // PEM
  std::string key;          // PEM
};

class TestPki {
 public:
  // Made once per test program: key generation is the slow part.
  static const TestPki& shared() {
    static const TestPki pki;
    return pki;
  }

  KeyPair root;            // the root the tests trust
  KeyPair untrusted_root;  // a root nobody trusts
  KeyPair server;          // TLS, 127.0.0.1, issued by root
  KeyPair publisher;       // code signing, CN kPublisher, issued by root
  KeyPair other_publisher; // code signing, CN "Otra Empresa S.A.", issued by root
  KeyPair stranger;        // code signing, CN kPublisher, issued by untrusted_root

  static constexpr const char* kPublisher = "Torvelan Pruebas S.A.";

  // Signs the PE file in with signer into out (Authenticode, SHA-256).
  void sign(const std::string& in, const std::string& out, const KeyPair& signer) const {
    must_run({"/usr/bin/osslsigncode", "sign", "-certs", signer.certificate, "-key", signer.key, "-h", "sha256",
              "-in", in, "-out", out});
  }

 private:
  TestPki() {
    root = make_root("root", "Torvelan Test Root");
    untrusted_root = make_root("untrusted", "Untrusted Test Root");
    server = issue("server", "127.0.0.1", root, "subjectAltName=IP:127.0.0.1\nextendedKeyUsage=serverAuth\n");
    const char* signing = "keyUsage=critical,digitalSignature\nextendedKeyUsage=codeSigning\n";
    publisher = issue("publisher", kPublisher, root, signing);
    other_publisher = issue("other", "Otra Empresa S.A.", root, signing);
    stranger = issue("stranger", kPublisher, untrusted_root, signing);
  }

  static void must_run(const std::vector<std::string>& argv) {
    if (run_command(argv).status != 0) throw std::runtime_error("failed: " + argv[0] + " " + argv[1]);
  }

  KeyPair make_root(const std::string& name, const std::string& common_name) {
    KeyPair pair{folder_.file(name + ".pem"), folder_.file(name + ".key")};
    must_run({"/usr/bin/openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "3", "-subj",
              "/CN=" + common_name, "-keyout", pair.key, "-out", pair.certificate, "-addext",
              "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign,cRLSign"});
    return pair;
  }

  KeyPair issue(const std::string& name, const std::string& common_name, const KeyPair& issuer,
                const std::string& extensions) {
    KeyPair pair{folder_.file(name + ".pem"), folder_.file(name + ".key")};
    std::string request = folder_.file(name + ".csr"), extension_file = folder_.file(name + ".ext");
    write_file(extension_file, "basicConstraints=CA:FALSE\n" + extensions);
    must_run({"/usr/bin/openssl", "req", "-new", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=" + common_name,
              "-keyout", pair.key, "-out", request});
    must_run({"/usr/bin/openssl", "x509", "-req", "-in", request, "-CA", issuer.certificate, "-CAkey", issuer.key,
              "-CAcreateserial", "-days", "3", "-extfile", extension_file, "-out", pair.certificate});
    return pair;
  }

  TempDir folder_;
};

}  // namespace torvelan::test
