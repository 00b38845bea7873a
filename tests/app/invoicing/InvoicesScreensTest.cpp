// The Invoices and Quotes screens: what the lists show for each case, the cards' buttons by
// kind and status, and every card action end to end over the fake Google server with its real
// dialogs clicked.

#include "EditorFixture.h"

#include <invoicing/settings/AppearanceScreen.h>
#include <invoicing/records/InvoiceListProvider.h>
#include <invoicing/records/InvoicesScreens.h>
#include <invoicing/settings/InvoicingSettingsScreen.h>
#include <shell/Async.h>
#include <shell/Errors.h>
#include <shell/widgets/SnackMessage.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

using namespace invoicing;
using ::testing::HasSubstr;
using testsupport::runTask;
using testsupport::waitUntil;

namespace {

namespace folders = documentfolders;

// Builds a record from the shared sample with just the fields these tests vary. The id doubles as
// the number, so a card can be recognised by the text it shows, and createdSecs is an offset from
// one fixed moment: a larger value means a newer record.
InvoiceRecord doc(const QString &id, InvoiceKind kind, InvoiceStatus status,
                  std::optional<QDate> due = std::nullopt, double total = 100,
                  qint64 createdSecs = 0)
{
    InvoiceRecord r = sampleInvoice(id);
    r.kind = kind;
    r.status = status;
    r.number = id;
    // A due date becomes the very start of that day. This decides the edge case below: an invoice
    // due on 10 June has a due time of 00:00, which has already passed at 09:30 on the same day.
    r.dueDate = due ? std::optional<QDateTime>(due->startOfDay()) : std::nullopt;
    r.total = total;
    r.createdAt = QDateTime::fromSecsSinceEpoch(1'700'000'000 + createdSecs);
    return r;
}

// Gives the numbers from top to bottom as the user sees them, so the tests check the layout and
// don't depend on the order in which the screen returns its cards. The positions mean something
// only once the screen has been laid out.
QStringList numbersOf(const QList<DocumentCard *> &cards)
{
    // Cards in the order they stand in their column.
    QList<DocumentCard *> sorted = cards;
    std::sort(sorted.begin(), sorted.end(),
              [](DocumentCard *a, DocumentCard *b) { return a->y() < b->y(); });
    QStringList out;
    for (DocumentCard *c : sorted)
        out << c->record().number;
    return out;
}

// A missing label gives an empty string instead of a crash, so comparing with a non-empty text
// fails cleanly. An expected empty text could not tell a blank label from an absent one.
QString textOf(QWidget *root, const QString &name)
{
    auto *label = root->findChild<QLabel *>(name);
    return label ? label->text() : QString();
}

} // namespace

// ---- pure rules ----

TEST(InvoiceCards, StatusChipAndOverdue)
{
    // A fixed time in the middle of the morning, so the result does not depend on the day the test
    // runs. Against it, a due time of 10 June 00:00 is past and one of 11 June 00:00 is still
    // ahead.
    const QDateTime now(QDate(2025, 6, 10), QTime(9, 30));
    struct Case
    {
        const char *name;
        InvoiceRecord record;
        QString chip;
        bool overdue;
    };
    // Paid and voided win over a due date long past, while a sent document turns overdue whatever
    // its kind: the quote reads "Awaiting response" without a due date and "Overdue" with one of 1
    // June. The colour checks after the loop pick rows 0 and 3 by index, so new rows belong at the
    // end.
    const Case cases[] = {
        {"due today", doc("a", InvoiceKind::invoice, InvoiceStatus::sent, QDate(2025, 6, 10)),
         "Overdue", true},
        {"due tomorrow", doc("b", InvoiceKind::invoice, InvoiceStatus::sent, QDate(2025, 6, 11)),
         "Sent", false},
        {"no due date", doc("c", InvoiceKind::invoice, InvoiceStatus::sent), "Sent", false},
        {"paid past due", doc("d", InvoiceKind::invoice, InvoiceStatus::paid, QDate(2025, 1, 1)),
         "Paid", false},
        {"voided past due",
         doc("e", InvoiceKind::invoice, InvoiceStatus::voided, QDate(2025, 1, 1)), "Voided",
         false},
        {"quote", doc("f", InvoiceKind::quote, InvoiceStatus::sent), "Awaiting response", false},
        {"quote past a due date",
         doc("g", InvoiceKind::quote, InvoiceStatus::sent, QDate(2025, 6, 1)), "Overdue", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isOverdue(c.record, now), c.overdue);
        EXPECT_EQ(statusChipOf(c.record, now).text, c.chip);
    }
    // Row 0 is the overdue invoice, which has to be red, and row 3 the paid one, which has to be
    // green.
    EXPECT_EQ(statusChipOf(cases[0].record, now).colour, QColor(0xD3, 0x2F, 0x2F));
    EXPECT_EQ(statusChipOf(cases[3].record, now).colour, QColor(0x38, 0x8E, 0x3C));
}

TEST(InvoiceCards, ButtonsByKindAndStatus)
{
    struct Case
    {
        InvoiceKind kind;
        InvoiceStatus status;
        DocumentCardButtons buttons; // edit, remove, markPaid, convert, void, receipt
        // Only whether the card has a tint is compared, not which colour it is.
        bool tinted;
    };
    // Delete is offered in every row, and edit and void only while a document is still sent. A
    // sent invoice can be marked paid where a sent quote can be converted instead, and the receipt
    // button belongs to a paid invoice alone.
    const Case cases[] = {
        {InvoiceKind::invoice, InvoiceStatus::sent, {true, true, true, false, true, false}, true},
        {InvoiceKind::quote, InvoiceStatus::sent, {true, true, false, true, true, false}, false},
        {InvoiceKind::invoice, InvoiceStatus::paid, {false, true, false, false, false, true},
         true},
        {InvoiceKind::invoice, InvoiceStatus::voided, {false, true, false, false, false, false},
         false},
        {InvoiceKind::quote, InvoiceStatus::voided, {false, true, false, false, false, false},
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(storedName(c.kind).toStdString() + " " + storedName(c.status).toStdString());
        const InvoiceRecord r = doc("x", c.kind, c.status);
        EXPECT_EQ(documentCardButtons(r), c.buttons);
        EXPECT_EQ(documentCardTint(r).has_value(), c.tinted);
        // The card shows exactly those buttons.
        DocumentCard card(r, QStringLiteral("$"), {});
        // Pairs each button's object name with its flag. The check is whether the widget exists at
        // all, so a button that is created but hidden would count as present and fail a row that
        // expects none.
        const std::pair<const char *, bool> shown[] = {
            {"edit", c.buttons.edit},         {"delete", c.buttons.remove},
            {"markPaid", c.buttons.markPaid}, {"convert", c.buttons.convert},
            {"void", c.buttons.voidIt},       {"customerReceipt", c.buttons.customerReceipt}};
        for (const auto &[name, expected] : shown)
            EXPECT_EQ(card.findChild<QAbstractButton *>(QString::fromLatin1(name)) != nullptr,
                      expected)
                << name;
    }
}

TEST(InvoiceCards, MoneyAndDetailTexts)
{
    // Amounts have two decimals and no thousands separator, and a minus sign stands after the
    // currency symbol: -5 reads "$-5.00", not "-$5.00".
    EXPECT_EQ(documentMoneyText(QStringLiteral("$"), 1234.5), QStringLiteral("$1234.50"));
    EXPECT_EQ(documentMoneyText(QStringLiteral("$"), -5), QStringLiteral("$-5.00"));
    EXPECT_EQ(documentMoneyText(QStringLiteral("\u20AC"), 1000), QStringLiteral("\u20AC1000.00"));
    InvoiceRecord r = doc("INV-1", InvoiceKind::invoice, InvoiceStatus::sent, QDate(2025, 3, 18));
    r.issueDate = QDate(2025, 3, 4).startOfDay();
    // Dates read day, month, year: 4 March is 04/03/2025 and 18 March is 18/03/2025.
    EXPECT_EQ(documentCardDetails(r),
              QStringLiteral("Invoice \u00B7 Issued 04/03/2025 \u00B7 Due 18/03/2025"));
    // Only the kind changes here and the record still holds its due date of 18 March, so this
    // shows that a quote's line leaves the due date out even when one is set.
    r.kind = InvoiceKind::quote;
    EXPECT_EQ(documentCardDetails(r), QStringLiteral("Quote \u00B7 Issued 04/03/2025"));
}

// ---- the lists over fixed values ----

class InvoiceLists : public ::testing::Test
{
protected:
    // Builds a container with fixed values, opens the screen for the given mode on it and returns
    // once loading is over. Passing no records is not the same as passing an empty list: it
    // removes the workspace and lets the real list provider work out its own result.
    std::unique_ptr<DocumentListScreen> show(DocumentListMode mode,
                                             std::optional<QList<InvoiceRecord>> records,
                                             std::optional<shell::RegionConfig> region)
    {
        std::vector<state::Override> overrides;
        if (records)
            overrides.push_back(invoiceListProvider.overrideWithValue(*records));
        else // no workspace: the real list, empty
            overrides.push_back(workspace::workspaceProvider.overrideWithValue(
                std::optional<workspace::AppWorkspace>()));
        // The region is overridden even when it is empty, which is how the tests reach the
        // fallback currency symbol.
        overrides.push_back(shell::regionConfigProvider.overrideWithValue(region));
        container = std::make_unique<state::ProviderContainer>(state::ContainerOptions{},
                                                               std::move(overrides));
        InvoicesScreenContext context{container.get(), pages.stack(), {}};
        std::unique_ptr<DocumentListScreen> screen;
        if (mode == DocumentListMode::unpaid)
            screen = std::make_unique<InvoicesQuotesScreen>(context);
        else if (mode == DocumentListMode::quotes)
            screen = std::make_unique<QuotesListScreen>(context);
        else
            screen = std::make_unique<InvoicesListScreen>(context);
        // The size and the show give the cards real positions, which numbersOf needs for its
        // sorting.
        screen->resize(420, 900);
        screen->show();
        // An EXPECT and not an ASSERT, because GoogleTest's fatal assertions can only be used in
        // functions that return void. A wait that runs out marks the test as failed, but the
        // screen is still returned.
        EXPECT_TRUE(waitUntil([&] { return !screen->isShowingLoading(); }));
        return screen;
    }

    TestPageStack pages;
    std::unique_ptr<state::ProviderContainer> container;
};

TEST_F(InvoiceLists, WhatEachScreenShows)
{
    shell::RegionConfig euro;
    euro.currencySymbol = QStringLiteral("\u20AC");
    // The screens are given no fixed time, so the due dates are set relative to the real current
    // day.
    const QDate today = QDate::currentDate();
    // The last argument is the age order, 1 for the oldest up to 5 for the newest. Newest first is
    // therefore NEW, VOID, PAID, Q1, OLD, which differs from the order written here. The cases
    // below refer to these records by index.
    const QList<InvoiceRecord> mixed = {
        doc("OLD", InvoiceKind::invoice, InvoiceStatus::sent, today.addDays(1), 10, 1),
        doc("Q1", InvoiceKind::quote, InvoiceStatus::sent, std::nullopt, 20, 2),
        doc("PAID", InvoiceKind::invoice, InvoiceStatus::paid, today.addDays(-30), 30, 3),
        doc("VOID", InvoiceKind::invoice, InvoiceStatus::voided, std::nullopt, 40, 4),
        doc("NEW", InvoiceKind::invoice, InvoiceStatus::sent, today, 1000, 5),
    };
    struct Case
    {
        const char *name;
        DocumentListMode mode;
        // No value means no workspace at all, as in show().
        std::optional<QList<InvoiceRecord>> records;
        std::optional<shell::RegionConfig> region;
        QStringList cards;
        QString text;
        bool heading;
    };
    // Expected only when there are no documents whatsoever. When documents exist but none is an
    // unpaid invoice, the main screen's text is empty instead, as the two "blank" cases show.
    const QString mainEmpty = QStringLiteral(
        "No invoices or quotes yet. Tap \"New\" to create one and it'll show up here until it's "
        "paid.");
    // From the same five records the main screen keeps only the sent invoices, NEW and OLD, the
    // quotes page keeps Q1, and the invoices page keeps all four invoices whatever their status.
    // The heading is expected only on the main screen, and only when it has cards.
    const Case cases[] = {
        {"no workspace, main", DocumentListMode::unpaid, std::nullopt, std::nullopt, {},
         mainEmpty, false},
        {"no workspace, quotes", DocumentListMode::quotes, std::nullopt, std::nullopt, {},
         QStringLiteral("No quotes yet."), false},
        {"no workspace, invoices", DocumentListMode::invoices, std::nullopt, std::nullopt, {},
         QStringLiteral("No invoices yet."), false},
        {"only quotes: a blank main screen", DocumentListMode::unpaid,
         QList<InvoiceRecord>{mixed[1]}, euro, {}, QString(), false},
        {"only paid and voided: blank", DocumentListMode::unpaid,
         QList<InvoiceRecord>{mixed[2], mixed[3]}, euro, {}, QString(), false},
        {"unpaid invoices newest first", DocumentListMode::unpaid, mixed, euro,
         {"NEW", "OLD"}, QString(), true},
        {"every quote", DocumentListMode::quotes, mixed, euro, {"Q1"}, QString(), false},
        {"every invoice newest first", DocumentListMode::invoices, mixed, euro,
         {"NEW", "VOID", "PAID", "OLD"}, QString(), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto screen = show(c.mode, c.records, c.region);
        EXPECT_EQ(numbersOf(screen->cards()), c.cards);
        EXPECT_EQ(screen->bodyText(), c.text);
        EXPECT_EQ(screen->findChild<QLabel *>(QStringLiteral("unpaidHeading")) != nullptr,
                  c.heading);
    }

    // The card of the invoice due today: overdue, €1000.00, red; without a region "$".
    auto screen = show(DocumentListMode::invoices, mixed, euro);
    DocumentCard *due = nullptr;
    for (DocumentCard *card : screen->cards())
        if (card->record().number == QStringLiteral("NEW"))
            due = card;
    // Stops the test here if the card was not found, since the lines below go through the pointer.
    ASSERT_NE(due, nullptr);
    EXPECT_EQ(textOf(due, QStringLiteral("cardTotal")), QStringLiteral("\u20AC1000.00"));
    EXPECT_EQ(due->findChild<StatusChip *>()->look().text, QStringLiteral("Overdue"));
    EXPECT_EQ(textOf(due, QStringLiteral("cardTitle")),
              QStringLiteral("NEW \u2014 Hillside Hay"));
    screen = show(DocumentListMode::invoices, QList<InvoiceRecord>{mixed[4]}, std::nullopt);
    EXPECT_EQ(textOf(screen->cards().value(0), QStringLiteral("cardTotal")),
              QStringLiteral("$1000.00"));
    EXPECT_EQ(screen->titleText(), QStringLiteral("Invoices"));
}

// ---- over the fake Google server ----

class InvoiceScreens : public EditorFixture
{
protected:
    // Adds the folders that the card actions put files into and registers their ids by name in the
    // workspace. The file helpers look folders up by that name, so a folder missing from the map
    // could not be found.
    InvoiceScreens()
    {
        auto &drive = gateways.server->drive();
        for (const QString &name :
             {folders::kProcessedInvoices, folders::kRubbish, folders::kCustomerReceipts})
            ws.subfolderIds.insert(name, drive.addFolder(name, root));
    }

    // Puts a small PDF into one of the workspace's folders on the fake drive and returns its file
    // id. The folder has to be registered in subfolderIds, because an unknown name would give an
    // empty parent id.
    QString addPdf(const QString &folder, const QString &name)
    {
        fakegoogle::FakeDriveFile file;
        file.name = name;
        file.mimeType = QStringLiteral("application/pdf");
        file.parents = {ws.subfolderIds.value(folder)};
        file.content = "%PDF-1.4 stored";
        return gateways.server->drive().addFile(file);
    }

    // Writes a record through the real repository, with its PDF in the folder that suits its kind.
    // The number depends on the kind alone, so two stored invoices share INV-0007 and only the id
    // tells them apart. Call it before opening a list, or the list has to be invalidated to pick
    // the record up.
    InvoiceRecord store(InvoiceKind kind, InvoiceStatus status = InvoiceStatus::sent,
                        bool withPdf = true, const QString &id = QStringLiteral("inv-1"))
    {
        InvoiceRecord r = sampleInvoice(id);
        r.kind = kind;
        r.status = status;
        r.number =
            kind == InvoiceKind::quote ? QStringLiteral("Q-0006") : QStringLiteral("INV-0007");
        if (withPdf)
            r.processedFileId = addPdf(kind == InvoiceKind::quote ? folders::kQuotes
                                                                  : folders::kInvoicesToBeProcessed,
                                       r.number + QStringLiteral(".pdf"));
        InvoiceRepository repository{gateways.pair.spreadsheets};
        // Run to its end here, so the row is in the sheet before any screen starts to load.
        runTask(repository.append(ws.spreadsheetId, r));
        return r;
    }

    // Opens a list over the fake server and waits for its first card. A record that this mode
    // shows must already be stored: a quote alone would leave the main screen without cards and
    // the wait would run out.
    std::unique_ptr<DocumentListScreen> openList(DocumentListMode mode)
    {
        // saver() is called at this point, so failSaving has to be set before the list is opened.
        // Changing it later has no effect on a screen that is already open.
        InvoicesScreenContext context{&container(), pages.stack(), saver()};
        std::unique_ptr<DocumentListScreen> screen;
        if (mode == DocumentListMode::quotes)
            screen = std::make_unique<QuotesListScreen>(context);
        else if (mode == DocumentListMode::invoices)
            screen = std::make_unique<InvoicesListScreen>(context);
        else
            screen = std::make_unique<InvoicesQuotesScreen>(context);
        screen->resize(420, 900);
        screen->show();
        EXPECT_TRUE(waitUntil([&] { return !screen->cards().isEmpty(); }));
        return screen;
    }

    // An empty function leaves saving to the app's own code, which the sharing test then finds
    // writing to the Downloads folder. With failSaving set, the function throws instead, as a full
    // disk would.
    PdfSaveFunction saver()
    {
        if (!failSaving)
            return {};
        return [](const QByteArray &, const QString &, const QString &) -> QString {
            throw shell::StateError(QStringLiteral("The disk is full."));
        };
    }

    // Looks on the first card only, and gives null both when there is no card and when that card
    // lacks the button. Tests use the null to show that a button has gone.
    static QAbstractButton *button(DocumentListScreen &screen, const QString &name)
    {
        DocumentCard *card = screen.cards().value(0);
        return card ? card->findChild<QAbstractButton *>(name) : nullptr;
    }

    // Reads the message shown on the window that holds the given screen, or an empty string when
    // there is none.
    static QString snack(QWidget *screen)
    {
        shell::SnackMessage *m = shell::SnackMessage::current(screen->window());
        return m ? m->text() : QString();
    }

    // Takes the status from the stored row and not from the card, so it shows what was really
    // saved.
    InvoiceStatus statusNow() { return rows().value(0).status; }

    bool failSaving = false;
};

TEST_F(InvoiceScreens, VoidAndDeleteWithTheirDialogs)
{
    store(InvoiceKind::invoice);
    auto screen = openList(DocumentListMode::invoices);

    // Closing the void dialog without a choice changes nothing.
    {
        // Set up before the action starts, because runTask does not return until the dialog has
        // been answered. The timer fires while that wait is processing events.
        QTimer::singleShot(50, [] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->objectName() == QStringLiteral("voidDialog") && w->isVisible())
                    static_cast<QDialog *>(w)->reject();
        });
        // Called directly instead of through the button, so the test knows the action has ended.
        // Otherwise an unchanged status might only mean that it had not got that far.
        runTask(voidInvoice({&container(), screen.get(), screen->prompts()}, rows().value(0)));
        EXPECT_EQ(statusNow(), InvoiceStatus::sent);
    }

    // Each step pairs a dialog's title with the button to press. It is created before the click so
    // that it is ready when the dialog appears.
    DialogClicker voidIt({{QStringLiteral("Void this invoice?"), QStringLiteral("Void")}});
    button(*screen, QStringLiteral("void"))->click();
    // The list is checked for cards first, since indexing an empty one would be invalid. The new
    // status on the card shows that the list was loaded again after the void.
    ASSERT_TRUE(waitUntil([&] {
        return !screen->cards().isEmpty() &&
               screen->cards()[0]->record().status == InvoiceStatus::voided;
    }));
    EXPECT_THAT(voidIt.seenTexts.value(0).toStdString(), HasSubstr("can no longer be marked"));
    EXPECT_EQ(button(*screen, QStringLiteral("void")), nullptr);
    // The invoice's PDF started in the folder of invoices to be processed, so finding one here
    // shows that voiding also moved the file.
    EXPECT_EQ(pdfsIn(folders::kProcessedInvoices).size(), 1);

    DialogClicker remove({{QStringLiteral("Delete this invoice?"), QStringLiteral("Delete")}});
    button(*screen, QStringLiteral("delete"))->click();
    // This was the only record, so the empty text marks the end of the deletion. The row is gone
    // from the sheet, while the PDF is kept in the rubbish folder.
    ASSERT_TRUE(waitUntil([&] { return screen->bodyText() == QStringLiteral("No invoices yet."); }));
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_EQ(pdfsIn(folders::kRubbish).size(), 1);
}

TEST_F(InvoiceScreens, MarkPaidWithAReceiptThenMakeItAgainFromTheCard)
{
    store(InvoiceKind::invoice);
    auto screen = openList(DocumentListMode::invoices);
    // The two dialogs come in this order. Pressing OK without touching the date accepts the one
    // offered, which is why today is expected as the payment date below.
    DialogClicker clicker({{QStringLiteral("Payment date"), QStringLiteral("OK")},
                           {QStringLiteral("Generate a paid receipt?"),
                            QStringLiteral("Generate receipt")}});
    button(*screen, QStringLiteral("markPaid"))->click();
    ASSERT_TRUE(waitUntil([&] {
        return !screen->cards().isEmpty() &&
               screen->cards()[0]->record().status == InvoiceStatus::paid;
    }));
    EXPECT_EQ(rows().value(0).paymentDate->date(), QDate::currentDate());
    EXPECT_EQ(pdfsIn(folders::kCustomerReceipts).size(), 1);
    EXPECT_EQ(screen->cards()[0]->findChild<StatusChip *>()->look().text, QStringLiteral("Paid"));

    // The paid card makes the receipt again: the progress dialog, then the receipt's preview.
    button(*screen, QStringLiteral("customerReceipt"))->click();
    ASSERT_TRUE(waitUntil([&] { return pages.top() != nullptr; }));
    EXPECT_EQ(textOf(pages.top(), QStringLiteral("previewTitle")),
              QStringLiteral("Receipt INV-0007"));
    // The progress dialog has to be gone by the time the preview is on the page stack.
    EXPECT_FALSE(
        static_cast<ScreenDocumentPrompts *>(screen->prompts().get())->receiptProgressShown());
    pages.top()->findChild<QPushButton *>(QStringLiteral("previewClose"))->click();
    ASSERT_TRUE(waitUntil([&] { return pages.top() == nullptr; }));
    // One receipt was there before and one is there after making it again, so the second run must
    // not leave two files in the folder.
    ASSERT_TRUE(waitUntil([&] { return pdfsIn(folders::kCustomerReceipts).size() == 1; }));
    EXPECT_NE(rows().value(0).receiptFileId, std::nullopt);
}

TEST_F(InvoiceScreens, ConvertAndEditAQuote)
{
    store(InvoiceKind::quote);
    auto screen = openList(DocumentListMode::quotes);

    // "Edit" on a quote opens the editor as an existing quote.
    button(*screen, QStringLiteral("edit"))->click();
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<CreateInvoiceScreen *>(pages.top()); }));
    auto *editor = qobject_cast<CreateInvoiceScreen *>(pages.top());
    ASSERT_TRUE(waitUntil([&] { return editor->titleText() == QStringLiteral("Edit Quote"); }));
    ASSERT_TRUE(waitUntil([&] { return !container().read(clientListProvider).isLoading(); }));
    editor->findChild<QToolButton *>(QStringLiteral("editorBack"))->click();
    ASSERT_TRUE(waitUntil([&] { return pages.top() == nullptr; }));

    button(*screen, QStringLiteral("convert"))->click();
    // The quote was the only one, so converting it empties this list. The same first row is now an
    // invoice, and its number has gone from Q-0006 to the invoice series as INV-0007.
    ASSERT_TRUE(waitUntil([&] { return screen->bodyText() == QStringLiteral("No quotes yet."); }));
    EXPECT_EQ(rows().value(0).kind, InvoiceKind::invoice);
    EXPECT_EQ(rows().value(0).number, QStringLiteral("INV-0007"));
}

