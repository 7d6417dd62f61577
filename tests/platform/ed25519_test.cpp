// Ed25519 signatures: signing and verifying, and the text forms of keys and signatures.
#include <gtest/gtest.h>

#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include "platform/ed25519.h"
#include "signing_keys.h"

namespace tavrix {
namespace {

// A valid signature must fail as soon as the key, the signed bytes or the signature changes by
// even one byte or bit, or is cut short or empty.
TEST(Ed25519, ASignatureVerifiesOnlyForItsKeyAndItsBytes) {
    const auto signer = Ed25519Signer::fromPem(test::throwAwayPrivateKeyPem());
    // The check against `other` expects each call of the helper to yield a distinct key.
    const auto other = Ed25519Signer::fromPem(test::throwAwayPrivateKeyPem());
    ASSERT_TRUE(signer && other);
    const std::string program = "#!/bin/sh\necho upgraded\n";
    const std::string signature = signer->sign(program);
    ASSERT_EQ(signature.size(), kEd25519SignatureSize);
    EXPECT_TRUE(verifyEd25519(signer->publicKey(), program, signature));
    EXPECT_FALSE(verifyEd25519(other->publicKey(), program, signature));
    EXPECT_FALSE(verifyEd25519(signer->publicKey(), program + " ", signature));
    std::string flipped = signature;
    // Flipping the lowest bit of one byte keeps the length right, so only the signature check
    // itself can reject it.
    flipped[10] = static_cast<char>(flipped[10] ^ 1);
    EXPECT_FALSE(verifyEd25519(signer->publicKey(), program, flipped));
    EXPECT_FALSE(verifyEd25519(signer->publicKey(), program, signature.substr(0, 63)));
    EXPECT_FALSE(verifyEd25519(signer->publicKey().substr(0, 31), program, signature));
    EXPECT_FALSE(verifyEd25519("", program, signature));
}

TEST(Ed25519, SignatureTextRoundTripsAndRefusesEverythingElse) {
    const auto signer = Ed25519Signer::fromPem(test::throwAwayPrivateKeyPem());
    ASSERT_TRUE(signer);
    const std::string signature = signer->sign("abc");
    const std::string text = signatureText(signature);
    // 64 bytes in base64 take 22 groups of 4 characters, and the last group holds one byte, so the
    // body ends in two '=' signs.
    EXPECT_EQ(text.size(), 89u);  // 88 base64 characters and a line feed
    EXPECT_EQ(parseSignatureText(text), signature);
    // Whitespace and CRLF around the body are trimmed before decoding.
    EXPECT_EQ(parseSignatureText("  \r\n" + text.substr(0, 88) + " \r\n"), signature);
    const std::string body = text.substr(0, 88);
    // Each case fails differently: too short by the two '=' signs, 92 characters, a final group
    // that decodes to 65 bytes, a character outside base64, a space inside the body, and padding
    // only.
    for (const std::string& bad : {std::string(), std::string("not a signature"), body.substr(0, 86), body + "AAAA",
                                   body.substr(0, 86) + "A=", "*" + body.substr(1),
                                   body.substr(0, 40) + " " + body.substr(41), std::string(88, '=')}) {
        EXPECT_FALSE(parseSignatureText(bad)) << bad;
    }
}

TEST(Ed25519, PublicKeysAreReadFromPemBlocksAndOtherKeyTypesSkipped) {
    const auto a = Ed25519Signer::fromPem(test::throwAwayPrivateKeyPem());
    const auto b = Ed25519Signer::fromPem(test::throwAwayPrivateKeyPem());
    ASSERT_TRUE(a && b);
    // An elliptic-curve key of another kind in between is not an update key.
    EVP_PKEY* ec = EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256");
    // A memory BIO collects the PEM text so it can be spliced into the key list.
    BIO* bio = BIO_new(BIO_s_mem());
    ASSERT_EQ(PEM_write_bio_PUBKEY(bio, ec), 1);
    char* data = nullptr;
    const std::string ecPem(data, static_cast<std::size_t>(BIO_get_mem_data(bio, &data)));
    BIO_free(bio);
    EVP_PKEY_free(ec);

    const std::string text =
        "# keys for the local data service\n" + a->publicKeyPem() + ecPem + "junk\n" + b->publicKeyPem();
    // Keys come back as raw bytes in file order; the comment line, the P-256 block and the junk
    // line are passed over.
    EXPECT_EQ(parsePublicKeys(text), (std::vector<std::string>{a->publicKey(), b->publicKey()}));
    EXPECT_TRUE(parsePublicKeys("").empty());
    // A block whose body decodes to only 3 bytes yields no key.
    EXPECT_TRUE(parsePublicKeys("-----BEGIN PUBLIC KEY-----\nAAAA\n-----END PUBLIC KEY-----\n").empty());
    // A private key is no signer's public key file and no signer either.
    EXPECT_FALSE(Ed25519Signer::fromPem(a->publicKeyPem()));
    EXPECT_FALSE(Ed25519Signer::fromPem("garbage"));
}

TEST(Ed25519, AnEncryptedPrivateKeyIsRefusedWithoutAskingForItsPassphrase) {
    EVP_PKEY* key = EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519");
    BIO* bio = BIO_new(BIO_s_mem());
    char passphrase[] = "secret";
    // With no callback, OpenSSL takes the last argument as the passphrase and encrypts the key
    // with AES-256-CBC.
    ASSERT_EQ(PEM_write_bio_PrivateKey(bio, key, EVP_aes_256_cbc(), nullptr, 0, nullptr, passphrase), 1);
    char* data = nullptr;
    const std::string pem(data, static_cast<std::size_t>(BIO_get_mem_data(bio, &data)));
    BIO_free(bio);
    EVP_PKEY_free(key);
    // This makes sure the input really is encrypted, so the refusal below is for that reason.
    ASSERT_NE(pem.find("ENCRYPTED"), std::string::npos);
    EXPECT_FALSE(Ed25519Signer::fromPem(pem));  // returns at once: no terminal prompt
}

}  // namespace
}  // namespace tavrix
