// Certificates made at test time with the openssl tool: a trusted and an untrusted root, a TLS
// certificate for 127.0.0.1, and code-signing certificates that sign PE files with osslsigncode.
#pragma once

#include <cstdint>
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

  // A small but well-formed 32-bit PE image of at least min_size bytes (one section of filler),
  // which osslsigncode accepts.
  static std::string pe_image(std::size_t min_size) {
    constexpr std::size_t kAlign = 0x200;
    std::size_t raw = (min_size > kAlign ? (min_size - kAlign + kAlign - 1) / kAlign : 1) * kAlign;
    std::string image(kAlign + raw, '\0');
    auto put = [&](std::size_t at, std::uint32_t value, int bytes) {
      for (int i = 0; i < bytes; ++i) image[at + i] = static_cast<char>(value >> (8 * i));
    };
    image[0] = 'M', image[1] = 'Z';
    put(0x3c, 0x40, 4);                       // e_lfanew
    image.replace(0x40, 4, std::string("PE\0\0", 4));
    put(0x44, 0x14c, 2);                      // i386
    put(0x46, 1, 2);                          // one section
    put(0x54, 0xe0, 2);                       // size of the optional header
    put(0x56, 0x0102, 2);                     // executable, 32-bit
    const std::size_t opt = 0x58;
    put(opt, 0x10b, 2);                       // PE32
    put(opt + 4, static_cast<std::uint32_t>(raw), 4);  // size of code
    put(opt + 16, 0x1000, 4);                 // entry point
    put(opt + 20, 0x1000, 4);                 // base of code
    put(opt + 28, 0x400000, 4);               // image base
    put(opt + 32, 0x1000, 4);                 // section alignment
    put(opt + 36, kAlign, 4);                 // file alignment
    put(opt + 40, 4, 2);                      // OS version
    put(opt + 48, 4, 2);                      // subsystem version
    put(opt + 56, static_cast<std::uint32_t>(0x1000 + ((raw + 0xfff) & ~std::size_t(0xfff))), 4);  // image size
    put(opt + 60, kAlign, 4);                 // size of headers
    put(opt + 68, 2, 2);                      // GUI subsystem
    put(opt + 72, 0x100000, 4), put(opt + 76, 0x1000, 4), put(opt + 80, 0x100000, 4), put(opt + 84, 0x1000, 4);
    put(opt + 92, 16, 4);                     // number of data directories
    const std::size_t section = opt + 0xe0;
    image.replace(section, 5, ".text");
    put(section + 8, static_cast<std::uint32_t>(raw), 4);   // virtual size
    put(section + 12, 0x1000, 4);                           // virtual address
    put(section + 16, static_cast<std::uint32_t>(raw), 4);  // raw size
    put(section + 20, kAlign, 4);                           // raw data offset
    put(section + 36, 0x60000020, 4);                       // code, execute, read
    for (std::size_t i = kAlign; i < image.size(); ++i) image[i] = static_cast<char>(0x90);
    return image;
  }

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