TEST_F(InvoiceScreens, EachActionThatFailsSaysSoAndNeverEscapes)
{
    struct Case
    {
        // The button's object name, which also serves as the id of the record stored for that
        // case.
        const char *button;
        InvoiceKind kind;
        InvoiceStatus status;
        QList<DialogClicker::Step> steps;
        // The method and the path together pick the request that is made to fail.
        QByteArray method;
        QString path;
        QString message; // the snack's start, or the dialog's title
        bool dialog;
    };
    // Each row breaks a request that its action depends on: the sheet update for a void, the file
    // change for a delete, the upload for a conversion or a receipt, and the append for a payment.
    // The payment case skips the receipt, so its failure can't come from there. The receipt case
    // reports in a dialog and the others in a snack message.
    const Case cases[] = {
        {"void",
         InvoiceKind::invoice,
         InvoiceStatus::sent,
         {{QStringLiteral("Void this invoice?"), QStringLiteral("Void")}},
         "PUT",
         QStringLiteral("Invoices"),
         QStringLiteral("Could not void this: "),
         false},
        {"delete",
         InvoiceKind::invoice,
         InvoiceStatus::sent,
         {{QStringLiteral("Delete this invoice?"), QStringLiteral("Delete")}},
         "PATCH",
         QStringLiteral("files/"),
         QStringLiteral("Could not delete this: "),
         false},
        {"convert",
         InvoiceKind::quote,
         InvoiceStatus::sent,
         {},
         "POST",
         QStringLiteral("upload"),
         QStringLiteral("Could not convert this to an invoice: "),
         false},
        {"markPaid",
         InvoiceKind::invoice,
         InvoiceStatus::sent,
         {{QStringLiteral("Payment date"), QStringLiteral("OK")},
          {QStringLiteral("Generate a paid receipt?"), QStringLiteral("Skip")}},
         "POST",
         QStringLiteral(":append"),
         QStringLiteral("Could not mark this as paid: "),
         false},
        {"customerReceipt",
         InvoiceKind::invoice,
         InvoiceStatus::paid,
         {{QStringLiteral("Receipt failed"), QStringLiteral("OK")}},
         "POST",
         QStringLiteral("upload"),
         QStringLiteral("Could not generate the receipt: "),
         true},
    };
    int uncaught = 0;
    // Counts the errors that no action caught. Showing a message is not enough: the count has to
    // be 0 after all the cases.
    shell::setUncaughtErrorHook([&uncaught](std::exception_ptr, QString) { ++uncaught; });
    for (const Case &c : cases) {
        SCOPED_TRACE(c.button);
        // The sheet is not emptied between cases, so records pile up and each needs its own id.
        const InvoiceRecord r = store(c.kind, c.status, true, QString::fromLatin1(c.button));
        // The container is shared by the cases and may still hold the list of an earlier one,
        // which lacks the new record.
        container().invalidate(invoiceListProvider);
        auto screen = openList(c.kind == InvoiceKind::quote ? DocumentListMode::quotes
                                                            : DocumentListMode::invoices);
        DocumentCard *card = nullptr;
        // openList returns at the first card, which may belong to an earlier case, so the wait
        // goes on until the card with this id is there.
        ASSERT_TRUE(waitUntil([&] {
            for (DocumentCard *each : screen->cards())
                if (each->record().id == r.id)
                    card = each;
            return card != nullptr;
        }));
        // Set only once the list has loaded, so that the failure hits the action and not the
        // preparation.
        fault(c.method, c.path);
        DialogClicker clicker(c.steps);
        card->findChild<QAbstractButton *>(QString::fromLatin1(c.button))->click();
        if (c.dialog) {
            ASSERT_TRUE(waitUntil([&] { return clicker.finished(); }));
            EXPECT_THAT(clicker.seenTexts.last().toStdString(),
                        HasSubstr(c.message.toStdString()));
        } else {
            ASSERT_TRUE(waitUntil([&] { return snack(screen.get()).startsWith(c.message); }));
        }
        InvoiceRepository repository{gateways.pair.spreadsheets};
        // Reads the sheet afresh: an action that failed must leave the status as it was stored.
        for (const InvoiceRecord &now : runTask(repository.readAll(ws.spreadsheetId)))
            if (now.id == r.id) {
                EXPECT_EQ(now.status, c.status);
            }
        // The screen goes and the waiting events are handled before the next case begins.
        screen.reset();
        QCoreApplication::processEvents();
    }
    shell::setUncaughtErrorHook({});
    EXPECT_EQ(uncaught, 0);
}

