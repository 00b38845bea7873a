// The e-mail pick-up over the real document-store plug-in and both loopback fakes (document
// store and storage bucket) and the live Drive gateway against the fake Google server.
#include "PluginTestSupport.h"

#include <cloud_firestore/CloudFirestorePlugin.h>
#include <cloudkit/App.h>
#include <fakegoogle/FakeGoogleServer.h>
#include <fakegoogle/FaultSweep.h>
#include <fakes/FakeFirestoreServer.h>
#include <fakes/FakeStorageServer.h>
#include <http/SocketHttpTransport.h>
#include <intake/email/InboundReceipts.h>
#include <shell/DiagnosticsLog.h>
#include <shell/platform/DocumentStore.h>
#include <testsupport/RunTask.h>
#include <testsupport/TestPaths.h>
#include <workspace/RestDriveGateway.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QJsonObject>
#include <QTemporaryDir>

#include <iostream>

using testsupport::runTask;

namespace {

// Builds the typed-value wrapper used for fields seeded straight into the fake's documents:
// "c.pdf" becomes {"stringValue": "c.pdf"}. The malformed-document test bypasses it to plant an
// integerValue instead.
QJsonObject text(const QString &value)
{
    QJsonObject v;
    v.insert(QStringLiteral("stringValue"), value);
    return v;
}

// The diagnostics lines of this process as they are written (the log file itself is shared by
// every test program running at the time).
QStringList &capturedLines()
{
    // The list has to be static because a Qt message handler is a plain function that cannot
    // capture the fixture. It outlives each test, so SetUp() empties it; otherwise an earlier
    // test's line could satisfy a log check.
    static QStringList lines;
    return lines;
}
void captureDiagnostics(QtMsgType, const QMessageLogContext &context, const QString &message)
{
    // The category pointer may be null, so it is tested before the comparison. Messages are not
    // passed on to the previous handler, so other categories are dropped while this one is
    // installed.
    if (context.category && QByteArray(context.category) == "brindlecourt.diagnostics")
        capturedLines().append(message);
}

// Runs one import against local servers. stage() seeds what a mail would leave behind, importNow()
// drives the store over it, and inboxFiles(), imported() and log() read back the three outcomes:
// Drive files, history records and diagnostics.
class InboundPickUpTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        capturedLines().clear();
        previousHandler = qInstallMessageHandler(captureDiagnostics);
        cloudkit::AppOptions options;
        options.apiKey = QStringLiteral("key");
        // Has to match the project the fake document store is constructed with, since the project
        // is part of the request path, as in /v1/projects/books/databases/(default)/documents.
        options.projectId = QStringLiteral("books");
        cloudkit::App::initializeDefault(options);
        // Both fakes accept just "id-1". That value is handed out in two separate places below,
        // the firebase_auth channel handler and services.idTokens, so changing the token means
        // changing all of them.
        firestore.acceptIdToken = [](const QString &t) { return t == QLatin1String("id-1"); };
        storage.acceptIdToken = [](const QString &t) { return t == QLatin1String("id-1"); };
        harness = std::make_unique<plugintest::PluginHarness>("CloudFirestorePluginCApi");
        CloudFirestorePluginCApiRegisterWithRegistrar(harness->registrar());
        harness->messenger().setHandler(QStringLiteral("brindlecourt/firebase_auth"),
                                        [](viewhost::MethodCall) -> QCoro::Task<QVariant> {
                                            co_return QVariant(QStringLiteral("id-1"));
                                        });
        shell::DocumentStoreSettings settings;
        settings.endpoint = firestore.endpoint();
        settings.cacheDirectory = cache.path();
        settings.listenRefresh = std::chrono::seconds(30);
        // Run to completion before the store is built, because importing reads the pending
        // documents through these settings.
        runTask(shell::DocumentStore().configure(settings));

