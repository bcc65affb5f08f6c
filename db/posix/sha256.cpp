/*
 * Computes a SHA-256 digest with OpenSSL's one-shot EVP_Digest, and throws platform::Exception
 * when the call fails or yields a length other than the digest's size.
 */
#include "db/sha256.h"

#include "platform/exception.h"

#include <openssl/evp.h>

namespace inspline {

Sha256Digest sha256(std::string_view data) {
    Sha256Digest digest{};
    unsigned int length = 0;
    if (EVP_Digest(data.data(), data.size(), digest.data(), &length, EVP_sha256(), nullptr) != 1 ||
        length != digest.size()) {
        throw platform::Exception("libcrypto could not compute a SHA-256 digest");
    }
    return digest;
}

} // namespace inspline
