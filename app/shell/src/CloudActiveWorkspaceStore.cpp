/*
 * Keeps one remote document per account, under activeWorkspace/ and named by the uid, that holds
 * the id of a root folder. Reading, writing and clearing each check the uid first, then make one
 * store call. A std::exception from that call becomes a diagnostics entry, so the caller of write
 * or clear gets no sign that it failed.
 */
#include "shell/CloudActiveWorkspaceStore.h"

#include "shell/AccountUid.h"
#include "shell/DiagnosticsLog.h"
#include "shell/Errors.h"

namespace shell {

namespace {
const QString kRootFolderId = QStringLiteral("rootFolderId");
const QString kUpdatedAt = QStringLiteral("updatedAt");

void logDropped(const QString &what, const std::exception &error)
{
    DiagnosticsLog::instance().append(QStringLiteral("Active workspace: %1 failed — %2")
                                          .arg(what, errorText(error)));
}
} // namespace

QString CloudActiveWorkspaceStore::documentPath(const QString &uid)
{
    return QStringLiteral("activeWorkspace/") + uid;
}

QCoro::Task<std::optional<QString>> CloudActiveWorkspaceStore::readRootFolderId(QString uid)
{
    if (!isSafeAccountUid(uid))
        co_return std::nullopt;
    try {
        const DocumentSnapshot snapshot = co_await m_store.get(documentPath(uid));
        if (!snapshot.exists)
            co_return std::nullopt;
        const QVariant value = snapshot.data.value(kRootFolderId);
        // A field that is missing or holds another type, such as a number, counts as no value
        // instead of being converted to text.
        if (value.typeId() != QMetaType::QString)
            co_return std::nullopt;
        co_return value.toString();
    } catch (const std::exception &error) {
        logDropped(QStringLiteral("read"), error);
    }
    // Reached only after a logged failure, so the caller sees an error and an absent document
    // alike.
    co_return std::nullopt;
}

QCoro::Task<void> CloudActiveWorkspaceStore::write(QString uid, QString rootFolderId)
{
    if (!isSafeAccountUid(uid))
        co_return;
    QVariantMap data;
    data.insert(kRootFolderId, rootFolderId);
    QStringList stamps;
    // Only the field's name is passed, in a list apart from the data; no time is set here.
    stamps.append(kUpdatedAt);
    try {
        co_await m_store.set(documentPath(uid), data, stamps);
    } catch (const std::exception &error) {
        logDropped(QStringLiteral("write"), error);
    }
}

QCoro::Task<void> CloudActiveWorkspaceStore::clear(QString uid)
{
    if (!isSafeAccountUid(uid))
        co_return;
    try {
        co_await m_store.remove(documentPath(uid));
    } catch (const std::exception &error) {
        logDropped(QStringLiteral("clear"), error);
    }
}

} // namespace shell
