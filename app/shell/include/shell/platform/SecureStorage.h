#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace shell {

// The system secret store, through the keychain plug-in. Every call fails with
// viewhost::PlatformException when the store is unavailable; nothing ever falls back to a file.
//
// Channel "brindlecourt/keychain": read {key} -> string or null; write {key, value};
// delete {key}; containsKey {key} -> bool.
class SecureStorage
{
public:
    static QCoro::Task<std::optional<QString>> read(QString key);
    static QCoro::Task<void> write(QString key, QString value);
    static QCoro::Task<void> remove(QString key);
    static QCoro::Task<bool> contains(QString key);
};

} // namespace shell
