#pragma once

#include "fakegoogle/FakeHttp.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace fakegoogle {

// One grantee's access. Drive keeps one permission per grantee, its id naming the grantee:
// "anyoneWithLink" for anyone with the link, "anyone" for anyone who can also find it by
// search, one id per e-mail address or domain otherwise.
struct FakePermission
{
    QString id;
    QString type;
    QString role;
    QString grantee = {}; // the e-mail address or the domain; empty for "anyone"
};

struct FakeDriveFile
{
    QString id;
    QString name;
    QString mimeType;
    QStringList parents;
    QMap<QString, QString> appProperties;
    bool trashed = false;
    QByteArray content;
    QDateTime createdTime;
    std::optional<QDateTime> modifiedTime;
    QList<FakePermission> permissions;

    QJsonObject toJson() const;
};

// A Drive query ("'x' in parents and trashed = false and name = 'a\'b'") compiled into a
// predicate. Throws std::invalid_argument for a query Drive would reject.
std::function<bool(const FakeDriveFile &)> compileDriveQuery(const QString &query);

// Drive's file store: files in creation order, with Drive's rules on file properties (at most
// 30 per file, key and value together at most 124 bytes), the trash, permissions and export.
class FakeDrive
{
public:
    static constexpr int kMaxAppProperties = 30;
    static constexpr int kMaxPropertyBytes = 124;

    FakeDrive();

    // The id of the user's "My Drive" folder; "root" in requests stands for it.
    QString rootFolderId() const { return m_rootId; }

    // Direct set-up and inspection for tests.
    QString addFile(FakeDriveFile file);
    QString addFolder(const QString &name, const QString &parentId);
    FakeDriveFile *file(const QString &id);
    const QList<FakeDriveFile> &files() const { return m_files; }
    QList<const FakeDriveFile *> filesNamed(const QString &name) const;
    // Deletes the item for good, with everything inside it (as emptying the trash does).
    void remove(const QString &id);
    // Sheets creates its spreadsheets through this.
    QString newId();
    // Told of each Google spreadsheet made through files.create (id, name), so that Sheets
    // holds it as a spreadsheet with one tab, as Drive makes it.
    void setSpreadsheetMaker(std::function<void(const QString &, const QString &)> maker)
    {
        m_spreadsheetMaker = std::move(maker);
    }

    // Everything the store holds (files with their content, the id and clock counters) as JSON,
    // and the store put back from it, so a tool can keep a Drive from one run to the next.
    QJsonObject saveState() const;
    void loadState(const QJsonObject &state);

    // path is relative to the service path ("files/<id>"), upload for the upload endpoint.
    FakeResponse handle(const FakeRequest &request, const QString &path, bool upload);

private:
    FakeResponse list(const FakeRequest &request);
    FakeResponse create(const FakeRequest &request, bool upload);
    FakeResponse get(const FakeRequest &request, const QString &id);
    FakeResponse update(const FakeRequest &request, const QString &id, bool upload);
    FakeResponse exportFile(const FakeRequest &request, const QString &id);
    FakeResponse permissions(const FakeRequest &request, const QString &id,
                             const QString &permissionId);
    std::optional<QString> applyMetadata(FakeDriveFile &file, const QJsonObject &metadata);
    QString resolve(const QString &id) const;

    QString m_rootId;
    std::function<void(const QString &, const QString &)> m_spreadsheetMaker;
    QList<FakeDriveFile> m_files;
    int m_nextId = 1;
    int m_clock = 0;
};

} // namespace fakegoogle
