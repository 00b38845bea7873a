#pragma once

#include <QCoro/QCoroTask>
#include <QUrl>

namespace shell {

// Opens links in the system's handler (the browser for http and https).
//
// Channel "brindlecourt/url_launcher": launch {url} -> bool; canLaunch {url} -> bool.
class UrlLauncher
{
public:
    static QCoro::Task<bool> launch(QUrl url);
    static QCoro::Task<bool> canLaunch(QUrl url);
};

} // namespace shell
