#pragma once

#include <workspace/InvoicesTab.h>
#include <workspace/RowCheck.h>

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <nlohmann/json.hpp>

#include <optional>
#include <stdexcept>
#include <vector>

namespace invoicing {

enum class InvoiceKind { quote, invoice };
enum class InvoiceStatus { sent, paid, voided };

QString storedName(InvoiceKind kind);
QString storedName(InvoiceStatus status);
// "quote" exactly gives quote; anything else reads as invoice.
InvoiceKind invoiceKindFromStored(const QString &text);
// The status whose name equals the text exactly; no match gives sent.
InvoiceStatus invoiceStatusFromStored(const QString &text);

// One line of a quote or invoice.
struct InvoiceLineItem
{
    QString description;
    double quantity = 0;
    QString unit;
    double unitPrice = 0;
    double taxAmount = 0;

    nlohmann::ordered_json toJson() const;
    // Missing or null keys take their defaults; a key of the wrong JSON type throws
    // std::invalid_argument (the caller then drops the whole list).
    static InvoiceLineItem fromJson(const nlohmann::ordered_json &object);

    bool operator==(const InvoiceLineItem &) const = default;
};

// Decodes a LineItems cell: not JSON, not an array, or any element of the wrong shape gives an
// empty list; elements that are not objects are skipped.
std::vector<InvoiceLineItem> lineItemsFromCell(const QString &cell);
QString lineItemsToCell(const std::vector<InvoiceLineItem> &items);

// The Invoices tab's header and row width.
using workspace::invoicesHeader;
using workspace::kInvoiceRowCells;

// One quote or invoice: one row of the Invoices tab.
struct InvoiceRecord
{
    QString id;
    InvoiceKind kind = InvoiceKind::invoice;
    QString number;
    InvoiceStatus status = InvoiceStatus::sent;
    QString clientName;
    QString clientAddressLine1;
    QString clientAddressLine2;
    QString clientCity;
    QString clientState;
    QString clientPostcode;
    QString clientEmail;
    QString clientBusinessNumber;
    QDateTime issueDate;
    std::optional<QDateTime> dueDate;
    double subtotal = 0;
    double discountAmount = 0;
    double taxAmount = 0;
    double total = 0;
    QString notes;
    std::vector<InvoiceLineItem> lineItems;
    QString templateId;
    std::optional<QString> processedFileId;
    QDateTime createdAt;
    std::optional<QDateTime> paymentDate;
    std::optional<QString> linkedRowId;
    std::optional<QString> receiptFileId;

    // The IssueDate and CreatedAt cells as they were read, for a record decoded from a row whose
    // cell was blank or unreadable (the field then holds the time of decoding); none otherwise.
    // They let a change check compare what the sheet holds instead of two readings of the clock.
    std::optional<QString> unreadIssueDateCell;
    std::optional<QString> unreadCreatedAtCell;

    static constexpr int kIssueDateCell = 8;
    static constexpr int kCreatedAtCell = 18;

    // The postal address: line 1, line 2 and "city state postcode", blank parts left out.
    QString clientAddress() const;

    QStringList toRow() const;
    // The row as the change check sees it: toRow(), except that an IssueDate or CreatedAt cell
    // that could not be read stays as it was read. For a record as opened this is the opened row
    // of checkRowUnchanged.
    QStringList storedRow() const;
    // None when the id cell is blank. Never fails on bad text: every unreadable cell falls back
    // (IssueDate and CreatedAt, also one beyond what a date-time can hold, to the current time).
    static std::optional<InvoiceRecord> fromRow(const QVariantList &cells);

    struct Changes
    {
        std::optional<InvoiceKind> kind;
        std::optional<QString> number;
        std::optional<InvoiceStatus> status;
        std::optional<QDateTime> dueDate;
        std::optional<QString> processedFileId;
        std::optional<QDateTime> paymentDate;
        std::optional<QString> linkedRowId;
        std::optional<QString> receiptFileId;
    };
    // Given fields replace the old ones; the rest (id and createdAt included) are kept.
    InvoiceRecord copyWith(const Changes &changes) const;

    bool operator==(const InvoiceRecord &) const = default;
};

// Joins address parts the way invoices and clients print them.
QString composeAddress(const QString &line1, const QString &line2, const QString &city,
                       const QString &state, const QString &postcode);

// Whether the row is the document's row: its first cell equals the id exactly.
bool isRowOfInvoice(const QVariantList &cells, const QString &id);

// The current row of checkRowUnchanged for the cells now in the sheet: decoded, then encoded
// again with storedRow(); empty when the row is no document.
QStringList rowForChangeCheck(const QVariantList &cells);

// The change check of documents and clients: rowForChangeCheck of the cells now in the sheet
// against storedRow() of the record as opened.
using workspace::checkRowUnchanged;

// A cell value as text: numbers in their shortest form, empty for null.
QString cellText(const QVariant &cell);

} // namespace invoicing
