#pragma once

// What the editor's files share: the save's memory across attempts, the widgets of a line
// card and the word for a document kind.

#include "invoicing/editor/CreateInvoiceScreen.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QDateTime>

#include <optional>

namespace invoicing {

struct CreateInvoiceScreen::SaveMemory
{
    QString documentId;
    QDateTime createdAt;
    std::optional<QStringList> storedRow; // the row as this editor last wrote it
    std::optional<QStringList> triedRow;  // a row write whose outcome is not known
    // The counter this document uses up: the kind, the stored value it was read as and the
    // value sent. A retry sends that same value, also when the settings were read again after
    // a write whose answer was lost.
    std::optional<InvoiceKind> counterKind;
    int counterFrom = 0;
    int counterTo = 0;
    bool counterAdvanced = false;
    QStringList earlierFiles; // PDFs uploaded by attempts whose row does not name them
    // The last PDF uploaded: a retry that renders the same document uses that file again.
    struct Upload
    {
        QString fileId, name, folderId;
        QByteArray pdf;
    };
    std::optional<Upload> lastUpload;
};

// The widgets of one line card.
struct CreateInvoiceScreen::RowView
{
    LineItemRow *row = nullptr;
    QWidget *card = nullptr;
    QComboBox *unit = nullptr;
    QWidget *customBox = nullptr;
    QLineEdit *customUnit = nullptr;
    QWidget *taxBox = nullptr;
    QLabel *taxLabel = nullptr;
    QLabel *taxHelp = nullptr;
    QLineEdit *tax = nullptr;
    QPushButton *remove = nullptr;
    QLabel *amount = nullptr;
};

inline QString kindWord(InvoiceKind kind)
{
    return kind == InvoiceKind::quote ? QStringLiteral("Quote") : QStringLiteral("Invoice");
}

} // namespace invoicing
