/*
 * Answers Drive file requests from a list of files in memory. handle() chooses the operation from
 * path and HTTP method; the operation finds its file by id, reads or changes m_files and cuts the
 * JSON answer down with a FieldMask. create() and update() share splitMultipart() for uploads and
 * applyMetadata() for the fields, while list() combines a compiled query, sort keys and a page
 * offset. New ids and times come from counters, so the same sequence of calls gives the same
 * answers. Pointers to files point into m_files and must not be kept across an added or removed
 * file.
 */
#include "fakegoogle/FakeDrive.h"

#include "fakegoogle/FieldMask.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>
#include <stdexcept>

namespace fakegoogle {

namespace {

const QString kFolder = QStringLiteral("application/vnd.google-apps.folder");
const QString kSpreadsheet = QStringLiteral("application/vnd.google-apps.spreadsheet");

QJsonArray toArray(const QStringList &list)
{
    QJsonArray out;
    for (const QString &s : list)
        out.append(s);
    return out;
}

FakeResponse notFound(const QString &id)
{
    return FakeResponse::error(404, QStringLiteral("File not found: %1.").arg(id));
}

// The metadata part and the media part of a multipart/related body.
bool splitMultipart(const FakeRequest &request, QJsonObject &metadata, QByteArray &media,
                    QString &mediaType)
{
    const QByteArray type = request.header("Content-Type");
    const qsizetype at = type.indexOf("boundary=");
    if (at < 0)
        return false;
    QByteArray boundary = type.mid(at + 9).trimmed();
    // The boundary may be given in quotes, which are not part of the delimiter in the body.
    if (boundary.startsWith('"'))
        boundary = boundary.mid(1, boundary.size() - 2);
    const QByteArray delimiter = "--" + boundary;
    QList<QByteArray> sections;
    qsizetype pos = request.body.indexOf(delimiter);
    while (pos >= 0) {
        const qsizetype start = pos + delimiter.size();
        // Two dashes after a delimiter mark the end of the whole body.
        if (request.body.mid(start, 2) == "--")
            break;
        // Each part must be followed by another delimiter; a body that breaks off before one is
        // refused.
        const qsizetype end = request.body.indexOf("\r\n" + delimiter, start);
        if (end < 0)
            return false;
        // Skips the line break after the delimiter, so that a section begins with its headers.
        sections.append(request.body.mid(start + 2, end - start - 2));
        // Moves past the line break onto the next delimiter, which the loop expects at pos.
        pos = end + 2;
    }
    if (sections.size() != 2)
        return false;
    // A section without a blank line counts as having no content; for the first one that means no
    // JSON object, and the split fails.
    const auto bodyOf = [](const QByteArray &section) {
        const qsizetype split = section.indexOf("\r\n\r\n");
        return split < 0 ? QByteArray() : section.mid(split + 4);
    };
    const QJsonDocument doc = QJsonDocument::fromJson(bodyOf(sections[0]));
    if (!doc.isObject())
        return false;
    metadata = doc.object();
    media = bodyOf(sections[1]);
    // mediaType keeps the caller's value when the part has no such header. The name is matched in
    // any case, 13 is the length of "content-type:", and trimming also drops the carriage return
    // left by the split.
    for (const QByteArray &line : sections[1].left(sections[1].indexOf("\r\n\r\n")).split('\n'))
        if (line.toLower().startsWith("content-type:"))
            mediaType = QString::fromUtf8(line.mid(13).trimmed());
    return true;
}

QDateTime parseTime(const QString &text)
{
    return QDateTime::fromString(text, Qt::ISODateWithMs);
}

// Names compared with runs of digits taken as numbers (1, 2, 12, 22).
int naturalCompare(const QString &a, const QString &b)
{
    // i and j move separately, because runs of digits with the same value can differ in length, as
    // in "a01" and "a1".
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            qsizetype ei = i;
            qsizetype ej = j;
            while (ei < a.size() && a[ei].isDigit())
                ++ei;
            while (ej < b.size() && b[ej].isDigit())
                ++ej;
            QString x = a.mid(i, ei - i);
            QString y = b.mid(j, ej - j);
            // Leading zeros go, but one digit stays, so that "000" becomes "0" and not empty text.
            while (x.size() > 1 && x.front() == QLatin1Char('0'))
                x.remove(0, 1);
            while (y.size() > 1 && y.front() == QLatin1Char('0'))
                y.remove(0, 1);
            // Without leading zeros the longer run is the larger number, and runs of equal length
            // compare as text. "file2" comes before "file12" because 1 digit is fewer than 2. No
            // run is converted to an integer, so a long one cannot overflow.
            if (x.size() != y.size())
                return x.size() < y.size() ? -1 : 1;
            if (const int c = x.compare(y); c != 0)
                return c;
            i = ei;
            j = ej;
            continue;
        }
        // Other characters compare by code, so "B" comes before "a".
        if (a[i] != b[j])
            return a[i] < b[j] ? -1 : 1;
        ++i;
        ++j;
    }
    // One name is used up here, and the one with text left is the greater: "a" against "ab" gives
    // 0 - 1 = -1. Both used up gives 0.
    return (a.size() - i > 0) - (b.size() - j > 0);
}