        intake::InboundReceiptStore::Services services;
        services.settings.storage.endpoint = storage.endpoint();
        services.settings.storage.bucket = storage.bucket();
        // Low enough to exceed cheaply: the default attachment "%PDF-1.4 receipt" is 16 bytes and
        // passes, while the 5000-byte one in the oversize test does not.
        services.settings.storage.maxObjectBytes = 1000;
        // Reads signedOut at the time of each call, so a test can set the flag after SetUp() has
        // already handed this function to the store.
        services.idTokens = [this](bool) -> QCoro::Task<std::optional<QString>> {
            if (signedOut)
                co_return std::nullopt;
            co_return QStringLiteral("id-1");
        };
        store = std::make_unique<intake::InboundReceiptStore>(services);
        // The folder is made directly on the fake rather than over HTTP, so it leaves no entry in
        // google.requests() and the test that expects no Drive request still holds.
        inbox = google.drive().addFolder(QStringLiteral("Receipts To Be Processed"),
                                         google.drive().rootFolderId());
    }
    void TearDown() override
    {
        qInstallMessageHandler(previousHandler);
        // Checked here so that a Drive request the fake objected to fails whichever test sent it,
        // even when that test's own expectations passed.
        EXPECT_THAT(google.violations(), ::testing::IsEmpty());
        // Taken down in the reverse of the order SetUp() built them: the store, then the plug-in
        // harness, then the default app. The app has to be removed because the next test
        // initialises it again in the same process.
        store.reset();
        harness.reset();
        cloudkit::App::remove(QString::fromLatin1(cloudkit::kDefaultAppName));
    }

    QString pendingPath(const QString &id) const
    {
        // The last segment is the receipt's id, which is also the name the log lines use.
        return QStringLiteral("inboundReceipts/u1/pending/") + id;
    }
    // A staged attachment: its object (unless absent) and its pending document.
    void stage(const QString &id, const QString &object, const QString &filename,
               std::optional<QString> from = QStringLiteral("shop@example.com"),
               std::optional<QByteArray> bytes = QByteArray("%PDF-1.4 receipt"))
    {
        QJsonObject fields;
        fields.insert(QStringLiteral("storagePath"), text(object));
        fields.insert(QStringLiteral("filename"), text(filename));
        // Fixed to PDF even for photos and documents, so a test with another extension shows
        // whether the importer trusts this claim or the file name.
        fields.insert(QStringLiteral("mimeType"), text(QStringLiteral("application/pdf")));
        // Without a sender the field is left out altogether, not stored as null. The import record
        // is then expected to spell the absence out as a nullValue.
        if (from)
            fields.insert(QStringLiteral("fromEmail"), text(*from));
        // Written into the fakes' own maps, which sends no request. The storage requests a test
        // inspects afterwards are therefore the importer's alone.
        firestore.documents().insert(pendingPath(id), fields);
        if (bytes)
            storage.objects().insert(object, *bytes);
    }
    intake::InboundImportResult importNow()
    {
        return runTask(store->importPending(drive, inbox, QStringLiteral("u1")));
    }
    QList<const fakegoogle::FakeDriveFile *> inboxFiles() const
    {
        QList<const fakegoogle::FakeDriveFile *> files;
        // The casts let this const helper reach the fake's file list. The result holds pointers
        // into that list, so fetch it again after another import instead of keeping it. Trashed
        // files are left out.
        for (const fakegoogle::FakeDriveFile &f : const_cast<fakegoogle::FakeGoogleServer &>(google).drive().files())
            if (f.parents.contains(inbox) && !f.trashed)
                files.append(&f);
        return files;
    }
    QList<QJsonObject> imported() const
    {
        QList<QJsonObject> records;
        const auto &documents = const_cast<fakes::FakeFirestoreServer &>(firestore).documents();
        // The fake keeps pending and imported documents in one map keyed by full path, so the
        // prefix is what separates the history from the staging.
        for (auto it = documents.constBegin(); it != documents.constEnd(); ++it)
            if (it.key().startsWith(QLatin1String("inboundReceipts/u1/imported/")))
                records.append(it.value());
        return records;
    }
    QString log() const { return capturedLines().join(QLatin1Char('\n')); }

    QtMessageHandler previousHandler = nullptr;

    fakes::FakeFirestoreServer firestore{QStringLiteral("books")};
    fakes::FakeStorageServer storage{QStringLiteral("books.appspot.com")};
    fakegoogle::FakeGoogleServer google{testsupport::apiDescriptionsDir()};
    // Must stay declared after google: members are initialised in declaration order and this
    // initialiser reads google.rootUrl().
    std::shared_ptr<workspace::DriveGateway> drive = std::make_shared<workspace::RestDriveGateway>(
        std::make_shared<http::SocketHttpTransport>(std::chrono::seconds(10)), google.rootUrl());
    // A new directory for each test, so documents cached by one test cannot be read by the next.
    QTemporaryDir cache;
    std::unique_ptr<plugintest::PluginHarness> harness;
    std::unique_ptr<intake::InboundReceiptStore> store;
    QString inbox;
    bool signedOut = false;
};

