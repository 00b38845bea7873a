/*
 * Runs the Drive gateway against the fake Google server and checks both what the caller gets back
 * and what the server saw. Most tests put files or folders straight into server.drive(), run a
 * drive call to completion with runTask(), then inspect the stored files, the recorded requests or
 * the log. Failures are staged by adding a Fault before the call: a refused status, a connection
 * dropped before the request takes effect, or one dropped after it. The ordering test works
 * differently, handing requests directly to a FakeDrive of its own so that the fake's sorting
 * rules are pinned down too.
 */
#include "GatewayFixture.h"

#include <googleapis/Ids.h>
#include <shell/Errors.h>

#include <QJsonDocument>

using namespace workspace;
using fakegoogle::FakeDriveFile;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// Only builds the record; nothing is stored until it is passed to addFile(), which returns the id.
// Tests can therefore change parents, permissions or the trashed flag first. Without secs the file
// has no modified time at all.
FakeDriveFile fileIn(const QString &parent, const QString &name, std::optional<qint64> secs)
{
    FakeDriveFile f;
    f.name = name;
    f.mimeType = QStringLiteral("application/pdf");
    f.parents = QStringList{parent};
    if (secs)
        f.modifiedTime = QDateTime::fromSecsSinceEpoch(*secs, Qt::UTC);
    return f;
}

} // namespace

TEST_F(GatewayFixture, ListingReadsEveryPageAndSortsAsOneList)
{
    const QString folder = server.drive().addFolder(QStringLiteral("Receipts"), "root");
    // 7919 and 2500 share no factor, so the offsets are 0 to 2499, each used once, in scattered
    // order: 0, 419, 838 and so on. The newest file is therefore unique and the order of creation
    // cannot pass for a sorted result.
    for (int i = 0; i < 2500; ++i)
        server.drive().addFile(fileIn(folder, QStringLiteral("r%1").arg(i, 4, 10, QLatin1Char('0')),
                                      1700000000 + (i * 7919) % 2500));
    server.drive().addFile(fileIn(folder, QStringLiteral("undated"), std::nullopt));
    // The subfolder and the trashed file must both be left out, which gives 2500 + 1 = 2501 items.
    // The trashed file has the latest time of all, so if it slipped through it would also take
    // first place.
    server.drive().addFolder(QStringLiteral("sub"), folder);
    FakeDriveFile trashed = fileIn(folder, QStringLiteral("gone"), 1800000000);
    trashed.trashed = true;
    server.drive().addFile(trashed);

    // With true the newest comes first, and the file without a date still goes last.
    const auto items = testsupport::runTask(drive.listFilesInFolder(folder, DriveListOrder::modifiedTime, true));
    ASSERT_EQ(items.size(), 2501);
    EXPECT_EQ(items.front().modifiedTime->toSecsSinceEpoch(), 1700000000 + 2499);
    EXPECT_EQ(items.back().name, QStringLiteral("undated"));

    const auto lists = requestsOf(QStringLiteral("drive.files.list"));
    // At 1000 files a page, 2501 files take three requests. The count is taken before the calls
    // further down, which send list requests of their own.
    ASSERT_EQ(lists.size(), 3);
    EXPECT_EQ(lists[0].queryValue("q"),
              QStringLiteral("'%1' in parents and trashed = false and mimeType != "
                             "'application/vnd.google-apps.folder'").arg(folder));
    EXPECT_EQ(lists[0].queryValue("fields"),
              QStringLiteral("nextPageToken, files(id,name,mimeType,modifiedTime)"));
    EXPECT_EQ(lists[0].queryValue("pageSize"), QStringLiteral("1000"));
    EXPECT_EQ(lists[0].queryValue("spaces"), QStringLiteral("drive"));
    // The first page is asked for without a token; the later ones must pass on the token from the
    // page before.
    EXPECT_FALSE(lists[0].hasQuery("pageToken"));
    EXPECT_TRUE(lists[2].hasQuery("pageToken"));

    // Names are padded to four digits, so plain text order matches number order and r0000 leads.
    const auto byName = testsupport::runTask(drive.listFilesInFolder(folder, DriveListOrder::name, false));
    EXPECT_EQ(byName.front().name, QStringLiteral("r0000"));
    EXPECT_EQ(testsupport::runTask(drive.countFilesInFolder(folder)), 2501);
}