using FileOrder = std::function<int(const FakeDriveFile &, const FakeDriveFile &)>;

int compareTimes(const QDateTime &a, const QDateTime &b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Drive's orderBy: comma-separated sort keys, each ascending unless followed by " desc".
// Throws std::invalid_argument for a key Drive does not know (or that this fake does not
// model: it keeps no per-user times, quota or stars).
QList<FileOrder> parseOrderBy(const QString &orderBy)
{
    // These keys get a message of their own, which tells a limit of this fake from a misspelt key.
    static const QStringList unmodelled = {
        QStringLiteral("folder"),           QStringLiteral("modifiedByMeTime"),
        QStringLiteral("quotaBytesUsed"),   QStringLiteral("recency"),
        QStringLiteral("sharedWithMeTime"), QStringLiteral("starred"),
        QStringLiteral("viewedByMeTime")};
    QList<FileOrder> keys;
    if (orderBy.trimmed().isEmpty())
        return keys;
    for (const QString &part : orderBy.split(QLatin1Char(','))) {
        // Extra spaces are dropped first, so "modifiedTime desc, name" gives two clean keys. An
        // empty part, as after a trailing comma, is malformed.
        const QStringList words = part.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.isEmpty() || words.size() > 2
            || (words.size() == 2 && words[1] != QLatin1String("desc")))
            throw std::invalid_argument("orderBy: malformed sort key");
        const QString &key = words[0];
        FileOrder order;
        if (key == QLatin1String("createdTime")) {
            order = [](const FakeDriveFile &a, const FakeDriveFile &b) {
                return compareTimes(a.createdTime, b.createdTime);
            };
        } else if (key == QLatin1String("modifiedTime")) {
            order = [](const FakeDriveFile &a, const FakeDriveFile &b) {
                // A file that has no modification time is ordered by its creation time.
                return compareTimes(a.modifiedTime.value_or(a.createdTime),
                                    b.modifiedTime.value_or(b.createdTime));
            };
        } else if (key == QLatin1String("name")) {
            order = [](const FakeDriveFile &a, const FakeDriveFile &b) {
                return a.name.compare(b.name);
            };
        } else if (key == QLatin1String("name_natural")) {
            order = [](const FakeDriveFile &a, const FakeDriveFile &b) {
                return naturalCompare(a.name, b.name);
            };
        } else if (unmodelled.contains(key)) {
            throw std::invalid_argument("orderBy: this fake does not model the sort key " +
                                        key.toStdString());
        } else {
            throw std::invalid_argument("orderBy: unknown sort key " + key.toStdString());
        }
        // Captures a copy of the ascending order before the variable is overwritten. Changing the
        // sign swaps before and after and leaves ties at 0.
        if (words.size() == 2)
            order = [order](const FakeDriveFile &a, const FakeDriveFile &b) { return -order(a, b); };
        keys.append(std::move(order));
    }
    return keys;
}

} // namespace