TEST_F(InboundPickUpTest, NothingStagedSendsNoStorageOrDriveRequest)
{
    // A default-constructed result has all its counts at zero and no error, so this also rules out
    // a reported failure.
    EXPECT_EQ(importNow(), intake::InboundImportResult());
    EXPECT_TRUE(storage.http().requests().isEmpty());
    EXPECT_TRUE(google.requests().isEmpty());
}

TEST_F(InboundPickUpTest, FilesUnstagesAndRecordsEachAttachment)
{
    stage(QStringLiteral("p1"), QStringLiteral("inbound/u1/m1/receipt.pdf"),
          QStringLiteral("receipt.pdf"));
    // Differs from p1 in two ways the checks below depend on: an upper-case extension for the type
    // lookup, and no sender for the null record.
    stage(QStringLiteral("p2"), QStringLiteral("inbound/u1/m2/photo.JPG"),
          QStringLiteral("photo.JPG"), std::nullopt);

    const intake::InboundImportResult result = importNow();
    EXPECT_EQ(result.filed, 2);
    EXPECT_EQ(result.failed, 0);

    // The object path is one segment, every "/" encoded.
    QList<QByteArray> targets;
    for (const fakes::FakeRequest &r : storage.http().requests())
        targets.append(r.method + ' ' + r.rawTarget);
    EXPECT_THAT(targets, ::testing::Contains(QByteArray(
                             "GET /v0/b/books.appspot.com/o/inbound%2Fu1%2Fm1%2Freceipt.pdf?alt=media")));
    EXPECT_THAT(targets, ::testing::Contains(QByteArray(
                             "DELETE /v0/b/books.appspot.com/o/inbound%2Fu1%2Fm1%2Freceipt.pdf")));
    EXPECT_TRUE(storage.objects().isEmpty());
    EXPECT_FALSE(firestore.documents().contains(pendingPath(QStringLiteral("p1"))));
    EXPECT_FALSE(firestore.documents().contains(pendingPath(QStringLiteral("p2"))));

    const auto files = inboxFiles();
    ASSERT_EQ(files.size(), 2);
    QStringList names, types;
    for (const auto *f : files) {
        names.append(f->name);
        types.append(f->mimeType);
        EXPECT_EQ(f->content, QByteArray("%PDF-1.4 receipt"));
    }
    // Compared without regard to order, so the test does not depend on which attachment is filed
    // first.
    EXPECT_THAT(names, ::testing::UnorderedElementsAre("receipt.pdf", "photo.JPG"));
    // The type comes from the extension, not from what the mail claimed.
    EXPECT_THAT(types, ::testing::UnorderedElementsAre("application/pdf", "image/jpeg"));

    const QList<QJsonObject> records = imported();
    ASSERT_EQ(records.size(), 2);
    int nullSenders = 0;
    for (const QJsonObject &r : records) {
        // The time must be stored as a real timestamp value; a date written as text would fail
        // here.
        EXPECT_TRUE(r.value(QStringLiteral("importedAt")).toObject().contains(QStringLiteral("timestampValue")));
        if (r.value(QStringLiteral("fromEmail")).toObject().contains(QStringLiteral("nullValue")))
            ++nullSenders;
    }
    // Just p2 was staged without a sender, so one of the two records carries the null.
    EXPECT_EQ(nullSenders, 1);
}