TEST_F(GatewayFixture, UploadCarriesContentParentAndMarker)
{
    const QString folder = server.drive().addFolder(QStringLiteral("In"), "root");
    const QString id = testsupport::runTask(
        drive.uploadFile("%PDF-1.4 bytes", QStringLiteral("r.pdf"), QStringLiteral("application/pdf"), folder));
    const FakeDriveFile *file = server.drive().file(id);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->content, QByteArray("%PDF-1.4 bytes"));
    EXPECT_EQ(file->mimeType, QStringLiteral("application/pdf"));
    EXPECT_EQ(file->parents, QStringList{folder});
    // An upload that succeeds carries the marker too. It has to be sent with the file, since after
    // a lost answer it would be too late to add it.
    EXPECT_EQ(file->appProperties.value(kUploadMarkerKey).size(), 36);
    EXPECT_EQ(requestsOf(QStringLiteral("drive.files.create")).front().path,
              QStringLiteral("upload/drive/v3/files"));
    EXPECT_EQ(testsupport::runTask(drive.downloadFile(id)), QByteArray("%PDF-1.4 bytes"));
}

TEST_F(GatewayFixture, UploadWhoseAnswerWasLostIsFoundByItsMarker)
{
    const QString folder = server.drive().addFolder(QStringLiteral("In"), "root");
    // applyThenDrop makes the fake store the file and then lose the reply. The fault is limited to
    // POST requests on the upload path so that the search for the marker still gets through.
    fakegoogle::Fault lost;
    lost.method = "POST";
    lost.pathContains = QStringLiteral("upload/");
    lost.applyThenDrop = true;
    server.addFault(lost);

    const QString id = testsupport::runTask(
        drive.uploadFile("data", QStringLiteral("r.pdf"), QStringLiteral("application/pdf"), folder));
    // Sent once: a connection lost after the request is never followed by a second upload.
    EXPECT_EQ(requestsOf(QStringLiteral("drive.files.create")).size(), 1);
    // One stored file, whose id is the one returned, shows that the caller got the file from the
    // first attempt and not a copy.
    EXPECT_EQ(server.drive().filesNamed(QStringLiteral("r.pdf")).size(), 1);
    EXPECT_EQ(server.drive().filesNamed(QStringLiteral("r.pdf")).front()->id, id);
    // The marker is generated during the upload, so the test learns it from the stored file before
    // checking the log and the search.
    const QString marker = server.drive().file(id)->appProperties.value(kUploadMarkerKey);
    EXPECT_THAT(log().join('\n').toStdString(),
                HasSubstr(QStringLiteral("— checking Drive for marker %1").arg(marker).toStdString()));
    EXPECT_TRUE(log().contains(QStringLiteral("Upload: marker %1 found as file %2 — upload had "
                                              "actually succeeded").arg(marker, id)));
    const auto search = requestsOf(QStringLiteral("drive.files.list"));
    ASSERT_EQ(search.size(), 1);
    // The key is written out instead of using kUploadMarkerKey, so a change to the constant's
    // value fails here. The search is confined to the target folder and skips trashed files.
    EXPECT_EQ(search[0].queryValue("q"),
              QStringLiteral("'%1' in parents and trashed = false and appProperties has { "
                             "key='kqrpUploadMarker' and value='%2' }").arg(folder, marker));
    EXPECT_EQ(search[0].queryValue("fields"), QStringLiteral("files(id)"));
    EXPECT_EQ(search[0].queryValue("pageSize"), QStringLiteral("1"));
}

