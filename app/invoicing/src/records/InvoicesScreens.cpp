/*
 * Shows stored invoices and quotes as cards on list pages and starts the work behind the card
 * buttons. A page reads invoiceListProvider in rebuild(), filters the records by its mode and
 * passes them to a card list, which sorts them and builds one card per record. A change of the
 * list or of the region runs rebuild() again, so cards are replaced and not updated in place. The
 * rules for a card's chip, buttons, tint and texts sit in free functions apart from the widgets. A
 * click runs a closure from actionsFor(), and guardedAction() turns its failure into a log entry
 * and a floating message.
 */
#include "invoicing/records/InvoicesScreens.h"

#include "ScreenBits.h"

#include "invoicing/editor/CreateInvoiceScreen.h"
#include "invoicing/records/InvoiceListProvider.h"
#include "invoicing/settings/InvoiceSettingsProvider.h"
#include "invoicing/settings/InvoicingSettingsScreen.h"

#include <shell/Async.h>
#include <shell/DiagnosticsLog.h>
#include <shell/Errors.h>
#include <shell/RegionConfigProvider.h>
#include <shell/TextForms.h>
#include <shell/screens/ScreenParts.h>
#include <shell/widgets/Dialogs.h>
#include <shell/widgets/ProgressSpinner.h>
#include <shell/widgets/SnackMessage.h>
#include <state/ProviderScope.h>

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace invoicing {

namespace {

// Serves both the tint of a sent invoice's card and the Overdue chip; the plain Sent chip takes
// the theme's primary colour instead.
const QColor kSentRed(0xD3, 0x2F, 0x2F);
const QColor kPaidGreen(0x38, 0x8E, 0x3C);

QColor blend(const QColor &under, const QColor &over, double alpha)
{
    auto mix = [alpha](int a, int b) { return int(std::lround(a * (1 - alpha) + b * alpha)); };
    return QColor(mix(under.red(), over.red()), mix(under.green(), over.green()),
                  mix(under.blue(), over.blue()));
}

// Falls back to a dollar sign in two cases: the provider has no value yet, or it has one that says
// no region is set. Hence the double test on an optional inside an optional.
QString currencySymbolOf(state::ProviderContainer &container)
{
    const auto region = container.read(shell::regionConfigProvider).valueOrNone();
    if (region && *region)
        return (*region)->currencySymbol;
    return QStringLiteral("$");
}

// The name becomes the object name, by which the button can be found in the widget tree; filled
// picks the gradient look used for the main step of a card.
QPushButton *cardButton(const QString &name, const QString &text, bool filled, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    shell::setButtonKind(b, filled ? shell::ButtonKind::Gradient : shell::ButtonKind::Tinted);
    return b;
}

// An empty action leaves the button visible but without effect. The closure holds its own copy of
// the action, because the reference passed in may be gone by the time of the click, and the button
// as context object ends the connection with it.
void bindAction(QAbstractButton *button, const std::function<void()> &action)
{
    if (action)
        QObject::connect(button, &QAbstractButton::clicked, button, [action] { action(); });
}

// Awaits a card action and reports its failure. The parameters are taken by value because they
// must live in the coroutine frame across the wait, and the screen is a QPointer because the user
// may close the page meanwhile.
QCoro::Task<void> guardedAction(QCoro::Task<void> task, QPointer<QWidget> screen, QString prefix)
{
    std::optional<QString> failure;
    try {
        // An exception thrown inside the task is rethrown at this point, so the catch below also
        // covers failures that happen long after the click.
        co_await std::move(task);
    } catch (...) {
        failure = prefix + shell::errorText(std::current_exception());
    }
    if (failure) {
        // The log entry is written even when the screen has gone; the message needs a living
        // screen to appear on.
        shell::DiagnosticsLog::instance().append(QStringLiteral("Invoices: ") + *failure);
        if (screen)
            shell::showSnackMessage(screen, *failure);
    }
}

} // namespace

// Only a sent record with a due date can be overdue, so paid and voided ones drop out first. The
// time part of the due date is ignored: a record due on 10 March at 18:00 counts as overdue on 10
// March at 09:00. The kind is not looked at.
bool isOverdue(const InvoiceRecord &record, const QDateTime &now)
{
    if (record.status != InvoiceStatus::sent || !record.dueDate)
        return false;
    // The due date is a calendar date: overdue from the first moment of that day.
    return record.dueDate->date().startOfDay() < now;
}

// The order of the tests decides the chip. Voided and paid come first because they end the matter
// whatever the dates say, and Overdue comes before the quote test, so a sent quote whose due date
// has come shows Overdue and not Awaiting response.
StatusChipLook statusChipOf(const InvoiceRecord &record, const QDateTime &now)
{
    const shell::AppTheme &theme = shell::appTheme();
    if (record.status == InvoiceStatus::voided)
        return {QStringLiteral("Voided"), theme.onSurfaceVariant, StatusChipIcon::none};
    if (record.status == InvoiceStatus::paid)
        return {QStringLiteral("Paid"), kPaidGreen, StatusChipIcon::checkCircle};
    if (isOverdue(record, now))
        return {QStringLiteral("Overdue"), kSentRed, StatusChipIcon::warning};
    if (record.kind == InvoiceKind::quote)
        return {QStringLiteral("Awaiting response"), theme.primary, StatusChipIcon::none};
    return {QStringLiteral("Sent"), theme.primary, StatusChipIcon::none};
}

// The symbol goes directly in front of the formatted amount, without a space.
QString documentMoneyText(const QString &symbol, double amount)
{
    return symbol + shell::textforms::moneyText(amount);
}

// A quote's line ends after the issue date even if the record carries a due date; an invoice gets
// the Due part when one is set.
QString documentCardDetails(const InvoiceRecord &record)
{
    const QString issued = shell::textforms::formatDateDmy(record.issueDate.date());
    if (record.kind == InvoiceKind::quote)
        return QStringLiteral("Quote \u00B7 Issued ") + issued;
    QString text = QStringLiteral("Invoice \u00B7 Issued ") + issued;
    if (record.dueDate)
        text += QStringLiteral(" \u00B7 Due ") +
                shell::textforms::formatDateDmy(record.dueDate->date());
    return text;
}

// Decides which buttons a card has. A sent invoice gets edit, delete, mark paid and void; a sent
// quote gets convert in place of mark paid; a paid record gets delete and the customer receipt; a
// voided one keeps delete alone.
DocumentCardButtons documentCardButtons(const InvoiceRecord &record)
{
    DocumentCardButtons b;
    const bool sent = record.status == InvoiceStatus::sent;
    b.edit = sent;
    b.remove = true;
    b.markPaid = sent && record.kind == InvoiceKind::invoice;
    b.convert = sent && record.kind == InvoiceKind::quote;
    b.voidIt = sent;
    b.customerReceipt = record.status == InvoiceStatus::paid;
    return b;
}

// Paid records turn green and sent invoices red. Sent quotes and voided records get no value,
// which DocumentCard::paintEvent() reads as the plain card surface.
std::optional<QColor> documentCardTint(const InvoiceRecord &record)
{
    const QColor surface = shell::appTheme().cardSurface;
    if (record.status == InvoiceStatus::paid)
        return blend(surface, kPaidGreen, 0.18);
    if (record.status == InvoiceStatus::sent && record.kind == InvoiceKind::invoice)
        return blend(surface, kSentRed, 0.18);
    return std::nullopt;
}

// Takes the list by value, so the caller's order is left alone. The sort is stable: records with
// the same creation time keep the order they came in, and cards do not swap places between two
// rebuilds of the same list.
QList<InvoiceRecord> newestFirst(QList<InvoiceRecord> records)
{
    std::stable_sort(records.begin(), records.end(),
                     [](const InvoiceRecord &a, const InvoiceRecord &b) {
                         return a.createdAt > b.createdAt;
                     });
    return records;
}

// ---- the chip ----

StatusChip::StatusChip(StatusChipLook look, QWidget *parent) : QWidget(parent), m_look(std::move(look))
{
    // The font is set here, before a layout asks for the size, because sizeHint() measures the
    // text with it. The fixed size policy then holds the chip at exactly that hint.
    setObjectName(QStringLiteral("statusChip"));
    QFont f = shell::fontWithWeight(font(), 700);
    f.setPointSize(12);
    setFont(f);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// Must agree with the offsets in paintEvent(): 8 at either side, and 14 for the icon plus a gap of
// 4 when there is one. A text 40 wide and 16 high gives 56 x 24 without an icon and 74 x 24 with
// one.
QSize StatusChip::sizeHint() const
{
    const QFontMetrics fm(font());
    const int icon = m_look.icon == StatusChipIcon::none ? 0 : 14 + 4;
    return {8 + icon + fm.horizontalAdvance(m_look.text) + 8, 4 + std::max(fm.height(), 14) + 4};
}

void StatusChip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill = m_look.colour;
    // The same colour serves twice: faint for the background here, and at full strength for the
    // icon and the text.
    fill.setAlphaF(0.15);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(rect(), 8, 8);
    // x is the left edge of whatever is drawn next; the icon branch moves it on by the icon and
    // its gap, so the text starts at 8 or at 26.
    int x = 8;
    const int mid = height() / 2;
    if (m_look.icon != StatusChipIcon::none) {
        const QRectF box(x, mid - 7, 14, 14);
        if (m_look.icon == StatusChipIcon::checkCircle) {
            shell::paintIcon(p, shell::IconShape::CheckCircle, box, m_look.colour);
        } else {
            // The warning sign is drawn by hand within the 14 x 14 box. Measured from the top of
            // the box, the tip is at 1, the bar runs from 5 to 9, the dot sits at 11 and the base
            // at 13.
            QPainterPath triangle;
            triangle.moveTo(box.center().x(), box.top() + 1);
            triangle.lineTo(box.right() - 0.5, box.bottom() - 1);
            triangle.lineTo(box.left() + 0.5, box.bottom() - 1);
            triangle.closeSubpath();
            p.setPen(QPen(m_look.colour, 1.5));
            p.setBrush(Qt::NoBrush);
            p.drawPath(triangle);
            p.drawLine(QPointF(box.center().x(), box.top() + 5),
                       QPointF(box.center().x(), box.bottom() - 5));
            p.drawPoint(QPointF(box.center().x(), box.bottom() - 3));
        }
        x += 14 + 4;
    }
    // Set again because the warning branch leaves a pen 1.5 wide and the other paths may leave no
    // pen at all, with which the text would not show.
    p.setPen(m_look.colour);
    p.drawText(QRect(x, 0, width() - x - 8, height()), Qt::AlignVCenter | Qt::AlignLeft,
               m_look.text);
}

// ---- the card ----

DocumentCard::DocumentCard(InvoiceRecord record, QString currencySymbol,
                           DocumentCardActions actions, QWidget *parent)
    : QWidget(parent), m_record(std::move(record)), m_actions(std::move(actions)),
      m_tint(documentCardTint(m_record))
{
    // The tint in the initialiser list is worked out from m_record, since the record parameter has
    // been moved from by then. Members are initialised in the order they are declared, so m_record
    // has to be declared before m_tint.
    setObjectName(QStringLiteral("documentCard"));
    setProperty("documentId", m_record.id);
    setCursor(Qt::PointingHandCursor);
    const shell::AppTheme &theme = shell::appTheme();
    // Buttons that do not apply are left out and not disabled, so the card has to be built anew
    // when the status of its record changes.
    const DocumentCardButtons buttons = documentCardButtons(m_record);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 12, 12);
    column->setSpacing(6);

    auto *header = new QHBoxLayout;
    header->setSpacing(4);
    auto *title = new QLabel(m_record.number + QStringLiteral(" \u2014 ") + m_record.clientName);
    title->setObjectName(QStringLiteral("cardTitle"));
    title->setFont(shell::fontWithWeight(title->font(), 700, 1.1));
    title->setWordWrap(true);
    // The title takes the spare width and wraps, which keeps the icons and the chip at the right
    // edge however long the client's name is.
    header->addWidget(title, 1);
    if (buttons.edit) {
        auto *edit = new QToolButton;
        edit->setObjectName(QStringLiteral("edit"));
        edit->setToolTip(QStringLiteral("Edit"));
        edit->setIcon(shell::makeIcon(shell::IconShape::Pencil, theme.onSurfaceVariant, 20));
        edit->setAutoRaise(true);
        bindAction(edit, m_actions.edit);
        header->addWidget(edit);
    }
    auto *remove = new QToolButton;
    remove->setObjectName(QStringLiteral("delete"));
    remove->setToolTip(QStringLiteral("Delete"));
    remove->setIcon(shell::makeIcon(shell::IconShape::Bin, theme.onSurfaceVariant, 20));
    remove->setAutoRaise(true);
    bindAction(remove, m_actions.remove);
    header->addWidget(remove);
    // The chip is judged at the time the card is built; a due date that passes while the page
    // stays open shows at the next rebuild.
    header->addWidget(new StatusChip(statusChipOf(m_record)), 0, Qt::AlignVCenter);
    // The header's widgets were made without a parent; adding the layout to the card's column
    // makes the card their owner.
    column->addLayout(header);

    auto *details = new QLabel(documentCardDetails(m_record));
    details->setObjectName(QStringLiteral("cardDetails"));
    QPalette muted = details->palette();
    muted.setColor(QPalette::WindowText, theme.onSurfaceVariant);
    details->setPalette(muted);
    column->addWidget(details);

    auto *total = new QLabel(documentMoneyText(currencySymbol, m_record.total));
    total->setObjectName(QStringLiteral("cardTotal"));
    total->setFont(shell::fontWithWeight(total->font(), 700, 1.2));
    column->addWidget(total);

    // These three flags all need the sent status, so a paid or voided card has no such row and no
    // empty gap where it would be.
    if (buttons.markPaid || buttons.convert || buttons.voidIt) {
        auto *row = new QHBoxLayout;
        row->setSpacing(8);
        if (buttons.markPaid) {
            QPushButton *b = cardButton(QStringLiteral("markPaid"), QStringLiteral("Mark as Paid"),
                                        true, this);
            bindAction(b, m_actions.markPaid);
            row->addWidget(b);
        }
        if (buttons.convert) {
            QPushButton *b = cardButton(QStringLiteral("convert"),
                                        QStringLiteral("Convert to Invoice"), true, this);
            bindAction(b, m_actions.convert);
            row->addWidget(b);
        }
        if (buttons.voidIt) {
            QPushButton *b = cardButton(QStringLiteral("void"), QStringLiteral("Void"), false, this);
            bindAction(b, m_actions.voidIt);
            row->addWidget(b);
        }
        // Takes up the rest of the row so the buttons keep their own width at the left.
        row->addStretch(1);
        column->addLayout(row);
    }
    if (buttons.customerReceipt) {
        QPushButton *b = cardButton(QStringLiteral("customerReceipt"),
                                    QStringLiteral("Create a customer receipt from paid invoice"),
                                    false, this);
        b->setIcon(shell::makeIcon(shell::IconShape::Check, theme.primary, 18));
        bindAction(b, m_actions.customerReceipt);
        column->addWidget(b, 0, Qt::AlignLeft);
    }
}

