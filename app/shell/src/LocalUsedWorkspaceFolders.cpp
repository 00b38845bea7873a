/*
 * Keeps one text file per account in the documents folder, with one folder id on each line.
 * Reading and adding derive the path from the account id and share one line parser; adding
 * rewrites the whole list with the new id at the end. Standard exceptions do not reach the
 * awaiter: a read that throws gives an empty list.
 */
#include "shell/LocalUsedWorkspaceFolders.h"

#include "shell/AccountUid.h"
#include "shell/DiagnosticsLog.h"
#include "shell/DocumentsFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <stdexcept>

namespace shell {

namespace {
QStringList readList(const QString &path)
{
    QFile file(path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return {};
    QStringList ids;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        // The newline that ends the file leaves an empty last piece, which is skipped here.
        const QString id = line.trimmed();
        if (!id.isEmpty())
            ids.append(id);
    }
    return ids;
}
} // namespace

QString LocalUsedWorkspaceFolders::file(const QString &uid)
{
    // The id becomes part of the file name, so it is checked first; read and add both catch this
    // throw.
    if (!isSafeAccountUid(uid))
        throw std::invalid_argument("The account id cannot be part of a file name.");
    return documentsFilePath(QStringLiteral("used_workspace_folders_") + uid
                             + QStringLiteral(".txt"));
}

QCoro::Task<QStringList> LocalUsedWorkspaceFolders::read(QString uid)
{
    try {
        co_return readList(file(uid));
    } catch (const std::exception &) {
        co_return QStringList();
    }
}

QCoro::Task<void> LocalUsedWorkspaceFolders::add(QString uid, QString folderId)
{
    const QString id = folderId.trimmed();
    // One line holds one id: a line break inside it would come back from readList as two.
    if (id.isEmpty() || id.contains(QLatin1Char('\n')) || id.contains(QLatin1Char('\r')))
        co_return;
    try {
        const QString path = file(uid);
        QStringList ids = readList(path);
        if (ids.contains(id))
            co_return;
        ids.append(id);
        // QSaveFile replaces the list only at commit, so a failed save keeps the earlier one.
        QSaveFile out(path);
        // A new account on Linux need not have a Documents folder yet.
        if (!QDir().mkpath(QFileInfo(path).absolutePath()) || !out.open(QIODevice::WriteOnly)) {
            DiagnosticsLog::instance().append(
                QStringLiteral("Used workspace folders: could not save the list"));
            co_return;
        }
        out.write((ids.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
        if (!out.commit())
            DiagnosticsLog::instance().append(
                QStringLiteral("Used workspace folders: could not save the list"));
    } catch (const std::exception &) {
    }
}

} // namespace shell
