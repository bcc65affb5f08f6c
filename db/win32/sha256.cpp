/*
 * Computes SHA-256 with Windows CNG. Algorithm opens the provider, and Hash creates a hash object
 * in a buffer it owns. sha256 feeds the data in and finishes the digest. Each call opens its own
 * provider and hash, and any CNG call that fails throws platform::Exception with its status.
 */
#include "db/sha256.h"

#include "platform/exception.h"

#include <windows.h>

#include <bcrypt.h>

#include <cstdio>
#include <limits>
#include <vector>

namespace inspline {

namespace {

// The status is shown as eight hex digits.
std::string failure(const char* call, NTSTATUS status) {
    char text[96];
    std::snprintf(text, sizeof text, "%s failed with status 0x%08lx", call,
                  static_cast<unsigned long>(status));
    return "CNG could not compute a SHA-256 digest: " + std::string(text);
}

void check(const char* call, NTSTATUS status) {
    // Negative NTSTATUS values are errors; success and informational values are not negative.
    if (status < 0) {
        throw platform::Exception(failure(call, status));
    }
}

class Algorithm {
public:
    Algorithm() {
        check("BCryptOpenAlgorithmProvider",
              BCryptOpenAlgorithmProvider(&handle_, BCRYPT_SHA256_ALGORITHM, nullptr, 0));
    }
    ~Algorithm() { BCryptCloseAlgorithmProvider(handle_, 0); }
    Algorithm(const Algorithm&) = delete;
    Algorithm& operator=(const Algorithm&) = delete;
    BCRYPT_ALG_HANDLE handle() const { return handle_; }

private:
    BCRYPT_ALG_HANDLE handle_ = nullptr;
};

class Hash {
public:
    explicit Hash(const Algorithm& algorithm) {
        DWORD objectLength = 0;
        ULONG got = 0;
        check("BCryptGetProperty", BCryptGetProperty(algorithm.handle(), BCRYPT_OBJECT_LENGTH,
                                                     reinterpret_cast<PUCHAR>(&objectLength),
                                                     sizeof objectLength, &got, 0));
        // The provider tells the object's size, and the buffer must live as long as the hash
        // handle that uses it.
        object_.resize(objectLength);
        check("BCryptCreateHash", BCryptCreateHash(algorithm.handle(), &handle_, object_.data(),
                                                   objectLength, nullptr, 0, 0));
    }
    ~Hash() { BCryptDestroyHash(handle_); }
    Hash(const Hash&) = delete;
    Hash& operator=(const Hash&) = delete;
    BCRYPT_HASH_HANDLE handle() const { return handle_; }

private:
    std::vector<UCHAR> object_;
    BCRYPT_HASH_HANDLE handle_ = nullptr;
};

} // namespace

// The data goes in pieces a ULONG can count.
Sha256Digest sha256(std::string_view data) {
    const Algorithm algorithm;
    const Hash hash(algorithm);
    // Example: 5 GiB of data goes in as 4294967295 bytes and then the rest.
    constexpr std::size_t piece = std::numeric_limits<ULONG>::max();
    // Empty data skips the loop and gives the digest of empty input.
    for (std::size_t at = 0; at < data.size(); at += piece) {
        const std::string_view part = data.substr(at, piece);
        check("BCryptHashData",
              BCryptHashData(hash.handle(),
                             reinterpret_cast<PUCHAR>(const_cast<char*>(part.data())),
                             static_cast<ULONG>(part.size()), 0));
    }
    Sha256Digest digest{};
    check("BCryptFinishHash",
          BCryptFinishHash(hash.handle(), digest.data(), static_cast<ULONG>(digest.size()), 0));
    return digest;
}

} // namespace inspline
