/*
 * Runs the invoice editor in-process against a fake Google server and reads the results back from
 * that server. The constructor seeds the drive, the spreadsheets and the settings; container()
 * turns the fixture's current fields into provider overrides on first use, and open() builds the
 * screen over it. A test therefore changes region, ws or extraOverrides before its first
 * container() or open(), or calls rebuildContainer() afterwards. TestPageStack and DialogClicker
 * play the user: one ends pushed pages, the other presses dialog buttons from a timer while a save
 * waits in the event loop.
 */
#pragma once

// The editor over the real providers and the fake Google server: a workspace with its folders,
// stored invoice settings, the regional settings and a page stack that shows pushed pages.

#include "InvoicingFixture.h"

#include <invoicing/editor/CreateInvoiceScreen.h>
#include <invoicing/documents/DocumentActions.h>
#include <invoicing/records/InvoiceProviders.h>
#include <invoicing/settings/InvoiceSettingsProvider.h>
#include <shell/AppProviders.h>
#include <shell/RegionConfigProvider.h>
#include <shell/widgets/Dialogs.h>
#include <workspace/ReferenceListsProviders.h>
#include <workspace/WorkspaceProviders.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCoro/QCoroSignal>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <memory>

// Pages pushed over the editor: shown, and closed by pop with its value.
class TestPageStack : public QObject
{
    Q_OBJECT
public:
    // Closed pages stay listed; their QPointer turns null once Qt has deleted the widget, so test
    // an entry before using it.
    QList<QPointer<QWidget>> shown;

    invoicing::PageStack stack()
    {
        QPointer<TestPageStack> self(this);
        return {[self](QWidget *page) -> QCoro::Task<QVariant> {
                    self->shown.append(page);
                    page->resize(420, 800);
                    page->show();
                    // The push stays suspended here until popped is emitted, and the emitted value
                    // becomes the result of the push.
                    const QVariant result = co_await qCoro(self.data(), &TestPageStack::popped);
                    // Deleted later, not at once: the pop may have come from a handler of the page
                    // itself, which is still on the call stack.
                    page->deleteLater();
                    co_return result;
                },
                [self](QVariant result) {
                    // The closure can outlive this object; a pop after that does nothing.
                    if (self)
                        Q_EMIT self->popped(result);
                }};
    }
    // Searches from the newest page back and passes over pages that are deleted or hidden; null
    // when none is showing.
    QWidget *top() const
    {
        for (auto it = shown.rbegin(); it != shown.rend(); ++it)
            if (*it && (*it)->isVisible())
                return *it;
        return nullptr;
    }

Q_SIGNALS:
    // Names no page, so one emission resumes whichever pushes are waiting.
    void popped(QVariant result);
};

// Clicks the button of that text in the first visible shared dialog whose title (or object
// name) matches, as soon as one shows; the texts of the dialogs seen are kept.
class DialogClicker : public QObject
{
public:
    struct Step
    {
        QString dialog; // title or object name
        QString button;
    };
    // Build the clicker before running the task that opens the dialogs: its timer fires inside the
    // event loop that the waiting task spins. Steps are used up strictly in the order given.
    explicit DialogClicker(QList<Step> steps) : m_steps(std::move(steps))
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { poll(); });
        m_timer.start();
    }
    // One entry per click, at the same index as the text in seenTexts.
    QStringList seenTitles;
    QStringList seenTexts;
    // True once each step has had its click, so a test that checks it also proves that the
    // expected dialogs appeared.
    bool finished() const { return m_steps.isEmpty(); }

private:
    // Makes at most one click per tick. If the dialog or its button is not there yet, the step
    // stays at the front and the next tick tries again.
    void poll()
    {
        if (m_steps.isEmpty())
            return;
        for (QWidget *w : QApplication::allWidgets()) {
            auto *dialog = qobject_cast<shell::AppDialog *>(w);
            if (!dialog || !dialog->isVisible())
                continue;
            const Step step = m_steps.first();
            if (dialog->windowTitle() != step.dialog && dialog->objectName() != step.dialog)
                continue;
            for (QAbstractButton *b : dialog->findChildren<QAbstractButton *>()) {
                if ((b->text() != step.button && b->objectName() != step.button) || !b->isVisible())
                    continue;
                // Title and label texts are taken before the click, because the click may close or
                // destroy the dialog.
                seenTitles.append(dialog->windowTitle());
                QStringList texts;
                for (QLabel *l : dialog->findChildren<QLabel *>())
                    texts.append(l->text());
                seenTexts.append(texts.join(QLatin1Char('\n')));
                // Dropped before the click, so whatever the click sets off already finds this step
                // done, finished() included.
                m_steps.removeFirst();
                b->click();
                // The click may destroy widgets that these loops still point to, so the pass ends
                // here and the next step waits for a later tick.
                return;
            }
        }
    }
    QList<Step> m_steps;
    QTimer m_timer;
};

