// The quote and invoice editor: its first fills, the fields the screen shows, and the save end
// to end over the fake Google server (preview answered by the test, dialogs clicked).

#include "EditorFixture.h"

#include <invoicing/editor/LineItems.h>
#include <shell/DiagnosticsLog.h>
#include <shell/FileSaver.h>
#include <shell/theme/AppStyle.h>
#include <shell/widgets/Dialogs.h>
#include <shell/widgets/TwoOptionToggle.h>
#include <workspace/ReferenceListsService.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

using namespace invoicing;
using ::testing::HasSubstr;
using testsupport::runTask;

namespace {

// Stores the figures as given, without checking one against another, and works out just the total:
// 100 subtotal, 50 discount and 5 tax give 55. The tax parameter belongs to the line, before any
// discount; taxTotal belongs to the document.
InvoiceRecord storedDocument(double quantity, double price, double tax, double subtotal,
                             double discount, double taxTotal)
{
    InvoiceRecord r = sampleInvoice();
    r.lineItems = {{QStringLiteral("Hay"), quantity, QStringLiteral("bale"), price, tax}};
    r.subtotal = subtotal;
    r.discountAmount = discount;
    r.taxAmount = taxTotal;
    r.total = subtotal - discount + taxTotal;
    return r;
}

// ---- the model's fills ----

struct EditFill
{
    // Shown by SCOPED_TRACE, so a failure in the loop says which case it came from.
    const char *name;
    InvoiceRecord record;
    bool inclusive;
    QString rate;
    QString discount;
};

// Quantity times price against the subtotal tells the two modes apart here: 110 against 100 with
// 10 tax means the tax is inside the price, 200 against 200 means it comes on top. In the
// discounted case 5 on the full 100 would suggest 5 %, but 5 on the remaining 50, like the line's
// own 10 on 100, gives 10 %. With a quantity of zero there is nothing to divide by, and the rate
// stays blank.
TEST(InvoiceEditorFill, EditFillsRecoverTheInclusiveFlagAndTheLineRate)
{
    const EditFill cases[] = {
        // 1 × 110 with 10 tax inside: the subtotal is 100.
        {"inclusive", storedDocument(1, 110, 10, 100, 0, 10), true, QStringLiteral("10.00"), {}},
        // 200 net, 20 tax: exclusive.
        {"exclusive", storedDocument(2, 100, 20, 200, 0, 20), false, QStringLiteral("10.00"), {}},
        // 10 % on 100, half discounted: the stored tax is 5, the line rate still 10.
        {"discounted", storedDocument(1, 100, 10, 100, 50, 5), false, QStringLiteral("10.00"),
         QStringLiteral("50.00")},
        {"no lines' value", storedDocument(0, 100, 0, 0, 0, 0), false, QString(), {}},
    };
    for (const EditFill &c : cases) {
        SCOPED_TRACE(c.name);
        InvoiceEditor e;
        e.region = shell::RegionConfig{};
        // An empty tax name stands for tax switched off in the business number test below, so the
        // tax cases here need one.
        e.region->taxName = QStringLiteral("GST");
        // The editor already holds a row when the fill comes, and that row must not add to the
        // totals compared at the end.
        e.addLineItem();
        e.fillEdit(c.record);
        EXPECT_EQ(e.pricesIncludeTax, c.inclusive);
        EXPECT_EQ(e.taxRate, c.rate);
        EXPECT_EQ(e.discount, c.discount);
        // An unchanged re-save keeps the stored total.
        EXPECT_NEAR(e.computeTotals().total, c.record.total, 0.005);
    }
}

// A whole rate is written without decimals and a fractional one with two, so 10 gives "10" and
// 12.5 gives "12.50"; zero leaves the field blank. An edit fill differs and writes "10.00".
// Numbers are padded to four digits: 42 becomes INV-0042.
TEST(InvoiceEditorFill, NewFillsTheRateTextAndTheNumbers)
{
    const std::pair<double, QString> rates[] = {
        {10, QStringLiteral("10")}, {12.5, QStringLiteral("12.50")}, {0, QString()}};
    for (const auto &[rate, text] : rates) {
        InvoiceEditor e;
        e.region = shell::RegionConfig{};
        e.region->defaultTaxRatePercent = rate;
        e.addLineItem();
        InvoiceSettings s;
        s.nextInvoiceNumber = 42;
        s.nextQuoteNumber = 3;
        e.fillNew(s);
        EXPECT_EQ(e.taxRate, text);
        EXPECT_EQ(e.number, QStringLiteral("INV-0042"));
        // The settings are passed again because a quote counts on its own counter: the number goes
        // from 42 on one to 3 on the other.
        e.switchKind(InvoiceKind::quote, s);
        EXPECT_EQ(e.number, QStringLiteral("Q-0003"));
    }
}

TEST(InvoiceEditorFill, SuggestionsUnitsAndTheAddress)
{
    // The query is trimmed and compared without case, and it may match inside the name: " ACME "
    // finds "The Acme Co" too. A query of blanks gives no suggestions, not the whole list.
    QList<ClientRecord> clients(2);
    clients[0].name = QStringLiteral("Acme Pty");
    clients[0].email = QStringLiteral("a@acme.example");
    clients[1].name = QStringLiteral("The Acme Co");
    EXPECT_EQ(InvoiceEditor::clientOptions(QStringLiteral(" ACME "), clients),
              (QStringList{QStringLiteral("Acme Pty"), QStringLiteral("The Acme Co")}));
    EXPECT_TRUE(InvoiceEditor::clientOptions(QStringLiteral("   "), clients).isEmpty());

    // Starts with another client's email to show that choosing a client overwrites what was there.
    InvoiceEditor e;
    e.clientEmail = QStringLiteral("old@x.example");
    e.selectClient(QStringLiteral("Acme Pty"), clients);
    EXPECT_EQ(e.clientEmail, QStringLiteral("a@acme.example"));

    const QStringList units{QStringLiteral("hours")};
    LineItemRow row;
    // Three outcomes in turn: an empty unit shows no choice, "bale" is not in the list and shows
    // the custom choice, and " hours " matches its entry once trimmed.
    EXPECT_EQ(InvoiceEditor::shownUnitChoice(row, units), QString());
    row.unit = QStringLiteral("bale");
    EXPECT_EQ(InvoiceEditor::shownUnitChoice(row, units), kCustomUnitChoice);
    row.unit = QStringLiteral(" hours ");
    EXPECT_EQ(InvoiceEditor::shownUnitChoice(row, units), QStringLiteral("hours"));
    // The row still holds " hours " here; choosing custom must clear it, so the free text starts
    // empty.
    e.chooseUnit(row, kCustomUnitChoice);
    EXPECT_TRUE(row.customUnit);
    EXPECT_TRUE(row.unit.isEmpty());

    // Parts are trimmed, and those left unset add neither a blank line nor a stray space. City and
    // postcode share the last line.
    e.clientAddressLine1 = QStringLiteral(" 5 Hill St ");
    e.clientCity = QStringLiteral("Orange");
    e.clientPostcode = QStringLiteral("2800 ");
    EXPECT_EQ(e.composeClientAddress(), QStringLiteral("5 Hill St\nOrange 2800"));
}

// ---- the screen ----

class EditorScreen : public EditorFixture
{
};

TEST_F(EditorScreen, NewInvoiceThenQuoteNumbersTitleAndDueDate)
{
    // open() has loaded the settings before the screen exists, so the number and rate can be
    // checked without waiting.
    auto screen = open();
    EXPECT_EQ(screen->findChild<QLineEdit *>(QStringLiteral("documentNumber"))->text(),
              QStringLiteral("INV-0007"));
    EXPECT_EQ(screen->titleText(), QStringLiteral("New Invoice"));
    EXPECT_EQ(screen->saveButtonText(), QStringLiteral("Preview & save invoice"));
    EXPECT_EQ(screen->findChild<QLineEdit *>(QStringLiteral("taxRate"))->text(),
              QStringLiteral("10"));
    // Checked as visible here so that the hidden check at the end proves a change caused by the
    // switch.
    EXPECT_TRUE(screen->findChild<QWidget *>(QStringLiteral("dueDate"))->isVisible());

    screen->findChild<shell::TwoOptionToggle *>(QStringLiteral("kindToggle"))
        ->setValue(QVariant(int(InvoiceKind::quote)));
    // Called directly as well, so the checks below do not depend on whether setValue() announces
    // the change to the screen.
    screen->switchKind(InvoiceKind::quote);
    EXPECT_EQ(screen->findChild<QLineEdit *>(QStringLiteral("documentNumber"))->text(),
              QStringLiteral("Q-0003"));
    EXPECT_EQ(screen->findChild<QLabel *>(QStringLiteral("editorTitle"))->text(),
              QStringLiteral("New Quote"));
    EXPECT_FALSE(screen->findChild<QWidget *>(QStringLiteral("dueDate"))->isVisible());
}

TEST_F(EditorScreen, RemoveIsEnabledFromTwoRowsAndTheTotalsFollowTheFields)
{
    auto screen = open();
    // Looks the buttons up anew on each call, because adding a line changes the set.
    auto removes = [&] {
        return screen->findChildren<QPushButton *>(QStringLiteral("lineRemove"));
    };
    ASSERT_EQ(removes().size(), 1);
    EXPECT_FALSE(removes().first()->isEnabled());
    screen->addLineItem();
    // Lets queued updates of the line cards run before they are counted.
    QCoreApplication::processEvents();
    ASSERT_EQ(removes().size(), 2);
    for (QPushButton *b : removes())
        EXPECT_TRUE(b->isEnabled());

    // The edits go through the model, and the labels are read with no event processing in between,
    // so they have to follow at once. 2 × 50 is 100, plus 10 % tax makes 110.
    InvoiceEditor &e = screen->editor();
    e.editDescription(*e.rows[0], QStringLiteral("Hay"));
    e.editQuantity(*e.rows[0], QStringLiteral("2"));
    e.editUnitPrice(*e.rows[0], QStringLiteral("50"));
    EXPECT_EQ(screen->findChild<QLabel *>(QStringLiteral("totalValue"))->text(),
              QStringLiteral("$110.00"));
    EXPECT_EQ(screen->findChild<QLabel *>(QStringLiteral("taxValue"))->text(),
              QStringLiteral("$10.00"));
}

TEST_F(EditorScreen, ASavedLineWithAnUnlistedUnitShowsCustom)
{
    // The line's unit is "bale", while the fixture's unit list holds "hours" and "km".
    InvoiceRecord r = storedDocument(20, 5, 10, 100, 0, 10);
    auto screen = open(r);
    EXPECT_EQ(screen->titleText(), QStringLiteral("Edit Invoice"));
    // A saved document keeps its kind, so the toggle is locked.
    EXPECT_FALSE(
        screen->findChild<shell::TwoOptionToggle *>(QStringLiteral("kindToggle"))->isEnabled());
    auto *unit = screen->findChild<QComboBox *>(QStringLiteral("lineUnit"));
    EXPECT_EQ(unit->currentText(), kCustomUnitChoice);
    auto *custom = screen->findChild<QLineEdit *>(QStringLiteral("lineCustomUnit"));
    EXPECT_TRUE(custom->isVisible());
    EXPECT_EQ(custom->text(), QStringLiteral("bale"));
    // Quantity and price are written differently: 20 stays "20", while 5 becomes "5.00".
    EXPECT_EQ(screen->findChild<QLineEdit *>(QStringLiteral("lineQuantity"))->text(),
              QStringLiteral("20"));
    EXPECT_EQ(screen->findChild<QLineEdit *>(QStringLiteral("lineUnitPrice"))->text(),
              QStringLiteral("5.00"));
}

// The quote number comes from the stored counter, and during the reload that value is not settled.
// The screen must hold the save back until the load ends, then fill in the number for the kind
// chosen meanwhile.
TEST_F(EditorScreen, AKindSwitchWhileTheSettingsReloadWaitsForTheStoredCounter)
{
    auto screen = open();
    // A save on the Invoicing or Appearance screen reads the stored settings again.
    container().invalidate(invoiceSettingsProvider);
    // Guards the test itself: had the reload already finished, the switch below would not meet the
    // state it is about.
    ASSERT_TRUE(container().read(invoiceSettingsProvider).isLoading());
    screen->switchKind(InvoiceKind::quote);
    auto *save = screen->findChild<QPushButton *>(QStringLiteral("saveDocument"));
    EXPECT_FALSE(save->isEnabled());
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return !container().read(invoiceSettingsProvider).isLoading(); }));
    // The provider has finished; this gives the screen its turn to react before its fields are
    // read.
    QCoreApplication::processEvents();
    EXPECT_EQ(screen->findChild<QLineEdit *>(QStringLiteral("documentNumber"))->text(),
              QStringLiteral("Q-0003"));
    EXPECT_EQ(screen->titleText(), QStringLiteral("New Quote"));
    EXPECT_TRUE(save->isEnabled());

    // Goes on to a full save to show that the late number is the one issued, and that the quote
    // counter moves from 3 to 4.
    type(*screen, QStringLiteral("Acme"), QStringLiteral("Hay"), QStringLiteral("1"),
         QStringLiteral("10"));
    DialogClicker clicker({{QStringLiteral("Quote saved"), QStringLiteral("Done")}});
    runTask(screen->save());
    EXPECT_TRUE(clicker.finished());
    ASSERT_EQ(rows().size(), 1);
    EXPECT_EQ(rows()[0].number, QStringLiteral("Q-0003"));
    EXPECT_EQ(settingsNow().nextQuoteNumber, 4);
}

