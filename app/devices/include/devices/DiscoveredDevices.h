#pragma once

#include <QString>

namespace devices {

// An IPP printer found on the network or typed in.
struct DiscoveredPrinter
{
    QString name;
    QString host;
    int port = 631;
    QString resourcePath = QStringLiteral("/ipp/print"); // always begins with "/"
    bool usesTls = false;
    bool acceptsPdf = true;

    // ipp[s]://host:port/path
    QString printerUri() const;
    bool operator==(const DiscoveredPrinter &) const = default;
};

// An eSCL scanner found on the network or typed in.
struct DiscoveredScanner
{
    QString name;
    QString host;
    int port = 80;
    QString basePath = QStringLiteral("/eSCL"); // always begins with "/"
    bool usesTls = false;

    bool operator==(const DiscoveredScanner &) const = default;
};

// http[s]://host:port/basePath, the root every eSCL request is made under.
QString deviceBaseUrl(const DiscoveredScanner &scanner);

} // namespace devices
