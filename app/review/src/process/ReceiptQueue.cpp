/*
 * Walks a list of files by index, one current file at a time, and words the message for when the
 * queue has run out.
 */
#include "review/process/ReceiptQueue.h"

namespace review {

std::optional<workspace::DriveItem> ReceiptQueue::current() const
{
    if (m_index < 0 || m_index >= m_files.size())
        return std::nullopt;
    return m_files.at(m_index);
}

void ReceiptQueue::goTo(int index)
{
    if (index >= 0 && index < m_files.size())
        m_index = index;
}

bool ReceiptQueue::advance(bool skipCurrent)
{
    if (skipCurrent) {
        if (m_index + 1 < m_files.size()) {
            ++m_index;
            return true;
        }
        return false;
    }
    // Removal pulls the next file into m_index, so the index stays put: with A, B, C at index 1, B
    // goes and C becomes current. Removing the last file leaves the index at the end and returns
    // false.
    if (m_index >= 0 && m_index < m_files.size())
        m_files.removeAt(m_index);
    return m_index < m_files.size();
}

QString queueFinishedMessage(std::optional<int> inboxCount)
{
    if (!inboxCount)
        return kInboxNotCheckedMessage;
    const int n = *inboxCount;
    if (n < 1)
        return QStringLiteral("All caught up!");
    return QStringLiteral("%1 receipt%2 still in the inbox — reopen Input Receipts to review %3.")
        .arg(n)
        .arg(n == 1 ? QString() : QStringLiteral("s"))
        .arg(n == 1 ? QStringLiteral("it") : QStringLiteral("them"));
}

} // namespace review