TEST_F(EditorScreen, ARecordWithoutLinesOpensWithoutRowsAndAddGivesOne)
{
    // Opening must not add a blank row to a record that has none. type() cannot be used on this
    // screen until addLineItem() has made a row.
    InvoiceRecord r = storedDocument(1, 10, 0, 10, 0, 0);
    r.lineItems.clear();
    auto screen = open(r);
    QCoreApplication::processEvents();
    auto cards = [&] {
        return screen->findChildren<QPushButton *>(QStringLiteral("lineRemove")).size();
    };
    EXPECT_TRUE(screen->editor().rows.empty());
    EXPECT_EQ(cards(), 0);
    screen->addLineItem();
    QCoreApplication::processEvents();
    EXPECT_EQ(screen->editor().rows.size(), 1U);
    EXPECT_EQ(cards(), 1);
}

TEST_F(EditorScreen, LateSettingsWaitAndFailedOnesFillNothingAndStoreNothing)
{
    // Failing settings: the panel shows the failure, no number is proposed, the save stores
    // nothing.
    extraOverrides.push_back(invoiceSettingsProvider.overrideWith(
        [](state::Ref) -> QCoro::Task<std::optional<InvoiceSettings>> {
            throw shell::StateError(QStringLiteral("settings unreadable"));
            // Never reached, but co_return is what makes this lambda a coroutine. The exception is
            // therefore kept in the returned task instead of leaving the call at once.
            co_return std::nullopt;
        }));
    // Built by hand because open() first waits for the settings, and here they end in an error.
    auto screen = std::make_unique<CreateInvoiceScreen>(container(), pages.stack(), std::nullopt,
                                                        InvoiceKind::invoice, dialogs);
    // Bounded waiting: at most 50 rounds of up to 20 ms each, so a provider that never fails
    // cannot hang the test.
    for (int i = 0; i < 50 && !container().read(invoiceSettingsProvider).hasError(); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QCoreApplication::processEvents();
    EXPECT_TRUE(screen->editor().number.isEmpty());
    EXPECT_NE(screen->findChild<QWidget *>(QStringLiteral("invoiceErrorPanel")), nullptr);
    type(*screen, QStringLiteral("Acme"), QStringLiteral("Hay"), QStringLiteral("1"),
         QStringLiteral("10"));
    runTask(screen->save());
    EXPECT_TRUE(previews.isEmpty());
    EXPECT_TRUE(rows().isEmpty());
    // settingsNow() reads the store past the failing override, which is why it can confirm that
    // the counter is still 7.
    EXPECT_EQ(settingsNow().nextInvoiceNumber, 7);
}

// ---- the save ----

TEST(InvoiceSavedDialog, ShowsItsFourButtonsInOrderWithDoneEmphasised)
{
    // Run for a new document and for an edited one, as both must offer the same buttons.
    for (const bool edit : {false, true}) {
        shell::AppDialog *dialog = CreateInvoiceScreen::buildSavedDialog(
            nullptr, InvoiceKind::invoice, edit, false, [](SavedDialogAction) {});
        // Positions and visibility mean something only once the dialog has been shown and laid
        // out.
        dialog->show();
        QCoreApplication::processEvents();
        QStringList shown;
        QPushButton *done = nullptr;
        for (QPushButton *b : dialog->findChildren<QPushButton *>()) {
            if (!b->isVisible())
                continue;
            shown.append(b->text());
            if (b->text() == QStringLiteral("Done"))
                done = b;
        }
        // In the order they stand, left to right.
        std::sort(shown.begin(), shown.end(), [dialog](const QString &a, const QString &b) {
            // findChildren() gives the order of the object tree, not of the screen, so the texts
            // are sorted by horizontal position. Mapping to the dialog makes buttons with
            // different parents comparable.
            auto x = [dialog](const QString &text) {
                for (QPushButton *button : dialog->findChildren<QPushButton *>())
                    if (button->text() == text)
                        return button->mapTo(dialog, QPoint()).x();
                return -1;
            };
            return x(a) < x(b);
        });
        EXPECT_EQ(shown, (QStringList{QStringLiteral("View PDF"), QStringLiteral("Print"),
                                      QStringLiteral("Share"), QStringLiteral("Done")}))
            << edit;
        // Stops the test before the pointer is used if no visible Done button was found.
        ASSERT_TRUE(done);
        EXPECT_TRUE(done->isDefault());
        EXPECT_EQ(shell::buttonKind(done), shell::ButtonKind::Gradient);
        // Built without a parent, so nothing else would delete it.
        delete dialog;
    }
}

// Adds nothing to the fixture; the type gives the save tests a suite name of their own.
class EditorSave : public EditorFixture
{
};

TEST_F(EditorSave, ANewInvoiceIsFiledRecordedCountedAndShared)
{
    auto screen = open();
    // The spaces around the name are deliberate: the file name, the stored row and the merchant
    // list must all have plain "Acme".
    type(*screen, QStringLiteral(" Acme "), QStringLiteral("Hay"), QStringLiteral("2"),
         QStringLiteral("50"));
    screen->editor().clientEmail = QStringLiteral("a@acme.example");
    // Sharing and viewing leave the closing dialog open, so one save takes four steps on the same
    // title. The second Share is there to meet the file left by the first.
    DialogClicker clicker({{QStringLiteral("Invoice saved"), QStringLiteral("Share")},
                           {QStringLiteral("Invoice saved"), QStringLiteral("Share")},
                           {QStringLiteral("Invoice saved"), QStringLiteral("View PDF")},
                           {QStringLiteral("Invoice saved"), QStringLiteral("Done")}});
    bool closed = false;
    // The screen does not destroy itself; it asks to be closed, and the test keeps ownership.
    QObject::connect(screen.get(), &CreateInvoiceScreen::closeRequested, [&] { closed = true; });
    runTask(screen->save());
    EXPECT_TRUE(clicker.finished());
    EXPECT_TRUE(closed);
    EXPECT_FALSE(screen->isGenerating());

    ASSERT_EQ(previews.size(), 1);
    EXPECT_EQ(previews[0].label,
              QStringLiteral("invoice, template=classic, logo=false, discount=0"));
    const auto pdfs = pdfsIn(documentfolders::kInvoicesToBeProcessed);
    ASSERT_EQ(pdfs.size(), 1);
    // The copy in the drive carries the client's name, while the downloaded ones checked below are
    // named by number alone.
    EXPECT_EQ(pdfs[0]->name, QStringLiteral("Invoice INV-0007 - Acme.pdf"));
    const QString text = pdfText(pdfs[0]->content);
    EXPECT_THAT(text.toStdString(), HasSubstr("INV-0007"));
    EXPECT_THAT(text.toStdString(), HasSubstr("Acme"));
    EXPECT_THAT(text.toStdString(), HasSubstr("110.00"));

    const auto stored = rows();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].number, QStringLiteral("INV-0007"));
    EXPECT_EQ(stored[0].clientName, QStringLiteral("Acme"));
    EXPECT_EQ(stored[0].status, InvoiceStatus::sent);
    // The row points to its PDF by file id. Later edits and retries rely on this link to find the
    // file they replace or use again.
    EXPECT_EQ(stored[0].processedFileId, pdfs[0]->id);
    EXPECT_NEAR(stored[0].total, 110, 0.001);
    // Issuing 7 moves the invoice counter to 8 and leaves the quote counter alone.
    EXPECT_EQ(settingsNow().nextInvoiceNumber, 8);
    EXPECT_EQ(settingsNow().nextQuoteNumber, 3);

    // Two shares give two files: the second takes the suffix " (2)" instead of overwriting the
    // first.
    const QString downloads = shell::FileSaver::downloadsFolder();
    EXPECT_TRUE(QFile::exists(downloads + QStringLiteral("/Invoice INV-0007.pdf")));
    EXPECT_TRUE(QFile::exists(downloads + QStringLiteral("/Invoice INV-0007 (2).pdf")));
    // From the View PDF step; the fixture's callback records the address, so no browser opens.
    ASSERT_EQ(openedUrls.size(), 1);
    EXPECT_THAT(openedUrls[0].toStdString(),
                HasSubstr("/file/d/" + pdfs[0]->id.toStdString() + "/view"));

    // The client and the merchant list.
    const auto clients =
        runTask(container().read(clientStoreProvider)->readAll(ws.referenceListsSpreadsheetId));
    ASSERT_EQ(clients.size(), 1);
    EXPECT_EQ(clients[0].email, QStringLiteral("a@acme.example"));
    const auto merchants = runTask(workspace::ReferenceListsService(gateways.pair.spreadsheets)
                                       .readMerchantNames(ws.referenceListsSpreadsheetId));
    EXPECT_TRUE(merchants.contains(QStringLiteral("Acme")));
}