TEST_F(InboundPickUpTest, AGoneObjectNeverFiledIsReportedMissingNotImported)
{
    // The last argument leaves out the object, and Drive holds no file for it either. That second
    // fact separates this case from the one where an earlier run had filed it.
    stage(QStringLiteral("gone"), QStringLiteral("inbound/u1/g.pdf"), QStringLiteral("g.pdf"),
          QStringLiteral("a@b.c"), std::nullopt);
    const intake::InboundImportResult result = importNow();
    EXPECT_EQ(result.filed, 0);
    EXPECT_EQ(result.missing, 1);
    // The pending document goes even though nothing was filed, so the next run does not report the
    // same loss again.
    EXPECT_FALSE(firestore.documents().contains(pendingPath(QStringLiteral("gone"))));
    EXPECT_TRUE(imported().isEmpty());
    EXPECT_TRUE(inboxFiles().isEmpty());
    EXPECT_THAT(log().toStdString(), ::testing::HasSubstr("Inbound receipt missing: gone"));
}

TEST_F(InboundPickUpTest, TheSecondOfThreeFailingLeavesItStagedAndTheOthersFiled)
{
    stage(QStringLiteral("a1"), QStringLiteral("in/a1.pdf"), QStringLiteral("a1.pdf"));
    stage(QStringLiteral("a2"), QStringLiteral("in/a2.pdf"), QStringLiteral("a2.pdf"));
    stage(QStringLiteral("a3"), QStringLiteral("in/a3.pdf"), QStringLiteral("a3.pdf"));
    // Fails only the download of a2. Returning nullopt hands the request to the fake's normal
    // handling, so a1 and a3 go through.
    storage.intercept = [](const fakes::FakeRequest &r) -> std::optional<fakes::FakeResponse> {
        if (r.method == "GET" && r.rawTarget.contains("a2.pdf"))
            return fakes::FakeResponse::json(500, "{}");
        return std::nullopt;
    };
    const intake::InboundImportResult result = importNow();
    // An item's failure is counted and the run carries on; it is not thrown out of
    // importPending().
    EXPECT_EQ(result.filed, 2);
    EXPECT_EQ(result.failed, 1);
    EXPECT_EQ(result.firstError, QStringLiteral("Download failed (500) for in/a2.pdf."));
    EXPECT_EQ(inboxFiles().size(), 2);
    // Both halves must survive, since a retry needs the document to find the item and the object
    // to download it.
    EXPECT_TRUE(firestore.documents().contains(pendingPath(QStringLiteral("a2"))));
    EXPECT_TRUE(storage.objects().contains(QStringLiteral("in/a2.pdf")));
    EXPECT_THAT(log().toStdString(),
                ::testing::HasSubstr("Inbound receipt import failed for a2 (in/a2.pdf): Download "
                                     "failed (500) for in/a2.pdf. — left staged for next attempt."));
    // The error text is appended as it stands. It already ends in a full stop, so the message adds
    // none; an error of "boom" gives a message ending in "boom".
    EXPECT_EQ(intake::importNowMessage(result).toStdString(),
              "Imported 2 receipts. 1 could not be filed: Download failed (500) for in/a2.pdf.");
}

TEST_F(InboundPickUpTest, AFailedStagedDeleteThenASecondRunFilesItOnce)
{
    stage(QStringLiteral("d1"), QStringLiteral("in/d1.pdf"), QStringLiteral("d1.pdf"));
    // Downloads and the Drive upload still work, so the run breaks off between filing the receipt
    // and recording it.
    storage.intercept = [](const fakes::FakeRequest &r) -> std::optional<fakes::FakeResponse> {
        if (r.method == "DELETE")
            return fakes::FakeResponse::json(500, "{}");
        return std::nullopt;
    };
    intake::InboundImportResult first = importNow();
    EXPECT_EQ(first.failed, 1);
    EXPECT_EQ(first.firstError, QStringLiteral("Could not delete staged file (500) for in/d1.pdf."));
    // The file is already in the inbox although the item counts as failed, and there is no import
    // record yet. The record has to wait until the staged object is deleted.
    EXPECT_EQ(inboxFiles().size(), 1);
    EXPECT_TRUE(imported().isEmpty());

    storage.intercept = nullptr;
    intake::InboundImportResult second = importNow();
    // An item finished from an earlier upload still counts as filed, although this run added no
    // file.
    EXPECT_EQ(second.filed, 1);
    EXPECT_EQ(inboxFiles().size(), 1); // found by its property, not uploaded again
    EXPECT_EQ(imported().size(), 1);
    EXPECT_TRUE(storage.objects().isEmpty());
    EXPECT_FALSE(firestore.documents().contains(pendingPath(QStringLiteral("d1"))));
}

