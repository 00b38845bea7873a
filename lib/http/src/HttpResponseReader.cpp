/*
 * Turns the raw bytes of one HTTP/1.x answer into a response as they arrive. Each feed adds to one
 * buffer; once the head is complete it fixes the framing, and the rest of the buffer goes to the
 * body step for that framing. Body bytes go to the sink for a 2xx answer when there is one,
 * otherwise into the response under a size limit. An outcome other than needMore is final. The
 * caller must report the end of the stream, because a body with neither length nor chunks
 * completes only there.
 */
#include "http/HttpResponseReader.h"

#include <optional>

namespace http {

HttpResponseReader::HttpResponseReader(QByteArray method, const HttpClientOptions &options,
                                       std::shared_ptr<HttpBodySink> sink)
    : m_method(std::move(method)), m_options(options), m_sink(std::move(sink))
{
}

HttpResponseReader::Outcome HttpResponseReader::settle(Outcome outcome)
{
    m_outcome = outcome;
    return outcome;
}

HttpResponseReader::Outcome HttpResponseReader::feed(const QByteArray &bytes)
{
    // Bytes that come after a final outcome are dropped, not buffered.
    if (m_outcome != Outcome::needMore)
        return m_outcome;
    m_buffer += bytes;
    if (!m_headDone) {
        const Outcome head = parseHead();
        // parseHead returns needMore both for an unfinished head and for a finished one;
        // m_headDone tells them apart. Only a finished head goes on to the body.
        if (head != Outcome::needMore || !m_headDone)
            return settle(head);
    }
    // Runs even when nothing follows the head, so an answer without a body, or with length 0,
    // completes at once.
    return settle(parseBody());
}

HttpResponseReader::Outcome HttpResponseReader::endOfStream()
{
    // In any other framing a close leaves needMore standing, which shows the caller that the
    // answer was cut short.
    if (m_outcome == Outcome::needMore && m_headDone && m_framing == Framing::untilClose)
        return settle(Outcome::complete);
    return m_outcome;
}

HttpResponseReader::Outcome HttpResponseReader::readHeadLines(const QList<QByteArray> &lines)
{
    bool chunked = false;
    bool closes = false;
    std::optional<qint64> contentLength;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        // The head was split at the line feed alone, so trimming also takes off the carriage
        // return.
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        const QByteArray name = line.left(colon).trimmed();
        const QByteArray value = line.mid(colon + 1).trimmed();
        m_response.headers.append({name, value});
        const QByteArray lower = name.toLower();
        if (lower == "transfer-encoding" && value.toLower().contains("chunked")) {
            chunked = true;
        } else if (lower == "content-length") {
            bool ok = false;
            const qint64 n = value.toLongLong(&ok);
            // Repeated lengths must agree: 5 and 5 pass, 5 and 7 are malformed because the end of
            // the body would be ambiguous.
            if (!ok || n < 0 || (contentLength && *contentLength != n))
                return Outcome::malformed;
            contentLength = n;
        } else if (lower == "connection" && value.toLower().contains("close")) {
            closes = true;
        }
    }
    const int status = m_response.status;
    // The order decides: these answers have no body even when they state a length, and chunked
    // wins over a Content-Length.
    if (m_method == "HEAD" || status == 204 || status == 304)
        m_framing = Framing::none;
    else if (chunked)
        m_framing = Framing::chunked;
    else if (contentLength)
        m_framing = Framing::length;
    else
        m_framing = Framing::untilClose;
    if (m_framing == Framing::length) {
        if (bodyOverLimit(*contentLength))
            return Outcome::tooLarge;
        m_remaining = *contentLength;
    }
    // A body that runs until close uses up its connection, so that connection can't be kept.
    m_keepAlive = m_options.keepAlive && !closes && lines.first().startsWith("HTTP/1.1") &&
                  m_framing != Framing::untilClose;
    return Outcome::needMore;
}

