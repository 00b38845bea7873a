#pragma once

// The image stream of the scanner maker's native protocol, cut into pages. A pure state machine
// over the bytes as they arrive (in chunks of any size), shared by the socket reader and its
// fuzz target. Frames (lengths 16-bit little-endian):
//   0x64 hl header[hl] pl payload[pl]   a piece of the current page's JPEG
//   0x82 len bytes[len]                 end of the current page
//   0x80                                end of the job
// Payload bytes are kept as slices of the received chunks and joined once, when their page
// ends.

#include <QByteArray>
#include <QString>

#include <deque>
#include <vector>

namespace devices {

class NativeFrameReader
{
public:
    static constexpr qint64 kMaxPageBytes = qint64(64) << 20;

    explicit NativeFrameReader(qint64 maxPageBytes = kMaxPageBytes);

    void append(QByteArray chunk);

    struct Step
    {
        enum class Kind { NeedMore, Page, JobComplete };
        Kind kind = Kind::NeedMore;
        QByteArray page; // Page: the JPEG
        int pageNumber = 0;
    };

    // The next page or the end of the job, as far as the bytes buffered allow. Throws
    // shell::BrotherNativeScanException for an unknown marker, a page that is not a JPEG, a page
    // above the size bound, or an end of job while page data is pending.
    Step next();

    // The scanner closed the stream (or went quiet for good): fine between pages after at least
    // one page, otherwise throws the fitting "Stream ended …" failure.
    void endOfData() const;

    // Between frames with no page data pending and at least one page done: the job may be over.
    bool idle() const;
    int pagesCompleted() const { return m_pages; }
    qsizetype buffered() const { return m_buffered; }

private:
    enum class State { Marker, DataHeaderLength, DataHeader, DataPayloadLength, DataPayload,
                       EndLength, EndSkip };

    bool readBytes(int count, unsigned char *out); // exactly count bytes, or none consumed
    qsizetype skip(qsizetype count);               // up to count; returns how many
    void takePayload(qsizetype count);             // up to count into the page
    [[noreturn]] void failPending() const;

    struct Slice
    {
        QByteArray owner;
        qsizetype offset;
        qsizetype length;
    };

    qint64 m_maxPageBytes;
    std::deque<QByteArray> m_chunks;
    qsizetype m_frontOffset = 0;
    qsizetype m_buffered = 0;
    State m_state = State::Marker;
    qsizetype m_remaining = 0; // of the header, payload or end-frame bytes in progress
    std::vector<Slice> m_page;
    qint64 m_pageBytes = 0;
    int m_pages = 0;
};

} // namespace devices