TEST_F(InboundPickUpTest, AGoneObjectFiledByAnEarlierRunIsRecordedOnce)
{
    stage(QStringLiteral("e1"), QStringLiteral("in/e1.pdf"), QStringLiteral("e1.pdf"));
    // The earlier run filed it and removed the object, then lost the pending document's delete.
    firestore.http().faults().pathPrefix = QStringLiteral("/v1/projects/books/databases/(default)/documents/inboundReceipts/u1/pending/e1");
    firestore.http().faults().forceStatus = 503;
    intake::InboundImportResult first = importNow();
    EXPECT_EQ(first.failed, 1);
    firestore.http().clearFaults();
    EXPECT_FALSE(storage.objects().contains(QStringLiteral("in/e1.pdf")));

    intake::InboundImportResult second = importNow();
    // The object is gone, as in the missing case, but the Drive file from the first run is found,
    // so the item counts as filed and not as missing.
    EXPECT_EQ(second.filed, 1);
    EXPECT_EQ(second.missing, 0);
    EXPECT_EQ(inboxFiles().size(), 1);
    EXPECT_EQ(imported().size(), 1);
}

TEST_F(InboundPickUpTest, TwoRunsAtOnceShareOneRun)
{
    stage(QStringLiteral("r1"), QStringLiteral("in/r1.pdf"), QStringLiteral("r1.pdf"));
    // Both calls are made before either is awaited. QCoro tasks start when created, so the second
    // call arrives while the first run is under way.
    auto a = store->importPending(drive, inbox, QStringLiteral("u1"));
    auto b = store->importPending(drive, inbox, QStringLiteral("u1"));
    const intake::InboundImportResult ra = runTask(std::move(a));
    const intake::InboundImportResult rb = runTask(std::move(b));
    EXPECT_EQ(ra.filed, 1);
    // Each caller gets the shared run's result, so filed is 1 in both although one receipt was
    // filed in total. Adding the two results together would count it twice.
    EXPECT_EQ(rb, ra);
    EXPECT_EQ(inboxFiles().size(), 1);
    EXPECT_EQ(imported().size(), 1);
}

// The same when the run fails: both callers get its error (the joined one and the one that
// started it, each resumed after the run ended), and the next call starts a run of its own.
TEST_F(InboundPickUpTest, TwoRunsAtOnceShareOneFailureAndTheNextRunStartsAfresh)
{
    stage(QStringLiteral("r1"), QStringLiteral("in/r1.pdf"), QStringLiteral("r1.pdf"));
    // No path prefix is set, so the whole document store answers 503. The pending list itself
    // cannot be read, and the run throws instead of returning a count of failed items.
    firestore.http().faults().forceStatus = 503;
    auto a = store->importPending(drive, inbox, QStringLiteral("u1"));
    auto b = store->importPending(drive, inbox, QStringLiteral("u1"));
    EXPECT_THROW(runTask(std::move(a)), std::exception);
    EXPECT_THROW(runTask(std::move(b)), std::exception);
    EXPECT_TRUE(inboxFiles().isEmpty());
    firestore.http().clearFaults();
    // The failed run must not be kept as the current one, or this call would join it and get the
    // old error again.
    EXPECT_EQ(importNow().filed, 1);
    EXPECT_EQ(imported().size(), 1);
}