TEST_F(EditorSave, BackToEditStoresNothingAndMissingDetailsStopsFirst)
{
    auto screen = open();
    {
        // In a scope of its own, so this clicker's timer is gone before the next save runs.
        DialogClicker clicker({{QStringLiteral("Missing details"), QStringLiteral("OK")}});
        // A name of blanks alone counts as missing, and the check comes before any preview is
        // made.
        screen->editor().clientName = QStringLiteral("   ");
        runTask(screen->save());
        EXPECT_TRUE(clicker.finished());
        EXPECT_TRUE(previews.isEmpty());
    }
    type(*screen, QStringLiteral("Acme"), QStringLiteral("Hay"), QStringLiteral("1"),
         QStringLiteral("10"));
    // Going back from the preview must leave the editor usable, with the button enabled again, and
    // must use up no number.
    previewAnswer = false;
    runTask(screen->save());
    EXPECT_EQ(previews.size(), 1);
    EXPECT_FALSE(screen->isGenerating());
    EXPECT_TRUE(screen->findChild<QPushButton *>(QStringLiteral("saveDocument"))->isEnabled());
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_TRUE(pdfsIn(documentfolders::kInvoicesToBeProcessed).isEmpty());
    EXPECT_EQ(settingsNow().nextInvoiceNumber, 7);
}