// Does what a click on the card does. An empty open action is allowed, as in a list built without
// actionsFor, and then nothing happens.
void DocumentCard::tap()
{
    if (m_actions.open)
        m_actions.open();
}

// A press that is dragged off the card and let go outside does not open it. Clicks on the card's
// buttons are taken by the buttons, while those on its labels pass through to here.
void DocumentCard::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        tap();
}

void DocumentCard::paintEvent(QPaintEvent *)
{
    const shell::AppTheme &theme = shell::appTheme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(theme.outlineVariant, 1));
    p.setBrush(m_tint.value_or(theme.cardSurface));
    // The half pixel inset puts the middle of the 1 wide outline on pixel centres, so the line is
    // sharp and is not cut off at the widget's edge.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
}

// ---- the list ----

DocumentCardList::DocumentCardList(QList<InvoiceRecord> records, QString currencySymbol,
                                   std::optional<QString> emptyText, ActionsFor actionsFor,
                                   QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("documentCardList"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // An empty list has three looks for its caller to choose from: with a text it shows that text,
    // without one it stays blank, and in both cases there is no scroll area and cards() is empty.
    if (records.isEmpty()) {
        if (emptyText) {
            QLabel *text = shell::centredText(*emptyText, this);
            text->setObjectName(QStringLiteral("emptyText"));
            text->setContentsMargins(24, 24, 24, 24);
            outer->addWidget(text, 1);
        } else {
            outer->addStretch(1);
        }
        return;
    }
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *inner = new QWidget(scroll);
    auto *column = new QVBoxLayout(inner);
    // The deep bottom margin lets the last card be scrolled clear of the floating New button,
    // which at its minimum height reaches 52 + 16 = 68 above the bottom of the page.
    column->setContentsMargins(12, 12, 12, 88);
    column->setSpacing(12);
    // actionsFor is called here, once per record while the list is being built, and is not kept.
    // Without it the cards get empty actions and their buttons do nothing.
    for (const InvoiceRecord &record : newestFirst(std::move(records)))
        column->addWidget(new DocumentCard(record, currencySymbol,
                                           actionsFor ? actionsFor(record) : DocumentCardActions{},
                                           inner));
    column->addStretch(1);
    scroll->setWidget(inner);
    outer->addWidget(scroll, 1);
}

// The search is recursive, because the cards are children of the widget inside the scroll area and
// not of this list.
QList<DocumentCard *> DocumentCardList::cards() const
{
    return findChildren<DocumentCard *>();
}

// ---- opening pages ----

QCoro::Task<void> pushPage(PageStack pages, QWidget *page)
{
    (void)co_await pages.push(page);
}

// Opens the editor for a new document once the business details are there. The context is taken by
// value, as it is still needed after the waits.
QCoro::Task<void> openNewDocument(InvoicesScreenContext context, QPointer<QWidget> screen,
                                  InvoiceKind kind)
{
    std::optional<InvoiceSettings> settings;
    try {
        // Waits for the settings to load and does not take a momentary value, so pressing New
        // right after opening the page does not wrongly report missing details.
        settings = co_await state::future(*context.container, invoiceSettingsProvider);
    } catch (...) {
        // Without the settings nothing opens: the editor would start from nothing.
        co_return;
    }
    // The page may have been closed during the wait; opening an editor on top of whatever is shown
    // by then would surprise the user.
    if (!screen)
        co_return;
    // No stored settings and a name made of spaces count the same as an empty name.
    if (!settings || settings->businessName.trimmed().isEmpty()) {
        co_await shell::showMessageDialog(screen, QStringLiteral("Missing business details"),
                                          QStringLiteral("Add your business details first."));
        if (!screen)
            co_return;
        // The flow ends with the settings page. It does not go on to the editor, so the user
        // presses New again after filling in the details.
        co_await openInvoicingSettings(*context.container, context.pages);
        co_return;
    }
    // No existing record is passed, which together with the kind asks for a blank invoice or
    // quote.
    co_await openInvoiceEditor(*context.container, context.pages, std::nullopt, kind);
}

// ---- the screens ----

DocumentListScreen::DocumentListScreen(InvoicesScreenContext context, DocumentListMode mode,
                                       QWidget *parent)
    : QWidget(parent), m_context(std::move(context)), m_mode(mode)
{
    setObjectName(mode == DocumentListMode::unpaid   ? QStringLiteral("invoicesQuotesScreen")
                  : mode == DocumentListMode::quotes ? QStringLiteral("quotesListScreen")
                                                     : QStringLiteral("invoicesListScreen"));
    setAutoFillBackground(true);
    // Made once for the screen and handed to the context of each card procedure that needs to
    // prompt the user.
    m_prompts = std::make_shared<ScreenDocumentPrompts>(this, m_context.pages, m_context.save);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    bits::titleBar(this, column, titleText(), [this] { Q_EMIT backRequested(); });

    // Just the unpaid page carries the two links to the full lists; the quotes and invoices pages
    // are what those links open.
    if (mode == DocumentListMode::unpaid) {
        auto *row = new QHBoxLayout;
        row->setContentsMargins(12, 12, 12, 0);
        row->setSpacing(12);
        auto pageButton = [this, row](const QString &name, const QString &text,
                                      DocumentListMode target) {
            auto *b = new QPushButton(text, this);
            b->setObjectName(name);
            shell::setButtonKind(b, shell::ButtonKind::Tinted);
            connect(b, &QPushButton::clicked, this, [this, target] {
                shell::launchDetached(openListPage(target), QStringLiteral("Invoices: list page"));
            });
            row->addWidget(b, 1);
        };
        pageButton(QStringLiteral("openQuotes"), QStringLiteral("Quotes"),
                   DocumentListMode::quotes);
        pageButton(QStringLiteral("openInvoices"), QStringLiteral("Invoices"),
                   DocumentListMode::invoices);
        column->addLayout(row);
    }

    // Holds a single widget at a time, which rebuild() swaps; the title bar and the links above it
    // stay as they are.
    m_body = new QVBoxLayout;
    m_body->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_body, 1);

    // The button is in no layout: it floats over the body, and placeNewButton() gives it its size
    // and place.
    auto *add = new QPushButton(QStringLiteral("+  New"), this);
    add->setObjectName(QStringLiteral("new"));
    add->setFont(shell::fontWithWeight(add->font(), 700, 1.1));
    add->setMinimumSize(112, 52);
    shell::setButtonKind(add, shell::ButtonKind::Gradient);
    connect(add, &QPushButton::clicked, this, [this] {
        shell::launchDetached(startNewDocument(), QStringLiteral("Invoices: new"));
    });
    // Has to be set before the rebuild() below, which ends by placing the button.
    m_new = add;

    // A change of region redraws too, because the currency symbol is written into the card texts
    // when they are built.
    auto redraw = [this](const auto &, const auto &) { rebuild(); };
    state::listenWhileAlive(this, *m_context.container, invoiceListProvider, redraw);
    state::listenWhileAlive(this, *m_context.container, shell::regionConfigProvider, redraw);
    // The listeners report changes, so the first body, often the loading one, is put up by hand.
    rebuild();
}

