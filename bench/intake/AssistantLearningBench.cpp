// The Sheets requests one save's learning costs on the fake Google server, against the floor of
// a listing of the tabs, one read and the writes each store needs (item categories: an append
// for new items and one batch rewrite for known ones; the merchant: one append or rewrite).
// Counted on a warm workspace (both tabs made), for a receipt of four items, new and then known.

#include "intake/assistant/ReceiptAssistantStores.h"

#include <fakegoogle/FakeGoogleServer.h>
#include <http/SocketHttpTransport.h>
#include <testsupport/RunTask.h>
#include <workspace/RestSpreadsheetGateway.h>

#include <benchmark/benchmark.h>

#include <QCoreApplication>

using namespace intake;
using testsupport::runTask;

namespace {

const QString kText = QStringLiteral("PETSTOP\nPedigree Adult 15kg 54.00\nDentastix 12.50\n"
                                     "Dog lead 20.00\nBowl steel 9.00\nTOTAL 95.50");

void BM_SheetsRequestsPerLearnedSave(benchmark::State &state)
{
    fakegoogle::FakeGoogleServer server{QString{}};
    auto sheets = std::make_shared<workspace::RestSpreadsheetGateway>(
        std::make_shared<http::SocketHttpTransport>(std::chrono::seconds(10)), server.rootUrl());
    ItemCategoryDefaultsService items{sheets};
    MerchantDefaultsService merchants{sheets};
    const QString refs = server.sheets().addSpreadsheet(QStringLiteral("Reference Lists"),
                                                        {QStringLiteral("MerchantList")});
    runTask(items.ensureHeader(refs));
    runTask(merchants.ensureHeader(refs));
    const QStringList labels{"Dog food", "Treats", "Lead", "Bowl"};
    double itemRequests = 0;
    double merchantRequests = 0;
    int saves = 0;
    for (auto _ : state) {
        server.clearRequests();
        runTask(items.recordSave(refs, QStringLiteral("Pets"), labels));
        itemRequests += double(server.requests().size());
        server.clearRequests();
        runTask(merchants.recordSave(refs, QStringLiteral("Pets"), labels, labels,
                                     QStringLiteral("Petstop"), kText));
        merchantRequests += double(server.requests().size());
        ++saves;
    }
    state.counters["item_category_requests"] = itemRequests / saves;
    state.counters["merchant_requests"] = merchantRequests / saves;
    // A listing, a read and one write per store.
    state.counters["floor_per_store"] = 3;
}
BENCHMARK(BM_SheetsRequestsPerLearnedSave)->Unit(benchmark::kMillisecond)->Iterations(5);

// The learning itself, without the sheet: a merchant with forty rules and a long receipt.
void BM_LearnFromSave(benchmark::State &state)
{
    MerchantDefaults before{QStringLiteral("Petstop"), QStringLiteral("Pets"), {"Dog food"}, 3,
                            {}, {}};
    for (int i = 0; i < 40; ++i)
        before.fieldPhraseRules.append({"item", QStringLiteral("word%1").arg(i), "Dog food", 2});
    QString text;
    for (int i = 0; i < 60; ++i)
        text += QStringLiteral("Line item %1 brand thing %2.99\n").arg(i).arg(i);
    const QStringList labels{"Dog food", "Treats", "Lead", "Bowl"};
    for (auto _ : state)
        benchmark::DoNotOptimize(learnFromSave(before, QStringLiteral("Petstop"),
                                               QStringLiteral("Pets"), labels, labels, text));
}
BENCHMARK(BM_LearnFromSave)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
