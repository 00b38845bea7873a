#pragma once

#include <QString>

#include <stdexcept>

namespace cloudkit::firestore {

// A failure of the document store with its code: "unavailable" (no server and no cached copy),
// "invalid-argument", "permission-denied", "unauthenticated", "not-found", "internal", … — the
// service's status names in lower case with dashes.
class FirestoreError : public std::runtime_error
{
public:
    FirestoreError(QString code, const QString &message)
        : std::runtime_error(message.toStdString()), m_code(std::move(code))
    {
    }
    const QString &code() const { return m_code; }

private:
    QString m_code;
};

} // namespace cloudkit::firestore