TEST_F(InboundPickUpTest, OtherTypesAndOversizedFilesAreRemovedUnfiled)
{
    // Refused for its extension, although stage() still labels it application/pdf.
    stage(QStringLiteral("x1"), QStringLiteral("in/letter.docx"), QStringLiteral("letter.docx"));
    stage(QStringLiteral("x2"), QStringLiteral("in/huge.pdf"), QStringLiteral("huge.pdf"),
          QStringLiteral("a@b.c"), QByteArray(5000, 'x'));
    stage(QStringLiteral("x3"), QStringLiteral("in/fine.png"), QStringLiteral("fine.png"));
    const intake::InboundImportResult result = importNow();
    EXPECT_EQ(result.filed, 1);
    // Skipped items are kept apart from failures: their objects are removed and they get no import
    // record, so nothing is left to retry.
    EXPECT_EQ(result.skipped, 2);
    EXPECT_EQ(result.failed, 0);
    ASSERT_EQ(inboxFiles().size(), 1);
    EXPECT_EQ(inboxFiles().first()->name, QStringLiteral("fine.png"));
    EXPECT_TRUE(storage.objects().isEmpty());
    EXPECT_EQ(imported().size(), 1);
    // The type is decided from the name before any download, so no bytes are fetched for the
    // .docx. The size limit is a separate rule and is not covered by this loop.
    for (const fakes::FakeRequest &r : storage.http().requests())
        EXPECT_FALSE(r.method == "GET" && r.rawTarget.contains("letter.docx"));
    EXPECT_THAT(log().toStdString(), ::testing::HasSubstr("Inbound receipt skipped: x1"));
}

TEST_F(InboundPickUpTest, AMalformedPendingDocumentIsSkippedAndTheRestFiled)
{
    stage(QStringLiteral("ok"), QStringLiteral("in/ok.pdf"), QStringLiteral("ok.pdf"));
    QJsonObject broken;
    QJsonObject number;
    // The document store's JSON form carries integers as strings, so this is the number 7, not
    // text. The importer must reject it by its type tag.
    number.insert(QStringLiteral("integerValue"), QStringLiteral("7"));
    broken.insert(QStringLiteral("storagePath"), number);
    broken.insert(QStringLiteral("filename"), text(QStringLiteral("b.pdf")));
    firestore.documents().insert(pendingPath(QStringLiteral("bad")), broken);
    const intake::InboundImportResult result = importNow();
    EXPECT_EQ(result.filed, 1);
    // Left in place, unlike a skipped attachment: without a readable storagePath there is no
    // telling which object belongs to it.
    EXPECT_TRUE(firestore.documents().contains(pendingPath(QStringLiteral("bad"))));
    EXPECT_THAT(log().toStdString(),
                ::testing::HasSubstr("Pending document bad has no text field \"storagePath\""));
}

TEST_F(InboundPickUpTest, SignedOutEveryItemFailsAndStaysStaged)
{
    stage(QStringLiteral("s1"), QStringLiteral("in/s1.pdf"), QStringLiteral("s1.pdf"));
    // Affects only the token used for storage. The document store gets its token through the
    // channel handler, so the pending list is still read and the failure lands on the item, not on
    // the whole run.
    signedOut = true;
    const intake::InboundImportResult result = importNow();
    EXPECT_EQ(result.failed, 1);
    EXPECT_EQ(result.firstError, QStringLiteral("Bad state: Not signed in."));
    EXPECT_TRUE(firestore.documents().contains(pendingPath(QStringLiteral("s1"))));
    EXPECT_TRUE(inboxFiles().isEmpty());
    EXPECT_EQ(intake::importNowMessage(result).toStdString(),
              "1 could not be filed: Bad state: Not signed in.");
}

