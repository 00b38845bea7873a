#pragma once

#include <QtGlobal>

#include <chrono>

namespace http {

// The limits and connection rules of one SocketHttpClient. A limit of zero means none.
struct HttpClientOptions
{
    // From the start of a request until the TCP connection stands.
    std::chrono::milliseconds connectTimeout{0};
    // From the start of a request until the connection can carry it: connected and, for https,
    // the TLS handshake done.
    std::chrono::milliseconds openTimeout{0};
    // From the request being written until the status line and headers are in.
    std::chrono::milliseconds responseHeadTimeout{0};
    // From the headers until the whole body is in.
    std::chrono::milliseconds responseBodyTimeout{0};

    // Answers beyond these are refused as a transport failure; nothing is buffered past them.
    qsizetype maxHeadBytes = 64 * 1024;
    qint64 maxBodyBytes = qint64(512) * 1024 * 1024;

    // Keep a connection open after an answer, for later requests to the same host. Requests
    // that change data always go out on a connection of their own, so that one which was
    // silently closed by the server while idle can never cost a second send.
    bool keepAlive = true;
    // An idle connection older than this is closed rather than reused (servers drop idle
    // connections after a while, and a connection they already dropped costs a round trip).
    std::chrono::milliseconds idleLifetime{30000};
    // Idle connections kept per host; the oldest beyond this is closed.
    int maxIdlePerHost = 4;

    // Talk to the host directly even when the application has a proxy configured (devices on
    // the local network).
    bool bypassProxy = false;
};

} // namespace http
