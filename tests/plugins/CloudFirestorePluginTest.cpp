// The document-store plug-in behind its facade and the active-workspace record, against a
// loopback fake of the store's REST interface.
#include "PluginTestSupport.h"

#include <cloud_firestore/CloudFirestorePlugin.h>
#include <cloudkit/App.h>
#include <fakes/FakeFirestoreServer.h>
#include <shell/CloudActiveWorkspaceStore.h>
#include <shell/platform/DocumentStore.h>
#include <testsupport/RunTask.h>
#include <viewhost/MethodChannel.h>

#include <gtest/gtest.h>

#include <QDateTime>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <memory>

using testsupport::runTask;

namespace {

// Runs the plug-in against a fake server, with the sign-in side replaced by a handler the tests
// steer through the members below.
class CloudFirestorePluginTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        cloudkit::AppOptions options;
        options.apiKey = QStringLiteral("key");
        options.projectId = QStringLiteral("books");
        cloudkit::App::initializeDefault(options);
        // Reads the member at each check, so a test can make a token expire by changing
        // currentToken.
        server.acceptIdToken = [this](const QString &token) { return token == currentToken; };
        start();
    }
    void TearDown() override
    {
        // The harness goes before the app it was started over. The app is registered under a name
        // for the whole process, so it is removed to let the next test's SetUp initialize it
        // again.
        harness.reset();
        cloudkit::App::remove(QString::fromLatin1(cloudkit::kDefaultAppName));
    }

    // A fresh engine with the plug-in and a stand-in of the auth plug-in, over the same cache.
    void start()
    {
        // Destroys the old harness before the new one is built. The assignment alone would
        // construct the second while the first still exists.
        harness.reset();
        harness = std::make_unique<plugintest::PluginHarness>("CloudFirestorePluginCApi");
        CloudFirestorePluginCApiRegisterWithRegistrar(harness->registrar());
        // Stands in for sign-in: logs whether a forced refresh was asked for, then throws or
        // returns the token. It reads the members at each call, so tests can change them after
        // start().
        harness->messenger().setHandler(
            QStringLiteral("brindlecourt/firebase_auth"),
            [this](viewhost::MethodCall call) -> QCoro::Task<QVariant> {
                tokenCalls.append(call.argument(QStringLiteral("forceRefresh")).toBool());
                if (signedOut)
                    throw viewhost::PlatformException(QStringLiteral("no-current-user"));
                co_return QVariant(issuedToken);
            });
        // Sent after registration, because the plug-in has to be there to receive it. The cache
        // directory is the same on every call, so calling start() again acts like a restart that
        // keeps its cache.
        shell::DocumentStoreSettings settings;
        settings.endpoint = server.endpoint();
        settings.cacheDirectory = cache.path() + QStringLiteral("/store");
        // The waits of 1500 ms in the listener tests depend on this: an update that arrives within
        // them cannot have come from the periodic refresh.
        settings.listenRefresh = std::chrono::seconds(2);
        runTask(shell::DocumentStore().configure(settings));
    }

    // Runs the action and gives back the error code it failed with, so tests can compare refusals
    // by code.
    QString platformCode(const std::function<void()> &run)
    {
        return plugintest::platformErrorCode(run);
    }

    fakes::FakeFirestoreServer server{QStringLiteral("books")};
    QTemporaryDir cache;
    std::unique_ptr<plugintest::PluginHarness> harness;
    // What the server accepts, as opposed to issuedToken, which is what the sign-in handler hands
    // out. They start equal, so requests pass.
    QString currentToken = QStringLiteral("id-token-1");
    QString issuedToken = QStringLiteral("id-token-1");
    bool signedOut = false;
    // The forceRefresh flag of each token request, in order.
    QList<bool> tokenCalls;
    shell::CloudActiveWorkspaceStore active;
};