TEST_F(EditorSave, TheBusinessNumberWarningByKindAndTax)
{
    // Stored again because open() reads the settings from the store, not from this field.
    settings.businessNumber.clear();
    storeSettings();
    struct Case
    {
        const char *name;
        InvoiceKind kind;
        QString taxName;
        bool warned;
    };
    const Case cases[] = {{"invoice with tax", InvoiceKind::invoice, QStringLiteral("GST"), true},
                          {"quote", InvoiceKind::quote, QStringLiteral("GST"), false},
                          {"tax off", InvoiceKind::invoice, QString(), false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList asked;
        // Set anew in each round because it records into that round's own list. Answering false
        // stands for declining the warning.
        dialogs.confirmMissingBusinessNumber = [&asked](QWidget *,
                                                        QString label) -> QCoro::Task<bool> {
            asked.append(label);
            co_return false;
        };
        // Cases without a warning reach the preview and stop there, so no closing dialog needs a
        // click.
        previewAnswer = false;
        previews.clear();
        region.taxName = c.taxName;
        // The container copied the region when it was built, so the new tax name needs a new one.
        // The previous round's screen is already gone at this point, as it was local to the loop
        // body.
        rebuildContainer();
        auto screen = open(std::nullopt, c.kind);
        type(*screen, QStringLiteral("Acme"), QStringLiteral("Hay"), QStringLiteral("1"),
             QStringLiteral("10"));
        runTask(screen->save());
        EXPECT_EQ(asked.size(), c.warned ? 1 : 0);
        // A declined warning stops before anything is rendered.
        EXPECT_EQ(previews.size(), c.warned ? 0 : 1);
    }
    // The dialog's own wording and answers.
    shell::AppDialog *d =
        CreateInvoiceScreen::buildMissingBusinessNumberDialog(nullptr, QStringLiteral("ABN"));
    // The label given becomes part of the title, so it follows the region: "ABN" gives "No ABN
    // set".
    EXPECT_EQ(d->windowTitle(), QStringLiteral("No ABN set"));
    delete d;
}

TEST_F(EditorSave, AQuoteWithoutItsFolderFailsAfterThePreviewAndUploadsNothing)
{
    // Removed before open(), since the container takes its copy of the workspace there.
    ws.subfolderIds.remove(documentfolders::kQuotes);
    auto screen = open(std::nullopt, InvoiceKind::quote);
    type(*screen, QStringLiteral("Acme"), QStringLiteral("Hay"), QStringLiteral("1"),
         QStringLiteral("10"));
    // save() ends normally even when it fails; the error is kept in lastError() and shown in the
    // panel, so tests have to check for it.
    runTask(screen->save());
    EXPECT_EQ(previews.size(), 1);
    ASSERT_TRUE(screen->lastError());
    EXPECT_THAT(shell::errorText(screen->lastError()).toStdString(),
                HasSubstr("Quotes folder not found."));
    EXPECT_NE(screen->findChild<QWidget *>(QStringLiteral("invoiceErrorPanel")), nullptr);
    EXPECT_TRUE(rows().isEmpty());
    // A progress dialog left open after the failure would cover the error.
    EXPECT_FALSE(screen->progressDialogShown());
}

TEST_F(EditorSave, EditingAQuoteKeepsItsIdentityAndTrashesTheOldPdf)
{
    // An existing PDF in the quotes folder, for the edit to replace.
    fakegoogle::FakeDriveFile old;
    old.name = QStringLiteral("Quote Q-0002 - Hillside Hay.pdf");
    old.mimeType = QStringLiteral("application/pdf");
    old.parents = {ws.subfolderIds.value(documentfolders::kQuotes)};
    old.content = "%PDF-1.4";
    const QString oldId = gateways.server->drive().addFile(old);
    InvoiceRecord quote = sampleInvoice(QStringLiteral("q-1"));
    quote.kind = InvoiceKind::quote;
    quote.number = QStringLiteral("Q-0002");
    quote.dueDate.reset();
    quote.processedFileId = oldId;
    runTask(InvoiceRepository(gateways.pair.spreadsheets).append(ws.spreadsheetId, quote));
    // Read back from the sheet, so the editor opens the record as the app would load it, and
    // createdAt is later compared with the value that came through the sheet.
    const InvoiceRecord opened = rows().at(0);

    // No kind is passed, so the argument is invoice by default; the title shows that the record's
    // own kind wins.
    auto screen = open(opened);
    EXPECT_EQ(screen->titleText(), QStringLiteral("Edit Quote"));
    EXPECT_EQ(screen->saveButtonText(), QStringLiteral("Preview & save changes"));
    screen->editor().notes = QStringLiteral("Changed");
    DialogClicker clicker({{QStringLiteral("Quote updated"), QStringLiteral("Done")}});
    runTask(screen->save());
    EXPECT_TRUE(clicker.finished());
    ASSERT_FALSE(screen->lastError()) << shell::errorText(screen->lastError()).toStdString();

    const auto stored = rows();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].id, QStringLiteral("q-1"));
    EXPECT_EQ(stored[0].kind, InvoiceKind::quote);
    EXPECT_EQ(stored[0].createdAt, opened.createdAt);
    EXPECT_EQ(stored[0].notes, QStringLiteral("Changed"));
    EXPECT_FALSE(stored[0].dueDate.has_value());
    EXPECT_NE(stored[0].processedFileId, oldId);
    // The old file is moved to the trash, not deleted: its id still finds it.
    EXPECT_TRUE(gateways.server->drive().file(oldId)->trashed);
    // An edit keeps its number, Q-0002, so the counter stays where it was.
    EXPECT_EQ(settingsNow().nextQuoteNumber, 3);
}