TEST_F(InvoiceScreens, OpeningTheSavedPdfAndSharingIt)
{
    const InvoiceRecord stored = store(InvoiceKind::invoice);
    auto screen = openList(DocumentListMode::unpaid);
    screen->cards()[0]->tap();
    ASSERT_TRUE(waitUntil([&] { return pages.top() != nullptr; }));
    QWidget *preview = pages.top();
    EXPECT_EQ(textOf(preview, QStringLiteral("previewTitle")), QStringLiteral("Invoice INV-0007"));

    // Share twice: two files, the second one's name made unique.
    auto *share = preview->findChild<QPushButton *>(QStringLiteral("previewShare"));
    // Nothing is awaited between the clicks and the file checks, so saving has to be complete when
    // each click returns.
    share->click();
    share->click();
    const QDir downloads(home.filePath(QStringLiteral("Downloads")));
    EXPECT_TRUE(QFile::exists(downloads.filePath(QStringLiteral("Invoice INV-0007.pdf"))));
    EXPECT_TRUE(QFile::exists(downloads.filePath(QStringLiteral("Invoice INV-0007 (2).pdf"))));
    preview->findChild<QPushButton *>(QStringLiteral("previewClose"))->click();
    ASSERT_TRUE(waitUntil([&] { return pages.top() == nullptr; }));

    // A failed save says so on the screen.
    failSaving = true;
    // A second list is needed because the first got its save function when it was opened.
    auto failing = openList(DocumentListMode::invoices);
    failing->cards()[0]->tap();
    ASSERT_TRUE(waitUntil([&] { return pages.top() != nullptr; }));
    pages.top()->findChild<QPushButton *>(QStringLiteral("previewShare"))->click();
    // The message is looked up on the list's window and not on the preview, which is still on top
    // at this moment.
    EXPECT_THAT(snack(failing.get()).toStdString(), HasSubstr("Could not save the PDF: "));
    EXPECT_THAT(snack(failing.get()).toStdString(), HasSubstr("The disk is full."));
    pages.top()->findChild<QPushButton *>(QStringLiteral("previewClose"))->click();
    ASSERT_TRUE(waitUntil([&] { return pages.top() == nullptr; }));

    // Offline: "Couldn't load" with the download's error.
    fault("GET", *stored.processedFileId, 500, true, 5);
    DialogClicker clicker({{QStringLiteral("Couldn't load"), QStringLiteral("OK")}});
    // Run to its end, so the error dialog must have been answered by the time the clicker is
    // checked.
    runTask(openDocumentPdf(failing->actionContext(), failing->cards()[0]->record()));
    ASSERT_TRUE(clicker.finished());
    EXPECT_THAT(clicker.seenTexts[0].toStdString(), HasSubstr("Could not load PDF: "));
    // One preview from each of the two successful openings. The failed download adds no page.
    EXPECT_EQ(pages.shown.size(), 2);
}

