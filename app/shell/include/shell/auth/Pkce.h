#pragma once

#include <QByteArray>
#include <QString>

namespace shell::auth {

// Base64url (letters, digits, "-" and "_") with the trailing "=" fill removed.
QString encodeBase64Url(const QByteArray &bytes);

// 32 bytes from the system's cryptographically secure source, base64url: 43 characters.
QString randomUrlSafeToken();

// The S256 code challenge of a PKCE verifier: base64url of SHA-256 of its UTF-8 bytes.
QString pkceChallengeS256(const QString &verifier);

} // namespace shell::auth
