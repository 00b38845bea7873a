/*
 * Translates workspace operations on files, folders and link sharing into Google Drive requests
 * made through m_client, as coroutines. Lookups build a query string with the helpers at the top
 * and go through firstFile, which takes one match, while full listings loop over page tokens.
 * Uploads, folders and spreadsheets are all created in createMarked, which tags the new file with
 * a fresh marker so that a lost response can be settled by a search instead of a second create.
 * Moves that first read the old parents share replaceParents. ensureFolderTree builds on the find,
 * adopt and create methods and must resolve the parent folders before their children. Apart from
 * m_client the methods share no state, so what one call learns reaches the next through returned
 * ids.
 */
#include "workspace/RestDriveGateway.h"

#include <googleapis/Ids.h>
#include <shell/Errors.h>
#include <shell/DiagnosticsLog.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QUuid>

#include <algorithm>
#include <exception>
#include <vector>

namespace workspace {

using googleapis::checkedId;
using googleapis::driveQueryString;

namespace {

// nextPageToken has to stay in this mask: Drive returns just the fields asked for, and without the
// token the paging loops would stop after the first page.
const QString kListFields = QStringLiteral("nextPageToken, files(id,name,mimeType,modifiedTime)");
// These strings serve both as Drive folder names and as the keys in the FolderIds that
// ensureFolderTree returns. A changed spelling would no longer match the folder already in Drive,
// so a new one would be created beside it.
const char *const kReceiptsChildren[] = {"Receipts To Be Processed", "Processed Receipts"};
const char *const kInvoicesChildren[] = {"Quotes", "Invoices To Be Processed",
                                         "Processed Invoices"};
// Has no nextPageToken because it is used with firstFile, which reads a single page.
const QString kFileInfoFields = QStringLiteral("files(id,name,parents,appProperties)");

// "'<id>' in parents"; the id is checked, so quoting it cannot change the query.
QString inParents(const QString &folderId)
{
    return QLatin1Char('\'') + checkedId(folderId) + QStringLiteral("' in parents");
}

// Builds a clause that matches one private app property by exact key and value. No quotes are
// added here, so both strings depend on driveQueryString for quoting and escaping.
QString hasProperty(const QString &key, const QString &value)
{
    return QStringLiteral("appProperties has { key=") + driveQueryString(key)
           + QStringLiteral(" and value=") + driveQueryString(value) + QStringLiteral(" }");
}

// Direct children that are neither trashed nor folders. Listing and counting share this query so
// that they agree on what counts as a file.
QString filesInFolderQuery(const QString &folderId)
{
    return inParents(folderId) + QStringLiteral(" and trashed = false and mimeType != '")
           + kFolderMimeType + QLatin1Char('\'');
}

// Drops entries that lack an id or a name. A missing MIME type is tolerated only with
// folderByDefault, which callers set when their query already restricts results to folders, so the
// folder type can be filled in.
std::optional<DriveItem> toItem(const googleapis::DriveFile &file, bool folderByDefault)
{
    if (!file.id || !file.name)
        return std::nullopt;
    if (!file.mimeType && !folderByDefault)
        return std::nullopt;
    return DriveItem{*file.id, *file.name, file.mimeType.value_or(kFolderMimeType),
                     file.modifiedTime};
}

// Absent fields become empty strings or lists instead of failing, so a caller that needs the id
// has to check it for emptiness. Properties whose value is null are left out of the map.
DriveFileInfo toInfo(const googleapis::DriveFile &file)
{
    DriveFileInfo info;
    info.id = file.id.value_or(QString());
    info.name = file.name.value_or(QString());
    info.parents = file.parents.value_or(QStringList());
    if (file.appProperties)
        for (auto it = file.appProperties->begin(); it != file.appProperties->end(); ++it)
            if (it.value())
                info.appProperties.insert(it.key(), *it.value());
    return info;
}

} // namespace

RestDriveGateway::RestDriveGateway(std::shared_ptr<http::HttpTransport> transport,
                                   QString rootUrl)
    : m_client(std::move(transport), std::move(rootUrl))
{
}

// Requests a page of one and returns its entry, or nullopt when nothing matches. No order is
// requested, so with several matches the choice is Drive's. The caller's mask decides which fields
// are filled, and callers still test id before using it.
QCoro::Task<std::optional<googleapis::DriveFile>> RestDriveGateway::firstFile(QString q,
                                                                              QString fields)
{
    googleapis::DriveListParams params;
    params.q = std::move(q);
    params.fields = std::move(fields);
    params.pageSize = 1;
    const googleapis::DriveFileList list = co_await m_client.listFiles(std::move(params));
    if (list.files.isEmpty())
        co_return std::nullopt;
    co_return list.files.front();
}

// Collects all pages first and sorts locally afterwards, since sorting page by page would not give
// one overall order. Parameters are taken by value here as in the other coroutines: the copies
// live in the coroutine frame, while a reference could dangle once the caller moves on during a
// suspension.
QCoro::Task<QList<DriveItem>> RestDriveGateway::listFilesInFolder(QString folderId,
                                                                  DriveListOrder order,
                                                                  bool descending)
{
    const QString q = filesInFolderQuery(folderId);
    QList<DriveItem> items;
    std::optional<QString> pageToken;
    do {
        // Rebuilt on each pass because the previous one was moved into the client. The query stays
        // the same, as a page token belongs to the query that produced it. With 2500 files and
        // full pages the loop runs three times: 1000, 1000, 500.
        googleapis::DriveListParams params;
        params.q = q;
        params.fields = kListFields;
        params.pageSize = 1000;
        params.pageToken = pageToken;
        const googleapis::DriveFileList page = co_await m_client.listFiles(std::move(params));
        for (const auto &file : page.files)
            if (const auto item = toItem(file, false))
                items.append(*item);
        pageToken = page.nextPageToken;
    } while (pageToken);

    const auto less = [order](const DriveItem &a, const DriveItem &b) {
        // QString's plain comparison goes by character code and not by locale, so "Zoo" sorts
        // before "apple".
        if (order == DriveListOrder::name)
            return a.name < b.name;
        // A file without a modification time counts as the epoch (0), which puts it first when
        // ascending and last when descending.
        const qint64 ta = a.modifiedTime ? a.modifiedTime->toMSecsSinceEpoch() : 0;
        const qint64 tb = b.modifiedTime ? b.modifiedTime->toMSecsSinceEpoch() : 0;
        return ta < tb;
    };
    // Descending swaps the arguments instead of reversing the sorted list, so items that compare
    // equal keep the order Drive returned them in, in both directions.
    if (descending)
        std::stable_sort(items.begin(), items.end(),
                         [&less](const DriveItem &a, const DriveItem &b) { return less(b, a); });
    else
        std::stable_sort(items.begin(), items.end(), less);
    co_return items;
}

QCoro::Task<QString> RestDriveGateway::uploadFile(QByteArray bytes, QString name,
                                                  QString mimeType, QString parentId)
{
    QJsonObject metadata;
    metadata.insert(QStringLiteral("name"), name);
    // Named apart from the co_await: GCC 12 destroys a temporary built inside one twice.
    std::optional<Media> media = Media{std::move(bytes), mimeType.toUtf8()};
    // Left empty: createMarked adds its own marker property.
    QMap<QString, QString> properties;
    co_return co_await createMarked(QStringLiteral("Upload"), std::move(metadata),
                                    std::move(parentId), std::move(properties), std::move(media));
}

// Same path as uploadFile, but the property is part of the create request itself. The file
// therefore never exists without it, and findFileByProperty can find it as soon as Drive's search
// shows the file.
QCoro::Task<QString> RestDriveGateway::uploadFileWithProperty(QByteArray bytes, QString name,
                                                              QString mimeType, QString parentId,
                                                              QString key, QString value)
{
    QJsonObject metadata;
    metadata.insert(QStringLiteral("name"), name);
    QMap<QString, QString> properties;
    properties.insert(key, value);
    std::optional<Media> media = Media{std::move(bytes), mimeType.toUtf8()};
    co_return co_await createMarked(QStringLiteral("Upload"), std::move(metadata),
                                    std::move(parentId), std::move(properties), std::move(media));
}

// Searches without a parent clause, so the file is found wherever it has been moved, unless it is
// in the trash.
QCoro::Task<std::optional<QString>> RestDriveGateway::findFileByProperty(QString key, QString value)
{
    const auto found = co_await firstFile(QStringLiteral("trashed = false and ")
                                              + hasProperty(key, value),
                                          QStringLiteral("files(id)"));
    if (!found || !found->id)
        co_return std::nullopt;
    co_return *found->id;
}

QCoro::Task<QByteArray> RestDriveGateway::downloadFile(QString fileId)
{
    co_return co_await m_client.downloadFile(std::move(fileId), true);
}

QCoro::Task<void> RestDriveGateway::downloadFileTo(QString fileId,
                                                   std::shared_ptr<http::HttpBodySink> sink)
{
    co_await m_client.downloadFileTo(std::move(fileId), true, std::move(sink));
}

// A Google spreadsheet has no stored bytes to download; Drive has to convert it, hence the export
// call.
QCoro::Task<QByteArray> RestDriveGateway::exportSpreadsheetAsXlsx(QString fileId)
{
    co_return co_await m_client.exportFile(std::move(fileId), kXlsxMimeType);
}

// Gives an empty string when the reply carries no name.
QCoro::Task<QString> RestDriveGateway::getFileName(QString fileId)
{
    const auto file = co_await m_client.getFile(std::move(fileId), QStringLiteral("name"), true);
    co_return file.name.value_or(QString());
}

QCoro::Task<void> RestDriveGateway::renameFile(QString fileId, QString newName)
{
    QJsonObject body;
    body.insert(QStringLiteral("name"), newName);
    co_await m_client.updateFile(std::move(fileId), body, googleapis::DriveUpdateParams());
}

// Drive changes parents by explicit add and remove lists, so the current parents are read first
// and then all removed in the same update that adds the new one. Parents A and B with new parent C
// send addParents "C" and removeParents "A,B". The read and the update are separate requests, and
// a parent added between them stays.
QCoro::Task<void> RestDriveGateway::replaceParents(QString fileId, QString newParentId,
                                                   std::optional<QString> newName,
                                                   bool supportsAllDrives)
{
    // Checked before the first request, so a malformed target id is caught before Drive is
    // contacted. The return value is not needed.
    checkedId(newParentId);
    // fileId is copied here, not moved, because the update below still needs it.
    const auto file =
        co_await m_client.getFile(fileId, QStringLiteral("parents"), supportsAllDrives);
    const QString oldParents = file.parents.value_or(QStringList()).join(QLatin1Char(','));
    googleapis::DriveUpdateParams params;
    params.addParents = newParentId;
    // removeParents stays unset when no parents were reported, rather than being sent as an empty
    // list.
    if (!oldParents.isEmpty())
        params.removeParents = oldParents;
    params.supportsAllDrives = supportsAllDrives;
    QJsonObject body;
    // Without a new name the body stays empty and the update changes the parents alone. With one,
    // move and rename travel in a single request.
    if (newName)
        body.insert(QStringLiteral("name"), *newName);
    co_await m_client.updateFile(std::move(fileId), body, params);
}

QCoro::Task<void> RestDriveGateway::moveFile(QString fileId, QString newParentId)
{
    co_await replaceParents(std::move(fileId), std::move(newParentId), std::nullopt, false);
}

QCoro::Task<void> RestDriveGateway::moveReplacingParents(QString fileId, QString newParentId,
                                                         std::optional<QString> newName)
{
    co_await replaceParents(std::move(fileId), std::move(newParentId), std::move(newName), false);
}

// Differs from moveReplacingParents in passing true for supportsAllDrives, which lets both the
// read and the update reach items in shared drives.
QCoro::Task<void> RestDriveGateway::moveToFolder(QString fileId, QString folderId,
                                                 std::optional<QString> newName)
{
    co_await replaceParents(std::move(fileId), std::move(folderId), std::move(newName), true);
}

// Sets the trashed flag rather than deleting, so restoreFromTrash can undo it with the same id.
// Until then the file drops out of the searches here, which all ask for trashed = false.
QCoro::Task<void> RestDriveGateway::trashFile(QString fileId)
{
    QJsonObject body;
    body.insert(QStringLiteral("trashed"), true);
    co_await m_client.updateFile(std::move(fileId), body, googleapis::DriveUpdateParams());
}

// The result is never false: an update that throws passes its exception on to the caller instead.
QCoro::Task<bool> RestDriveGateway::restoreFromTrash(QString fileId)
{
    QJsonObject body;
    body.insert(QStringLiteral("trashed"), false);
    co_await m_client.updateFile(std::move(fileId), body, googleapis::DriveUpdateParams());
    co_return true;
}

// Succeeds when the permission call returns, or when its response was lost but a read-back shows
// the "reader" role in place. In all other cases the caller gets an exception.
QCoro::Task<void> RestDriveGateway::shareWithAnyoneAsReader(QString fileId)
{
    QJsonObject permission;
    permission.insert(QStringLiteral("role"), QStringLiteral("reader"));
    permission.insert(QStringLiteral("type"), QStringLiteral("anyone"));
    // Carries the exception out of the handler, because C++ does not allow co_await inside a catch
    // block and the read-back has to await.
    std::exception_ptr lost;
    try {
        co_await m_client.createPermission(fileId, permission);
        co_return;
    } catch (...) {
        // Only a lost response leaves the outcome open. Other errors go straight to the caller.
        if (!shell::isLostResponse(std::current_exception()))
            throw;
        lost = std::current_exception();
    }
    // Drive keeps one permission for anyone with the link, so sending it again could do no
    // harm; reading it back tells whether the lost one landed without asking the user.
    std::optional<QString> role;
    try {
        role = co_await anyoneRole(fileId);
    } catch (...) {
        // If the read-back fails too, the first error is reported, since that is the one about the
        // sharing request.
        std::rethrow_exception(lost);
    }
    // An empty role also compares unequal to "reader", so a missing permission ends here as well.
    if (role != QStringLiteral("reader"))
        std::rethrow_exception(lost);
}

// Matches the exact name directly under parentId. Drive allows several folders of the same name in
// one parent, and then one of them is returned with no order promised.
QCoro::Task<std::optional<QString>> RestDriveGateway::findFolder(QString name, QString parentId)
{
    const QString q = QStringLiteral("mimeType = '") + kFolderMimeType
                      + QStringLiteral("' and trashed = false and ") + inParents(parentId)
                      + QStringLiteral(" and name = ") + driveQueryString(name);
    const auto file = co_await firstFile(q, QStringLiteral("files(id,name)"));
    if (!file || !file->id)
        co_return std::nullopt;
    co_return *file->id;
}

// The lookup and the create are two requests, and Drive does not enforce unique names, so two
// overlapping calls for the same name can each create a folder. name and parentId are moved only
// in the last call, after the lookup has used them.
QCoro::Task<QString> RestDriveGateway::findOrCreateFolder(QString name, QString parentId)
{
    if (const auto found = co_await findFolder(name, parentId))
        co_return *found;
    co_return co_await createFolder(std::move(name), std::move(parentId));
}

QCoro::Task<QString> RestDriveGateway::createFolder(QString name, QString parentId)
{
    QJsonObject metadata;
    metadata.insert(QStringLiteral("name"), name);
    metadata.insert(QStringLiteral("mimeType"), kFolderMimeType);
    QMap<QString, QString> properties;
    // An empty media makes createMarked send metadata only, which is how Drive creates a folder.
    std::optional<Media> media;
    co_return co_await createMarked(QStringLiteral("Create"), std::move(metadata),
                                    std::move(parentId), std::move(properties), std::move(media));
}

// The result always holds an id. Failures arrive as exceptions, not as nullopt.
QCoro::Task<std::optional<QString>> RestDriveGateway::createSpreadsheetFile(
    QString name, QString parentId, QMap<QString, QString> properties)
{
    QJsonObject metadata;
    metadata.insert(QStringLiteral("name"), name);
    metadata.insert(QStringLiteral("mimeType"), kSpreadsheetMimeType);
    std::optional<Media> media;
    const QString id =
        co_await createMarked(QStringLiteral("Create"), std::move(metadata), std::move(parentId),
                              std::move(properties), std::move(media));
    co_return std::optional<QString>(id);
}

// Creates a file at most once and returns its id even if the response is lost. For example, Drive
// stores the file but the connection drops: the search for the marker finds it and its id is
// returned as if the call had succeeded. If the search finds nothing, the lost-response error is
// rethrown. The create is not repeated here. verb is used just for the log.
QCoro::Task<QString> RestDriveGateway::createMarked(QString verb, QJsonObject metadata,
                                                    QString parentId,
                                                    QMap<QString, QString> properties,
                                                    std::optional<Media> media)
{
    checkedId(parentId);
    // Made fresh for each call, so a match can only be the file from this very call, even if files
    // of the same name exist in the folder.
    const QString marker = QUuid::createUuid().toString(QUuid::WithoutBraces);
    metadata.insert(QStringLiteral("parents"), QJsonArray{parentId});
    QJsonObject props;
    for (auto it = properties.constBegin(); it != properties.constEnd(); ++it)
        props.insert(it.key(), it.value());
    // Inserted after the caller's properties, so a caller's entry under the same key is
    // overwritten and the search below still works.
    props.insert(kUploadMarkerKey, marker);
    metadata.insert(QStringLiteral("appProperties"), props);

    std::exception_ptr lost;
    QString lostText;
    try {
        // The mask asks for the id alone, as nothing else of the new file is used.
        googleapis::DriveFile created;
        if (media)
            created = co_await m_client.createFileWithMedia(metadata, media->bytes,
                                                            media->mimeType, QStringLiteral("id"));
        else
            created = co_await m_client.createFile(metadata, QStringLiteral("id"));
        if (!created.id)
            throw std::runtime_error("Drive created the file but gave no id");
        co_return *created.id;
    } catch (...) {
        // With other errors there is no doubt to settle, so they are passed on without a search.
        // The missing-id error thrown above goes through this test too.
        if (!shell::isLostResponse(std::current_exception()))
            throw;
        // Saved for use after the handler, where co_await is allowed again.
        lost = std::current_exception();
        lostText = shell::errorText(lost);
    }

    auto &log = shell::DiagnosticsLog::instance();
    log.append(QStringLiteral("%1: lost response (%2) — checking Drive for marker %3")
                   .arg(verb, lostText, marker));
    const QString q = inParents(parentId) + QStringLiteral(" and trashed = false and ")
                      + hasProperty(kUploadMarkerKey, marker);
    // An exception from this search reaches the caller in place of the lost one, unlike in
    // shareWithAnyoneAsReader.
    const auto found = co_await firstFile(q, QStringLiteral("files(id)"));
    if (found && found->id) {
        log.append(QStringLiteral("%1: marker %2 found as file %3 — %4 had actually succeeded")
                       .arg(verb, marker, *found->id, verb.toLower()));
        co_return *found->id;
    }
    log.append(QStringLiteral("%1: marker %2 not found — genuinely failed").arg(verb, marker));
    // The caller sees the original network error, not a "not found" from the search.
    std::rethrow_exception(lost);
}

// Moves a folder from formerParent to parentId if it is not yet in place, keeping its id and
// contents. The target is checked first, so a folder already there wins and one left under
// formerParent is not touched. If neither place has it, it is created under parentId.
QCoro::Task<QString> RestDriveGateway::findOrAdoptFolder(QString name, QString parentId,
                                                         QString formerParent)
{
    if (const auto here = co_await findFolder(name, parentId))
        co_return *here;
    const auto there = co_await findFolder(name, formerParent);
    if (!there)
        co_return co_await findOrCreateFolder(name, parentId);
    co_await moveFile(*there, parentId);
    co_return *there;
}

// Looks for the current name first, then for a folder still called "Invoice Receipts", which is
// renamed in place and so keeps its id and files. Creation comes last; creating earlier would
// leave the existing receipts in a separate folder.
QCoro::Task<QString> RestDriveGateway::ensureCustomerReceiptsFolder(QString invoicesFolderId)
{
    const QString name = QStringLiteral("Customer Receipts Created From Invoices");
    if (const auto found = co_await findFolder(name, invoicesFolderId))
        co_return *found;
    const auto old = co_await findFolder(QStringLiteral("Invoice Receipts"), invoicesFolderId);
    if (!old)
        co_return co_await findOrCreateFolder(name, invoicesFolderId);
    co_await renameFile(*old, name);
    co_return *old;
}

// Can be run repeatedly: folders already in place are found and their ids returned. The result has
// eight entries, 2 + 3 from the two child lists plus three added singly. The ids of "Receipts" and
// "Invoices And Quotes" themselves are not among them. An exception part way leaves the folders
// made so far, and the next run picks them up.
QCoro::Task<FolderIds> RestDriveGateway::ensureFolderTree(QString rootFolderId)
{
    const QString receipts = co_await findOrCreateFolder(QStringLiteral("Receipts"), rootFolderId);
    const QString invoices =
        co_await findOrCreateFolder(QStringLiteral("Invoices And Quotes"), rootFolderId);
    FolderIds ids;
    for (const char *name : kReceiptsChildren) {
        const QString key = QString::fromUtf8(name);
        // A child found directly under the root is moved below its new parent instead of being
        // created again.
        const QString id = co_await findOrAdoptFolder(key, receipts, rootFolderId);
        ids.append(qMakePair(key, id));
    }
    for (const char *name : kInvoicesChildren) {
        const QString key = QString::fromUtf8(name);
        const QString id = co_await findOrAdoptFolder(key, invoices, rootFolderId);
        ids.append(qMakePair(key, id));
    }
    // Goes the other way from the children above: the target is the root, and the former place is
    // inside "Receipts".
    const QString rubbish =
        co_await findOrAdoptFolder(QStringLiteral("Rubbish"), rootFolderId, receipts);
    ids.append(qMakePair(QStringLiteral("Rubbish"), rubbish));
    const QString customer = co_await ensureCustomerReceiptsFolder(invoices);
    ids.append(qMakePair(QStringLiteral("Customer Receipts Created From Invoices"), customer));
    const QString logos = co_await findOrCreateFolder(QStringLiteral("Invoice Logos"), invoices);
    ids.append(qMakePair(QStringLiteral("Invoice Logos"), logos));
    co_return ids;
}

QCoro::Task<std::optional<QString>> RestDriveGateway::findFileByName(QString name,
                                                                     QString folderId)
{
    const QString q = inParents(folderId) + QStringLiteral(" and trashed = false and name = ")
                      + driveQueryString(name);
    const auto file = co_await firstFile(q, QStringLiteral("files(id)"));
    if (!file || !file->id)
        co_return std::nullopt;
    co_return *file->id;
}

// Counts entries page by page and asks for ids alone to keep replies small. Entries without a name
// are counted here although listFilesInFolder drops them, so the two numbers can differ.
QCoro::Task<int> RestDriveGateway::countFilesInFolder(QString folderId)
{
    const QString q = filesInFolderQuery(folderId);
    int count = 0;
    std::optional<QString> pageToken;
    do {
        googleapis::DriveListParams params;
        params.q = q;
        params.fields = QStringLiteral("nextPageToken, files(id)");
        params.pageSize = 1000;
        params.pageToken = pageToken;
        const auto page = co_await m_client.listFiles(std::move(params));
        count += static_cast<int>(page.files.size());
        pageToken = page.nextPageToken;
    } while (pageToken);
    co_return count;
}

// Needs both the spreadsheet type and the marker that markRootSpreadsheet sets, so other
// spreadsheets in the folder are ignored.
QCoro::Task<std::optional<DriveFileInfo>> RestDriveGateway::findRootSpreadsheetIn(
    QString folderId)
{
    const QString q = QStringLiteral("mimeType = '") + kSpreadsheetMimeType
                      + QStringLiteral("' and trashed = false and ") + inParents(folderId)
                      + QStringLiteral(" and ") + hasProperty(kRootMarkerKey, QStringLiteral("true"));
    const auto file = co_await firstFile(q, kFileInfoFields);
    if (!file)
        co_return std::nullopt;
    co_return toInfo(*file);
}

// Same search without the parent clause. The returned parents tell the caller where the
// spreadsheet lies.
QCoro::Task<std::optional<DriveFileInfo>> RestDriveGateway::findRootSpreadsheetAnywhere()
{
    const QString q = QStringLiteral("mimeType = '") + kSpreadsheetMimeType
                      + QStringLiteral("' and trashed = false and ")
                      + hasProperty(kRootMarkerKey, QStringLiteral("true"));
    const auto file = co_await firstFile(q, kFileInfoFields);
    if (!file)
        co_return std::nullopt;
    co_return toInfo(*file);
}

// Ignores the root marker, so it may return a marked or an unmarked spreadsheet.
QCoro::Task<std::optional<QString>> RestDriveGateway::findAnySpreadsheetIn(QString folderId)
{
    const QString q = QStringLiteral("mimeType = '") + kSpreadsheetMimeType
                      + QStringLiteral("' and trashed = false and ") + inParents(folderId);
    const auto file = co_await firstFile(q, QStringLiteral("files(id,name)"));
    if (!file || !file->id)
        co_return std::nullopt;
    co_return *file->id;
}

QCoro::Task<void> RestDriveGateway::markRootSpreadsheet(QString fileId)
{
    QJsonObject props;
    // The text "true", not a JSON boolean: app properties hold strings, and the two root searches
    // compare with this exact value. Drive merges app properties on update, so other keys on the
    // file remain.
    props.insert(kRootMarkerKey, QStringLiteral("true"));
    QJsonObject body;
    body.insert(QStringLiteral("appProperties"), props);
    co_await m_client.updateFile(std::move(fileId), body, googleapis::DriveUpdateParams());
}

QCoro::Task<void> RestDriveGateway::moveIntoFolderFromRoot(QString fileId, QString folderId)
{
    googleapis::DriveUpdateParams params;
    params.addParents = checkedId(folderId);
    // "root" is Drive's alias for the top folder of My Drive. Naming it directly saves the read of
    // the current parents that replaceParents makes, and parents other than the root are left
    // alone.
    params.removeParents = QStringLiteral("root");
    co_await m_client.updateFile(std::move(fileId), QJsonObject(), params);
}

// Makes one request and so returns at most 200 folders, sorted by Drive. listAllFolders runs the
// same query but follows the page tokens.
QCoro::Task<QList<DriveItem>> RestDriveGateway::listFolders(QString parentId)
{
    googleapis::DriveListParams params;
    params.q = inParents(parentId) + QStringLiteral(" and trashed = false and mimeType = '")
               + kFolderMimeType + QLatin1Char('\'');
    params.fields = QStringLiteral("files(id,name,mimeType,modifiedTime)");
    params.pageSize = 200;
    params.orderBy = QStringLiteral("name");
    const auto page = co_await m_client.listFiles(std::move(params));
    QList<DriveItem> items;
    for (const auto &file : page.files)
        if (const auto item = toItem(file, true))
            items.append(*item);
    co_return items;
}

QCoro::Task<QList<DriveItem>> RestDriveGateway::listAllFolders(QString parentId)
{
    QList<DriveItem> items;
    std::optional<QString> pageToken;
    do {
        googleapis::DriveListParams params;
        params.q = inParents(parentId) + QStringLiteral(" and trashed = false and mimeType = '")
                   + kFolderMimeType + QLatin1Char('\'');
        params.fields = kListFields;
        params.pageSize = 200;
        params.orderBy = QStringLiteral("name");
        params.pageToken = pageToken;
        const auto page = co_await m_client.listFiles(std::move(params));
        for (const auto &file : page.files)
            if (const auto item = toItem(file, true))
                items.append(*item);
        pageToken = page.nextPageToken;
    } while (pageToken);
    co_return items;
}

// Covers the folder and one level below it; deeper folders are not visited. Each block is newest
// first, but the joined list is not sorted as a whole: the folder's own files come first, then
// those of each sub-folder, so an old direct file precedes a newer one in a sub-folder.
QCoro::Task<QList<DriveItem>> RestDriveGateway::listFilesWithSubfolders(QString folderId)
{
    QList<DriveItem> items = co_await listFilesInFolder(folderId, DriveListOrder::modifiedTime,
                                                        true);
    const QList<DriveItem> folders = co_await listFolders(folderId);
    // All sub-folders are listed at once; the results keep the order of the folder listing.
    std::vector<QCoro::Task<QList<DriveItem>>> pending;
    pending.reserve(static_cast<size_t>(folders.size()));
    // A QCoro task starts running when it is called, so this loop sends the requests and the next
    // one merely collects the answers.
    for (const DriveItem &folder : folders)
        pending.push_back(listFilesInFolder(folder.id, DriveListOrder::modifiedTime, true));
    for (auto &task : pending)
        items.append(co_await std::move(task));
    co_return items;
}

// Looks at direct parents only, so a file in a sub-folder of folderId gives false.
QCoro::Task<bool> RestDriveGateway::isInFolder(QString fileId, QString folderId)
{
    const auto file = co_await m_client.getFile(std::move(fileId), QStringLiteral("parents"), true);
    co_return file.parents.value_or(QStringList()).contains(folderId);
}

QCoro::Task<void> RestDriveGateway::overwriteJsonFile(QByteArray bytes, QString fileId)
{
    co_await m_client.updateMedia(std::move(fileId), std::move(bytes), "application/json");
}

QCoro::Task<void> RestDriveGateway::revokeAnyoneAccess(QString fileId)
{
    // A file can carry more than one "anyone" permission (a public link and a discoverable
    // one); deleting only the first would leave the file open while the app says access is
    // removed. Every one is deleted, and a fresh read confirms that none is left.
    const QString mask = QStringLiteral("permissions(id,type)");
    const auto permissions = co_await m_client.listPermissions(fileId, mask);
    // A delete whose answer was lost is settled by the read below.
    std::exception_ptr lost;
    for (const auto &permission : permissions) {
        // Permissions for named users, groups or domains are kept. An entry without an id cannot
        // be addressed for deletion, but the read below still sees it.
        if (permission.type != QStringLiteral("anyone") || !permission.id)
            continue;
        try {
            co_await m_client.deletePermission(fileId, *permission.id);
        } catch (...) {
            if (!shell::isLostResponse(std::current_exception()))
                throw;
            // The loop goes on to the remaining permissions after a lost answer. With several lost
            // answers the last one is kept.
            lost = std::current_exception();
        }
    }
    const auto after = co_await m_client.listPermissions(fileId, mask);
    // If a public permission remains and an answer was lost, the lost response is the likelier
    // cause and is reported. If none remains, the lost answer no longer matters and the method
    // returns normally.
    for (const auto &permission : after)
        if (permission.type == QStringLiteral("anyone") && lost)
            std::rethrow_exception(lost);
    // Reached with a remaining permission only when no delete answer was lost, meaning Drive
    // accepted the deletes and still lists a public link.
    for (const auto &permission : after)
        if (permission.type == QStringLiteral("anyone"))
            throw shell::StateError(QStringLiteral("Link sharing is still on for this file: Drive "
                                                   "kept a public link after it was removed."));
}

// Returns the role of the first "anyone" permission listed, or nullopt if there is none.
// shareWithAnyoneAsReader uses it to learn whether its request landed.
QCoro::Task<std::optional<QString>> RestDriveGateway::anyoneRole(QString fileId)
{
    const auto permissions = co_await m_client.listPermissions(
        std::move(fileId), QStringLiteral("permissions(type,role)"));
    for (const auto &permission : permissions)
        if (permission.type == QStringLiteral("anyone"))
            co_return permission.role;
    co_return std::nullopt;
}

QCoro::Task<bool> RestDriveGateway::isSharedWithAnyone(QString fileId)
{
    const auto permissions =
        co_await m_client.listPermissions(std::move(fileId), QStringLiteral("permissions(type)"));
    co_return std::any_of(permissions.begin(), permissions.end(), [](const auto &permission) {
        return permission.type == QStringLiteral("anyone");
    });
}

// A missing fileId gives nullopt without a request. nullopt also comes back when the reply holds
// no app properties, so the caller cannot tell the two cases apart.
QCoro::Task<std::optional<AppProperties>> RestDriveGateway::getAppProperties(
    std::optional<QString> fileId)
{
    if (!fileId)
        co_return std::nullopt;
    const auto file = co_await m_client.getFile(*fileId, QStringLiteral("appProperties"), false);
    co_return file.appProperties;
}

} // namespace workspace