// Builds the full resource; callers cut it down with a mask. appProperties and modifiedTime appear
// only when the file has them, and permissions are left to their own request.
QJsonObject FakeDriveFile::toJson() const
{
    QJsonObject json;
    json.insert(QStringLiteral("kind"), QStringLiteral("drive#file"));
    json.insert(QStringLiteral("id"), id);
    json.insert(QStringLiteral("name"), name);
    json.insert(QStringLiteral("mimeType"), mimeType);
    json.insert(QStringLiteral("parents"), toArray(parents));
    if (!appProperties.isEmpty()) {
        QJsonObject props;
        for (auto it = appProperties.begin(); it != appProperties.end(); ++it)
            props.insert(it.key(), it.value());
        json.insert(QStringLiteral("appProperties"), props);
    }
    json.insert(QStringLiteral("trashed"), trashed);
    json.insert(QStringLiteral("createdTime"), createdTime.toString(Qt::ISODateWithMs));
    if (modifiedTime)
        json.insert(QStringLiteral("modifiedTime"), modifiedTime->toString(Qt::ISODateWithMs));
    // Google's own document types have no byte size. For other files it is sent as a string, the
    // way the API writes 64-bit integers in JSON.
    if (mimeType != kFolder && !mimeType.startsWith(QStringLiteral("application/vnd.google-apps")))
        json.insert(QStringLiteral("size"), QString::number(content.size()));
    return json;
}

FakeDrive::FakeDrive()
{
    // The root folder has an id but no entry in m_files, which is why get(), create() and update()
    // test for it apart from file().
    m_rootId = QStringLiteral("0AFakeMyDriveRoot");
}

QString FakeDrive::newId()
{
    // Drive ids are long runs of letters, digits, "-" and "_".
    const int n = m_nextId++;
    // The number is padded to six digits: n = 3 gives "1fake000003_id-23757". The counter also
    // numbers new permissions, so ids can skip values.
    return QStringLiteral("1fake%1_id-%2").arg(n, 6, 10, QLatin1Char('0')).arg(n * 7919);
}

// Turns the alias "root" into the real id and leaves any other id alone, so applying it twice does
// no harm.
QString FakeDrive::resolve(const QString &id) const
{
    return id == QLatin1String("root") ? m_rootId : id;
}

// Fills in only what the caller left out, so a test can fix the id and creation time itself.
// Returns the id, since the caller's own object is not changed.
QString FakeDrive::addFile(FakeDriveFile file)
{
    if (file.id.isEmpty())
        file.id = newId();
    // m_clock adds one second for each stamp taken, which gives files made in turn distinct,
    // rising times.
    if (!file.createdTime.isValid())
        file.createdTime = QDateTime::fromSecsSinceEpoch(1700000000 + m_clock++, Qt::UTC);
    m_files.append(file);
    return file.id;
}

QString FakeDrive::addFolder(const QString &name, const QString &parentId)
{
    FakeDriveFile folder;
    folder.name = name;
    folder.mimeType = kFolder;
    // The parent is not looked up, so an unknown id is stored as given.
    folder.parents = QStringList{resolve(parentId)};
    folder.modifiedTime = QDateTime::fromSecsSinceEpoch(1700000000 + m_clock++, Qt::UTC);
    return addFile(folder);
}

// Returns null for an unknown id. The pointer allows changes in place and holds until the list
// itself changes.
FakeDriveFile *FakeDrive::file(const QString &id)
{
    const QString real = resolve(id);
    for (auto &f : m_files)
        if (f.id == real)
            return &f;
    return nullptr;
}

void FakeDrive::remove(const QString &id)
{
    // Starts with the item and adds whatever has a collected id among its parents; one such parent
    // is enough, even if the file has others.
    QStringList gone{resolve(id)};
    // Moves can put an older item under a newer folder, so pass until nothing more is found.
    for (qsizetype found = -1; found != gone.size();) {
        found = gone.size();
        for (const auto &f : m_files)
            for (const QString &parent : f.parents)
                if (gone.contains(parent) && !gone.contains(f.id))
                    gone.append(f.id);
    }
    // Files are erased only after all ids are known, because erasing inside the loops would break
    // the iteration.
    m_files.removeIf([&gone](const FakeDriveFile &f) { return gone.contains(f.id); });
}

