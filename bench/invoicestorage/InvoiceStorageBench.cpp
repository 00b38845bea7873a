// Drive and Sheets requests of the Invoices tab's writes and of marking an invoice paid, printed
// as "requests" beside "floor", the fewest the steps could take:
// - append: the tab check (list tabs) and the append: 2;
// - update: the tab check, the read that finds the row and checks it, the write: 3;
// - mark paid (no receipt, the year tab exists): the row check (tab check and read), the year
//   tab's header read, the RowId lookup, the append, the update (3) and the PDF's move (its
//   parents read, then the change): 10. The cashbook's tab resolution adds four more today
//   (the tab list, the column counts and the two reads of the regional settings).
// - a new invoice saved from the editor: the upload, the row, the merchant, the client and the
//   counter: 5 writes (the tab checks, the reads before the merchant and client writes and the
//   settings read come on top).
// Fewer is better for the user's API quota.
#include "BenchTask.h"

#include <fakegoogle/FakeGoogleServer.h>
#include <http/SocketHttpTransport.h>
#include <invoicing/editor/CreateInvoiceScreen.h>
#include <invoicing/documents/DocumentActions.h>
#include <invoicing/records/InvoiceProviders.h>
#include <invoicing/settings/InvoiceSettingsProvider.h>
#include <shell/AppProviders.h>
#include <shell/RegionConfigProvider.h>
#include <workspace/RestDriveGateway.h>
#include <workspace/RestSpreadsheetGateway.h>
#include <workspace/WorkspaceProviders.h>
#include <workspace/settings/DrivePropertyStore.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEventLoop>
#include <QPushButton>
#include <QTimer>

#include <exception>

namespace {

using namespace invoicing;

using benchsupport::run;

struct Setup
{
    Setup()
    {
        auto transport = std::make_shared<http::SocketHttpTransport>();
        pair.drive = std::make_shared<workspace::RestDriveGateway>(transport, server.rootUrl());
        pair.spreadsheets =
            std::make_shared<workspace::RestSpreadsheetGateway>(transport, server.rootUrl());
        pair.properties =
            std::make_shared<workspace::DrivePropertyStore>(transport, server.rootUrl());
        ws.spreadsheetId = run(pair.spreadsheets->createSpreadsheet({QStringLiteral("Sheet1")},
                                                                    QStringLiteral("Ledger")));
        ws.referenceListsSpreadsheetId = run(pair.spreadsheets->createSpreadsheet(
            {QStringLiteral("Categories")}, QStringLiteral("Reference Lists")));
        const QString root =
            server.drive().addFolder(QStringLiteral("Project"), server.drive().rootFolderId());
        for (const QString &name :
             {documentfolders::kInvoicesToBeProcessed, documentfolders::kProcessedInvoices})
            ws.subfolderIds.insert(name, server.drive().addFolder(name, root));
        repository = std::make_shared<InvoiceRepository>(pair.spreadsheets);
        run(repository->ensureHeader(ws.spreadsheetId));
    }

    InvoiceRecord invoice(int n)
    {
        InvoiceRecord r;
        r.id = QStringLiteral("inv-%1").arg(n);
        r.number = QStringLiteral("INV-%1").arg(n);
        r.clientName = QStringLiteral("Acme Farms");
        r.issueDate = QDate(2025, 3, 4).startOfDay();
        r.total = 110;
        r.lineItems = {{QStringLiteral("Hay"), 2, QStringLiteral("bales"), 55, 0}};
        r.createdAt = QDateTime::fromMSecsSinceEpoch(1741046400000);
        fakegoogle::FakeDriveFile pdf;
        pdf.name = r.number + QStringLiteral(".pdf");
        pdf.parents = {ws.subfolderIds.value(documentfolders::kInvoicesToBeProcessed)};
        r.processedFileId = server.drive().addFile(pdf);
        return r;
    }

    void count(benchmark::State &state, int floor)
    {
        state.counters["requests"] =
            benchmark::Counter(server.requests().size(), benchmark::Counter::kAvgIterations);
        state.counters["floor"] = floor;
    }

    fakegoogle::FakeGoogleServer server;
    workspace::GatewayPair pair;
    workspace::AppWorkspace ws;
    std::shared_ptr<InvoiceRepository> repository;
};

void append(benchmark::State &state)
{
    Setup s;
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const InvoiceRecord r = s.invoice(++n);
        if (n == 1)
            s.server.clearRequests();
        state.ResumeTiming();
        run(s.repository->append(s.ws.spreadsheetId, r));
    }
    s.count(state, 2);
}
BENCHMARK(append)->Unit(benchmark::kMillisecond);

void update(benchmark::State &state)
{
    Setup s;
    const InvoiceRecord opened = s.invoice(1);
    run(s.repository->append(s.ws.spreadsheetId, opened));
    InvoiceRecord current = opened;
    s.server.clearRequests();
    int n = 0;
    for (auto _ : state) {
        InvoiceRecord next = current;
        next.notes = QString::number(++n);
        run(s.repository->updateById(s.ws.spreadsheetId, next, current.toRow()));
        current = next;
    }
    s.count(state, 3);
}
BENCHMARK(update)->Unit(benchmark::kMillisecond);

