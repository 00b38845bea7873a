#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QUrl>

namespace shell::auth {

// Hands the URI to the system's handler (the default browser for https) and yields whether the
// launch succeeded; it does not wait for the browser.
QCoro::Task<bool> openUrlExternally(QUrl uri);

// Parses the text as a URI and opens it without waiting for the result.
void openLinkExternally(const QString &link);

} // namespace shell::auth