// Several files may share a name, and trashed ones are included. The pointers hold until the list
// changes.
QList<const FakeDriveFile *> FakeDrive::filesNamed(const QString &name) const
{
    QList<const FakeDriveFile *> out;
    for (const auto &f : m_files)
        if (f.name == name)
            out.append(&f);
    return out;
}

FakeResponse FakeDrive::handle(const FakeRequest &request, const QString &path, bool upload)
{
    const QStringList parts = path.split(QLatin1Char('/'));
    // Segments are decoded after the split, so an encoded slash inside an id does not become a
    // separator.
    const auto decoded = [&parts](qsizetype i) { return QUrl::fromPercentEncoding(parts[i].toUtf8()); };
    if (parts.value(0) != QLatin1String("files"))
        return FakeResponse::error(404, QStringLiteral("Not Found"));
    if (parts.size() == 1) {
        if (request.method == "GET")
            return list(request);
        if (request.method == "POST")
            return create(request, upload);
    } else if (parts.size() == 2) {
        if (request.method == "GET")
            return get(request, decoded(1));
        // Only create() and update() are told whether the request came in through the upload path;
        // for reads it makes no difference.
        if (request.method == "PATCH")
            return update(request, decoded(1), upload);
    } else if (parts.size() == 3 && parts[2] == QLatin1String("export") && request.method == "GET") {
        return exportFile(request, decoded(1));
    } else if (parts.size() >= 3 && parts[2] == QLatin1String("permissions")) {
        // With a fourth segment the request is for one permission; an empty id stands for the
        // collection.
        return permissions(request, decoded(1), parts.size() > 3 ? decoded(3) : QString());
    }
    // Reached when the path begins with "files" but its shape and method fit no operation.
    return FakeResponse::error(405, QStringLiteral("Method not allowed"));
}

FakeResponse FakeDrive::list(const FakeRequest &request)
{
    std::function<bool(const FakeDriveFile &)> predicate;
    FieldMask mask;
    QList<FileOrder> order;
    // Query, mask and sort keys are all parsed before a file is looked at, so an error in one of
    // them becomes a 400 answer instead of leaving handle() as an exception.
    try {
        // Drive takes "root" in a query as the alias of My Drive, as it does in paths.
        QString q = request.queryValue(QStringLiteral("q"));
        q.replace(QStringLiteral("'root' in parents"),
                  QLatin1Char('\'') + m_rootId + QStringLiteral("' in parents"));
        predicate = compileDriveQuery(q);
        mask = FieldMask::parse(request.queryValue(QStringLiteral("fields")));
        order = parseOrderBy(request.queryValue(QStringLiteral("orderBy")));
    } catch (const std::invalid_argument &error) {
        return FakeResponse::error(400, QStringLiteral("Invalid Value: ") + error.what());
    }
    int pageSize = 100;
    // Text that is not a number reads as 0 and becomes 1; 5000 becomes 1000.
    if (request.hasQuery(QStringLiteral("pageSize")))
        pageSize = std::clamp(request.queryValue(QStringLiteral("pageSize")).toInt(), 1, 1000);
    // Holds pointers, so sorting does not move or copy files; m_files does not change while they
    // are in use.
    QList<const FakeDriveFile *> matches;
    for (const auto &f : m_files) {
        // Without a trashed term Drive still lists trashed files; the program always asks.
        if (predicate(f))
            matches.append(&f);
    }
    // Without an order Drive promises none; this fake keeps creation order then, and for ties.
    if (!order.isEmpty())
        std::stable_sort(matches.begin(), matches.end(),
                         [&order](const FakeDriveFile *a, const FakeDriveFile *b) {
                             // The first key that tells the two files apart decides. Equal files
                             // must give false both ways, which std::stable_sort requires and
                             // which keeps their earlier order.
                             for (const FileOrder &key : order)
                                 if (const int c = key(*a, *b); c != 0)
                                     return c < 0;
                             return false;
                         });
    int offset = 0;
    if (request.hasQuery(QStringLiteral("pageToken"))) {
        bool ok = false;
        // A token is "page-" and the offset of the next page; the five characters are cut here and
        // compared in the next condition. "page-100" gives offset 100.
        offset = request.queryValue(QStringLiteral("pageToken")).mid(5).toInt(&ok);
        if (!ok || !request.queryValue(QStringLiteral("pageToken")).startsWith(QLatin1String("page-")))
            return FakeResponse::error(400, QStringLiteral("Invalid Value: pageToken"));
    }
    QJsonArray files;
    for (int i = offset; i < matches.size() && i < offset + pageSize; ++i)
        files.append(matches[i]->toJson());
    QJsonObject answer;
    answer.insert(QStringLiteral("kind"), QStringLiteral("drive#fileList"));
    answer.insert(QStringLiteral("incompleteSearch"), false);
    answer.insert(QStringLiteral("files"), files);
    // A token is given only while matches remain. With 250 matches and pages of 100, the pages at
    // offsets 0 and 100 carry one, and the page at 200 does not, since 300 is past the end.
    if (offset + pageSize < matches.size())
        answer.insert(QStringLiteral("nextPageToken"),
                      QStringLiteral("page-%1").arg(offset + pageSize));
    if (mask.selectsAll()) {
        // Without a mask Drive gives only the basic fields of each file.
        FieldMask basic = FieldMask::parse(
            QStringLiteral("kind,nextPageToken,incompleteSearch,files(kind,id,name,mimeType)"));
        return FakeResponse::json(basic.apply(answer));
    }
    return FakeResponse::json(mask.apply(answer));
}

