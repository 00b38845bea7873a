#pragma once

#include <QString>

#include <optional>
#include <stdexcept>

namespace shell {

// The user's documents folder, where every local file of the module lives. None when the
// platform cannot name one.
std::optional<QString> documentsFolderPath();

class DocumentsFolderUnavailable : public std::runtime_error
{
public:
    DocumentsFolderUnavailable()
        : std::runtime_error("Unable to get application documents directory")
    {
    }
};

// The documents folder's path followed by "/" and name; throws DocumentsFolderUnavailable.
QString documentsFilePath(const QString &name);

} // namespace shell