class EditorFixture : public ::testing::Test
{
protected:
    // Stores the settings but makes no container, which leaves the test body free to change the
    // fields first.
    EditorFixture()
    {
        auto &drive = gateways.server->drive();
        root = drive.addFolder(QStringLiteral("Brindlecourt"), drive.rootFolderId());
        for (const QString &name : {invoicing::documentfolders::kQuotes,
                                    invoicing::documentfolders::kInvoicesToBeProcessed})
            ws.subfolderIds.insert(name, drive.addFolder(name, root));
        ws.rootFolderId = root;
        ws.spreadsheetId =
            gateways.newSpreadsheet(QStringLiteral("Brindlecourt"), {QStringLiteral("Sheet1")});
        ws.referenceListsSpreadsheetId =
            gateways.newSpreadsheet(QStringLiteral("Reference Lists"),
                                    {QStringLiteral("Categories"), QStringLiteral("MerchantList")});
        // The merchant list has its header, as a made workspace's does.
        testsupport::runTask(gateways.sheets().writeRow(
            {workspace::CellValue::text(QStringLiteral("Merchant"))}, 1,
            ws.referenceListsSpreadsheetId, QStringLiteral("MerchantList")));
        // Ten percent on top of the price: 2 × 50 gives 100 net, 10 tax and the 110.00 the save
        // tests look for.
        region.taxName = QStringLiteral("GST");
        region.businessNumberLabel = QStringLiteral("ABN");
        region.defaultTaxRatePercent = 10;
        region.taxInclusive = false;
        settings.businessName = QStringLiteral("Brindle Farm");
        settings.businessNumber = QStringLiteral("12 345 678 901");
        // These counters give the numbers INV-0007 and Q-0003 that the tests expect.
        settings.nextInvoiceNumber = 7;
        settings.nextQuoteNumber = 3;
        storeSettings();
        // Files saved under the home directory land in a temporary one that starts empty and goes
        // with the fixture. The environment belongs to the whole process and is not put back; the
        // next fixture sets HOME again.
        qputenv("HOME", home.path().toUtf8());
        qunsetenv("XDG_DOWNLOAD_DIR");
    }

    void TearDown() override
    {
        // A save reads the settings and the client list again; those loads end before the test
        // does, or their requests to the fake server would outlive it.
        if (m_container) {
            // Uses m_container directly, since container() would build one for a test that never
            // needed it.
            EXPECT_TRUE(testsupport::waitUntil([this] {
                return !m_container->read(invoicing::clientListProvider).isLoading() &&
                       !m_container->read(invoicing::invoiceSettingsProvider).isLoading();
            }));
        }
    }

    // Writes the current settings field to the store. A container that has already loaded the
    // settings needs an invalidate to see the change, so tests call this before open().
    void storeSettings()
    {
        testsupport::runTask(invoicing::saveInvoiceSettings(
            *gateways.pair.properties, ws.referenceListsSpreadsheetId, settings));
    }

    // ws and region are copied into the overrides here; a later change to either has no effect
    // until rebuildContainer().
    state::ProviderContainer &container()
    {
        if (!m_container) {
            std::vector<state::Override> overrides;
            overrides.push_back(workspace::gatewaysProvider.overrideWithValue(gateways.pair));
            overrides.push_back(workspace::workspaceProvider.overrideWithValue(
                std::optional<workspace::AppWorkspace>(ws)));
            overrides.push_back(shell::regionConfigProvider.overrideWithValue(
                std::optional<shell::RegionConfig>(region)));
            overrides.push_back(shell::signedInUserId.overrideWithValue(
                std::optional<QString>(QStringLiteral("u1"))));
            overrides.push_back(workspace::unitNamesProvider.overrideWithValue(
                QStringList{QStringLiteral("hours"), QStringLiteral("km")}));
            // Copied rather than moved, so a container built again gets them too.
            for (auto &o : extraOverrides)
                overrides.push_back(o);
            m_container = std::make_unique<state::ProviderContainer>(state::ContainerOptions{},
                                                                     std::move(overrides));
        }
        return *m_container;
    }

    // The next container() starts afresh (after the regional settings changed).
    void rebuildContainer() { m_container.reset(); }

