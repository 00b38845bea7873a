#pragma once

// The way into invoicing: "Invoices and Quotes" (the unpaid invoices), its two list pages
// "Quotes" and "Invoices", the card of one document with its status chip and buttons, and the
// start of a new document.
//
// The screens keep no state of their own: they show invoiceListProvider and the regional
// settings and rebuild whenever either changes. A reload keeps the old list on screen until
// the new one arrives. Every card button runs its action detached; the actions report their own
// failures as floating messages or dialogs.

#include "invoicing/documents/DocumentActionDialogs.h"
#include "invoicing/records/InvoiceRecord.h"
#include "invoicing/PageStack.h"

#include <state/Container.h>

#include <QColor>
#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QVBoxLayout;

namespace invoicing {

// Whether a sent document is past its due date: the due date counts from the first moment of
// that day. Paid and voided documents never are; the kind does not matter.
bool isOverdue(const InvoiceRecord &record, const QDateTime &now = QDateTime::currentDateTime());

// The status chip: text and colour, with the icon it carries.
enum class StatusChipIcon { none, checkCircle, warning };
struct StatusChipLook
{
    QString text;
    QColor colour;
    StatusChipIcon icon = StatusChipIcon::none;
};
StatusChipLook statusChipOf(const InvoiceRecord &record,
                            const QDateTime &now = QDateTime::currentDateTime());

// The amount after the symbol with two decimals, no grouping: "$1234.50", "$-5.00".
QString documentMoneyText(const QString &symbol, double amount);

// The line under a card's title: "Invoice · Issued 04/03/2025 · Due 18/03/2025".
QString documentCardDetails(const InvoiceRecord &record);

// Which buttons a card shows for its kind and status.
struct DocumentCardButtons
{
    bool edit = false;
    bool remove = true;
    bool markPaid = false;
    bool convert = false;
    bool voidIt = false;
    bool customerReceipt = false;

    bool operator==(const DocumentCardButtons &) const = default;
};
DocumentCardButtons documentCardButtons(const InvoiceRecord &record);

// The card's background: the card surface with a sent invoice's red or a paid document's green
// over it at 18%; none keeps the plain card surface.
std::optional<QColor> documentCardTint(const InvoiceRecord &record);

// The seven actions a card offers; each one that is set is bound to the card's record.
struct DocumentCardActions
{
    std::function<void()> open;
    std::function<void()> edit;
    std::function<void()> markPaid;
    std::function<void()> voidIt;
    std::function<void()> remove;
    std::function<void()> convert;
    std::function<void()> customerReceipt;
};

// The status chip as a small rounded box.
class StatusChip : public QWidget
{
    Q_OBJECT
public:
    explicit StatusChip(StatusChipLook look, QWidget *parent = nullptr);
    const StatusChipLook &look() const { return m_look; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    StatusChipLook m_look;
};

// One document: title, details, total, the buttons of its kind and status; tapping anywhere
// else opens its PDF.
class DocumentCard : public QWidget
{
    Q_OBJECT
public:
    DocumentCard(InvoiceRecord record, QString currencySymbol, DocumentCardActions actions,
                 QWidget *parent = nullptr);
    const InvoiceRecord &record() const { return m_record; }
    // Taps the card itself (not one of its buttons).
    void tap();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    InvoiceRecord m_record;
    DocumentCardActions m_actions;
    std::optional<QColor> m_tint;
};

// The records newest first as cards in a scrolling column (12-pixel margins, 88 at the bottom
// for the floating button); an empty list shows the empty text, or nothing.
class DocumentCardList : public QWidget
{
    Q_OBJECT
public:
    using ActionsFor = std::function<DocumentCardActions(const InvoiceRecord &)>;
    DocumentCardList(QList<InvoiceRecord> records, QString currencySymbol,
                     std::optional<QString> emptyText, ActionsFor actionsFor,
                     QWidget *parent = nullptr);
    QList<DocumentCard *> cards() const;
};

// The records newest first (by CreatedAt).
QList<InvoiceRecord> newestFirst(QList<InvoiceRecord> records);

// What the screens need around them: the container, the page stack they push onto, and how
// the previews' Share hands a PDF over.
struct InvoicesScreenContext
{
    state::ProviderContainer *container = nullptr;
    PageStack pages;
    PdfSaveFunction save; // empty: PdfFileSaver
};

// A new document of the kind: the editor, or "Missing business details" (then the invoicing
// settings) when no business name is stored. A failed settings load opens nothing.
QCoro::Task<void> openNewDocument(InvoicesScreenContext context, QPointer<QWidget> screen,
                                  InvoiceKind kind = InvoiceKind::invoice);

// How one of the three screens chooses what it shows.
enum class DocumentListMode { unpaid, quotes, invoices };

// The body shared by the three screens; the subclasses name what they show.
class DocumentListScreen : public QWidget
{
    Q_OBJECT
public:
    DocumentListScreen(InvoicesScreenContext context, DocumentListMode mode,
                       QWidget *parent = nullptr);
    ~DocumentListScreen() override;

    DocumentListMode mode() const { return m_mode; }
    QString titleText() const;
    // The cards shown now (none while loading or after a failure).
    QList<DocumentCard *> cards() const;
    // The centred text shown now (loading shows none).
    QString bodyText() const;
    bool isShowingLoading() const;
    DocumentScreenContext actionContext();
    std::shared_ptr<DocumentPrompts> prompts() const { return m_prompts; }

    // "New": a document of the page's kind.
    QCoro::Task<void> startNewDocument();
    // Opens the page of the kind (the main screen's two buttons).
    QCoro::Task<void> openListPage(DocumentListMode mode);

Q_SIGNALS:
    void backRequested();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuild();
    void placeNewButton();
    DocumentCardActions actionsFor(const InvoiceRecord &record);

    InvoicesScreenContext m_context;
    DocumentListMode m_mode;
    std::shared_ptr<DocumentPrompts> m_prompts;
    QVBoxLayout *m_body = nullptr;
    QWidget *m_current = nullptr;
    QWidget *m_new = nullptr;
};

// "Invoices and Quotes": the buttons to both list pages and the unpaid invoices.
class InvoicesQuotesScreen : public DocumentListScreen
{
    Q_OBJECT
public:
    explicit InvoicesQuotesScreen(InvoicesScreenContext context, QWidget *parent = nullptr)
        : DocumentListScreen(std::move(context), DocumentListMode::unpaid, parent)
    {
    }
};

// "Quotes": every quote.
class QuotesListScreen : public DocumentListScreen
{
    Q_OBJECT
public:
    explicit QuotesListScreen(InvoicesScreenContext context, QWidget *parent = nullptr)
        : DocumentListScreen(std::move(context), DocumentListMode::quotes, parent)
    {
    }
};

// "Invoices": every invoice, whatever its status.
class InvoicesListScreen : public DocumentListScreen
{
    Q_OBJECT
public:
    explicit InvoicesListScreen(InvoicesScreenContext context, QWidget *parent = nullptr)
        : DocumentListScreen(std::move(context), DocumentListMode::invoices, parent)
    {
    }
};

// Opens a page as a full page and completes when it has been closed; the screen's back action
// closes it.
QCoro::Task<void> pushPage(PageStack pages, QWidget *page);

} // namespace invoicing
