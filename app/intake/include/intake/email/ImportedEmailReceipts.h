#pragma once

// The e-mailed receipts imported for the signed-in user, newest first as the e-mail import keeps
// them. The e-mail import feeds this stream; until it does, and with nobody signed in, the list
// is empty.

#include <state/Providers.h>

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace intake {

struct ImportedEmailReceipt
{
    QString fileName;
    std::optional<QString> sender;
    QDateTime importedAt;
    bool operator==(const ImportedEmailReceipt &) const = default;
};

extern const state::StreamProvider<QList<ImportedEmailReceipt>> importedEmailReceiptsProvider;

} // namespace intake