HttpResponseReader::Outcome HttpResponseReader::parseHead()
{
    // Each interim answer has a head of its own. It is dropped and the search starts again in the
    // same buffer, so a 100 and a 200 arriving together are both handled in one call.
    while (!m_headDone) {
        const qsizetype end = m_buffer.indexOf("\r\n\r\n");
        if (end < 0 || headOverLimit(end)) {
            // An unfinished head is measured by what is buffered so far, so a missing blank line
            // can't grow the buffer without end.
            if (headOverLimit(end) || headOverLimit(m_buffer.size()))
                return Outcome::overlongHead;
            return Outcome::needMore;
        }
        const QList<QByteArray> lines = m_buffer.left(end).split('\n');
        m_buffer.remove(0, end + 4);

        // Status line: HTTP/1.x <code> <reason>
        const QByteArray statusLine = lines.first().trimmed();
        const QList<QByteArray> parts = statusLine.split(' ');
        bool ok = false;
        const int status = parts.size() >= 2 ? parts[1].toInt(&ok) : 0;
        if (!statusLine.startsWith("HTTP/1.") || !ok || status < 100 || status > 999)
            return Outcome::malformed;
        if (status < 200) // an interim answer such as 100 Continue; the real one follows
            continue;

        m_response.status = status;
        // The body of an error answer stays in the response, even when a sink was given.
        m_streaming = m_sink && status >= 200 && status < 300;
        if (m_streaming) {
            m_response.bodyStreamed = true;
            if (!m_sink->begin())
                return Outcome::sinkFailed;
        }
        const Outcome headers = readHeadLines(lines);
        if (headers != Outcome::needMore)
            return headers;
        m_headDone = true;
    }
    return Outcome::needMore;
}

HttpResponseReader::Outcome HttpResponseReader::appendBody(const QByteArray &bytes)
{
    if (m_streaming)
        return bytes.isEmpty() || m_sink->write(bytes.constData(), bytes.size())
                   ? Outcome::needMore
                   : Outcome::sinkFailed;
    if (bodyOverLimit(qint64(m_response.body.size()) + bytes.size()))
        return Outcome::tooLarge;
    m_response.body += bytes;
    return Outcome::needMore;
}

HttpResponseReader::Outcome HttpResponseReader::parseBody()
{
    switch (m_framing) {
    case Framing::none:
        return Outcome::complete;
    case Framing::length: {
        // Takes at most what is still due. With length 10 and 4 bytes here, 6 remain and the
        // outcome is needMore.
        const QByteArray part = m_buffer.left(m_remaining);
        m_buffer.remove(0, part.size());
        m_remaining -= part.size();
        if (const Outcome added = appendBody(part); added != Outcome::needMore)
            return added;
        return m_remaining == 0 ? Outcome::complete : Outcome::needMore;
    }
    case Framing::untilClose: {
        const Outcome added = appendBody(m_buffer);
        m_buffer.clear();
        return added;
    }
    case Framing::chunked:
        return parseChunks();
    }
    return Outcome::malformed;
}

HttpResponseReader::Outcome HttpResponseReader::parseChunks()
{
    // Each state uses up a whole element or returns needMore, and the state lives in members, so a
    // chunk split across reads resumes where it stopped. "5", "hello", "0" and an empty line pass
    // through size, data, dataEnd, size and trailer.
    for (;;) {
        switch (m_chunkState) {
        case ChunkState::size:
        case ChunkState::trailer: {
            const qsizetype eol = m_buffer.indexOf("\r\n");
            if (eol < 0)
                return m_buffer.size() > 4096 ? Outcome::malformed : Outcome::needMore;
            const QByteArray line = m_buffer.left(eol);
            m_buffer.remove(0, eol + 2);
            if (m_chunkState == ChunkState::trailer) {
                if (line.isEmpty())
                    return Outcome::complete;
                continue;
            }
            QByteArray sizeText = line;
            // Extensions are ignored: "1a;x=y" is read as hexadecimal 1a, 26 bytes.
            const qsizetype extension = sizeText.indexOf(';');
            if (extension >= 0)
                sizeText.truncate(extension);
            bool ok = false;
            const qint64 size = sizeText.trimmed().toLongLong(&ok, 16);
            if (!ok || size < 0)
                return Outcome::malformed;
            if (bodyOverLimit(size))
                return Outcome::tooLarge;
            m_remaining = size;
            m_chunkState = size == 0 ? ChunkState::trailer : ChunkState::data;
            break;
        }
        case ChunkState::data: {
            // Without this return an empty buffer would loop forever, since no state would change.
            if (m_buffer.isEmpty())
                return Outcome::needMore;
            const QByteArray part = m_buffer.left(m_remaining);
            m_buffer.remove(0, part.size());
            m_remaining -= part.size();
            if (const Outcome added = appendBody(part); added != Outcome::needMore)
                return added;
            if (m_remaining == 0)
                m_chunkState = ChunkState::dataEnd;
            break;
        }
        case ChunkState::dataEnd:
            if (m_buffer.size() < 2)
                return Outcome::needMore;
            if (!m_buffer.startsWith("\r\n"))
                return Outcome::malformed;
            m_buffer.remove(0, 2);
            m_chunkState = ChunkState::size;
            break;
        }
    }
}

} // namespace http