TEST_F(GatewayFixture, UploadThatNeverArrivedFailsWithItsOwnError)
{
    const QString folder = server.drive().addFolder(QStringLiteral("In"), "root");
    fakegoogle::Fault drop;
    drop.pathContains = QStringLiteral("upload/");
    // Here the request is lost before the fake stores anything. The fault matches only the upload
    // path, so the marker search runs, finds nothing, and the caller gets the original transport
    // error, not one about the search.
    drop.dropBeforeReply = true;
    server.addFault(drop);
    EXPECT_THROW(testsupport::runTask(drive.uploadFile("data", QStringLiteral("r.pdf"),
                                                       QStringLiteral("application/pdf"), folder)),
                 shell::TransportError);
    EXPECT_TRUE(server.drive().filesNamed(QStringLiteral("r.pdf")).isEmpty());
    EXPECT_EQ(log().filter(QStringLiteral("not found — genuinely failed")).size(), 1);
}

TEST_F(GatewayFixture, UploadRejectedWithAStatusFailsWithoutMarkerSearch)
{
    const QString folder = server.drive().addFolder(QStringLiteral("In"), "root");
    fakegoogle::Fault quota;
    // No method or path is set, so the fault is not tied to uploads; the upload is simply the next
    // request made.
    quota.status = 403;
    server.addFault(quota);
    try {
        testsupport::runTask(drive.uploadFile("d", QStringLiteral("r.pdf"), QStringLiteral("application/pdf"), folder));
        // FAIL() leaves the test at once. The try block is used in place of EXPECT_THROW because
        // the status inside the error is checked as well.
        FAIL() << "expected ApiError";
    } catch (const shell::ApiError &error) {
        EXPECT_EQ(error.status(), 403);
    }
    // A status is a definite answer that the upload was refused, so there is nothing to look for;
    // the marker search is only for lost answers.
    EXPECT_EQ(requestsOf(QStringLiteral("drive.files.list")).size(), 0);
}

TEST_F(GatewayFixture, NamesAreEscapedAndBadIdsNeverSent)
{
    const QString parent = server.drive().addFolder(QStringLiteral("P"), "root");
    // The name holds a quote and one backslash, the two characters that must be escaped inside a
    // quoted string in a Drive query.
    const QString tricky = QStringLiteral("Bob's \\ folder");
    const QString id = server.drive().addFolder(tricky, parent);
    EXPECT_EQ(testsupport::runTask(drive.findFolder(tricky, parent)), std::optional<QString>(id));
    // Unescaped, this would turn the condition into name = 'x' or name != '', which matches the
    // folder just created. Escaped, it is merely an odd name that no folder has.
    EXPECT_EQ(testsupport::runTask(drive.findFolder(QStringLiteral("x' or name != '"), parent)),
              std::nullopt);

    // Ids are checked before anything is sent: the first bad one would end the quoted parent in a
    // query, the second would change the request path. The unchanged request count proves that
    // neither reached the server.
    const auto before = server.requests().size();
    EXPECT_THROW(testsupport::runTask(drive.findFolder(QStringLiteral("a"), QStringLiteral("p' or '1"))),
                 googleapis::InvalidIdError);
    EXPECT_THROW(testsupport::runTask(drive.trashFile(QStringLiteral("../about"))),
                 googleapis::InvalidIdError);
    EXPECT_EQ(server.requests().size(), before);
}