TEST_F(CloudFirestorePluginTest, TheActiveWorkspaceIsWrittenReadAndCleared)
{
    // A fixed time on the server shows that updatedAt comes from the server's clock and not from
    // this machine's.
    const QDateTime serverNow = QDateTime(QDate(2025, 3, 1), QTime(9, 30), Qt::UTC);
    server.clock = [serverNow] { return serverNow; };
    runTask(active.write(QStringLiteral("uid1"), QStringLiteral("folder-A")));

    const QJsonObject stored = server.documents().value(QStringLiteral("activeWorkspace/uid1"));
    EXPECT_EQ(stored.value(QStringLiteral("rootFolderId")).toObject().value(QStringLiteral("stringValue")),
              QStringLiteral("folder-A"));
    // rootFolderId and updatedAt, nothing else.
    EXPECT_EQ(stored.size(), 2);
    // The last request is still the write, since looking at the server's documents directly sends
    // none.
    const auto &commit = server.http().requests().back();
    EXPECT_EQ(commit.header("Authorization"), QByteArray("Bearer id-token-1"));
    // The time is requested as a server-side value; the client sends no timestamp of its own for
    // it.
    EXPECT_TRUE(commit.body.contains(R"("setToServerValue":"REQUEST_TIME")"));

    EXPECT_EQ(runTask(active.readRootFolderId(QStringLiteral("uid1"))), QStringLiteral("folder-A"));
    const shell::DocumentSnapshot snapshot =
        runTask(shell::DocumentStore().get(QStringLiteral("activeWorkspace/uid1")));
    EXPECT_FALSE(snapshot.fromCache);
    EXPECT_EQ(snapshot.data.value(QStringLiteral("updatedAt")).toDateTime(), serverNow);

    runTask(active.clear(QStringLiteral("uid1")));
    EXPECT_FALSE(server.documents().contains(QStringLiteral("activeWorkspace/uid1")));
    runTask(active.clear(QStringLiteral("uid1"))); // a missing document clears silently
    EXPECT_EQ(runTask(active.readRootFolderId(QStringLiteral("uid1"))), std::nullopt);
}

TEST_F(CloudFirestorePluginTest, OfflineReadsAnswerFromTheCacheOnDiskAcrossRuns)
{
    runTask(active.write(QStringLiteral("uid1"), QStringLiteral("folder-A")));
    runTask(active.write(QStringLiteral("uid2"), QStringLiteral("folder-B")));
    // Writing and then clearing leaves uid2 known to be deleted, which is a different cache state
    // from uid3, never seen at all.
    runTask(active.clear(QStringLiteral("uid2")));
    // A document only ever written elsewhere was never seen by this device.
    QJsonObject text;
    text.insert(QStringLiteral("stringValue"), QStringLiteral("folder-C"));
    QJsonObject other;
    other.insert(QStringLiteral("rootFolderId"), text);
    // Put straight into the server's store, so the plug-in has no chance to cache it.
    server.documents().insert(QStringLiteral("activeWorkspace/uid3"), other);

    start(); // the next run of the program, with the server unreachable
    server.http().faults().dropConnection = true;
    EXPECT_EQ(runTask(active.readRootFolderId(QStringLiteral("uid1"))), QStringLiteral("folder-A"));
    const auto cached = runTask(shell::DocumentStore().get(QStringLiteral("activeWorkspace/uid1")));
    EXPECT_TRUE(cached.fromCache);
    // Known to be gone, and never seen: both none.
    EXPECT_EQ(runTask(active.readRootFolderId(QStringLiteral("uid2"))), std::nullopt);
    EXPECT_EQ(runTask(active.readRootFolderId(QStringLiteral("uid3"))), std::nullopt);
    // The plain store tells the cases apart where the record does not: a document never seen is an
    // error offline, while readRootFolderId turns it into none.
    EXPECT_EQ(platformCode([] {
                  runTask(shell::DocumentStore().get(QStringLiteral("activeWorkspace/uid3")));
              }),
              QStringLiteral("unavailable"));
    // Asking for the server explicitly rules out the cache, so this fails even though uid1 was
    // just answered from it.
    EXPECT_EQ(platformCode([] {
                  runTask(shell::DocumentStore().get(QStringLiteral("activeWorkspace/uid1"),
                                                     shell::DocumentSource::server));
              }),
              QStringLiteral("unavailable"));
    // Writes need the server; the record's write swallows the failure.
    runTask(active.write(QStringLiteral("uid1"), QStringLiteral("folder-Z")));

    server.http().clearFaults();
    // With the connection back, the same document that read as none is fetched from the server.
    EXPECT_EQ(runTask(active.readRootFolderId(QStringLiteral("uid3"))), QStringLiteral("folder-C"));
}