DocumentListScreen::~DocumentListScreen() = default;

QString DocumentListScreen::titleText() const
{
    switch (m_mode) {
    case DocumentListMode::unpaid:
        return QStringLiteral("Invoices and Quotes");
    case DocumentListMode::quotes:
        return QStringLiteral("Quotes");
    case DocumentListMode::invoices:
        return QStringLiteral("Invoices");
    }
    return {};
}

// Built afresh for the actions that open a page, namely the PDF and the editor; the other
// procedures get a DocumentActionContext instead.
DocumentScreenContext DocumentListScreen::actionContext()
{
    return {m_context.container, this, m_context.pages, m_context.save};
}

// Fills in every action whatever the status of the record; documentCardButtons() decides which of
// them have a button. The closures hold a copy of the record as it was when the card was built,
// and a changed list brings new cards with new copies.
DocumentCardActions DocumentListScreen::actionsFor(const InvoiceRecord &record)
{
    // The closures hold a QPointer and not this, as one of them could still be called after the
    // screen has been destroyed.
    QPointer<DocumentListScreen> self(this);
    // Whatever an action lets through becomes its floating message, never an uncaught error.
    auto run = [self](std::function<QCoro::Task<void>(DocumentListScreen &)> start,
                      QString origin, QString prefix) {
        // The result takes no arguments and can be run repeatedly: start is called anew for each
        // click and yields a fresh task, which guardedAction() then owns.
        return [self, start, origin, prefix] {
            if (!self)
                return;
            shell::launchDetached(guardedAction(start(*self), QPointer<QWidget>(self.data()), prefix), origin);
        };
    };
    // Adapts the procedures that share one signature to what run() expects. The wrapping lambda is
    // no coroutine itself; it passes copies on, so nothing in the running procedure refers back to
    // the closure.
    auto procedure = [record](QCoro::Task<void> (*action)(DocumentActionContext, InvoiceRecord)) {
        return [record, action](DocumentListScreen &s) -> QCoro::Task<void> {
            DocumentActionContext context{s.m_context.container, &s, s.m_prompts};
            return action(std::move(context), record);
        };
    };
    DocumentCardActions a;
    a.open = run(
        [record](DocumentListScreen &s) { return openDocumentPdf(s.actionContext(), record); },
        QStringLiteral("Invoices: open PDF"), QStringLiteral("Could not load PDF: "));
    a.edit = run([record](DocumentListScreen &s) { return editDocument(s.actionContext(), record); },
                 QStringLiteral("Invoices: edit"), QStringLiteral("Could not open the editor: "));
    a.markPaid = run(procedure(&markInvoicePaid), QStringLiteral("Invoices: mark paid"),
                     QStringLiteral("Could not mark this as paid: "));
    a.voidIt = run(procedure(&voidInvoice), QStringLiteral("Invoices: void"),
                   QStringLiteral("Could not void this: "));
    a.remove = run(procedure(&deleteDocument), QStringLiteral("Invoices: delete"),
                   QStringLiteral("Could not delete this: "));
    a.convert = run(procedure(&convertQuoteToInvoice), QStringLiteral("Invoices: convert"),
                    QStringLiteral("Could not convert this to an invoice: "));
    a.customerReceipt =
        run(procedure(&createPaidReceipt), QStringLiteral("Invoices: customer receipt"),
            QStringLiteral("Could not generate the receipt: "));
    return a;
}

