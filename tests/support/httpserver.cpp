// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#include "support/httpserver.h"

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QMutexLocker>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

namespace quarlo::test {
namespace {

// The text after the code in the status line; any code not listed gets the generic word "Status".
QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    case 401: return "Unauthorized";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

// The request line and the headers (the text before the empty line).
HttpRequest parseRequest(const QByteArray& head)
{
    HttpRequest request;
    // Lines are split on LF alone; the CR left at each end is removed by trimmed().
    const QList<QByteArray> lines = head.split('\n');
    const QList<QByteArray> words = lines.value(0).trimmed().split(' ');
    // The request line's first two words; "GET /v?x=1 HTTP/1.1" gives path "/v" and query "x=1",
    // while a target without '?' is all path with an empty query.
    request.method = words.value(0);
    request.target = words.value(1);
    const qsizetype q = request.target.indexOf('?');
    request.path = q < 0 ? request.target : request.target.left(q);
    request.query = q < 0 ? QByteArray() : request.target.mid(q + 1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        // A colon at position 0 or no colon skips the line. Names are stored in lower case for
        // header(), and a repeated name keeps its last value.
        if (colon > 0)
            request.headers[lines[i].left(colon).trimmed().toLower()] = lines[i].mid(colon + 1).trimmed();
    }
    return request;
}

// One accepted connection: reads one request, writes the scripted reply, closes.
class Connection : public QObject {
public:
    // The socket becomes the connection's child, so deleteLater on disconnect frees both. The
    // server counts the connection here and uncounts it in the destructor, so its count follows
    // live Connection objects.
    Connection(QTcpSocket* socket, HttpServer& server, QObject* parent)
        : QObject(parent), m_socket(socket), m_server(server)
    {
        socket->setParent(this);
        m_server.connectionOpened();
        connect(socket, &QTcpSocket::readyRead, this, &Connection::readRequest);
        connect(socket, &QTcpSocket::disconnected, this, &QObject::deleteLater);
    }

    ~Connection() override { m_server.connectionClosed(); }

private:
    void readRequest()
    {
        // Bytes pile up until the blank line that ends the head; a request body is never read.
        m_head += m_socket->readAll();
        const qsizetype end = m_head.indexOf("\r\n\r\n");
        // Once a reply has begun, later readyRead calls do nothing, so each connection gets one
        // reply.
        if (m_answering || end < 0)
            return;
        m_answering = true;
        const HttpRequest request = parseRequest(m_head.left(end));
        // Recorded before the reply is looked up, so even silent requests appear in requests().
        m_server.record(request);
        m_reply = m_server.replyFor(request.path);
        // Nothing is written and the socket stays open until the client closes it.
        if (m_reply.silent)
            return;
        if (!m_reply.notHttp.isEmpty()) {
            m_socket->write(m_reply.notHttp);
            m_socket->disconnectFromHost();
            return;
        }
        // The status line goes out first; the remaining headers and the body wait in m_wire, and
        // padding header lines come between them, driven by bytesWritten.
        if (m_reply.headerPadding != 0) {
            const QByteArray head = statusAndHeaders();
            // The +2 keeps the CRLF with the status line.
            const qsizetype lineEnd = head.indexOf("\r\n") + 2;
            m_socket->write(head.left(lineEnd));
            m_wire = head.mid(lineEnd) + wholeBody();
            connect(m_socket, &QTcpSocket::bytesWritten, this, &Connection::writePadding);
            writePadding();
            return;
        }
        // The request is read, then the connection closes without a byte of reply.
        if (m_reply.hangUp) {
            m_socket->disconnectFromHost();
            return;
        }
        // The whole reply, head included, goes out one byte per dripMs.
        if (m_reply.dripMs > 0) {
            m_wire = statusAndHeaders() + wholeBody();
            dripNextByte();
            return;
        }
        // The ordinary path: the head at once, then the body piece by piece.
        m_socket->write(statusAndHeaders());
        writeNextPiece();
    }

    QByteArray statusAndHeaders() const
    {
        QByteArray head = "HTTP/1.1 " + QByteArray::number(m_reply.status) + ' '
            + reasonPhrase(m_reply.status) + "\r\nConnection: close\r\n";
        for (const auto& [name, value] : m_reply.headers)
            head += name + ": " + value + "\r\n";
        // A scripted contentLength text replaces the real size, so a reply can declare a length
        // its body does not have; a chunked reply carries one only when it is scripted.
        if (m_reply.framing == Framing::ContentLength) {
            head += "Content-Length: "
                + (m_reply.contentLength.isEmpty() ? QByteArray::number(m_reply.body.size())
                                                   : m_reply.contentLength)
                + "\r\n";
        } else if (m_reply.framing == Framing::Chunked) {
            head += "Transfer-Encoding: chunked\r\n";
            if (!m_reply.contentLength.isEmpty())
                head += "Content-Length: " + m_reply.contentLength + "\r\n";
        }
        return head + "\r\n";
    }

