#pragma once

// The process-receipt screen's queue: the inbox as listed when the screen opened.

#include <workspace/DriveItem.h>

#include <QList>
#include <QString>

#include <optional>

namespace review {

// The fixed queue: entries leave it only when saved or deleted; a skip keeps them. There is no
// wrap-around past the last entry.
class ReceiptQueue
{
public:
    explicit ReceiptQueue(QList<workspace::DriveItem> files) : m_files(std::move(files)) {}

    const QList<workspace::DriveItem> &files() const { return m_files; }
    int currentIndex() const { return m_index; }
    qsizetype size() const { return m_files.size(); }
    bool isEmpty() const { return m_files.isEmpty(); }
    std::optional<workspace::DriveItem> current() const;
    void goTo(int index);
    // Moves on: skip keeps the current entry, otherwise it leaves the queue. False once the
    // queue is exhausted (the last entry was skipped or taken out).
    bool advance(bool skipCurrent);

private:
    QList<workspace::DriveItem> m_files;
    int m_index = 0;
};

// The message once the queue is done: "All caught up!" for an empty inbox, otherwise how many
// receipts still wait; none when the inbox could not be counted.
QString queueFinishedMessage(std::optional<int> inboxCount);
inline const QString kInboxNotCheckedMessage =
    QStringLiteral("Done for now — the inbox could not be checked for receipts still waiting.");

} // namespace review