struct NoQuestions : DocumentPrompts
{
    QCoro::Task<bool> confirmDeleteDocument(InvoiceKind) override { co_return true; }
    QCoro::Task<std::optional<bool>> confirmVoid(InvoiceKind) override { co_return true; }
    QCoro::Task<std::optional<QDate>> askPaymentDate() override { co_return QDate(2025, 3, 10); }
    QCoro::Task<std::optional<bool>> askPaidReceipt() override { co_return false; }
    void showReceiptProgress() override {}
    void closeReceiptProgress() override {}
    QCoro::Task<void> showPaidReceiptPreview(QByteArray, InvoiceRecord) override { co_return; }
    void showFailure(QString text) override { throw std::runtime_error(text.toStdString()); }
    QCoro::Task<void> showMessage(QString, QString) override { co_return; }
};

void markPaid(benchmark::State &state)
{
    Setup s;
    std::vector<state::Override> overrides;
    overrides.push_back(workspace::gatewaysProvider.overrideWithValue(s.pair));
    overrides.push_back(workspace::workspaceProvider.overrideWithValue(
        std::optional<workspace::AppWorkspace>(s.ws)));
    overrides.push_back(shell::regionConfigProvider.overrideWithValue(
        std::optional<shell::RegionConfig>(shell::RegionConfig{})));
    overrides.push_back(
        shell::signedInUserId.overrideWithValue(std::optional<QString>(QStringLiteral("u1"))));
    state::ProviderContainer container(state::ContainerOptions{}, std::move(overrides));
    (void)run(state::future(container, invoiceSettingsProvider));
    QObject screen;
    DocumentActionContext context{&container, &screen, std::make_shared<NoQuestions>()};
    int n = 0;
    qsizetype counted = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const InvoiceRecord r = s.invoice(++n);
        run(s.repository->append(s.ws.spreadsheetId, r));
        const InvoiceRecord opened = run(s.repository->readAll(s.ws.spreadsheetId)).last();
        const qsizetype before = s.server.requests().size();
        state.ResumeTiming();
        run(markInvoicePaid(context, opened));
        // The first payment also makes the year tab; the rest show the usual cost.
        if (n > 1)
            counted += s.server.requests().size() - before;
    }
    state.counters["requests"] = n > 1 ? double(counted) / double(n - 1) : 0.0;
    state.counters["floor"] = 10;
}
BENCHMARK(markPaid)->Unit(benchmark::kMillisecond)->Iterations(5);

// A new invoice saved from the editor (preview confirmed, closing dialog done), beside the
// floor of its writes: the upload, the row, the merchant, the client and the counter: 5.
void newInvoiceSave(benchmark::State &state)
{
    Setup s;
    // Reference Lists as a made workspace has it: the merchant list with its header.
    s.ws.referenceListsSpreadsheetId = run(s.pair.spreadsheets->createSpreadsheet(
        {QStringLiteral("Categories"), QStringLiteral("MerchantList")},
        QStringLiteral("Reference Lists")));
    run(s.pair.spreadsheets->writeRow({workspace::CellValue::text(QStringLiteral("Merchant"))}, 1,
                                      s.ws.referenceListsSpreadsheetId,
                                      QStringLiteral("MerchantList")));
    std::vector<state::Override> overrides;
    overrides.push_back(workspace::gatewaysProvider.overrideWithValue(s.pair));
    overrides.push_back(workspace::workspaceProvider.overrideWithValue(
        std::optional<workspace::AppWorkspace>(s.ws)));
    overrides.push_back(shell::regionConfigProvider.overrideWithValue(
        std::optional<shell::RegionConfig>(shell::RegionConfig{})));
    overrides.push_back(
        shell::signedInUserId.overrideWithValue(std::optional<QString>(QStringLiteral("u1"))));
    state::ProviderContainer container(state::ContainerOptions{}, std::move(overrides));
    (void)run(state::future(container, invoiceSettingsProvider));
    (void)run(state::future(container, clientListProvider));
    PageStack pages{[](QWidget *) -> QCoro::Task<QVariant> { co_return QVariant(); },
                    [](QVariant) {}};
    InvoiceEditorDialogs dialogs;
    dialogs.preview = [](PageStack, PdfPreviewScreen::Options,
                         PrintContext) -> QCoro::Task<std::optional<bool>> { co_return true; };
    // The closing dialog's "Done", pressed as soon as it shows.
    QTimer done;
    done.setInterval(5);
    QObject::connect(&done, &QTimer::timeout, [] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == QStringLiteral("invoiceSavedDialog") && w->isVisible())
                for (auto *b : w->findChildren<QPushButton *>())
                    if (b->text() == QStringLiteral("Done"))
                        b->click();
    });
    done.start();
    qsizetype counted = 0;
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        CreateInvoiceScreen screen(container, pages, std::nullopt, InvoiceKind::invoice, dialogs);
        InvoiceEditor &e = screen.editor();
        e.clientName = QStringLiteral("Client %1").arg(++n);
        e.editDescription(*e.rows.front(), QStringLiteral("Hay"));
        e.editUnitPrice(*e.rows.front(), QStringLiteral("55"));
        const qsizetype before = s.server.requests().size();
        state.ResumeTiming();
        run(screen.save());
        counted += s.server.requests().size() - before;
    }
    state.counters["requests"] = n > 0 ? double(counted) / double(n) : 0.0;
    state.counters["floor"] = 5;
}
BENCHMARK(newInvoiceSave)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
