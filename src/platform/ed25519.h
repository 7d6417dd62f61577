#pragma once
// Ed25519 detached signatures through OpenSSL: signing with a PEM private key,
// verifying against raw public keys, and the text forms of keys and signatures.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavrix {

inline constexpr std::size_t kEd25519KeySize = 32;
inline constexpr std::size_t kEd25519SignatureSize = 64;

// The raw 32-byte Ed25519 public keys of the "PUBLIC KEY" blocks in PEM text,
// in order. Blocks holding other key types, and text that is no PEM block,
// are skipped.
std::vector<std::string> parsePublicKeys(std::string_view pemText);

// A signature file: the base64 form of the 64 signature bytes, with blanks
// and line ends around it. nullopt for anything else.
std::optional<std::string> parseSignatureText(std::string_view text);
// The base64 form of a signature followed by "\n".
std::string signatureText(std::string_view signature);

// True when the signature is a valid Ed25519 signature of the message under the raw public key.
bool verifyEd25519(std::string_view publicKey, std::string_view message, std::string_view signature);

// An Ed25519 private key read from PEM text (PKCS#8 "PRIVATE KEY").
class Ed25519Signer {
public:
    // nullopt when the text holds no Ed25519 private key.
    static std::optional<Ed25519Signer> fromPem(std::string_view pemText);
    // The 64 signature bytes of the message.
    std::string sign(std::string_view message) const;
    // The raw public key that verifies its signatures.
    const std::string& publicKey() const { return publicKey_; }
    // The public key as a PEM "PUBLIC KEY" block.
    std::string publicKeyPem() const;

private:
    std::string privateKey_;  // raw 32 bytes
    std::string publicKey_;   // raw 32 bytes
};

}  // namespace tavrix
