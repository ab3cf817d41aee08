// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#pragma once

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QString>
#include <QWaitCondition>

#include <map>
#include <memory>
#include <utility>

class QThread;

namespace quarlo::test {

// How the end of a reply's body is told.
enum class Framing {
    ContentLength,  // a Content-Length header (the body's size unless `contentLength` is set)
    Chunked,        // chunked transfer encoding, one chunk per piece; a Content-Length
                    // header only when `contentLength` is set (a false one)
    UntilClose,     // no Content-Length: the body ends when the connection closes
};

// What the server answers on one path. Built from ok() or withStatus() and the
// chained setters, e.g. HttpReply::ok(body).inPieces({1, 700}, 5).droppedAfter(900).
struct HttpReply {
    int status = 200;
    QByteArray body;
    Framing framing = Framing::ContentLength;
    QByteArray contentLength;  // Content-Length text; empty: the body's size
    QList<std::pair<QByteArray, QByteArray>> headers;  // extra headers ("Location", ...)
    QList<int> pieces;  // sizes the body is written in, the last one repeated; empty: whole
    int pauseMs = 0;    // pause before each piece after the first
    int dropAfter = -1; // close the connection after this many body bytes (-1: never)
    bool silent = false;  // read the request and never answer
    bool hangUp = false;  // read the request and close the connection without a byte
    int dripMs = 0;       // > 0: the whole reply, status line and headers included, one byte
                          // at a time with this pause between bytes
    qint64 headerPadding = 0;  // header bytes added before the header's end; -1: the
                               // header never ends (sent as fast as it is taken)
    QByteArray notHttp;   // when set, these bytes are the whole answer, then the close

    static HttpReply ok(QByteArray body) { return withStatus(200, std::move(body)); }
    static HttpReply withStatus(int status, QByteArray body = {})
    {
        HttpReply r;
        r.status = status;
        r.body = std::move(body);
        return r;
    }
    static HttpReply hungUp()
    {
        HttpReply r;
        r.hangUp = true;
        return r;
    }
    // A server of another protocol on the port: answers every request with `bytes`.
    static HttpReply otherProtocol(QByteArray bytes)
    {
        HttpReply r;
        r.notHttp = std::move(bytes);
        return r;
    }
    // The status line, then `bytes` of header lines (-1: without end).
    HttpReply withLongHeader(qint64 bytes) const
    {
        HttpReply r = *this;
        r.headerPadding = bytes;
        return r;
    }
    static HttpReply never()
    {
        HttpReply r;
        r.silent = true;
        return r;
    }
    HttpReply framed(Framing f, QByteArray lengthText = {}) const
    {
        HttpReply r = *this;
        r.framing = f;
        r.contentLength = std::move(lengthText);
        return r;
    }
    HttpReply withHeader(QByteArray name, QByteArray value) const
    {
        HttpReply r = *this;
        r.headers.append({std::move(name), std::move(value)});
        return r;
    }
    HttpReply inPieces(QList<int> sizes, int pause = 2) const
    {
        HttpReply r = *this;
        r.pieces = std::move(sizes);
        r.pauseMs = pause;
        return r;
    }
    // A server at the end of a very bad line: never silent long enough for an idle
    // limit, never done.
    HttpReply dripping(int pause) const
    {
        HttpReply r = *this;
        r.dripMs = pause;
        return r;
    }
    // A redirect to `location`, with a Content-Length unless `framing` says otherwise.
    static HttpReply redirect(int status, QByteArray location,
                              Framing framing = Framing::ContentLength)
    {
        return withStatus(status, "moved").framed(framing).withHeader("Location",
                                                                      std::move(location));
    }
    HttpReply droppedAfter(int bytes) const
    {
        HttpReply r = *this;
        r.dropAfter = bytes;
        return r;
    }
};

// One request as the server received it.
struct HttpRequest {
    QByteArray method;
    QByteArray target;  // path and query, exactly as on the request line
    QByteArray path;    // target without the query
    QByteArray query;   // after the '?', still percent-encoded
    std::map<QByteArray, QByteArray> headers;  // names in lower case

    QByteArray header(const QByteArray& lowerCaseName) const;
    // The query's pairs as a server reads them (see decodeQuery).
    QList<std::pair<QString, QString>> queryItems() const;
};

// Splits a query at "&", each pair at its first "=", and percent-decodes the values
// (UTF-8); a "+" stays a "+".
QList<std::pair<QString, QString>> decodeQuery(const QByteArray& query);

// A scriptable HTTP/1.1 server on 127.0.0.1 (random port), running on its own thread so
// that it answers whatever the caller's thread is doing. Every reply closes its
// connection. Unscripted paths answer 404 with an empty body.
//
//     HttpServer server;
//     server.on("/ver.txt", HttpReply::ok("2.1.0"));
//     Download(server.url("/ver.txt"), path);
//     server.requests()[0].header("user-agent");
class HttpServer {
public:
    HttpServer();
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    quint16 port() const { return m_port; }
    // "http://127.0.0.1:<port>" followed by `target` (path and query).
    QString url(const QString& target) const;

    // Scripts the reply to every request whose path (without query) is `path`.
    void on(const QByteArray& path, const HttpReply& reply);
    // Every request received so far, oldest first.
    QList<HttpRequest> requests() const;
    // How many requests for `path` (without query) arrived.
    int count(const QByteArray& path) const;
    // Waits until no connection is open (the clients closed theirs, or the replies
    // ended); false when some still are after `ms`.
    bool waitUntilNoConnection(int ms) const;

    // Used by the server's thread.
    HttpReply replyFor(const QByteArray& path) const;
    void record(const HttpRequest& request);
    void connectionOpened();
    void connectionClosed();

private:
    class Worker;
    mutable QMutex m_mutex;
    std::map<QByteArray, HttpReply> m_replies;
    QList<HttpRequest> m_requests;
    int m_connections = 0;
    mutable QWaitCondition m_connectionClosed;
    std::unique_ptr<QThread> m_thread;
    Worker* m_worker = nullptr;  // lives on m_thread
    quint16 m_port = 0;
};

// A port on 127.0.0.1 where nothing listens, held for the object's lifetime: the
// socket is bound but never listens, so a connection is refused at once and no
// other program can take the port meanwhile.
class ClosedPort {
public:
    ClosedPort();
    ~ClosedPort();
    ClosedPort(const ClosedPort&) = delete;
    ClosedPort& operator=(const ClosedPort&) = delete;

    quint16 number() const { return m_port; }

private:
    int m_fd = -1;
    quint16 m_port = 0;
};

}  // namespace quarlo::test