// ---- faults ----

TEST_F(EditorSave, AFailedPrintFromTheClosingDialogIsShown)
{
    // No print platform answers here: the system dialog's call fails.
    auto screen = open();
    type(*screen, QStringLiteral("Acme"), QStringLiteral("Hay"), QStringLiteral("1"),
         QStringLiteral("10"));
    DialogClicker clicker(
        {{QStringLiteral("Invoice saved"), QStringLiteral("Print")},
         {QStringLiteral("printOptionsSheet"), QStringLiteral("printRouteInstalled")}});
    // The closing dialog stays open after a failed print, and save() waits for it. Done cannot be
    // another clicker step, as it might be pressed before the failure has arrived; this timer
    // waits for the failure first.
    QTimer done;
    done.setInterval(10);
    QObject::connect(&done, &QTimer::timeout, [&] {
        if (!clicker.finished() || failures.isEmpty())
            return;
        for (QWidget *w : QApplication::allWidgets())
            if (w->objectName() == QStringLiteral("invoiceSavedDialog") && w->isVisible())
                for (auto *b : w->findChildren<QPushButton *>())
                    if (b->text() == QStringLiteral("Done"))
                        b->click();
    });
    done.start();
    runTask(screen->save());
    // Also proves that the failure was reported once, not repeated.
    ASSERT_EQ(failures.size(), 1);
    EXPECT_THAT(failures[0].toStdString(), HasSubstr("Could not print: "));
}