// Replaces the body by one that fits the provider's current state: the list, an error text or a
// spinner. Called for changes and once by the constructor, so it must work both with and without
// an earlier body.
void DocumentListScreen::rebuild()
{
    if (m_current) {
        // Out of the tree at once, deleted later: the card whose click started this may still
        // be delivering its signal.
        m_current->hide();
        m_current->setParent(nullptr);
        m_current->deleteLater();
        m_current = nullptr;
    }
    const auto list = m_context.container->read(invoiceListProvider);
    // With an error at hand, an old value is shown just while a retry runs; once that ends in an
    // error again, the error text takes over. An error without an old value stays up during the
    // retry as well, and the spinner is left for loading with neither.
    QWidget *body = nullptr;
    // A reload keeps the list it had; an error stays shown while it is retried.
    const bool failed = list.hasError() && (!list.isLoading() || !list.hasValue());
    if (!failed && list.hasValue()) {
        const QString symbol = currencySymbolOf(*m_context.container);
        QList<InvoiceRecord> shown;
        std::optional<QString> empty;
        const QList<InvoiceRecord> &all = list.value();
        auto actions = [this](const InvoiceRecord &r) { return actionsFor(r); };
        switch (m_mode) {
        case DocumentListMode::unpaid: {
            // The hint is for having no records whatsoever. If there are records but no unpaid
            // invoice among them, the branch further down shows a blank body without a heading.
            if (all.isEmpty()) {
                body = new DocumentCardList(
                    {}, symbol,
                    QStringLiteral("No invoices or quotes yet. Tap \"New\" to create one and "
                                   "it'll show up here until it's paid."),
                    actions);
                break;
            }
            for (const InvoiceRecord &r : all)
                if (r.kind == InvoiceKind::invoice && r.status == InvoiceStatus::sent)
                    shown.append(r);
            // The heading and the list need a common parent, since m_current has to be one widget
            // that can be taken out as a whole.
            auto *box = new QWidget;
            auto *column = new QVBoxLayout(box);
            column->setContentsMargins(0, 0, 0, 0);
            column->setSpacing(0);
            if (!shown.isEmpty()) {
                QLabel *heading = bits::sectionHeading(QStringLiteral("Unpaid Invoices:"), box);
                heading->setObjectName(QStringLiteral("unpaidHeading"));
                heading->setContentsMargins(12, 16, 12, 0);
                column->addWidget(heading);
                // No empty text is passed because this line is reached with at least one record.
                column->addWidget(new DocumentCardList(shown, symbol, std::nullopt, actions), 1);
            } else {
                column->addStretch(1);
            }
            body = box;
            break;
        }
        case DocumentListMode::quotes:
            for (const InvoiceRecord &r : all)
                if (r.kind == InvoiceKind::quote)
                    shown.append(r);
            empty = QStringLiteral("No quotes yet.");
            body = new DocumentCardList(shown, symbol, empty, actions);
            break;
        case DocumentListMode::invoices:
            for (const InvoiceRecord &r : all)
                if (r.kind == InvoiceKind::invoice)
                    shown.append(r);
            empty = QStringLiteral("No invoices yet.");
            body = new DocumentCardList(shown, symbol, empty, actions);
            break;
        }
    } else if (failed) {
        // This is the one body that is itself a label, which is how bodyText() recognises it.
        QLabel *text = shell::centredText(
            QStringLiteral("Failed to load: ") + shell::errorText(list.error()), this);
        text->setObjectName(QStringLiteral("loadError"));
        text->setContentsMargins(24, 24, 24, 24);
        body = text;
    } else {
        auto *box = new QWidget;
        // isShowingLoading() goes by this name, so the two must stay the same.
        box->setObjectName(QStringLiteral("loadingBox"));
        auto *column = new QVBoxLayout(box);
        column->addStretch(1);
        column->addWidget(new shell::ProgressSpinner(32, 3, box), 0, Qt::AlignCenter);
        column->addStretch(1);
        body = box;
    }
    m_current = body;
    m_body->addWidget(body, 1);
    // A newly added body lies on top of its siblings and would cover the New button until that is
    // raised again.
    placeNewButton();
}