TEST_F(InvoiceScreens, ACardWithoutAFileOpensNothing)
{
    store(InvoiceKind::invoice, InvoiceStatus::sent, false);
    auto screen = openList(DocumentListMode::invoices);
    // The task is finished before the check, so an empty page list means that nothing was opened,
    // not that it is still to come.
    runTask(openDocumentPdf(screen->actionContext(), screen->cards()[0]->record()));
    EXPECT_TRUE(pages.shown.isEmpty());
}

TEST_F(InvoiceScreens, AReloadKeepsTheListAndAFailedLoadSaysSo)
{
    store(InvoiceKind::invoice);
    auto screen = openList(DocumentListMode::invoices);
    container().invalidate(invoiceListProvider);
    EXPECT_EQ(screen->cards().size(), 1); // still shown while the new list loads
    EXPECT_FALSE(screen->isShowingLoading());
    ASSERT_TRUE(waitUntil([&] { return !container().read(invoiceListProvider).isLoading(); }));
    // The screen holds a pointer to the container, so it goes before the container is rebuilt.
    screen.reset();

    // A fresh container has no earlier list to keep on show, so the failed load becomes visible as
    // the body text.
    rebuildContainer();
    fault("GET", QStringLiteral("Invoices"), 500, false, 50);
    InvoicesScreenContext context{&container(), pages.stack(), {}};
    InvoicesListScreen failed(context);
    failed.show();
    ASSERT_TRUE(waitUntil([&] { return failed.bodyText().startsWith("Failed to load: "); },
                          std::chrono::seconds(60)));
    // A failed load must not take away the way to create a document.
    EXPECT_NE(failed.findChild<QPushButton *>(QStringLiteral("new")), nullptr);
}