TEST_F(EditorSave, ARetryAfterAFailedClientWriteFinishesTheSameDocument)
{
    auto screen = open();
    type(*screen, QStringLiteral("Acme"), QStringLiteral("Hay"), QStringLiteral("1"),
         QStringLiteral("10"));
    // The client is written after the row: fail everything on its tab.
    fault(QByteArray(), QStringLiteral("Clients"), 500, false, 50);
    // The fault covers 50 requests, so repeated attempts inside this one save fail as well.
    runTask(screen->save());
    ASSERT_TRUE(screen->lastError());
    gateways.server->clearFaults();
    // The row and the counter were already written when the client write failed. The retry must
    // build on both and not start a new document.
    EXPECT_EQ(rows().size(), 1);
    EXPECT_EQ(settingsNow().nextInvoiceNumber, 8);

    DialogClicker clicker({{QStringLiteral("Invoice saved"), QStringLiteral("Done")}});
    runTask(screen->save());
    EXPECT_TRUE(clicker.finished());
    ASSERT_FALSE(screen->lastError()) << shell::errorText(screen->lastError()).toStdString();
    const auto stored = rows();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].number, QStringLiteral("INV-0007"));
    // Still 8: a retry that counted again would leave 9 and a gap in the numbers.
    EXPECT_EQ(settingsNow().nextInvoiceNumber, 8);
    const auto pdfs = pdfsIn(documentfolders::kInvoicesToBeProcessed);
    ASSERT_EQ(pdfs.size(), 1);
    EXPECT_EQ(stored[0].processedFileId, pdfs[0]->id);
}

