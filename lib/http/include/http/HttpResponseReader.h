#pragma once

#include "http/HttpClientOptions.h"
#include "http/HttpTransport.h"

#include <QByteArray>

namespace http {

// Reads one HTTP/1.x response from the bytes of a connection as they arrive: the status line
// (interim 1xx answers skipped), the headers, and a body framed by Content-Length, chunked
// transfer coding or the end of the connection. Knows nothing of sockets, so it can be fed any
// bytes (the fuzz target does). Once it has said anything but needMore it says the same again.
class HttpResponseReader
{
public:
    enum class Outcome { needMore, complete, malformed, tooLarge, overlongHead, sinkFailed };

    HttpResponseReader(QByteArray method, const HttpClientOptions &options,
                       std::shared_ptr<HttpBodySink> sink = nullptr);

    // Takes what has arrived and parses as far as it goes.
    Outcome feed(const QByteArray &bytes);
    // The peer ended the connection after the bytes fed so far: a body read until the close
    // is complete; anything else unfinished is cut short (needMore).
    Outcome endOfStream();

    bool headDone() const { return m_headDone; }
    // The answer allows another request on the same connection (HTTP/1.1, no "close", framed).
    bool keepAlive() const { return m_keepAlive; }
    // Bytes past the end of the answer: the server and we disagree about the framing.
    bool hasLeftover() const { return !m_buffer.isEmpty(); }
    const HttpResponse &response() const { return m_response; }
    HttpResponse takeResponse() { return std::move(m_response); }

private:
    // A limit of zero means none (HttpClientOptions).
    bool headOverLimit(qsizetype bytes) const
    {
        return m_options.maxHeadBytes > 0 && bytes > m_options.maxHeadBytes;
    }
    bool bodyOverLimit(qint64 bytes) const
    {
        return !m_streaming && m_options.maxBodyBytes > 0 && bytes > m_options.maxBodyBytes;
    }
    enum class Framing { none, length, chunked, untilClose };
    enum class ChunkState { size, data, dataEnd, trailer };

    Outcome parseHead();
    Outcome readHeadLines(const QList<QByteArray> &lines);
    Outcome parseBody();
    Outcome parseChunks();
    Outcome appendBody(const QByteArray &bytes);
    Outcome settle(Outcome outcome);

    QByteArray m_method;
    HttpClientOptions m_options;
    std::shared_ptr<HttpBodySink> m_sink;
    bool m_streaming = false; // the body goes to m_sink
    Outcome m_outcome = Outcome::needMore;
    bool m_headDone = false;
    bool m_keepAlive = false;
    QByteArray m_buffer;
    Framing m_framing = Framing::none;
    qint64 m_remaining = 0;
    ChunkState m_chunkState = ChunkState::size;
    HttpResponse m_response;
};

} // namespace http
