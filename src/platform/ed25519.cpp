/*
 * Provides Ed25519 signing, verification and the key and signature text formats through OpenSSL's
 * EVP calls. Every OpenSSL object is held by a unique_ptr with its matching free call, so early
 * returns leak nothing. Keys are kept as raw 32-byte strings, and an EVP key is rebuilt from them
 * for each sign, verify or PEM write. Failures come back as empty strings, empty vectors or
 * nullopt, never as exceptions.
 */
#include "platform/ed25519.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>

namespace tavrix {
namespace {

struct PkeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct BioFree {
    void operator()(BIO* bio) const { BIO_free(bio); }
};
struct MdCtxFree {
    void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};
using Pkey = std::unique_ptr<EVP_PKEY, PkeyFree>;
using Bio = std::unique_ptr<BIO, BioFree>;
using MdCtx = std::unique_ptr<EVP_MD_CTX, MdCtxFree>;

const unsigned char* bytes(std::string_view text) { return reinterpret_cast<const unsigned char*>(text.data()); }

Bio memoryBio(std::string_view text) {
    // BIO_new_mem_buf takes an int length, so text too long for one yields a null BIO, and the
    // callers treat that as no keys or no signer.
    if (text.size() > static_cast<std::size_t>(INT32_MAX)) return nullptr;
    return Bio(BIO_new_mem_buf(text.data(), static_cast<int>(text.size())));
}

// Returns an empty string when OpenSSL refuses or gives a length other than 32, and the callers
// treat empty as failure.
std::string rawKey(EVP_PKEY* key, bool isPrivate) {
    std::string raw(kEd25519KeySize, '\0');
    std::size_t length = raw.size();
    unsigned char* out = reinterpret_cast<unsigned char*>(raw.data());
    const int ok =
        isPrivate ? EVP_PKEY_get_raw_private_key(key, out, &length) : EVP_PKEY_get_raw_public_key(key, out, &length);
    if (ok != 1 || length != kEd25519KeySize) return {};
    return raw;
}

bool isBase64Character(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

// Encrypted keys are not read: without this OpenSSL would ask for a passphrase on the terminal.
int noPassphrase(char*, int, int, void*) { return 0; }

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

std::vector<std::string> parsePublicKeys(std::string_view pemText) {
    std::vector<std::string> keys;
    Bio bio = memoryBio(pemText);
    if (!bio) return keys;
    // Each PEM_read_bio_PUBKEY call takes the next "PUBLIC KEY" block; it fails at the end.
    while (true) {
        Pkey key(PEM_read_bio_PUBKEY(bio.get(), nullptr, noPassphrase, nullptr));
        if (!key) break;
        // A key of another type is skipped and the loop goes on to the next block.
        if (EVP_PKEY_get_id(key.get()) != EVP_PKEY_ED25519) continue;
        std::string raw = rawKey(key.get(), false);
        if (!raw.empty()) keys.push_back(std::move(raw));
    }
    ERR_clear_error();  // the end of the text (or a broken block) is no error of the program's
    return keys;
}

std::optional<std::string> parseSignatureText(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    // 64 bytes are 86 base64 characters and "==".
    constexpr std::size_t kTextSize = (kEd25519SignatureSize + 2) / 3 * 4;
    // For 64 bytes the size is (64 + 2) / 3 * 4 = 88 characters, and the last two must be the "=="
    // padding.
    if (text.size() != kTextSize || text.substr(kTextSize - 2) != "==") return std::nullopt;
    for (char c : text.substr(0, kTextSize - 2))
        if (!isBase64Character(c)) return std::nullopt;
    // EVP_DecodeBlock decodes whole four-character groups and keeps the padding, so 88 characters
    // give 88 / 4 * 3 = 66 bytes.
    std::string out(kTextSize / 4 * 3, '\0');
    const int length =
        EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes(text), static_cast<int>(text.size()));
    if (length != static_cast<int>(out.size())) return std::nullopt;
    out.resize(kEd25519SignatureSize);  // the two padding characters decode to two zero bytes
    return out;
}

std::string signatureText(std::string_view signature) {
    // EVP_EncodeBlock writes a closing NUL, hence the extra byte; 64 bytes give 88 characters plus
    // the NUL, and the resize then drops the NUL.
    std::string out((signature.size() + 2) / 3 * 4 + 1, '\0');
    const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes(signature),
                                       static_cast<int>(signature.size()));
    out.resize(static_cast<std::size_t>(length));
    return out + "\n";
}

bool verifyEd25519(std::string_view publicKey, std::string_view message, std::string_view signature) {
    // Sizes are checked before OpenSSL is called, so a truncated key or signature is plain false.
    if (publicKey.size() != kEd25519KeySize || signature.size() != kEd25519SignatureSize) return false;
    Pkey key(EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, bytes(publicKey), publicKey.size()));
    MdCtx ctx(EVP_MD_CTX_new());
    if (!key || !ctx) return false;
    // Ed25519 signs the message itself with no separate digest, so the digest argument stays null
    // and verification is one-shot.
    if (EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1) return false;
    return EVP_DigestVerify(ctx.get(), bytes(signature), signature.size(), bytes(message), message.size()) == 1;
}

std::optional<Ed25519Signer> Ed25519Signer::fromPem(std::string_view pemText) {
    Bio bio = memoryBio(pemText);
    if (!bio) return std::nullopt;
    Pkey key(PEM_read_bio_PrivateKey(bio.get(), nullptr, noPassphrase, nullptr));
    ERR_clear_error();
    if (!key || EVP_PKEY_get_id(key.get()) != EVP_PKEY_ED25519) return std::nullopt;
    Ed25519Signer signer;
    signer.privateKey_ = rawKey(key.get(), true);
    signer.publicKey_ = rawKey(key.get(), false);
    // Both raw forms must be read, or no signer is made.
    if (signer.privateKey_.empty() || signer.publicKey_.empty()) return std::nullopt;
    return signer;
}

// Returns an empty string on any OpenSSL failure, so callers must test for empty rather than rely
// on a 64-byte result.
std::string Ed25519Signer::sign(std::string_view message) const {
    Pkey key(EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr, bytes(privateKey_), privateKey_.size()));
    MdCtx ctx(EVP_MD_CTX_new());
    std::string signature(kEd25519SignatureSize, '\0');
    std::size_t length = signature.size();
    if (!key || !ctx || EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1 ||
        EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(signature.data()), &length, bytes(message),
                       message.size()) != 1 ||
        length != kEd25519SignatureSize)
        return {};
    return signature;
}

std::string Ed25519Signer::publicKeyPem() const {
    Pkey key(EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, bytes(publicKey_), publicKey_.size()));
    Bio bio(BIO_new(BIO_s_mem()));
    if (!key || !bio || PEM_write_bio_PUBKEY(bio.get(), key.get()) != 1) return {};
    char* data = nullptr;
    // The pointer refers into the BIO's own buffer, so its bytes are copied into the string before
    // the BIO is freed.
    const long length = BIO_get_mem_data(bio.get(), &data);
    return std::string(data, static_cast<std::size_t>(length));
}

}  // namespace tavrix