TEST_F(InvoiceScreens, NewChecksTheBusinessDetailsFirst)
{
    // A name of spaces only has to count as missing.
    settings.businessName = QStringLiteral("   ");
    storeSettings();
    // Built by hand because openList waits for a card and this list has none.
    auto screen = std::make_unique<QuotesListScreen>(
        InvoicesScreenContext{&container(), pages.stack(), {}});
    screen->show();
    DialogClicker clicker({{QStringLiteral("Missing business details"), QStringLiteral("OK")}});
    screen->findChild<QPushButton *>(QStringLiteral("new"))->click();
    // Closing the message leads straight to the settings page where the details can be filled in.
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<InvoicingSettingsScreen *>(pages.top()); }));
    EXPECT_THAT(clicker.seenTexts[0].toStdString(), HasSubstr("Add your business details first."));
    pages.top()->findChild<QToolButton *>(QStringLiteral("back"))->click();
    ASSERT_TRUE(waitUntil([&] { return pages.top() == nullptr; }));

    settings.businessName = QStringLiteral("Brindle Farm");
    storeSettings();
    // Without this the container could go on using the blank name it read for the first click.
    container().invalidate(invoiceSettingsProvider);
    screen->findChild<QPushButton *>(QStringLiteral("new"))->click();
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<CreateInvoiceScreen *>(pages.top()); }));
    auto *editor = qobject_cast<CreateInvoiceScreen *>(pages.top());
    EXPECT_EQ(editor->titleText(), QStringLiteral("New Quote"));
    // The editor's own loads end before the test does.
    ASSERT_TRUE(waitUntil([&] { return !container().read(clientListProvider).isLoading(); }));
    editor->findChild<QToolButton *>(QStringLiteral("editorBack"))->click();
    ASSERT_TRUE(waitUntil([&] { return pages.top() == nullptr; }));
}

