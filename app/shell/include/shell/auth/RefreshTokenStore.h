#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace shell::auth {

// The secure-store key of the Google refresh token: the one thing that keeps the user signed in
// to Google between runs.
inline constexpr const char *kRefreshTokenKey = "google_oauth_refresh_token";

QCoro::Task<std::optional<QString>> readStoredRefreshToken();
// Storing no value deletes the entry.
QCoro::Task<void> storeRefreshToken(std::optional<QString> token);
QCoro::Task<void> deleteStoredRefreshToken();

} // namespace shell::auth