// Changes only the fields present in the metadata and returns a message when a property limit is
// broken. By then name, type and other fields may already be set, so callers pass a copy or a file
// not yet stored.
std::optional<QString> FakeDrive::applyMetadata(FakeDriveFile &file, const QJsonObject &metadata)
{
    if (metadata.contains(QStringLiteral("name")))
        file.name = metadata.value(QStringLiteral("name")).toString();
    if (metadata.contains(QStringLiteral("mimeType")))
        file.mimeType = metadata.value(QStringLiteral("mimeType")).toString();
    if (metadata.contains(QStringLiteral("trashed")))
        file.trashed = metadata.value(QStringLiteral("trashed")).toBool();
    if (metadata.contains(QStringLiteral("modifiedTime")))
        file.modifiedTime = parseTime(metadata.value(QStringLiteral("modifiedTime")).toString());
    if (metadata.contains(QStringLiteral("appProperties"))) {
        // Given properties are merged into the existing ones: a null removes its key, another
        // value replaces or adds it, and keys not mentioned stay.
        QMap<QString, QString> props = file.appProperties;
        const QJsonObject given = metadata.value(QStringLiteral("appProperties")).toObject();
        for (auto it = given.begin(); it != given.end(); ++it) {
            if (it.value().isNull()) {
                props.remove(it.key());
                continue;
            }
            const QString value = it.value().toString();
            // The limit covers key and value together, counted in UTF-8 bytes, so "é" takes two. A
            // pair of exactly the limit passes.
            if (it.key().toUtf8().size() + value.toUtf8().size() > kMaxPropertyBytes)
                return QStringLiteral("The size of the property %1 exceeds the 124 bytes limit.")
                    .arg(it.key());
            props.insert(it.key(), value);
        }
        // Counted after the merge, so a file at the limit can swap one property for another in a
        // single request.
        if (props.size() > kMaxAppProperties)
            return QStringLiteral("The limit of 30 appProperties per file has been exceeded.");
        file.appProperties = props;
    }
    return std::nullopt;
}

