/*
 * Makes random URL-safe tokens and PKCE S256 challenges, both written as base64url text without
 * padding.
 */
#include "shell/auth/Pkce.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

#include <array>

namespace shell::auth {

QString encodeBase64Url(const QByteArray &bytes)
{
    return QString::fromLatin1(
        bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QString randomUrlSafeToken()
{
    // QRandomGenerator::system() reads the operating system's secure source.
    std::array<quint32, 8> words{};
    // Eight 32-bit words are 32 bytes; base64 turns them into 44 characters, and dropping the one
    // '=' leaves 43, the shortest verifier PKCE accepts.
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    const QByteArray bytes(reinterpret_cast<const char *>(words.data()),
                           static_cast<qsizetype>(sizeof(words)));
    return encodeBase64Url(bytes);
}

QString pkceChallengeS256(const QString &verifier)
{
    return encodeBase64Url(
        QCryptographicHash::hash(verifier.toUtf8(), QCryptographicHash::Sha256));
}

} // namespace shell::auth