TEST_F(CloudFirestorePluginTest, ValuesAndTokensAndRefusals)
{
    QVariantMap data;
    data.insert(QStringLiteral("text"), QStringLiteral("café"));
    data.insert(QStringLiteral("count"), 42);
    data.insert(QStringLiteral("ratio"), 0.25);
    data.insert(QStringLiteral("flag"), true);
    data.insert(QStringLiteral("nothing"), QVariant::fromValue(nullptr));
    data.insert(QStringLiteral("list"), QVariantList({1, QStringLiteral("two")}));
    QVariantMap inner;
    // A date inside a map checks that values are converted at depth and not just at the top level.
    inner.insert(QStringLiteral("at"), QDateTime(QDate(2024, 7, 1), QTime(0, 0), Qt::UTC));
    data.insert(QStringLiteral("map"), inner);
    runTask(shell::DocumentStore().set(QStringLiteral("things/one"), data));
    const auto back = runTask(shell::DocumentStore().get(QStringLiteral("things/one")));
    ASSERT_TRUE(back.exists);
    EXPECT_EQ(back.data.value(QStringLiteral("text")).toString(), QStringLiteral("café"));
    EXPECT_EQ(back.data.value(QStringLiteral("count")).toLongLong(), 42);
    EXPECT_EQ(back.data.value(QStringLiteral("ratio")).toDouble(), 0.25);
    EXPECT_TRUE(back.data.value(QStringLiteral("flag")).toBool());
    EXPECT_TRUE(back.data.value(QStringLiteral("nothing")).isNull());
    EXPECT_EQ(back.data.value(QStringLiteral("list")).toList().size(), 2);
    EXPECT_EQ(back.data.value(QStringLiteral("map")).toMap().value(QStringLiteral("at")).toDateTime(),
              inner.value(QStringLiteral("at")).toDateTime());

    // An expired token is renewed once and the request sent again.
    tokenCalls.clear();
    // From here the server refuses id-token-1. The new handler still gives that one to an ordinary
    // call and id-token-2 to a forced one, so the get succeeds only after a refusal and a forced
    // renewal, logged as false, true.
    currentToken = QStringLiteral("id-token-2");
    harness->messenger().setHandler(
        QStringLiteral("brindlecourt/firebase_auth"),
        [this](viewhost::MethodCall call) -> QCoro::Task<QVariant> {
            const bool force = call.argument(QStringLiteral("forceRefresh")).toBool();
            tokenCalls.append(force);
            if (signedOut)
                throw viewhost::PlatformException(QStringLiteral("no-current-user"));
            co_return QVariant(force ? QStringLiteral("id-token-2") : QStringLiteral("id-token-1"));
        });
    EXPECT_TRUE(runTask(shell::DocumentStore().get(QStringLiteral("things/one"))).exists);
    EXPECT_EQ(tokenCalls, QList<bool>({false, true}));
    // Signed out: the request goes without a token and the service refuses it.
    signedOut = true;
    EXPECT_EQ(platformCode([] { runTask(shell::DocumentStore().get(QStringLiteral("things/one"))); }),
              QStringLiteral("unauthenticated"));

    // Paths that would name something else are refused before any request.
    const int before = static_cast<int>(server.http().requests().size());
    // In order: one segment, which names a collection; a step upwards; an empty segment; and an id
    // in the reserved double-underscore form.
    for (const char *path : {"things", "things/../secrets/x", "a//b", "things/__x__"})
        EXPECT_EQ(platformCode([path] {
                      runTask(shell::DocumentStore().get(QString::fromLatin1(path)));
                  }),
                  QStringLiteral("invalid-argument"))
            << path;
    // The user id becomes part of the document path, so a slash in it would lead to another
    // document. The record hides the refusal: the write returns normally and the read gives none.
    runTask(active.write(QStringLiteral("../things"), QStringLiteral("x")));
    EXPECT_EQ(runTask(active.readRootFolderId(QStringLiteral("a/b"))), std::nullopt);
    EXPECT_EQ(static_cast<int>(server.http().requests().size()), before);
}

// A 2xx answer whose body is not a document is an error; neither the known document nor one
// never seen is cached from it (an offline read afterwards still has the last good copy, or
// none).
TEST_F(CloudFirestorePluginTest, ASuccessAnswerThatIsNoDocumentFailsAndIsNotCached)
{
    QVariantMap data;
    data.insert(QStringLiteral("text"), QStringLiteral("kept"));
    runTask(shell::DocumentStore().set(QStringLiteral("things/one"), data));
    ASSERT_TRUE(runTask(shell::DocumentStore().get(QStringLiteral("things/one"))).exists);

    // Not JSON, empty, JSON but not an object, and an object whose fields are not an object.
    for (const QByteArray &body : {QByteArray("<html>proxy</html>"), QByteArray(""),
                                  QByteArray("[1, 2]"), QByteArray(R"({"fields": [1]})")}) {
        // Needed from the second round on, because the previous one ended with the connection
        // still dropped.
        server.http().clearFaults();
        server.http().faults().forceStatus = 200;
        server.http().faults().forceBody = body;
        // Both paths must fail, also the one with a good cached copy: a wrong answer counts as an
        // error and does not fall back to the cache as a lost connection does.
        for (const char *path : {"things/one", "things/unseen"})
            EXPECT_EQ(platformCode([path] {
                          runTask(shell::DocumentStore().get(QString::fromLatin1(path)));
                      }),
                      QStringLiteral("internal"))
                << body.constData() << " " << path;

        server.http().clearFaults();
        server.http().faults().dropConnection = true;
        // Read after each bad body, so a copy overwritten by any of the four shows up in its own
        // round.
        const auto cached = runTask(shell::DocumentStore().get(QStringLiteral("things/one")));
        EXPECT_TRUE(cached.fromCache);
        EXPECT_TRUE(cached.exists);
        EXPECT_EQ(cached.data.value(QStringLiteral("text")).toString(), QStringLiteral("kept"))
            << body.constData();
        // Had the bad answer been cached, this would return something; "unavailable" shows there
        // is still no entry.
        EXPECT_EQ(platformCode([] {
                      runTask(shell::DocumentStore().get(QStringLiteral("things/unseen")));
                  }),
                  QStringLiteral("unavailable"))
            << body.constData();
    }
}