TEST_F(InvoiceScreens, TheMainScreenOpensBothListPages)
{
    // The main screen needs an unpaid invoice for openList to return. The quotes page still has to
    // open, although there are no quotes to show.
    store(InvoiceKind::invoice);
    auto screen = openList(DocumentListMode::unpaid);
    for (const auto &[button, title] :
         {std::pair{"openQuotes", "Quotes"}, std::pair{"openInvoices", "Invoices"}}) {
        const QString name = QString::fromLatin1(button);
        screen->findChild<QPushButton *>(name)->click();
        // The main screen is not on the page stack itself, so a list found at the top is the one
        // the button opened.
        ASSERT_TRUE(waitUntil([&] { return qobject_cast<DocumentListScreen *>(pages.top()); }));
        auto *page = qobject_cast<DocumentListScreen *>(pages.top());
        EXPECT_EQ(page->titleText(), QString::fromLatin1(title));
        page->findChild<QToolButton *>(QStringLiteral("back"))->click();
        ASSERT_TRUE(waitUntil([&] { return pages.top() == nullptr; }));
    }
}

TEST_F(InvoiceScreens, TheEditorsTitleBarOpensAppearanceAndInvoicingSettings)
{
    auto editor = open();
    for (const char *name : {"customizeAppearance", "invoicingSettings"}) {
        editor->findChild<QToolButton *>(QString::fromLatin1(name))->click();
        ASSERT_TRUE(waitUntil([&] { return pages.top() != nullptr; }));
        QWidget *page = pages.top();
        // The invoicing settings button has its own expected page, and the other name in the loop
        // falls through to the appearance screen.
        EXPECT_EQ(page->objectName(), QString::fromLatin1(name) == QStringLiteral("invoicingSettings")
                                          ? QStringLiteral("invoicingSettingsScreen")
                                          : QStringLiteral("appearanceScreen"));
        // An appearance screen's first preview ends before it goes.
        if (auto *appearance = qobject_cast<AppearanceScreen *>(page)) {
            // Both conditions are needed: before the first preview starts, nothing is running
            // either, and the wait would end too early.
            ASSERT_TRUE(waitUntil([&] {
                return appearance->previewsStarted() > 0 && !appearance->isPreviewRunning();
            }));
        }
        page->findChild<QToolButton *>(QStringLiteral("back"))->click();
        ASSERT_TRUE(waitUntil([&] { return pages.top() == nullptr; }));
    }
}
