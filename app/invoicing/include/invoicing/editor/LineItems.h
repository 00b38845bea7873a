#pragma once

// The arithmetic behind the quote and invoice editor: its editable line rows, how they become
// line items, each line's automatic tax, the totals and the number a new document is proposed.
// Nothing here touches storage; the editor screen binds its fields to an InvoiceEditor and the
// save uses the same rules for what it stores.

#include "invoicing/clients/ClientRecord.h"
#include "invoicing/documents/DocumentTemplates.h"
#include "invoicing/records/InvoiceRecord.h"
#include "invoicing/settings/InvoiceSettings.h"

#include <shell/RegionConfig.h>

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace invoicing {

// A field's text as a number: trimmed and read as a plain decimal; anything else (an empty
// field, "1,000", "abc") counts as 0.
double readNumber(const QString &text);

// The totals of a document, never rounded in the computation.
struct InvoiceTotals
{
    double discount = 0; // the typed discount limited to 0 … subtotal
    double subtotal = 0;
    double tax = 0;
    double total = 0;

    bool operator==(const InvoiceTotals &) const = default;
};

// Tax is on when the regional settings are loaded and name a tax.
bool taxIsOn(const std::optional<shell::RegionConfig> &region);

// Subtotal of the lines' net amounts (the line's tax taken out of a tax-inclusive price), the
// tax sum scaled by the share the discount leaves, total = subtotal − discount + tax. A
// negative subtotal takes no discount. With tax off the lines' taxes are ignored.
InvoiceTotals computeTotals(const std::vector<InvoiceLineItem> &items, double typedDiscount,
                            bool pricesIncludeTax, bool taxOn);

// "Q-0007", "INV-0042", "INV-12345": the counter of the kind, padded to four digits. Without
// settings both counters are 1.
QString nextDocumentNumber(InvoiceKind kind, const std::optional<InvoiceSettings> &settings);
QString documentNumber(InvoiceKind kind, qint64 counter);

// One editable line of the editor. The screen shows the texts in its fields and reports edits
// through the InvoiceEditor's handlers.
struct LineItemRow
{
    QString description;
    QString quantity = QStringLiteral("1");
    QString unit;
    QString unitPrice;
    QString tax;
    bool customUnit = false;
    // The tax was typed by the user (or came from a saved document): auto-fill leaves it alone.
    bool taxOverridden = false;
    // Set only while auto-fill writes the tax, so that its own write is not taken for an edit.
    bool settingTax = false;
    // Called with the new text whenever auto-fill writes the tax (the screen's field follows).
    std::function<void(const QString &)> showTax;
};

// The unit picker's last choice, which lets the user type a unit of their own.
inline const QString kCustomUnitChoice = QStringLiteral("Custom...");

// The editor's document: the client, header, line rows, tax and discount fields, template and
// kind. The screen shows these fields and reports edits here; the save reads them.
class InvoiceEditor
{
public:
    QString clientName;
    QString clientAddressLine1;
    QString clientAddressLine2;
    QString clientCity;
    QString clientState;
    QString clientPostcode;
    QString clientEmail;
    QString clientBusinessNumber;
    QString number;
    QString notes;
    QDateTime issueDate = QDateTime::currentDateTime();
    std::optional<QDateTime> dueDate;
    InvoiceTemplate layout = InvoiceTemplate::classic;
    InvoiceKind kind = InvoiceKind::invoice;
    // Set once the first fill has run; it never runs again.
    bool filled = false;

    std::vector<std::unique_ptr<LineItemRow>> rows;
    QString taxRate;
    QString discount;
    // On until the first fill takes the regional (new) or the stored (edit) choice.
    bool pricesIncludeTax = true;
    // None until the regional settings have loaded: totals read 0 and no tax is filled.
    std::optional<shell::RegionConfig> region;
    // Redraws the screen (totals and line amounts follow).
    std::function<void()> redraw;

    // A new row at the end, its tax filled in at once (0.00 with tax on).
    LineItemRow &addLineItem();
    // A row of a saved document: its stored tax stays until the user edits the tax itself.
    LineItemRow &loadLineItem(const InvoiceLineItem &item);
    // Only while at least two rows exist; the row is taken out and released. False otherwise.
    bool removeLineItem(const LineItemRow *row);
    bool canRemoveRows() const { return rows.size() >= 2; }

    // The rows' change handlers.
    void editDescription(LineItemRow &row, const QString &text);
    void editQuantity(LineItemRow &row, const QString &text);
    void editUnit(LineItemRow &row, const QString &text);
    void editUnitPrice(LineItemRow &row, const QString &text);
    // A tax write that is not auto-fill's own marks the row overridden for good.
    void editTax(LineItemRow &row, const QString &text);
    // The rate and the inclusive flag refill every row's tax.
    void setTaxRate(const QString &text);
    void setPricesIncludeTax(bool on);

    void autoFillLineTax(LineItemRow &row);
    void refreshAutoTax();

    // The rows with a description, in screen order.
    std::vector<InvoiceLineItem> collectLineItems() const;
    InvoiceTotals computeTotals() const;

    // Quantity × unit price of a row, as its card shows it.
    static double lineAmount(const LineItemRow &row);

    // A new document's first fill from the settings of that moment (defaults when none are
    // stored) and the loaded regional settings: number, notes, rate, inclusive flag, template,
    // due date.
    void fillNew(const std::optional<InvoiceSettings> &settings);
    // An edit's first fill from the saved record. The inclusive flag is recovered from the
    // stored amounts (an inclusive document's subtotal is Σ qty × price − Σ tax) and the rate
    // is Σ line tax ÷ Σ line net, so an unchanged re-save keeps the stored total.
    void fillEdit(const InvoiceRecord &record);

    // A new document only: the kind and the next number of that kind.
    void switchKind(InvoiceKind to, const std::optional<InvoiceSettings> &settings);

    // Saved-client names containing the trimmed typed text (any capitals), in list order; none
    // for a blank text.
    static QStringList clientOptions(const QString &typed, const QList<ClientRecord> &clients);
    // The first client of exactly that name fills the client fields (empty ones included).
    void selectClient(const QString &name, const QList<ClientRecord> &clients);

    // What the unit picker shows for a row: "Custom..." for a custom or unknown unit, the unit
    // itself when listed, nothing for an empty unit.
    static QString shownUnitChoice(const LineItemRow &row, const QStringList &unitNames);
    void chooseUnit(LineItemRow &row, const QString &choice);

    // Line 1, line 2 and "city state postcode", each trimmed, blank parts left out.
    QString composeClientAddress() const;

private:
    void changed();
};

} // namespace invoicing