    // The body as it goes on the wire, in one piece.
    QByteArray wholeBody() const
    {
        // One chunk of the whole body, then the zero chunk; a 26-byte body gives "1a\r\n", the
        // body, "\r\n", then "0\r\n\r\n", and an empty body gives only the terminator.
        if (m_reply.framing != Framing::Chunked)
            return m_reply.body;
        const QByteArray size = QByteArray::number(m_reply.body.size(), 16);
        return (m_reply.body.isEmpty() ? QByteArray() : size + "\r\n" + m_reply.body + "\r\n")
            + "0\r\n\r\n";
    }

    void dripNextByte()
    {
        // Stops once the client has gone.
        if (m_socket->state() != QAbstractSocket::ConnectedState)
            return;
        if (m_sent == m_wire.size()) {
            m_socket->disconnectFromHost();
            return;
        }
        m_socket->write(m_wire.mid(m_sent++, 1));
        m_socket->flush();
        // A timer per byte keeps the event loop running between bytes.
        QTimer::singleShot(m_reply.dripMs, this, &Connection::dripNextByte);
    }

    // Header lines as fast as the client takes them, never more than a block queued.
    void writePadding()
    {
        constexpr qint64 kBlock = 64 * 1024;
        // Returns while more than a block is queued; the next bytesWritten calls back in.
        if (m_socket->state() != QAbstractSocket::ConnectedState || m_socket->bytesToWrite() > kBlock)
            return;
        // A negative padding never ends and sends a block on each call.
        const bool endless = m_reply.headerPadding < 0;
        const qint64 left = endless ? kBlock : m_reply.headerPadding - m_padded;
        // Once enough padding is out, the bytesWritten link is cut so this stops re-running, and
        // the held head and body follow before the close.
        if (left <= 0) {
            disconnect(m_socket, &QTcpSocket::bytesWritten, this, &Connection::writePadding);
            m_socket->write(m_wire);
            m_socket->disconnectFromHost();
            return;
        }
        // Whole lines of 1024 bytes: a finite padding ends up to a line beyond its size.
        static const QByteArray line = "X-Padding: " + QByteArray(1011, 'p') + "\r\n";
        // Rounds up to whole lines: 1500 bytes left gives (1500 + 1023) / 1024 = 2 lines, 2048
        // bytes.
        const QByteArray block = line.repeated((std::min(left, kBlock) + line.size() - 1) / line.size());
        m_padded += block.size();
        m_socket->write(block);
    }

    // The rest of the body, capped by this piece's scripted size (the last size repeats once the
    // list runs out) and by dropAfter. A 10-byte body with pieces {4} and dropAfter 7 goes out as
    // 4, then 3, then 0, which ends it.
    qsizetype nextPieceSize() const
    {
        qsizetype size = m_reply.body.size() - m_sent;
        if (!m_reply.pieces.isEmpty())
            size = std::min<qsizetype>(size, m_reply.pieces.value(m_piece, m_reply.pieces.last()));
        if (m_reply.dropAfter >= 0)
            size = std::min<qsizetype>(size, m_reply.dropAfter - m_sent);
        return size;
    }

    void writeNextPiece()
    {
        if (m_socket->state() != QAbstractSocket::ConnectedState)
            return;
        const qsizetype size = nextPieceSize();
        if (size <= 0) {
            finish();
            return;
        }
        const QByteArray piece = m_reply.body.mid(m_sent, size);
        // In chunked framing each piece is a chunk of its own, its size in hex.
        if (m_reply.framing == Framing::Chunked)
            m_socket->write(QByteArray::number(size, 16) + "\r\n" + piece + "\r\n");
        else
            m_socket->write(piece);
        m_socket->flush();
        m_sent += size;
        ++m_piece;
        // pauseMs spaces the pieces; even 0 returns to the event loop between them.
        QTimer::singleShot(m_reply.pauseMs, this, &Connection::writeNextPiece);
    }

    void finish()
    {
        // A body cut by dropAfter gets no zero chunk, so the client sees it end early.
        const bool dropped = m_reply.dropAfter >= 0 && m_sent < m_reply.body.size();
        if (m_reply.framing == Framing::Chunked && !dropped)
            m_socket->write("0\r\n\r\n");
        m_socket->disconnectFromHost();  // after what is still to be written
    }