QList<DocumentCard *> DocumentListScreen::cards() const
{
    if (!m_current)
        return {};
    return m_current->findChildren<DocumentCard *>();
}

// Gives the message shown in place of cards: the load error, or the empty text of a list. Cards,
// the spinner and the blank unpaid page give an empty string.
QString DocumentListScreen::bodyText() const
{
    if (!m_current)
        return {};
    if (auto *label = qobject_cast<QLabel *>(m_current))
        return label->text();
    if (auto *text = m_current->findChild<QLabel *>(QStringLiteral("emptyText")))
        return text->text();
    return {};
}

bool DocumentListScreen::isShowingLoading() const
{
    return m_current && m_current->objectName() == QStringLiteral("loadingBox");
}

void DocumentListScreen::placeNewButton()
{
    if (!m_new)
        return;
    // The button is sized by hand because no layout does it: the larger of its hint and its
    // minimum, in width and in height.
    m_new->resize(m_new->sizeHint().expandedTo(m_new->minimumSize()));
    // Keeps 16 free at the right and the bottom. On a page of 400 x 800 a button of 112 x 52 lands
    // at (272, 732).
    m_new->move(width() - m_new->width() - 16, height() - m_new->height() - 16);
    m_new->raise();
}

void DocumentListScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeNewButton();
}

// The kind follows from the page: the quotes page starts a quote, the other two start an invoice.
QCoro::Task<void> DocumentListScreen::startNewDocument()
{
    const InvoiceKind kind =
        m_mode == DocumentListMode::quotes ? InvoiceKind::quote : InvoiceKind::invoice;
    co_await openNewDocument(m_context, QPointer<QWidget>(this), kind);
}

QCoro::Task<void> DocumentListScreen::openListPage(DocumentListMode mode)
{
    DocumentListScreen *page = mode == DocumentListMode::quotes
                                   ? static_cast<DocumentListScreen *>(new QuotesListScreen(m_context))
                                   : new InvoicesListScreen(m_context);
    PageStack pages = m_context.pages;
    // The closure has its own copy of the page stack and the new page as context, so going back
    // does not rely on the screen that opened it.
    connect(page, &DocumentListScreen::backRequested, page, [pages] { pages.pop({}); });
    co_await pushPage(pages, page);
}

} // namespace invoicing