FakeResponse FakeDrive::create(const FakeRequest &request, bool upload)
{
    QJsonObject metadata;
    QByteArray media;
    QString mediaType;
    if (upload) {
        // A multipart upload brings metadata and content; a media upload brings content alone, so
        // the defaults for the name and parent apply.
        const QString type = request.queryValue(QStringLiteral("uploadType"));
        if (type == QLatin1String("multipart")) {
            if (!splitMultipart(request, metadata, media, mediaType))
                return FakeResponse::error(400, QStringLiteral("Malformed multipart body."));
        } else if (type == QLatin1String("media")) {
            media = request.body;
            // Drops parameters after the type: "text/plain; charset=utf-8" becomes "text/plain".
            mediaType = QString::fromUtf8(request.header("Content-Type")).section(';', 0, 0);
        } else {
            return FakeResponse::error(400, QStringLiteral("Unsupported uploadType."));
        }
    } else {
        metadata = request.jsonBody();
    }
    FakeDriveFile created;
    // Defaults are set first, for applyMetadata() to overwrite where the request says otherwise.
    created.name = QStringLiteral("Untitled");
    created.mimeType = QStringLiteral("application/octet-stream");
    if (const auto problem = applyMetadata(created, metadata))
        return FakeResponse::error(400, *problem);
    // A type named in the metadata wins over the type of the uploaded content.
    if (!metadata.contains(QStringLiteral("mimeType")) && !mediaType.isEmpty())
        created.mimeType = mediaType;
    created.parents.clear();
    for (const QJsonValue &parent : metadata.value(QStringLiteral("parents")).toArray()) {
        const QString id = resolve(parent.toString());
        // Each parent must exist. The root passes by its id, having no entry in the list, and the
        // error quotes the id as the client sent it.
        if (!file(id) && id != m_rootId)
            return notFound(parent.toString());
        created.parents.append(id);
    }
    // A file without a named parent lands in the root folder.
    if (created.parents.isEmpty())
        created.parents.append(m_rootId);
    created.content = media;
    created.modifiedTime = QDateTime::fromSecsSinceEpoch(1700000000 + m_clock++, Qt::UTC);
    // addFile() stores its own copy and assigns the id there; created still has none, so the id
    // comes from the return value and the answer is built from the stored file.
    const QString id = addFile(created);
    if (created.mimeType == QLatin1String("application/vnd.google-apps.spreadsheet")) {
        // Drive makes an empty spreadsheet; an upload would be converted, which no caller asks.
        if (upload)
            return FakeResponse::error(400, QStringLiteral("Conversion of uploads is not supported "
                                                           "by this fake."));
        // The callback, when set, gets the same id, so that the spreadsheet behind the file can be
        // found under it.
        if (m_spreadsheetMaker)
            m_spreadsheetMaker(id, created.name);
    }
    const FieldMask mask = FieldMask::parse(request.queryValue(QStringLiteral("fields")));
    const QJsonObject json = m_files.back().toJson();
    // Without a fields parameter the answer holds just these four basic fields; get() and update()
    // do the same.
    return FakeResponse::json(mask.selectsAll() ? FieldMask::parse(
                                  QStringLiteral("kind,id,name,mimeType")).apply(json)
                                                : mask.apply(json));
}

FakeResponse FakeDrive::get(const FakeRequest &request, const QString &id)
{
    FakeDriveFile *f = file(id);
    // The root is answered from a small fixed object, and the fields parameter is not applied to
    // it.
    if (!f && resolve(id) == m_rootId) {
        QJsonObject root;
        root.insert(QStringLiteral("id"), m_rootId);
        root.insert(QStringLiteral("name"), QStringLiteral("My Drive"));
        root.insert(QStringLiteral("mimeType"), kFolder);
        return FakeResponse::json(root);
    }
    if (!f)
        return notFound(id);
    if (request.queryValue(QStringLiteral("alt")) == QLatin1String("media")) {
        // Google's own document types have no bytes of their own to download, so alt=media is
        // refused for them.
        if (f->mimeType.startsWith(QLatin1String("application/vnd.google-apps")))
            return FakeResponse::error(
                403, QStringLiteral("Only files with binary content can be downloaded. Use "
                                    "Export with Docs Editors files."));
        return FakeResponse::bytes(f->content, f->mimeType.toUtf8());
    }
    FieldMask mask;
    try {
        mask = FieldMask::parse(request.queryValue(QStringLiteral("fields")));
    } catch (const std::invalid_argument &error) {
        return FakeResponse::error(400, QString::fromUtf8(error.what()));
    }
    const QJsonObject json = f->toJson();
    return FakeResponse::json(
        mask.selectsAll() ? FieldMask::parse(QStringLiteral("kind,id,name,mimeType")).apply(json)
                          : mask.apply(json));
}