TEST_F(GatewayFixture, MovesRenamesTrashAndLinkSharing)
{
    const QString a = server.drive().addFolder(QStringLiteral("A"), "root");
    const QString b = server.drive().addFolder(QStringLiteral("B"), "root");
    // A file with no parents has nothing to be removed from, so its move must leave out
    // removeParents altogether.
    FakeDriveFile orphan = fileIn(a, QStringLiteral("o.pdf"), 1);
    orphan.parents.clear();
    const QString orphanId = server.drive().addFile(orphan);
    testsupport::runTask(drive.moveFile(orphanId, b));
    EXPECT_FALSE(requestsOf(QStringLiteral("drive.files.update")).back().hasQuery("removeParents"));

    const QString id = server.drive().addFile(fileIn(a, QStringLiteral("f.pdf"), 1));
    // Moves and renames in one call. The parents must then be B alone, since merely adding B would
    // leave the file in A as well.
    testsupport::runTask(drive.moveToFolder(id, b, QStringLiteral("g.pdf")));
    EXPECT_EQ(server.drive().file(id)->parents, QStringList{b});
    EXPECT_EQ(testsupport::runTask(drive.getFileName(id)), QStringLiteral("g.pdf"));
    EXPECT_TRUE(testsupport::runTask(drive.isInFolder(id, b)));

    EXPECT_FALSE(testsupport::runTask(drive.isSharedWithAnyone(id)));
    testsupport::runTask(drive.shareWithAnyoneAsReader(id));
    EXPECT_EQ(testsupport::runTask(drive.anyoneRole(id)), std::optional<QString>(QStringLiteral("reader")));
    testsupport::runTask(drive.revokeAnyoneAccess(id));
    EXPECT_FALSE(testsupport::runTask(drive.isSharedWithAnyone(id)));

    testsupport::runTask(drive.trashFile(id));
    EXPECT_TRUE(server.drive().file(id)->trashed);
    // B received both files, but g.pdf is now in the trash, so only the orphan is listed.
    EXPECT_TRUE(testsupport::runTask(drive.listFilesInFolder(b, DriveListOrder::name, false))
                    .size() == 1);
}

TEST_F(GatewayFixture, TurningLinkSharingOffRemovesEveryPublicPermission)
{
    const QString folder = server.drive().addFolder(QStringLiteral("P"), "root");
    // Two permissions of type anyone, one for people with the link and one discoverable, plus one
    // for a named user. Removing just the first public one would leave the file open to everyone.
    FakeDriveFile shared = fileIn(folder, QStringLiteral("p.pdf"), 1);
    shared.permissions.append({QStringLiteral("anyoneWithLink"), QStringLiteral("anyone"),
                               QStringLiteral("reader")});
    shared.permissions.append({QStringLiteral("anyoneDiscoverable"), QStringLiteral("anyone"),
                               QStringLiteral("reader")});
    shared.permissions.append({QStringLiteral("perm9"), QStringLiteral("user"),
                               QStringLiteral("writer")});
    const QString id = server.drive().addFile(shared);

    testsupport::runTask(drive.revokeAnyoneAccess(id));

    EXPECT_FALSE(testsupport::runTask(drive.isSharedWithAnyone(id)));
    // The user's own permission must survive, and each of the two public ones takes a delete
    // request of its own.
    ASSERT_EQ(server.drive().file(id)->permissions.size(), 1);
    EXPECT_EQ(server.drive().file(id)->permissions.front().id, QStringLiteral("perm9"));
    EXPECT_EQ(requestsOf(QStringLiteral("drive.permissions.delete")).size(), 2);
}

