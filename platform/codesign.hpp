// Code-signature check of a downloaded installer (Authenticode).
#pragma once

#include <string>
#include <string_view>

namespace torvelan::codesign {

struct TrustPolicy {
  std::string ca_file;    // PEM file of trusted roots; empty means the system's trusted certificates
  std::string publisher;  // the subject common name the signing certificate must carry
};

// True only when path holds a valid Authenticode signature for code signing, chained to a trusted
// root, whose file digest matches and whose signer names policy.publisher. why, when given, receives
// the reason for a refusal (for tests and diagnostics only; the user sees one fixed text). A refusal,
// an unreadable file included, is false, never an exception. The file is mapped, not copied into
// memory. Callable from any thread (the download thread calls it).
bool verify(const std::string& path, const TrustPolicy& policy, std::string* why = nullptr);

// The same check on a file's bytes already in memory.
bool verify_bytes(std::string_view file, const TrustPolicy& policy, std::string* why = nullptr);

}  // namespace torvelan::codesign