FakeResponse FakeDrive::update(const FakeRequest &request, const QString &id, bool upload)
{
    FakeDriveFile *f = file(id);
    if (!f)
        return notFound(id);
    // All changes go into a copy that replaces the stored file at the end; an error return on the
    // way leaves the file untouched.
    FakeDriveFile changed = *f;
    QJsonObject metadata;
    if (upload) {
        const QString type = request.queryValue(QStringLiteral("uploadType"));
        QByteArray media;
        QString mediaType;
        if (type == QLatin1String("multipart")) {
            if (!splitMultipart(request, metadata, media, mediaType))
                return FakeResponse::error(400, QStringLiteral("Malformed multipart body."));
        } else if (type == QLatin1String("media")) {
            media = request.body;
        } else {
            return FakeResponse::error(400, QStringLiteral("Unsupported uploadType."));
        }
        // An upload replaces the content as a whole.
        changed.content = media;
        const QString contentType =
            QString::fromUtf8(request.header("Content-Type")).section(';', 0, 0);
        // Only for a media upload does the request header describe the file; for multipart it
        // names the envelope.
        if (type == QLatin1String("media") && !contentType.isEmpty())
            changed.mimeType = contentType;
    } else if (!request.body.trimmed().isEmpty()) {
        const QJsonDocument doc = QJsonDocument::fromJson(request.body);
        if (!doc.isObject())
            return FakeResponse::error(400, QStringLiteral("Invalid JSON payload."));
        metadata = doc.object();
    }
    if (const auto problem = applyMetadata(changed, metadata))
        return FakeResponse::error(400, *problem);
    // Parents are removed before others are added, so an id named in both lists ends up as a
    // parent.
    for (const QString &parent :
         request.queryValue(QStringLiteral("removeParents")).split(',', Qt::SkipEmptyParts))
        changed.parents.removeAll(resolve(parent));
    for (const QString &parent :
         request.queryValue(QStringLiteral("addParents")).split(',', Qt::SkipEmptyParts)) {
        const QString real = resolve(parent);
        if (!file(real) && real != m_rootId)
            return notFound(parent);
        // Adding a parent that the file already has changes nothing, which keeps the list free of
        // duplicates.
        if (!changed.parents.contains(real))
            changed.parents.append(real);
    }
    // The modification time moves forward for every successful update, including a plain move.
    changed.modifiedTime = QDateTime::fromSecsSinceEpoch(1700000000 + m_clock++, Qt::UTC);
    *f = changed;
    const FieldMask mask = FieldMask::parse(request.queryValue(QStringLiteral("fields")));
    const QJsonObject json = f->toJson();
    return FakeResponse::json(
        mask.selectsAll() ? FieldMask::parse(QStringLiteral("kind,id,name,mimeType")).apply(json)
                          : mask.apply(json));
}

FakeResponse FakeDrive::exportFile(const FakeRequest &request, const QString &id)
{
    FakeDriveFile *f = file(id);
    if (!f)
        return notFound(id);
    if (f->mimeType != kSpreadsheet)
        return FakeResponse::error(
            403, QStringLiteral("Export only supports Docs Editors files."));
    // The requested type is only echoed as the content type; the bytes do not depend on it.
    const QString type = request.queryValue(QStringLiteral("mimeType"));
    // A stand-in workbook: the zip signature and the spreadsheet's name.
    return FakeResponse::bytes(QByteArray("PK\x03\x04", 4) + f->name.toUtf8(), type.toUtf8());
}

