/*
 * Reads, writes and deletes the refresh token in secure storage, always under the same key.
 */
#include "shell/auth/RefreshTokenStore.h"

#include "shell/platform/SecureStorage.h"

namespace shell::auth {

QCoro::Task<std::optional<QString>> readStoredRefreshToken()
{
    co_return co_await SecureStorage::read(QString::fromLatin1(kRefreshTokenKey));
}

QCoro::Task<void> storeRefreshToken(std::optional<QString> token)
{
    // No token means forgetting the stored one, so that a later read does not return an outdated
    // token.
    if (!token) {
        co_await deleteStoredRefreshToken();
        co_return;
    }
    co_await SecureStorage::write(QString::fromLatin1(kRefreshTokenKey), *token);
}

QCoro::Task<void> deleteStoredRefreshToken()
{
    co_await SecureStorage::remove(QString::fromLatin1(kRefreshTokenKey));
}

} // namespace shell::auth
