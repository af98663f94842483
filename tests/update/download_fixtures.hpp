// Installers for the download tests, signed at test time, and settings that trust the test roots.
#pragma once

#include "tests/support/local_server.hpp"
#include "tests/support/signing_lab.hpp"
#include "update/settings.hpp"

namespace torvelan::test {

class InstallerFixtures {
 public:
  static const InstallerFixtures& shared() {
    static const InstallerFixtures fixtures;
    return fixtures;
  }

  std::string unsigned_image, good, tampered, other_publisher, untrusted;

  Tls tls() const {
    return {SigningLab::instance().certificate("tls-loopback"), SigningLab::instance().key("tls-loopback")};
  }

  // The program's settings with the test roots trusted, the test publisher expected and the
  // downloads going to temp_folder.
  update::UpdateSettings settings(const std::string& temp_folder) const {
    update::UpdateSettings settings = update::read_settings([](const char*) { return nullptr; });
    settings.installer_request.ca_file = SigningLab::instance().trusted_roots();
    settings.installer_trust = {SigningLab::instance().trusted_roots(), PUBLISHER};
    settings.temp_folder = temp_folder;
    return settings;
  }

 private:
  InstallerFixtures() {
    SigningLab& lab = SigningLab::instance();
    unsigned_image = folder_.file("unsigned.exe");
    write_file(unsigned_image, make_pe_image(false, 1100000));
    good = lab.sign(unsigned_image, "publisher", "sha256");
    other_publisher = lab.sign(unsigned_image, "other", "sha256");
    untrusted = lab.sign(unsigned_image, "stranger", "sha256");
    std::string bytes = read_file(good);
    bytes[0x300] ^= 1;  // inside the signed image
    tampered = folder_.file("tampered.exe");
    write_file(tampered, bytes);
  }

  TempDir folder_;
};

}  // namespace torvelan::test
