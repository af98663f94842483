// Owning handles for the OpenSSL objects the code-signature check creates.
#pragma once

#include <memory>

#include <openssl/bio.h>
#include <openssl/pkcs7.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

namespace torvelan::codesign {

template <auto free_function>
struct OpenSslFree {
  template <class T>
  void operator()(T* object) const {
    free_function(object);
  }
};
template <class T, auto free_function>
using OpenSslHandle = std::unique_ptr<T, OpenSslFree<free_function>>;

using BioHandle = OpenSslHandle<BIO, BIO_free>;
using Pkcs7Handle = OpenSslHandle<PKCS7, PKCS7_free>;
using DigestInfoHandle = OpenSslHandle<X509_SIG, X509_SIG_free>;
using StoreHandle = OpenSslHandle<X509_STORE, X509_STORE_free>;
using StoreContextHandle = OpenSslHandle<X509_STORE_CTX, X509_STORE_CTX_free>;

// A list that holds certificates it does not own.
struct CertificateListFree {
  void operator()(STACK_OF(X509)* list) const { sk_X509_free(list); }
};
using CertificateListHandle = std::unique_ptr<STACK_OF(X509), CertificateListFree>;

}  // namespace torvelan::codesign
