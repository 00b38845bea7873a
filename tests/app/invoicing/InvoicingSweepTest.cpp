// The invoicing flows over the fake Google server with every write of each faulted in turn
// (applied and its answer dropped; refused with 503): after the flow's own retries and the
// user's retry (the save button pressed again, the card's action tapped again), Drive and Sheets
// hold exactly what one clean run leaves.

#include "EditorFixture.h"

#include <fakegoogle/FaultSweep.h>
#include <invoicing/clients/ClientsScreen.h>
#include <invoicing/records/InvoiceListProvider.h>
#include <workspace/cashbook/CashbookProviders.h>
#include <workspace/cashbook/YearTabs.h>

#include <iostream>

using namespace invoicing;
using testsupport::runTask;

namespace {

namespace folders = documentfolders;

const QDate kPaymentDate(2025, 3, 10);

struct ScriptedPrompts : DocumentPrompts
{
    std::optional<bool> receiptAnswer = false;
    int failures = 0;

    QCoro::Task<bool> confirmDeleteDocument(InvoiceKind) override { co_return true; }
    QCoro::Task<std::optional<bool>> confirmVoid(InvoiceKind) override { co_return true; }
    QCoro::Task<std::optional<QDate>> askPaymentDate() override { co_return kPaymentDate; }
    QCoro::Task<std::optional<bool>> askPaidReceipt() override { co_return receiptAnswer; }
    void showReceiptProgress() override {}
    void closeReceiptProgress() override {}
    QCoro::Task<void> showPaidReceiptPreview(QByteArray, InvoiceRecord) override { co_return; }
    void showFailure(QString) override { ++failures; }
    QCoro::Task<void> showMessage(QString, QString) override
    {
        ++failures; // the "Receipt failed" dialog
        co_return;
    }
};

// A project as Finish leaves it (its folders, the Invoices tab, the merchant list and the
// invoice settings), with no saved client yet.
class InvoicingRun : public EditorFixture, public fakegoogle::SweptFlow
{
public:
    ~InvoicingRun() override { TearDown(); }
    void TestBody() override {}

    fakegoogle::FakeGoogleServer &fakeServer() override { return *gateways.server; }

    void setUp() override
    {
        auto &drive = gateways.server->drive();
        for (const QString &name :
             {folders::kProcessedInvoices, folders::kRubbish, folders::kCustomerReceipts})
            ws.subfolderIds.insert(name, drive.addFolder(name, root));
        (void)rows(); // the Invoices tab with its header
        prepare();
    }

    virtual void prepare() {}

    // The settled value of a list, loaded again (as a screen's Retry does) while it fails.
    template <typename P> auto settled(const P &provider)
    {
        for (int attempt = 0;; ++attempt) {
            try {
                return runTask(state::future(container(), provider));
            } catch (...) {
                if (attempt == 3)
                    throw;
                container().invalidate(provider);
            }
        }
    }

    // A stored document whose PDF lies in the folder of its kind.
    InvoiceRecord store(InvoiceKind kind, const QString &id)
    {
        InvoiceRecord r = sampleInvoice(id);
        r.kind = kind;
        r.number = kind == InvoiceKind::quote ? QStringLiteral("Q-0002") : QStringLiteral("INV-0006");
        if (kind == InvoiceKind::quote)
            r.dueDate.reset();
        fakegoogle::FakeDriveFile file;
        file.name = (kind == InvoiceKind::quote ? QStringLiteral("Quote ") : QStringLiteral("Invoice ")) +
                    r.number + QStringLiteral(" - ") + r.clientName + QStringLiteral(".pdf");
        file.mimeType = QStringLiteral("application/pdf");
        file.parents = {ws.subfolderIds.value(kind == InvoiceKind::quote
                                                  ? folders::kQuotes
                                                  : folders::kInvoicesToBeProcessed)};
        file.content = "%PDF-1.4";
        r.processedFileId = gateways.server->drive().addFile(file);
        runTask(InvoiceRepository(gateways.pair.spreadsheets).append(ws.spreadsheetId, r));
        return r;
    }
};

// ---- the editor ----

class EditorRun : public InvoicingRun
{
public:
    explicit EditorRun(InvoiceKind kind) : m_kind(kind) {}

    // New, typed, saved; after an error the save button again. Between the attempts the
    // stored invoice settings are read again, as a save on the Invoicing screen does.
    void act() override
    {
        (void)settled(invoiceSettingsProvider);
        (void)settled(clientListProvider);
        auto screen = open(std::nullopt, m_kind);
        type(*screen, QStringLiteral("Acme"), QStringLiteral("Hay"), QStringLiteral("2"),
             QStringLiteral("10"));
        screen->editor().clientCity = QStringLiteral("Orange");
        DialogClicker clicker({{QStringLiteral("invoiceSavedDialog"), QStringLiteral("Done")}});
        for (int attempt = 0; attempt < 3; ++attempt) {
            runTask(screen->save());
            if (!screen->lastError())
                break;
            container().invalidate(invoiceSettingsProvider);
            (void)settled(invoiceSettingsProvider);
        }
        ASSERT_FALSE(screen->lastError()) << shell::errorText(screen->lastError()).toStdString();
        ASSERT_TRUE(testsupport::waitUntil([&] { return clicker.finished(); }));
    }

private:
    InvoiceKind m_kind;
};

// ---- the actions of the list screens ----

using Action = QCoro::Task<void> (*)(DocumentActionContext, InvoiceRecord);

class ActionRun : public InvoicingRun
{
public:
    ActionRun(InvoiceKind kind, Action action, bool receipt = false)
        : m_kind(kind), m_action(action), m_receipt(receipt)
    {
    }