    // The editor with the settings loaded and its first fill done.
    std::unique_ptr<invoicing::CreateInvoiceScreen>
    open(std::optional<invoicing::InvoiceRecord> record = std::nullopt,
         invoicing::InvoiceKind kind = invoicing::InvoiceKind::invoice)
    {
        (void)testsupport::runTask(state::future(container(), invoicing::invoiceSettingsProvider));
        (void)testsupport::runTask(state::future(container(), invoicing::clientListProvider));
        // Works on a copy, which leaves dialogs as the test set it. A failure or URL callback the
        // test supplied is kept, while the preview is replaced unless realPreview is set.
        invoicing::InvoiceEditorDialogs d = dialogs;
        if (!realPreview)
            d.preview = [this](invoicing::PageStack, invoicing::PdfPreviewScreen::Options o,
                               invoicing::PrintContext) -> QCoro::Task<std::optional<bool>> {
                previews.append(o);
                co_return previewAnswer;
            };
        if (!d.showFailure)
            d.showFailure = [this](QWidget *, QString text) { failures.append(text); };
        if (!d.openUrl)
            d.openUrl = [this](QString url) { openedUrls.append(url); };
        auto screen = std::make_unique<invoicing::CreateInvoiceScreen>(container(), pages.stack(),
                                                                       std::move(record), kind, d);
        screen->resize(420, 900);
        // Qt reports a child as visible only inside a shown window, so the tests' isVisible()
        // checks depend on this.
        screen->show();
        return screen;
    }

    // Types a document into the editor's model as the fields would.
    static void type(invoicing::CreateInvoiceScreen &screen, const QString &customer,
                     const QString &description, const QString &quantity, const QString &price)
    {
        // Fills the first row, so the editor must have at least one: front() on an empty list is
        // undefined.
        invoicing::InvoiceEditor &e = screen.editor();
        e.clientName = customer;
        e.editDescription(*e.rows.front(), description);
        e.editQuantity(*e.rows.front(), quantity);
        e.editUnitPrice(*e.rows.front(), price);
    }

    // Reads through a new repository, not the screen's state. The read goes to the fake server, so
    // a matching fault that is still armed hits it as well.
    QList<invoicing::InvoiceRecord> rows()
    {
        invoicing::InvoiceRepository repository{gateways.pair.spreadsheets};
        return testsupport::runTask(repository.readAll(ws.spreadsheetId));
    }
    // Bypasses invoiceSettingsProvider, so it works while that provider is loading or overridden.
    // The settings must exist, as the result is dereferenced.
    invoicing::InvoiceSettings settingsNow()
    {
        return *testsupport::runTask(invoicing::loadInvoiceSettings(
            *gateways.pair.properties, ws.spreadsheetId, ws.referenceListsSpreadsheetId));
    }
    // Trashed files are left out, which lets a test count one PDF after an edit has replaced
    // another. The pointers refer to the server's files; use them before the drive changes again.
    QList<const fakegoogle::FakeDriveFile *> pdfsIn(const QString &folder)
    {
        QList<const fakegoogle::FakeDriveFile *> out;
        for (const auto &f : gateways.server->drive().files())
            if (f.parents.contains(ws.subfolderIds.value(folder)) && !f.trashed &&
                f.mimeType == QStringLiteral("application/pdf"))
                out.append(&f);
        return out;
    }
    // Needs the pdftotext tool on the path; if it cannot start, the result is an empty string. The
    // two dashes make it read standard input and write standard output.
    static QString pdfText(const QByteArray &pdf)
    {
        QProcess p;
        p.start(QStringLiteral("pdftotext"),
                {QStringLiteral("-layout"), QStringLiteral("-"), QStringLiteral("-")});
        p.write(pdf);
        // Marks the end of the input; without it the tool would go on waiting for more of the PDF.
        p.closeWriteChannel();
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    void fault(QByteArray method, QString path, int status = 500, bool applyThenDrop = false,
               int count = 1)
    {
        fakegoogle::Fault f;
        f.method = std::move(method);
        f.pathContains = std::move(path);
        // With applyThenDrop the given status is ignored: fault("PATCH", id, 503, true) stores 0,
        // since the request is carried out and its answer lost.
        f.status = applyThenDrop ? 0 : status;
        f.applyThenDrop = applyThenDrop;
        f.count = count;
        gateways.server->addFault(f);
    }

    QTemporaryDir home;
    Gateways gateways{Backend::live};
    QString root;
    workspace::AppWorkspace ws;
    shell::RegionConfig region;
    invoicing::InvoiceSettings settings;
    std::vector<state::Override> extraOverrides;
    TestPageStack pages;
    invoicing::InvoiceEditorDialogs dialogs;
    std::optional<bool> previewAnswer = true;
    bool realPreview = false;
    QList<invoicing::PdfPreviewScreen::Options> previews;
    QStringList failures;
    QStringList openedUrls;

private:
    // Declared last and so destroyed first, while the gateways it was built from still exist.
    std::unique_ptr<state::ProviderContainer> m_container;
};
