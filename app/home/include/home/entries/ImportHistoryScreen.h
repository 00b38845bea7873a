#pragma once

// "Import history": the receipts filed by e-mail, as a table of file, time of import and sender.

#include "home/HomeDestinations.h"

#include <intake/email/ImportedEmailReceipts.h>
#include <state/AsyncValue.h>
#include <state/Container.h>

#include <QWidget>

class QVBoxLayout;

namespace shell {
class PageBody;
}

namespace home {

inline constexpr const char *kImportHistoryEmptyText =
    "Nothing filed by email yet. Receipts you forward in will show up here once they've been "
    "imported.";

// The time of import in the user's locale: abbreviated month, day and year, then the time.
QString importTimeText(const QDateTime &time);

class ImportHistoryScreen : public QWidget
{
    Q_OBJECT
public:
    ImportHistoryScreen(state::ProviderContainer &container, PageClose close,
                        QWidget *parent = nullptr);
    // Shows the list's state (loading, failed, empty or the rows).
    void display(const state::AsyncValue<QList<intake::ImportedEmailReceipt>> &list);

private:
    shell::PageBody *m_body;
    state::Subscription m_subscription;
};

QWidget *buildImportHistoryPage(const HomeContext &context, PageClose close);

} // namespace home