// Serves three operations, told apart by method and by whether a permission id is given: create
// and list on the collection, delete on one entry. The file is looked up first, so an unknown file
// gives 404 for each of them.
FakeResponse FakeDrive::permissions(const FakeRequest &request, const QString &id,
                                    const QString &permissionId)
{
    FakeDriveFile *f = file(id);
    if (!f)
        return notFound(id);
    if (permissionId.isEmpty() && request.method == "POST") {
        const QJsonObject body = request.jsonBody();
        FakePermission p;
        p.type = body.value(QStringLiteral("type")).toString();
        p.role = body.value(QStringLiteral("role")).toString();
        if (p.type.isEmpty() || p.role.isEmpty())
            return FakeResponse::error(400, QStringLiteral("The permission type and role are "
                                                           "required."));
        // A second create for the same grantee changes its one permission (same id).
        if (p.type == QLatin1String("anyone")) {
            // Link sharing has no grantee; its id follows from the discovery flag alone, so
            // repeating the request replaces the same entry.
            p.id = body.value(QStringLiteral("allowFileDiscovery")).toBool()
                       ? QStringLiteral("anyone")
                       : QStringLiteral("anyoneWithLink");
        } else {
            const bool byDomain = p.type == QLatin1String("domain");
            // Lower case makes two spellings of one address or domain count as the same grantee in
            // the search below.
            p.grantee = body.value(byDomain ? QStringLiteral("domain")
                                            : QStringLiteral("emailAddress"))
                            .toString()
                            .toLower();
            if (p.grantee.isEmpty())
                return FakeResponse::error(400, byDomain
                                                    ? QStringLiteral("A domain is required for "
                                                                     "this permission type.")
                                                    : QStringLiteral("An email address is "
                                                                     "required for this "
                                                                     "permission type."));
            const auto same = std::find_if(f->permissions.cbegin(), f->permissions.cend(),
                                           [&p](const FakePermission &old) {
                                               return old.type == p.type && old.grantee == p.grantee;
                                           });
            // Reusing the old id is what makes the next two steps a replacement; a new grantee
            // takes the next number from the shared counter.
            p.id = same != f->permissions.cend() ? same->id
                                                 : QStringLiteral("perm%1").arg(m_nextId++);
        }
        // Removes the entry with this id, if there is one, before the new one is appended, so an
        // id occurs once per file.
        f->permissions.removeIf([&p](const FakePermission &old) { return old.id == p.id; });
        f->permissions.append(p);
        QJsonObject json;
        json.insert(QStringLiteral("kind"), QStringLiteral("drive#permission"));
        json.insert(QStringLiteral("id"), p.id);
        json.insert(QStringLiteral("type"), p.type);
        json.insert(QStringLiteral("role"), p.role);
        return FakeResponse::json(json);
    }
    if (permissionId.isEmpty() && request.method == "GET") {
        QJsonArray list;
        // The owner is always there.
        QJsonObject owner;
        owner.insert(QStringLiteral("id"), QStringLiteral("ownerPermission"));
        owner.insert(QStringLiteral("type"), QStringLiteral("user"));
        owner.insert(QStringLiteral("role"), QStringLiteral("owner"));
        // This entry is made up for the answer and not stored in the file, so a request to delete
        // it gets the 404 below.
        list.append(owner);
        for (const auto &p : f->permissions) {
            QJsonObject json;
            json.insert(QStringLiteral("id"), p.id);
            json.insert(QStringLiteral("type"), p.type);
            json.insert(QStringLiteral("role"), p.role);
            list.append(json);
        }
        QJsonObject answer;
        answer.insert(QStringLiteral("permissions"), list);
        const FieldMask mask = FieldMask::parse(request.queryValue(QStringLiteral("fields")));
        // Unlike for files, no default selection applies: without a fields parameter the whole
        // list is returned.
        return FakeResponse::json(mask.apply(answer));
    }
    if (!permissionId.isEmpty() && request.method == "DELETE") {
        // The change in size shows whether the id was found.
        const auto before = f->permissions.size();
        f->permissions.removeIf([&](const FakePermission &p) { return p.id == permissionId; });
        if (before == f->permissions.size())
            return FakeResponse::error(404, QStringLiteral("Permission not found: %1.")
                                                .arg(permissionId));
        FakeResponse empty;
        // A successful delete answers with status 204 and no JSON.
        empty.status = 204;
        return empty;
    }
    return FakeResponse::error(405, QStringLiteral("Method not allowed"));
}

} // namespace fakegoogle