TEST_F(EditorSave, AnAppendWhoseAnswerIsLostIsWrittenOnce)
{
    auto screen = open();
    type(*screen, QStringLiteral("Acme"), QStringLiteral("Hay"), QStringLiteral("1"),
         QStringLiteral("10"));
    // The server adds the row but its answer never arrives. Sending the append again without
    // checking would leave two rows.
    fault("POST", QStringLiteral(":append"), 0, true, 1);
    DialogClicker clicker({{QStringLiteral("Invoice saved"), QStringLiteral("Done")}});
    runTask(screen->save());
    EXPECT_TRUE(clicker.finished());
    EXPECT_EQ(rows().size(), 1);
    EXPECT_EQ(settingsNow().nextInvoiceNumber, 8);
}

// The counter write fails, refused or applied with its answer lost; the stored settings are
// read again before the retry (a save on the Invoicing or Appearance screen does that). The
// retry issues the same number, moves the counter once, and leaves one PDF.
class EditorCounterRetry : public EditorFixture, public ::testing::WithParamInterface<bool>
{
};

TEST_P(EditorCounterRetry, TheRetryIssuesTheSameNumberAndKeepsOnePdf)
{
    // True: the counter write took effect and its answer was lost. False: it was refused and
    // nothing changed.
    const bool answerLost = GetParam();
    auto screen = open();
    type(*screen, QStringLiteral("Acme"), QStringLiteral("Hay"), QStringLiteral("1"),
         QStringLiteral("10"));
    // The counter is kept with the reference lists spreadsheet, so a PATCH on that id is the write
    // to hit. The 503 counts only for the refused case.
    fault("PATCH", ws.referenceListsSpreadsheetId, 503, answerLost, 1);
    runTask(screen->save());
    ASSERT_TRUE(screen->lastError());
    EXPECT_EQ(settingsNow().nextInvoiceNumber, answerLost ? 8 : 7);
    // In the lost-answer case the reloaded counter says 8. The retry must still issue INV-0007 and
    // not take the next number from it.
    container().invalidate(invoiceSettingsProvider);
    (void)runTask(state::future(container(), invoiceSettingsProvider));

    DialogClicker clicker({{QStringLiteral("Invoice saved"), QStringLiteral("Done")}});
    runTask(screen->save());
    EXPECT_TRUE(clicker.finished());
    ASSERT_FALSE(screen->lastError()) << shell::errorText(screen->lastError()).toStdString();
    const auto stored = rows();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].number, QStringLiteral("INV-0007"));
    EXPECT_EQ(settingsNow().nextInvoiceNumber, 8);
    const auto pdfs = pdfsIn(documentfolders::kInvoicesToBeProcessed);
    ASSERT_EQ(pdfs.size(), 1);
    EXPECT_EQ(pdfs[0]->name, QStringLiteral("Invoice INV-0007 - Acme.pdf"));
    EXPECT_EQ(stored[0].processedFileId, pdfs[0]->id);
    // The retry rendered the same document: the first attempt's file is used again, so not
    // even the trash holds a second copy.
    int copies = 0;
    // Goes through the whole drive, trash included, unlike pdfsIn().
    for (const auto &f : gateways.server->drive().files())
        copies += f.name == pdfs[0]->name ? 1 : 0;
    EXPECT_EQ(copies, 1);
}

INSTANTIATE_TEST_SUITE_P(Faults, EditorCounterRetry, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             // Names the two runs, so a failing one can be told apart and chosen
                             // with a test filter.
                             return info.param ? "AnswerLost" : "Refused";
                         });

