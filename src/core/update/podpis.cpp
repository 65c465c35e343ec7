/*
 * Checks one detached signature with OpenSSL, going from cheap size tests through parsing the key
 * to verifying the whole message in one call. Each failure on the way gives the same false, so
 * callers cannot tell a bad key from a bad signature.
 */
#include "podpis.h"

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>

namespace kt {

namespace {
constexpr int kDlugoscPodpisu = 64;
}

bool podpisPoprawny(QByteArrayView dane, const QByteArray& podpis, const QByteArray& kluczPem) {
    if (podpis.size() != kDlugoscPodpisu || kluczPem.isEmpty()) return false;
    // The BIO reads the key's bytes in place, so kluczPem must outlive it.
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(kluczPem.constData(), int(kluczPem.size())),
                                                  &BIO_free);
    if (!bio) return false;
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> klucz(
        PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr), &EVP_PKEY_free);
    // Only Ed25519: another key type must not turn into some other, weaker check.
    if (!klucz || EVP_PKEY_id(klucz.get()) != EVP_PKEY_ED25519) return false;
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    // Ed25519 hashes internally, so the digest argument must be null.
    if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, klucz.get()) != 1) return false;
    static const unsigned char pusty = 0;
    // An empty view may hold a null pointer; a real address is passed with length 0 instead.
    const auto* d = dane.isEmpty() ? &pusty : reinterpret_cast<const unsigned char*>(dane.data());
    // Errors can be negative, so only exactly 1 counts as valid.
    return EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(podpis.constData()),
                            size_t(podpis.size()), d, size_t(dane.size())) == 1;
}

} // namespace kt