TEST_F(CloudFirestorePluginTest, ATextFieldOfAnotherTypeReadsAsNone)
{
    QJsonObject number;
    // The REST format writes integers as strings, so the type is given by the key and not by the
    // JSON value. Going by the JSON value alone would wrongly return "7" as the folder id.
    number.insert(QStringLiteral("integerValue"), QStringLiteral("7"));
    QJsonObject fields;
    fields.insert(QStringLiteral("rootFolderId"), number);
    server.documents().insert(QStringLiteral("activeWorkspace/uid1"), fields);
    EXPECT_EQ(runTask(active.readRootFolderId(QStringLiteral("uid1"))), std::nullopt);
    // The document exists but lacks the field, which also reads as none.
    server.documents().insert(QStringLiteral("activeWorkspace/uid1"), QJsonObject());
    EXPECT_EQ(runTask(active.readRootFolderId(QStringLiteral("uid1"))), std::nullopt);
}

} // namespace

TEST_F(CloudFirestorePluginTest, MergeKeepsOtherFieldsAndListenersSeeEveryWrite)
{
    const QString path = QStringLiteral("homeNudgeDismissals/uid1");
    QVariantMap first;
    first.insert(QStringLiteral("other"), QStringLiteral("kept"));
    runTask(shell::DocumentStore().set(path, first));

    // The listeners append to these by reference, so both are ended before the test returns.
    QList<shell::DocumentSnapshot> seenA, seenB;
    // Two listeners on one path get different ids, so that one can be ended while the other goes
    // on.
    const qint64 a = runTask(shell::DocumentStore().listen(
        path, [&](const shell::DocumentSnapshot &s) { seenA.append(s); }));
    const qint64 b = runTask(shell::DocumentStore().listen(
        path, [&](const shell::DocumentSnapshot &s) { seenB.append(s); }));
    EXPECT_NE(a, b);
    // The first snapshot arrives on its own after listen returns, so the test has to wait for it
    // before looking at the lists.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !seenA.isEmpty() && !seenB.isEmpty(); }));
    EXPECT_TRUE(seenA.first().exists);
    EXPECT_FALSE(seenA.first().data.contains(QStringLiteral("emailReceiptsIn")));

    QVariantMap dismissal;
    dismissal.insert(QStringLiteral("emailReceiptsIn"), true);
    // Sends just the new field. The earlier "other" must still be on the server afterwards, which
    // a plain set of this map would not promise.
    runTask(shell::DocumentStore().merge(path, dismissal));
    const QJsonObject stored = server.documents().value(path);
    EXPECT_EQ(stored.value(QStringLiteral("other")).toObject().value(QStringLiteral("stringValue")),
              QStringLiteral("kept"));
    EXPECT_TRUE(stored.value(QStringLiteral("emailReceiptsIn")).toObject().value(QStringLiteral("booleanValue")).toBool());
    // Both listeners hear of the write at once, not only at the next refresh.
    ASSERT_TRUE(testsupport::waitUntil([&] {
        return !seenB.isEmpty() && seenB.last().data.value(QStringLiteral("emailReceiptsIn")).toBool();
    }, std::chrono::milliseconds(1500))); // before the first refresh (2 s)

    // A change made elsewhere arrives with the next refresh; an ended listener hears nothing.
    runTask(shell::DocumentStore::unlisten(a));
    // Taken after the listener ended, so any growth from here would be a call that came too late.
    const qsizetype heardA = seenA.size();
    QJsonObject flag;
    flag.insert(QStringLiteral("booleanValue"), false);
    // Changes the server's store directly. No write passes through the plug-in, so B can learn of
    // it just from a refresh; this wait therefore uses the default limit and not the 1500 ms
    // above.
    server.documents()[path].insert(QStringLiteral("emailReceiptsIn"), flag);
    ASSERT_TRUE(testsupport::waitUntil([&] {
        return !seenB.last().data.value(QStringLiteral("emailReceiptsIn")).toBool();
    }));
    EXPECT_EQ(seenA.size(), heardA);
    runTask(shell::DocumentStore::unlisten(b));

    // Goes to the channel directly, because the facade's listen takes a path as an argument and
    // this call has to leave it out.
    EXPECT_EQ(platformCode([] {
                  QVariantMap query;
                  query.insert(QStringLiteral("app"), QStringLiteral("[DEFAULT]"));
                  runTask(viewhost::MethodChannel(QStringLiteral("brindlecourt/cloud_firestore"))
                              .invokeMethod(QStringLiteral("listen"), query));
              }),
              QStringLiteral("invalid-argument"));
}