TEST_F(GatewayFixture, RootSpreadsheetMarkerAndPropertyLimits)
{
    const QString root = server.drive().addFolder(QStringLiteral("Biz"), "root");
    const QString sheet = server.sheets().addSpreadsheet(QStringLiteral("Brindlecourt"), {});
    testsupport::runTask(drive.moveIntoFolderFromRoot(sheet, root));
    // Before marking, the spreadsheet can be found as any spreadsheet in the folder but not as the
    // root one. It is the app property, not the name or place, that makes it the root spreadsheet.
    EXPECT_EQ(testsupport::runTask(drive.findAnySpreadsheetIn(root)), std::optional<QString>(sheet));
    EXPECT_EQ(testsupport::runTask(drive.findRootSpreadsheetIn(root)), std::nullopt);
    testsupport::runTask(drive.markRootSpreadsheet(sheet));
    // This search is given no folder, so the result has to carry the parents for the caller to
    // learn where the spreadsheet lives.
    const auto found = testsupport::runTask(drive.findRootSpreadsheetAnywhere());
    ASSERT_TRUE(found);
    EXPECT_EQ(found->id, sheet);
    EXPECT_EQ(found->parents, QStringList{root});
    EXPECT_EQ(found->appProperties.value(kRootMarkerKey), QStringLiteral("true"));

    // Drive refuses a 31st property on a file.
    for (int i = 0; i < 29; ++i)
        server.drive().file(sheet)->appProperties.insert(QStringLiteral("k%1").arg(i), "v");
    // The marker plus k0 to k28 already make 30. These inserts go straight into the stored file,
    // so k29 still fits; removing the marker then leaves exactly 30, and marking again would add
    // the 31st.
    server.drive().file(sheet)->appProperties.insert(QStringLiteral("k29"), "v");
    server.drive().file(sheet)->appProperties.remove(kRootMarkerKey);
    EXPECT_THROW(testsupport::runTask(drive.markRootSpreadsheet(sheet)), shell::ApiError);
}

TEST_F(GatewayFixture, FolderTreeAdoptsLegacyFoldersAndIsIdempotent)
{
    // An older layout: Rubbish sits inside Receipts, Processed Receipts sits beside it, and
    // Invoice Receipts has its old name.
    const QString root = server.drive().addFolder(QStringLiteral("Biz"), "root");
    const QString receipts = server.drive().addFolder(QStringLiteral("Receipts"), root);
    const QString processed = server.drive().addFolder(QStringLiteral("Processed Receipts"), root);
    const QString rubbish = server.drive().addFolder(QStringLiteral("Rubbish"), receipts);
    const QString invoices = server.drive().addFolder(QStringLiteral("Invoices And Quotes"), root);
    const QString old = server.drive().addFolder(QStringLiteral("Invoice Receipts"), invoices);

    const FolderIds ids = testsupport::runTask(drive.ensureFolderTree(root));
    QStringList names;
    for (const auto &entry : ids)
        names.append(entry.first);
    // The order matters as well as the names, because the checks below pick entries by position:
    // 1, 5 and 6.
    EXPECT_THAT(names, ElementsAre("Receipts To Be Processed", "Processed Receipts", "Quotes",
                                   "Invoices To Be Processed", "Processed Invoices", "Rubbish",
                                   "Customer Receipts Created From Invoices", "Invoice Logos"));
    // Comparing ids shows that the existing folder was adopted, contents and all, and not replaced
    // by a new one with the right name. Processed Receipts moves into the receipts folder and
    // Rubbish moves out of it to the root.
    EXPECT_EQ(ids[1].second, processed);
    EXPECT_EQ(server.drive().file(processed)->parents, QStringList{receipts});
    EXPECT_EQ(ids[5].second, rubbish);
    EXPECT_EQ(server.drive().file(rubbish)->parents, QStringList{root});
    EXPECT_EQ(ids[6].second, old);
    EXPECT_EQ(server.drive().file(old)->name, QStringLiteral("Customer Receipts Created From Invoices"));

    // A second run must return the same ids in the same order and create nothing.
    const auto count = server.drive().files().size();
    EXPECT_EQ(testsupport::runTask(drive.ensureFolderTree(root)), ids);
    EXPECT_EQ(server.drive().files().size(), count);
}