    void prepare() override
    {
        store(m_kind, QStringLiteral("doc-1"));
        // The payment's year tab is there (its making is the receipt save's).
        auto cashbook = container().read(workspace::cashbookServiceProvider);
        (void)runTask(cashbook->ensureYearTab(ws.referenceListsSpreadsheetId, ws.spreadsheetId,
                                              workspace::yearTabName(kPaymentDate, region)));
        rebuildContainer();
    }

    // The action on the card as the list shows it; after a failure, the same action on the
    // card as the list shows it then (not reloaded unless the action reloaded it). Done when a
    // run shows no failure, or when the card has gone.
    void act() override
    {
        prompts->receiptAnswer = m_receipt;
        QObject screen;
        for (int attempt = 0; attempt < 3; ++attempt) {
            const QList<InvoiceRecord> list = settled(invoiceListProvider);
            std::optional<InvoiceRecord> card;
            for (const InvoiceRecord &r : list)
                if (r.id == QStringLiteral("doc-1"))
                    card = r;
            if (!card)
                return;
            const int before = prompts->failures;
            runTask(m_action({&container(), &screen, prompts}, *card));
            if (prompts->failures == before)
                return;
        }
        ADD_FAILURE() << "the action failed three times";
    }

private:
    InvoiceKind m_kind;
    Action m_action;
    bool m_receipt;
    std::shared_ptr<ScriptedPrompts> prompts = std::make_shared<ScriptedPrompts>();
};

// ---- Manage Clients ----

class ClientRun : public InvoicingRun
{
public:
    explicit ClientRun(bool rename) : m_rename(rename) {}

    void prepare() override
    {
        if (!m_rename)
            return;
        ClientRecord acme;
        acme.name = QStringLiteral("Acme");
        acme.city = QStringLiteral("Orange");
        runTask(ClientStore(gateways.pair.spreadsheets).upsert(ws.referenceListsSpreadsheetId, acme));
    }

    // The screen opened (its list loaded, Retry while it fails), then add or edit in the dialog
    // with Save; after an error the same again on the row as shown.
    void act() override
    {
        ClientRecord typed;
        typed.name = m_rename ? QStringLiteral("Acme Ltd") : QStringLiteral("Acme");
        typed.city = QStringLiteral("Orange");
        typed.email = QStringLiteral("accounts@acme.example");
        ClientsScreen::Dialogs dialogs;
        dialogs.editClient = [typed](QWidget *, std::optional<ClientRecord>, std::optional<QString>)
            -> QCoro::Task<std::optional<ClientRecord>> { co_return typed; };
        ClientsScreen screen(container(), dialogs);
        screen.show();
        const QList<ClientRecord> shown = settled(clientListProvider);
        std::optional<ClientRecord> row;
        if (m_rename && !shown.isEmpty())
            row = shown.first();
        for (int attempt = 0; attempt < 3; ++attempt) {
            runTask(screen.editClient(row));
            if (!screen.lastError())
                break;
        }
        ASSERT_FALSE(screen.lastError()) << shell::errorText(screen.lastError()).toStdString();
        EXPECT_TRUE(testsupport::waitUntil(
            [&] { return !container().read(clientListProvider).isLoading(); }));
    }

private:
    bool m_rename;
};

void expectClean(const fakegoogle::SweepResult &result)
{
    std::cout << result.summary().toStdString() << std::endl;
    EXPECT_GT(result.writes, 0);
    EXPECT_EQ(result.differences, 0) << result.report.join('\n').toStdString();
}

} // namespace

TEST(InvoicingSweep, InvoiceSave)
{
    expectClean(fakegoogle::sweep(QStringLiteral("invoice save"),
                                  [] { return std::make_unique<EditorRun>(InvoiceKind::invoice); }));
}

TEST(InvoicingSweep, QuoteSave)
{
    expectClean(fakegoogle::sweep(QStringLiteral("quote save"),
                                  [] { return std::make_unique<EditorRun>(InvoiceKind::quote); }));
}

TEST(InvoicingSweep, ConvertAQuote)
{
    expectClean(fakegoogle::sweep(QStringLiteral("convert a quote to an invoice"), [] {
        return std::make_unique<ActionRun>(InvoiceKind::quote, &convertQuoteToInvoice);
    }));
}

TEST(InvoicingSweep, MarkPaidWithAReceipt)
{
    expectClean(fakegoogle::sweep(QStringLiteral("mark paid with a customer receipt"), [] {
        return std::make_unique<ActionRun>(InvoiceKind::invoice, &markInvoicePaid, true);
    }));
}

TEST(InvoicingSweep, Void)
{
    expectClean(fakegoogle::sweep(QStringLiteral("void"), [] {
        return std::make_unique<ActionRun>(InvoiceKind::invoice, &voidInvoice);
    }));
}

TEST(InvoicingSweep, DeleteAnInvoice)
{
    expectClean(fakegoogle::sweep(QStringLiteral("delete an invoice"), [] {
        return std::make_unique<ActionRun>(InvoiceKind::invoice, &deleteDocument);
    }));
}

TEST(InvoicingSweep, DeleteAQuote)
{
    expectClean(fakegoogle::sweep(QStringLiteral("delete a quote"), [] {
        return std::make_unique<ActionRun>(InvoiceKind::quote, &deleteDocument);
    }));
}

TEST(InvoicingSweep, AddASavedClient)
{
    expectClean(fakegoogle::sweep(QStringLiteral("saved client add"),
                                  [] { return std::make_unique<ClientRun>(false); }));
}

TEST(InvoicingSweep, RenameASavedClient)
{
    expectClean(fakegoogle::sweep(QStringLiteral("saved client rename"),
                                  [] { return std::make_unique<ClientRun>(true); }));
}