TEST_F(EditorSave, ARetryAfterAnUpdateOfUnknownOutcomeFinishesTheEdit)
{
    InvoiceRecord saved = sampleInvoice(QStringLiteral("e-1"));
    // The lambda is called on the spot to build the file, and the id the drive returns goes
    // straight into the record.
    saved.processedFileId = gateways.server->drive().addFile([&] {
        fakegoogle::FakeDriveFile f;
        f.name = QStringLiteral("Invoice INV-0007 - Hillside Hay.pdf");
        f.mimeType = QStringLiteral("application/pdf");
        f.parents = {ws.subfolderIds.value(documentfolders::kInvoicesToBeProcessed)};
        f.content = "%PDF-1.4";
        return f;
    }());
    runTask(InvoiceRepository(gateways.pair.spreadsheets).append(ws.spreadsheetId, saved));
    auto screen = open(rows().at(0));
    screen->editor().notes = QStringLiteral("Changed");
    // The update lands but its answer is lost, and the row cannot be read back at once.
    fault("PUT", QStringLiteral("Invoices"), 0, true, 1);
    // Together the two faults leave the save unable to tell whether its update landed: the answer
    // is dropped, and the read that could settle it fails.
    fakegoogle::Fault unreadable;
    unreadable.method = "GET";
    unreadable.pathContains = QStringLiteral("Invoices");
    unreadable.status = 500;
    unreadable.skip = 1; // the read before the update
    gateways.server->addFault(unreadable);
    // The sheet already holds the new notes after this attempt, although the save reports an
    // error.
    runTask(screen->save());
    ASSERT_TRUE(screen->lastError());
    gateways.server->clearFaults();

    DialogClicker clicker({{QStringLiteral("Invoice updated"), QStringLiteral("Done")}});
    runTask(screen->save());
    EXPECT_TRUE(clicker.finished());
    ASSERT_FALSE(screen->lastError()) << shell::errorText(screen->lastError()).toStdString();
    const auto stored = rows();
    // The retry has to recognise its own update and carry on with what was left: one row, one live
    // PDF, and the old file in the trash.
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].notes, QStringLiteral("Changed"));
    const auto pdfs = pdfsIn(documentfolders::kInvoicesToBeProcessed);
    ASSERT_EQ(pdfs.size(), 1);
    EXPECT_EQ(stored[0].processedFileId, pdfs[0]->id);
    EXPECT_TRUE(gateways.server->drive().file(*saved.processedFileId)->trashed);
}

TEST_F(EditorSave, ASecondPressWhileTheSettingsLoadStartsNothing)
{
    auto screen = open();
    type(*screen, QStringLiteral("Acme"), QStringLiteral("Hay"), QStringLiteral("1"),
         QStringLiteral("10"));
    // Each save that gets through would end at the preview, so the number of previews tells how
    // many started.
    previewAnswer = false;
    // The settings load again, so the save waits for them before it shows itself as busy.
    container().invalidate(invoiceSettingsProvider);
    // A QCoro task runs at once up to its first suspension, so the button can be checked before
    // the event loop turns.
    auto first = screen->save();
    EXPECT_FALSE(screen->findChild<QPushButton *>(QStringLiteral("saveDocument"))->isEnabled());
    // Called directly, past the disabled button, so save() itself has to turn the second request
    // away.
    auto second = screen->save();
    runTask(std::move(first));
    runTask(std::move(second));
    EXPECT_EQ(previews.size(), 1);
    // Enabled again after both have ended; the rejected call must not leave it locked.
    EXPECT_TRUE(screen->findChild<QPushButton *>(QStringLiteral("saveDocument"))->isEnabled());
}

TEST_F(EditorSave, ATypedSavedClientNameKeepsThatClientsDetails)
{
    ClientRecord saved;
    saved.name = QStringLiteral("Acme");
    saved.addressLine1 = QStringLiteral("1 Main St");
    saved.email = QStringLiteral("a@acme.example");
    saved.businessNumber = QStringLiteral("99");
    runTask(container().read(clientStoreProvider)->upsert(ws.referenceListsSpreadsheetId, saved));
    // Makes open() load the client list with the new client in it.
    container().invalidate(clientListProvider);
    auto screen = open();
    // Typed in lower case and not chosen from the suggestions, so the editor's email and address
    // fields stay empty. Saving those blanks over the stored client would lose its details.
    type(*screen, QStringLiteral("acme"), QStringLiteral("Hay"), QStringLiteral("1"),
         QStringLiteral("10"));
    // The one detail that is filled in has to be added to the stored client.
    screen->editor().clientCity = QStringLiteral("Orange");
    DialogClicker clicker({{QStringLiteral("Invoice saved"), QStringLiteral("Done")}});
    runTask(screen->save());
    const auto clients =
        runTask(container().read(clientStoreProvider)->readAll(ws.referenceListsSpreadsheetId));
    // "acme" and "Acme" count as the same client, so no second entry appears.
    ASSERT_EQ(clients.size(), 1);
    EXPECT_EQ(clients[0].addressLine1, QStringLiteral("1 Main St"));
    EXPECT_EQ(clients[0].email, QStringLiteral("a@acme.example"));
    EXPECT_EQ(clients[0].businessNumber, QStringLiteral("99"));
    EXPECT_EQ(clients[0].city, QStringLiteral("Orange"));
}

TEST_F(EditorSave, AMissingLogoIsLoggedAndSaidInTheClosingDialog)
{
    // An id that the fake drive does not hold. The save is still expected to finish, just without
    // the logo.
    settings.logoFileId = QStringLiteral("missing-logo");
    storeSettings();
    auto screen = open();
    type(*screen, QStringLiteral("Acme"), QStringLiteral("Hay"), QStringLiteral("1"),
         QStringLiteral("10"));
    DialogClicker clicker({{QStringLiteral("Invoice saved"), QStringLiteral("Done")}});
    runTask(screen->save());
    // An assertion that ends the test, because seenTexts is empty if no dialog was clicked.
    ASSERT_TRUE(clicker.finished());
    EXPECT_THAT(clicker.seenTexts[0].toStdString(), HasSubstr("Your logo couldn't be found"));
    // The log belongs to the process and may hold entries from other tests, so the check looks for
    // this message, file id included, anywhere in it.
    EXPECT_THAT(runTask(shell::DiagnosticsLog::instance().readAll()).toStdString(),
                HasSubstr("CreateInvoiceScreen: logo download failed for fileId=missing-logo"));
}

} // namespace

#include "InvoiceEditorTest.moc"