TEST_F(GatewayFixture, ExportAndJsonOverwrite)
{
    const QString sheet = server.sheets().addSpreadsheet(QStringLiteral("Book"), {});
    // An xlsx file is a zip archive, and those begin with the letters PK.
    EXPECT_TRUE(testsupport::runTask(drive.exportSpreadsheetAsXlsx(sheet)).startsWith("PK"));
    EXPECT_EQ(requestsOf(QStringLiteral("drive.files.export")).front().queryValue("mimeType"),
              kXlsxMimeType);
    const QString folder = server.drive().addFolder(QStringLiteral("OCR Cache"), "root");
    const QString id = server.drive().addFile(fileIn(folder, QStringLiteral("c.json"), 1));
    // fileIn() made this a PDF by type, so the overwrite has to change the type as well as the
    // content, while the id stays the same.
    testsupport::runTask(drive.overwriteJsonFile("{\"a\":1}", id));
    EXPECT_EQ(server.drive().file(id)->content, QByteArray("{\"a\":1}"));
    EXPECT_EQ(server.drive().file(id)->mimeType, QStringLiteral("application/json"));
    EXPECT_EQ(testsupport::runTask(drive.findFileByName(QStringLiteral("c.json"), folder)),
              std::optional<QString>(id));
    // Without a file id the result is no value at all, which a caller can tell apart from a file
    // that has no properties.
    const auto props = testsupport::runTask(drive.getAppProperties(std::nullopt));
    EXPECT_FALSE(props.has_value());
}