    QTcpSocket* m_socket;
    HttpServer& m_server;
    QByteArray m_head;
    bool m_answering = false;
    HttpReply m_reply;
    QByteArray m_wire;  // a dripping reply, whole
    qsizetype m_sent = 0;
    qint64 m_padded = 0;
    int m_piece = 0;
};

}  // namespace

// Lives in the server's thread; the listener is its child, so it moves there with it.
class HttpServer::Worker : public QObject {
public:
    explicit Worker(HttpServer& server) : m_server(server)
    {
        // Each connection is the worker's child, so deleting the worker frees any still open.
        connect(&m_listener, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_listener.nextPendingConnection())
                new Connection(socket, m_server, this);
        });
    }
    quint16 listen()
    {
        // Port 0 lets the system pick a free loopback port, which serverPort then gives back.
        m_listener.listen(QHostAddress::LocalHost, 0);
        return m_listener.serverPort();
    }

private:
    HttpServer& m_server;
    QTcpServer m_listener{this};
};

// The name must be in lower case, as parseRequest stores it; a header not sent gives an empty
// array.
QByteArray HttpRequest::header(const QByteArray& lowerCaseName) const
{
    const auto it = headers.find(lowerCaseName);
    return it == headers.end() ? QByteArray() : it->second;
}

QList<std::pair<QString, QString>> HttpRequest::queryItems() const
{
    return decodeQuery(query);
}

// Pairs are split on '&'. Names stay undecoded Latin-1 and values are percent-decoded. A pair
// without '=' gets a null value, and an empty query gives one item with an empty name.
QList<std::pair<QString, QString>> decodeQuery(const QByteArray& query)
{
    QList<std::pair<QString, QString>> items;
    for (const QByteArray& pair : query.split('&')) {
        const qsizetype eq = pair.indexOf('=');
        items.append({QString::fromLatin1(eq < 0 ? pair : pair.left(eq)),
                      eq < 0 ? QString() : QUrl::fromPercentEncoding(pair.mid(eq + 1))});
    }
    return items;
}

// The worker is built here, then moved into the started thread. The blocking call waits for
// listen, so m_port is set before the constructor returns.
HttpServer::HttpServer() : m_thread(std::make_unique<QThread>())
{
    m_thread->start();
    m_worker = new Worker(*this);
    m_worker->moveToThread(m_thread.get());
    QMetaObject::invokeMethod(
        m_worker, [this] { m_port = m_worker->listen(); }, Qt::BlockingQueuedConnection);
}

HttpServer::~HttpServer()
{
    // The worker and its sockets are deleted in their own thread before that thread is stopped and
    // joined.
    QMetaObject::invokeMethod(
        m_worker, [this] { delete m_worker; }, Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
}

QString HttpServer::url(const QString& target) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(target);
}

// A later reply for the same path replaces the earlier one; the mutex guards against the worker
// thread reading m_replies at the same time.
void HttpServer::on(const QByteArray& path, const HttpReply& reply)
{
    const QMutexLocker lock(&m_mutex);
    m_replies[path] = reply;
}

HttpReply HttpServer::replyFor(const QByteArray& path) const
{
    const QMutexLocker lock(&m_mutex);
    const auto it = m_replies.find(path);
    // A path never scripted gets a 404.
    return it == m_replies.end() ? HttpReply::withStatus(404) : it->second;
}

void HttpServer::record(const HttpRequest& request)
{
    const QMutexLocker lock(&m_mutex);
    m_requests.append(request);
}

void HttpServer::connectionOpened()
{
    const QMutexLocker lock(&m_mutex);
    ++m_connections;
}

void HttpServer::connectionClosed()
{
    const QMutexLocker lock(&m_mutex);
    --m_connections;
    // Wakes every waiter on each close, so each one checks the count again.
    m_connectionClosed.wakeAll();
}

// Waits until no connection is open or ms run out; after a timeout it reports whether the count
// reached zero.
bool HttpServer::waitUntilNoConnection(int ms) const
{
    QDeadlineTimer deadline(ms);
    QMutexLocker lock(&m_mutex);
    while (m_connections > 0) {
        // The wait releases the mutex while asleep, so connectionClosed can take it.
        if (!m_connectionClosed.wait(&m_mutex, deadline))
            return m_connections == 0;
    }
    return true;
}

QList<HttpRequest> HttpServer::requests() const
{
    const QMutexLocker lock(&m_mutex);
    // A copy taken under the lock.
    return m_requests;
}

int HttpServer::count(const QByteArray& path) const
{
    const QMutexLocker lock(&m_mutex);
    // The path must match exactly; the query plays no part.
    return int(std::count_if(m_requests.begin(), m_requests.end(),
                             [&](const HttpRequest& r) { return r.path == path; }));
}

// A TCP socket bound to a loopback port but never listening: connections to that port are refused,
// and no other socket can take it while this one lives.
ClosedPort::ClosedPort()
    : m_fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0))
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The zero-initialized port lets the system choose one, which getsockname reads back; any
    // failure ends the program.
    if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        qFatal("no port to hold on 127.0.0.1");
    m_port = ntohs(address.sin_port);
}

// Closing the socket frees the port.
ClosedPort::~ClosedPort()
{
    ::close(m_fd);
}

}  // namespace quarlo::test