TEST(InboundRecords, PendingDocumentsAndImportNowMessages)
{
    shell::DocumentSnapshot doc;
    // The id is taken from the last path segment, here "abc". The data below holds plain values,
    // without the typed wrappers the fake server uses.
    doc.path = QStringLiteral("inboundReceipts/u1/pending/abc");
    doc.exists = true;
    doc.data.insert(QStringLiteral("storagePath"), QStringLiteral("a/b/c.pdf"));
    doc.data.insert(QStringLiteral("filename"), QStringLiteral("c.pdf"));
    doc.data.insert(QStringLiteral("mimeType"), QStringLiteral("application/pdf"));
    const intake::PendingInboundReceipt item = intake::pendingInboundReceiptFrom(doc);
    EXPECT_EQ(item.id, QStringLiteral("abc"));
    EXPECT_FALSE(item.fromEmail);
    // A missing sender is allowed and gives an empty optional, but one that is present with the
    // wrong type makes the whole document malformed.
    doc.data.insert(QStringLiteral("fromEmail"), 3);
    EXPECT_THROW(intake::pendingInboundReceiptFrom(doc), intake::MalformedPendingDocument);

    struct Case
    {
        intake::InboundImportResult result;
        const char *message;
    };
    // The first number is filed and the second failed. The middle two do not affect the text: 2
    // and 1 there give the same message as an empty result. One receipt takes the singular, three
    // the plural.
    const Case cases[] = {
        {{}, "Nothing filed yet — try again in a moment."},
        {{0, 0, 2, 1, {}}, "Nothing filed yet — try again in a moment."},
        {{1, 0, 0, 0, {}}, "Imported 1 receipt."},
        {{3, 0, 0, 0, {}}, "Imported 3 receipts."},
        {{0, 2, 0, 0, QStringLiteral("boom")}, "2 could not be filed: boom"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(intake::importNowMessage(c.result).toStdString(), c.message);

    // The extension is matched without regard to case, and "jpeg" gives the same type as "jpg".
    EXPECT_EQ(intake::receiptMimeTypeForFileName(QStringLiteral("A.JPEG")), QStringLiteral("image/jpeg"));
    EXPECT_FALSE(intake::receiptMimeTypeForFileName(QStringLiteral("a.docx")));
    // A bare "pdf" has no dot and therefore no extension, so it must not be taken for a PDF.
    EXPECT_FALSE(intake::receiptMimeTypeForFileName(QStringLiteral("pdf")));
}

// Two staged attachments picked up with each Drive write faulted in turn; a run that left one
// staged is followed by "Import now" until nothing is left.
class PickUpRun : public InboundPickUpTest, public fakegoogle::SweptFlow
{
public:
    // The sweep creates this object directly, so GoogleTest does not call TearDown() for it. The
    // base fixture's members are still alive at this point, because base classes are destroyed
    // after this body has run.
    ~PickUpRun() override { TearDown(); }
    // Pure virtual in testing::Test, so it needs a body before the class can be instantiated. The
    // work is done in act().
    void TestBody() override {}
    fakegoogle::FakeGoogleServer &fakeServer() override { return google; }
    void setUp() override
    {
        // Not recursion: this is GoogleTest's SetUp(), which differs from the sweep's setUp() only
        // in case. It has to come first, as stage() relies on the servers it configures.
        InboundPickUpTest::SetUp();
        stage(QStringLiteral("p1"), QStringLiteral("inbound/u1/m1/receipt.pdf"),
              QStringLiteral("receipt.pdf"));
        stage(QStringLiteral("p2"), QStringLiteral("inbound/u1/m2/photo.jpg"),
              QStringLiteral("photo.jpg"), std::nullopt);
    }
    void act() override
    {
        // Up to three attempts: one to meet the fault, one to recover and one to spare. The loop
        // ends early once a run reports no failed item.
        for (int attempt = 0; attempt < 3; ++attempt) {
            // A thrown run is treated like one with failures and simply tried again. Nothing is
            // lost by swallowing the error, since the checks after the loop judge the final state.
            try {
                if (importNow().failed == 0)
                    break;
            } catch (...) {
            }
        }
        // What the sweep does not see: the staging and the import history.
        EXPECT_TRUE(storage.objects().isEmpty());
        EXPECT_FALSE(firestore.documents().contains(pendingPath(QStringLiteral("p1"))));
        EXPECT_FALSE(firestore.documents().contains(pendingPath(QStringLiteral("p2"))));
        // Exactly two, so a retry that recorded a receipt twice fails here just as a lost record
        // does.
        EXPECT_EQ(imported().size(), 2);
    }
};

TEST(InboundPickUpSweep, EveryWriteSurvivesALostAnswerOrARefusal)
{
    // The factory builds a new fixture whenever the sweep asks for one, so each run has its own
    // servers and freshly staged attachments.
    const fakegoogle::SweepResult result = fakegoogle::sweep(
        QStringLiteral("e-mail pick-up"), [] { return std::make_unique<PickUpRun>(); });
    std::cout << result.summary().toStdString() << std::endl;
    // Guards against an empty sweep: if no Drive write had been met, there would be nothing to
    // fault and the zero differences below would prove nothing.
    EXPECT_GT(result.writes, 0);
    EXPECT_EQ(result.differences, 0) << result.report.join('\n').toStdString();
}

} // namespace
