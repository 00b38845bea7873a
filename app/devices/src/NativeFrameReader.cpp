/*
 * Reassembles JPEG pages from a scanner's framed byte stream that arrives in chunks of arbitrary
 * size. append() queues chunks, and next() runs a state machine over them until it has a page, the
 * end of the job, or too few bytes, in which case it returns an empty Step and resumes at the same
 * point later. Payloads are kept as slices of the chunks and joined when the end-of-page frame
 * arrives. Once the stream closes, endOfData() tells a proper end from a broken one.
 */
#include "devices/NativeFrameReader.h"

#include <shell/Errors.h>

#include <algorithm>
#include <cstring>

namespace devices {

namespace {
[[noreturn]] void fail(const QString &message)
{
    throw shell::BrotherNativeScanException(message);
}
} // namespace

NativeFrameReader::NativeFrameReader(qint64 maxPageBytes) : m_maxPageBytes(maxPageBytes) {}

void NativeFrameReader::append(QByteArray chunk)
{
    // An empty chunk at the front would make readBytes() loop forever, as it could copy nothing
    // and skip nothing.
    if (chunk.isEmpty())
        return;
    m_buffered += chunk.size();
    m_chunks.push_back(std::move(chunk));
}

// All or nothing: with too few bytes buffered it consumes none, so a two-byte length split across
// chunks is read whole on a later call.
bool NativeFrameReader::readBytes(int count, unsigned char *out)
{
    if (m_buffered < count)
        return false;
    for (int i = 0; i < count;) {
        const QByteArray &front = m_chunks.front();
        const qsizetype n = std::min<qsizetype>(count - i, front.size() - m_frontOffset);
        std::memcpy(out + i, front.constData() + m_frontOffset, size_t(n));
        i += int(n);
        skip(n);
    }
    return true;
}

// Drops up to count bytes and returns how many there were. Consumption in readBytes() and
// takePayload() goes through here too, which keeps m_buffered and m_frontOffset in step with the
// queue.
qsizetype NativeFrameReader::skip(qsizetype count)
{
    qsizetype done = 0;
    while (done < count && !m_chunks.empty()) {
        const qsizetype available = m_chunks.front().size() - m_frontOffset;
        const qsizetype n = std::min(available, count - done);
        m_frontOffset += n;
        done += n;
        if (m_frontOffset == m_chunks.front().size()) {
            m_chunks.pop_front();
            m_frontOffset = 0;
        }
    }
    m_buffered -= done;
    return done;
}

void NativeFrameReader::takePayload(qsizetype count)
{
    qsizetype done = 0;
    while (done < count && !m_chunks.empty()) {
        const QByteArray &front = m_chunks.front();
        const qsizetype n = std::min(front.size() - m_frontOffset, count - done);
        // The slice shares the chunk's data rather than copying it. It has to be stored before
        // skip(), which may remove the chunk from the queue.
        m_page.push_back({front, m_frontOffset, n});
        skip(n);
        done += n;
    }
    m_remaining -= done;
}

void NativeFrameReader::failPending() const
{
    if (m_pages == 0)
        fail(QStringLiteral("Stream ended before the first page completed"));
    fail(QStringLiteral("Stream ended before page %1 completed").arg(m_pages + 1));
}

bool NativeFrameReader::idle() const
{
    return m_state == State::Marker && m_pages >= 1 && m_page.empty() && m_pageBytes == 0;
}

// Judges by the parser state, not by bytes still queued, so next() must first have been called
// until it returns an empty Step. Ending between pages is accepted even without a job-complete
// frame, provided at least one page was finished.
void NativeFrameReader::endOfData() const
{
    switch (m_state) {
    case State::Marker:
        if (idle())
            return;
        failPending();
    case State::DataHeaderLength:
    case State::EndLength:
    case State::EndSkip:
        fail(QStringLiteral("Stream ended mid-frame"));
    case State::DataHeader:
    case State::DataPayloadLength:
        fail(QStringLiteral("Stream ended mid-header"));
    case State::DataPayload:
        fail(QStringLiteral("Stream ended mid-payload"));
    }
    fail(QStringLiteral("Stream ended mid-frame"));
}

NativeFrameReader::Step NativeFrameReader::next()
{
    while (true) {
        unsigned char field[2];
        switch (m_state) {
        case State::Marker: {
            unsigned char marker = 0;
            if (!readBytes(1, &marker))
                return {};
            if (marker == 0x64) {
                m_state = State::DataHeaderLength;
            } else if (marker == 0x82) {
                m_state = State::EndLength;
            } else if (marker == 0x80) {
                // Page data without its end-of-page frame is never dropped unnoticed.
                if (!m_page.empty() || m_pageBytes > 0)
                    failPending();
                return {Step::Kind::JobComplete, {}, 0};
            } else {
                fail(QStringLiteral("Unexpected frame marker 0x%1")
                         .arg(QString::number(marker, 16)));
            }
            break;
        }
        case State::DataHeaderLength:
            if (!readBytes(2, field))
                return {};
            // Lengths are little-endian, unlike in IPP: 2C 01 means 300.
            m_remaining = field[0] | (field[1] << 8);
            m_state = State::DataHeader;
            break;
        case State::DataHeader:
            // m_remaining keeps what is still to be skipped, so a header spread over several
            // chunks continues on the next call. A zero length passes straight through.
            m_remaining -= skip(m_remaining);
            if (m_remaining > 0)
                return {};
            m_state = State::DataPayloadLength;
            break;
        case State::DataPayloadLength:
            if (!readBytes(2, field))
                return {};
            m_remaining = field[0] | (field[1] << 8);
            // Checked against the announced length before any of the payload is taken, so a page
            // can't grow past the limit. The shift by 20 turns bytes into MiB for the message.
            if (m_pageBytes + m_remaining > m_maxPageBytes)
                fail(QStringLiteral("Page %1 is larger than %2 MiB")
                         .arg(m_pages + 1)
                         .arg(m_maxPageBytes >> 20));
            m_pageBytes += m_remaining;
            m_state = State::DataPayload;
            break;
        case State::DataPayload:
            takePayload(m_remaining);
            if (m_remaining > 0)
                return {};
            m_state = State::Marker;
            break;
        case State::EndLength:
            if (!readBytes(2, field))
                return {};
            m_remaining = field[0] | (field[1] << 8);
            m_state = State::EndSkip;
            break;
        case State::EndSkip: {
            m_remaining -= skip(m_remaining);
            if (m_remaining > 0)
                return {};
            // The state, slices and counters are reset before the JPEG check, so m_pages in its
            // message is already this page's number.
            m_state = State::Marker;
            QByteArray page;
            page.reserve(m_pageBytes);
            for (const Slice &s : m_page)
                page.append(s.owner.constData() + s.offset, s.length);
            m_page.clear();
            m_pageBytes = 0;
            ++m_pages;
            // JPEG data starts with FF D8. An end-of-page frame with no data before it fails here
            // too, as its page is empty.
            if (page.size() < 2 || quint8(page[0]) != 0xFF || quint8(page[1]) != 0xD8)
                fail(QStringLiteral("De-chunked page %1 (%2 bytes) isn't a JPEG")
                         .arg(m_pages)
                         .arg(page.size()));
            return {Step::Kind::Page, std::move(page), m_pages};
        }
        }
    }
}

} // namespace devices
