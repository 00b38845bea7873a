// The e-mail pick-up's cost per filed receipt, in requests: one download, one Drive look-up of
// the pending id, one upload, the staged object's delete, the pending document's delete and the
// imported record make the floor of six. The listing is one request for the whole run.

#include <cloud_firestore/CloudFirestorePlugin.h>
#include <cloudkit/App.h>
#include <fakegoogle/FakeGoogleServer.h>
#include <fakes/FakeFirestoreServer.h>
#include <fakes/FakeStorageServer.h>
#include <http/SocketHttpTransport.h>
#include <intake/email/InboundReceipts.h>
#include <shell/platform/DocumentStore.h>
#include <testsupport/RunTask.h>
#include <viewhost/Engine.h>
#include <workspace/RestDriveGateway.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QJsonObject>
#include <QTemporaryDir>

namespace {

// Seeds pending receipts into fake Firestore and Storage servers, lets the import file them into a
// fake Drive, and counts the requests that reach the three servers. Seeding and counting happen
// while the timer is paused, and the request logs are cleared between seeding and import, so both
// the time and the count cover the import alone. The cloud app has to exist before the document
// store is configured and is removed after everything that was built on it.
constexpr int kItems = 20;
constexpr double kFloor = 6;

// Wraps a string in Firestore's typed value form, so "r.pdf" becomes {"stringValue": "r.pdf"}.
QJsonObject text(const QString &value)
{
    QJsonObject v;
    v.insert(QStringLiteral("stringValue"), value);
    return v;
}

void BM_RequestsPerFiledReceipt(benchmark::State &state)
{
    cloudkit::AppOptions options;
    options.apiKey = QStringLiteral("key");
    options.projectId = QStringLiteral("books");
    cloudkit::App::initializeDefault(options);
    {
        // The messenger comes first because the scope and the registrar hold its address; locals
        // are destroyed in reverse order, so it also goes last. The enclosing block ends all of
        // them before the app is removed.
        viewhost::BinaryMessenger messenger;
        viewhost::ScopedDefaultMessenger scope(&messenger);
        viewhost::PluginRegistrar registrar(QStringLiteral("CloudFirestorePluginCApi"), &messenger,
                                            nullptr, {});
        CloudFirestorePluginCApiRegisterWithRegistrar(&registrar);
        QTemporaryDir cache;
        fakes::FakeFirestoreServer firestore(QStringLiteral("books"));
        fakes::FakeStorageServer storage;
        fakegoogle::FakeGoogleServer google{QStringLiteral(BRINDLE_BENCH_API_DESCRIPTIONS)};
        shell::DocumentStoreSettings settings;
        settings.endpoint = firestore.endpoint();
        settings.cacheDirectory = cache.path();
        testsupport::runTask(shell::DocumentStore().configure(settings));
        auto drive = std::make_shared<workspace::RestDriveGateway>(
            std::make_shared<http::SocketHttpTransport>(std::chrono::seconds(10)), google.rootUrl());
        const QString inbox = google.drive().addFolder(QStringLiteral("Receipts To Be Processed"),
                                                       google.drive().rootFolderId());
        intake::InboundReceiptStore::Services services;
        services.settings.storage.endpoint = storage.endpoint();
        services.settings.storage.bucket = storage.bucket();
        // Answers at once with a fixed token whatever the flag says, so signing in adds no request
        // to the count.
        services.idTokens = [](bool) -> QCoro::Task<std::optional<QString>> {
            co_return QStringLiteral("id-1");
        };
        intake::InboundReceiptStore store(services);

        double perItem = 0;
        int run = 0;
        for (auto _ : state) {
            state.PauseTiming();
            ++run; // new pending ids each run: an id filed before is rightly not filed again
            for (int i = 0; i < kItems; ++i) {
                // The object path is the same in each run, unlike the pending id, so every run
                // puts its objects back before importing.
                const QString object = QStringLiteral("inbound/u1/m%1/r.pdf").arg(i);
                QJsonObject fields;
                fields.insert(QStringLiteral("storagePath"), text(object));
                fields.insert(QStringLiteral("filename"), text(QStringLiteral("r%1.pdf").arg(i)));
                fields.insert(QStringLiteral("mimeType"), text(QStringLiteral("application/pdf")));
                // The first arg fills %1 with the run and the second %2 with the item: item 5 of
                // run 2 is "r2p5".
                firestore.documents().insert(QStringLiteral("inboundReceipts/u1/pending/r%1p%2").arg(run).arg(i),
                                             fields);
                storage.objects().insert(object, QByteArray(2048, 'x'));
            }
            firestore.http().clearRequests();
            storage.http().clearRequests();
            google.clearRequests();
            state.ResumeTiming();
            const intake::InboundImportResult result = testsupport::runTask(
                store.importPending(drive, inbox, QStringLiteral("u1")));
            state.PauseTiming();
            // A run that files fewer items would send fewer requests and look cheaper than it is,
            // so it is reported as an error.
            if (result.filed != kItems)
                state.SkipWithError("not every item was filed");
            const qsizetype requests = firestore.http().requests().size()
                                       + storage.http().requests().size()
                                       + google.requests().size();
            // For example, 121 requests for 20 items give (121 - 1) / 20 = 6, exactly the floor.
            // The value is overwritten in each run, so the counters show the last one.
            perItem = double(requests - 1) / kItems; // the listing is per run
            state.ResumeTiming();
        }
        state.counters["requests_per_item"] = perItem;
        state.counters["floor"] = kFloor;
        // Zero means the floor is met; 1 means one extra request for each receipt.
        state.counters["over_floor"] = perItem - kFloor;
    }
    cloudkit::App::remove(QString::fromLatin1(cloudkit::kDefaultAppName));
}
BENCHMARK(BM_RequestsPerFiledReceipt)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Has to be set before the application object, which picks its platform plug-in when
    // constructed; offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