// The fake's files.list orders as Drive documents orderBy and refuses what Drive refuses.
TEST(FakeDriveOrder, SortsByTheKeysInTurnAndRefusesUnknownOnes)
{
    fakegoogle::FakeDrive fake;
    const auto add = [&](const QString &name, qint64 created, qint64 modified) {
        FakeDriveFile f = fileIn(fake.rootFolderId(), name, modified);
        f.createdTime = QDateTime::fromSecsSinceEpoch(created, Qt::UTC);
        return fake.addFile(f);
    };
    // The created and modified times run in opposite directions, so sorting by the wrong one
    // shows. Two files share a name, so a second key has something to decide, and the created time
    // tells them apart in the output.
    add(QStringLiteral("f12"), 300, 100);
    add(QStringLiteral("f2"), 100, 300);
    add(QStringLiteral("f2"), 200, 200);
    // Turns an answer into one string for the table below: name@created for each file in order, or
    // the error status.
    const auto list = [&](const QString &orderBy) {
        fakegoogle::FakeRequest request;
        request.method = "GET";
        request.query = {{QStringLiteral("q"), QStringLiteral("trashed = false")},
                         {QStringLiteral("fields"), QStringLiteral("files(name,createdTime)")}};
        // A null string means that no orderBy is sent; an empty one that is not null would still
        // be sent.
        if (!orderBy.isNull())
            request.query.append({QStringLiteral("orderBy"), orderBy});
        const fakegoogle::FakeResponse answer = fake.handle(request, QStringLiteral("files"), false);
        if (answer.status != 200)
            return QStringLiteral("error %1").arg(answer.status);
        QStringList out;
        for (const QJsonValue &v : QJsonDocument::fromJson(answer.body)["files"].toArray())
            out << v["name"].toString() + QLatin1Char('@')
                       + QString::number(QDateTime::fromString(v["createdTime"].toString(),
                                                               Qt::ISODateWithMs)
                                             .toSecsSinceEpoch());
        return out.join(QLatin1Char(' '));
    };
    struct Case
    {
        QString orderBy;
        QString listed;
    };
    // Plain name order puts f12 before f2 because 1 sorts before 2 as a character, while
    // name_natural compares 2 with 12 as numbers. In the last accepted case the two f2 files tie
    // on name, so modifiedTime desc puts the one modified at 300, created at 100, first. Spaces
    // around a key are allowed, but an empty key after a comma or the word asc is refused.
    const Case cases[] = {
        {QString(), "f12@300 f2@100 f2@200"},
        {"createdTime", "f2@100 f2@200 f12@300"},
        {"createdTime desc", "f12@300 f2@200 f2@100"},
        {"modifiedTime", "f12@300 f2@200 f2@100"},
        {"name", "f12@300 f2@100 f2@200"},
        {"name_natural", "f2@100 f2@200 f12@300"},
        {"name desc,createdTime desc", "f2@200 f2@100 f12@300"},
        {" name_natural , modifiedTime desc", "f2@100 f2@200 f12@300"},
        {"size", "error 400"},
        {"createdTime asc", "error 400"},
        {"name,", "error 400"},
        {"starred", "error 400"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(list(c.orderBy), c.listed) << c.orderBy.toStdString();
}

// Drive keeps one permission per grantee: sharing again changes that one, and a discoverable
// public permission is a grantee of its own. A lost answer to a share or an unshare is read
// back instead of failing the switch.
TEST_F(GatewayFixture, LinkSharingKeepsOnePermissionPerGranteeAndReadsBackALostAnswer)
{
    const QString folder = server.drive().addFolder(QStringLiteral("P"), "root");
    const QString id = server.drive().addFile(fileIn(folder, QStringLiteral("p.pdf"), 1));
    // Reads the stored permissions afresh on each call and sorts them, so the checks do not depend
    // on the order in which the fake keeps them.
    const auto ids = [&] {
        QStringList out;
        for (const auto &p : server.drive().file(id)->permissions)
            out.append(p.id + QLatin1Char(':') + p.role);
        out.sort();
        return out;
    };

    testsupport::runTask(drive.shareWithAnyoneAsReader(id));
    testsupport::runTask(drive.shareWithAnyoneAsReader(id));
    EXPECT_EQ(ids(), QStringList{"anyoneWithLink:reader"});

    // Allowing discovery gives the permission the id anyone, separate from anyoneWithLink, so this
    // adds a second public permission and does not change the first.
    QJsonObject discoverable{{"type", "anyone"}, {"role", "reader"}, {"allowFileDiscovery", true}};
    EXPECT_EQ(testsupport::runTask(drive.client().createPermission(id, discoverable)).id,
              std::optional<QString>(QStringLiteral("anyone")));
    QJsonObject writer{{"type", "user"}, {"role", "writer"}, {"emailAddress", "sam@example.com"}};
    const auto first = testsupport::runTask(drive.client().createPermission(id, writer));
    // The same address with a different capital letter is still the same person: the id stays and
    // no permission is added. The total is three: two public ones and this user.
    writer.insert(QStringLiteral("role"), QStringLiteral("reader"));
    writer.insert(QStringLiteral("emailAddress"), QStringLiteral("Sam@example.com"));
    EXPECT_EQ(testsupport::runTask(drive.client().createPermission(id, writer)).id, first.id);
    EXPECT_EQ(ids().size(), 3) << ids().join(' ').toStdString();
    // A user permission without an address names nobody, so it must be refused.
    QJsonObject nobody{{"type", "user"}, {"role", "reader"}};
    EXPECT_ANY_THROW(testsupport::runTask(drive.client().createPermission(id, nobody)));

    // Clears both public permissions first, so that the share below has to take effect for the
    // file to count as shared.
    testsupport::runTask(drive.revokeAnyoneAccess(id));
    fakegoogle::Fault lost;
    lost.method = "POST";
    lost.pathContains = QStringLiteral("/permissions");
    // The change is made and only its answer is lost. Limiting the fault to POST, and later to
    // DELETE, lets the request that reads the permissions back succeed.
    lost.applyThenDrop = true;
    server.addFault(lost);
    EXPECT_NO_THROW(testsupport::runTask(drive.shareWithAnyoneAsReader(id)));
    EXPECT_TRUE(testsupport::runTask(drive.isSharedWithAnyone(id)));
    lost.method = "DELETE";
    server.addFault(lost);
    EXPECT_NO_THROW(testsupport::runTask(drive.revokeAnyoneAccess(id)));
    EXPECT_FALSE(testsupport::runTask(drive.isSharedWithAnyone(id)));
}