TEST_F(CloudFirestorePluginTest, CollectionsAreListedQueriedCreatedIntoAndListened)
{
    // Three documents at two per page need two pages, which the check on listCalls below relies
    // on.
    server.listPageSize = 2; // the listing runs over several pages
    const QString collection = QStringLiteral("inboundReceipts/u1/imported");
    QList<QList<shell::DocumentSnapshot>> seen;
    // The true asks for descending order by importedAt, so the newest document comes first.
    const qint64 id = runTask(shell::DocumentStore().listenQuery(
        collection, QStringLiteral("importedAt"), true,
        [&](const QList<shell::DocumentSnapshot> &documents) { seen.append(documents); }));
    ASSERT_TRUE(testsupport::waitUntil([&] { return !seen.isEmpty(); }));
    // A collection without documents is reported as an empty list, not as an error or as silence.
    EXPECT_TRUE(seen.last().isEmpty());

    QStringList created;
    for (int i = 0; i < 3; ++i) {
        // Moves the server's clock on by one second per document (10:00:00, 10:00:01, 10:00:02),
        // so the order by importedAt has no ties. The clock lambda copies at because the variable
        // ends with each pass.
        QDateTime at = QDateTime(QDate(2025, 1, 1), QTime(10, 0), Qt::UTC).addSecs(i);
        server.clock = [at] { return at; };
        QVariantMap data;
        data.insert(QStringLiteral("filename"), QStringLiteral("f%1.pdf").arg(i));
        // The last argument names fields the server fills with its own time, so data itself has no
        // importedAt. The returned path is the collection plus a generated id.
        const QString path = runTask(shell::DocumentStore().create(
            collection, data, QStringList{QStringLiteral("importedAt")}));
        EXPECT_TRUE(path.startsWith(collection + QLatin1Char('/')));
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^[A-Za-z0-9]{20}$"))
                        .match(path.section(QLatin1Char('/'), -1))
                        .hasMatch());
        created.append(path);
    }
    // The listener heard of each create at once, newest first.
    ASSERT_TRUE(testsupport::waitUntil([&] { return seen.last().size() == 3; },
                                       std::chrono::milliseconds(1500)));
    EXPECT_EQ(seen.last().first().data.value(QStringLiteral("filename")).toString(),
              QStringLiteral("f2.pdf"));
    runTask(shell::DocumentStore::unlisten(id));

    const QList<shell::DocumentSnapshot> listed = runTask(shell::DocumentStore().list(collection));
    EXPECT_EQ(listed.size(), 3);
    EXPECT_GE(server.listCalls, 2);
    // The same order field with false gives the oldest first, so the front is the first path
    // created, stamped 10:00:00.
    const QList<shell::DocumentSnapshot> ascending =
        runTask(shell::DocumentStore().query(collection, QStringLiteral("importedAt"), false));
    ASSERT_EQ(ascending.size(), 3);
    EXPECT_EQ(ascending.first().path, created.first());
    EXPECT_EQ(ascending.first().data.value(QStringLiteral("importedAt")).toDateTime(),
              QDateTime(QDate(2025, 1, 1), QTime(10, 0), Qt::UTC));

    // A document path is no collection, and the reverse.
    EXPECT_EQ(platformCode([] { runTask(shell::DocumentStore().list(QStringLiteral("a/b"))); }),
              QStringLiteral("invalid-argument"));
    // Two segments name a document, while a collection path has an odd number, like the three of
    // "inboundReceipts/u1/imported".
    EXPECT_EQ(platformCode([] {
                  runTask(shell::DocumentStore().create(QStringLiteral("a/b"), QVariantMap()));
              }),
              QStringLiteral("invalid-argument"));
}
