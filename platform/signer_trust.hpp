// Whether the certificate that made a signature may speak for the expected publisher's code.
#pragma once

#include <openssl/x509.h>

#include "platform/codesign.hpp"

namespace torvelan::codesign {

// Throws Refusal unless signer chains (through the carried certificates) to a root of the policy's
// trust store, is valid now, is meant for code signing, has no issuer that limits it to other
// usages, and names policy.publisher. Revocation is not checked.
void check_signer(X509* signer, STACK_OF(X509)* carried, const TrustPolicy& policy);

}  // namespace torvelan::codesign
