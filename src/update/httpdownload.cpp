// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#include "update/httpdownload.h"

#include <QEventLoop>
#include <QFile>
#include <QIODevice>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <QHash>

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <optional>
#include <vector>

namespace quarlo::http {
namespace {

constexpr qint64 kChunkSize = 2048;
// Pieces are read one chunk at a time but written to the file in blocks of this size:
// one system call per 2048 bytes made large files slow.
constexpr qsizetype kWriteBlockSize = 64 * 1024;
// Qt keeps at most this much of the reply waiting for us, so a body arriving faster
// than the disk takes it never piles up in memory. Much less (256 KiB) kept Qt's
// network thread and ours waking each other up for every few chunks.
constexpr qint64 kReplyBufferSize = 1024 * 1024;

class SystemProxies final : public QNetworkProxyFactory {
public:
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery& query) override
    {
        return systemProxyForQuery(query);
    }
};

QNetworkRequest makeRequest(const QUrl& url)
{
    QNetworkRequest request{url};
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Kavatune"));
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    // Redirects are followed here, one reply each: Qt's own following reuses one reply
    // and now and then merges a redirect's headers into the final ones.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    // HTTP/1.1 with an unencoded body: the server's Content-Length then belongs to the
    // body we store (Qt drops the header of a body it decompresses itself).
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setRawHeader("Accept-Encoding", "identity");
    return request;
}

// The Content-Length as a number; nothing when it is not a signed 32-bit integer.
std::optional<qint32> contentLength(const QByteArray& text)
{
    bool ok = false;
    const qint32 value = text.trimmed().toInt(&ok, 10);
    return ok ? std::optional(value) : std::nullopt;
}

// A reply whose target is fetched in its place: its headers and body say nothing
// about the transfer.
bool isRedirect(const QNetworkReply& reply, int status)
{
    switch (status) {
    case 301:
    case 302:
    case 303:
    case 305:
    case 307:
    case 308:
        return reply.hasRawHeader("Location");
    default:
        return false;
    }
}

// Qt turns a status of 400 or more into one of these errors once the whole reply has
// arrived: the transfer itself succeeded and the page is stored like any other.
bool isStatusError(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::ContentAccessDenied:
    case QNetworkReply::ContentOperationNotPermittedError:
    case QNetworkReply::ContentNotFoundError:
    case QNetworkReply::AuthenticationRequiredError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
    case QNetworkReply::ContentConflictError:
    case QNetworkReply::ContentGoneError:
    case QNetworkReply::UnknownContentError:
    case QNetworkReply::ProtocolInvalidOperationError:
    case QNetworkReply::InternalServerError:
    case QNetworkReply::OperationNotImplementedError:
    case QNetworkReply::ServiceUnavailableError:
    case QNetworkReply::UnknownServerError:
        return true;
    default:
        return false;
    }
}

class UnrewindableEmptyBody final : public QIODevice {
public:
    UnrewindableEmptyBody() { open(QIODevice::ReadOnly); }
    bool reset() override { return false; }
    qint64 size() const override { return 0; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64) override { return -1; }
};

// The sockets open in this process: descriptor and what /proc says of it.
QHash<int, QByteArray> openSockets()
{
    QHash<int, QByteArray> sockets;
    DIR* dir = ::opendir("/proc/self/fd");
    if (dir == nullptr)
        return sockets;
    while (const dirent* entry = ::readdir(dir)) {
        char link[64] = {};
        const QByteArray path = QByteArray("/proc/self/fd/") + entry->d_name;
        const ssize_t size = ::readlink(path.constData(), link, sizeof link - 1);
        if (size > 0 && QByteArrayView(link, size).startsWith("socket:"))
            sockets.insert(std::atoi(entry->d_name), QByteArray(link, size));
    }
    ::closedir(dir);
    return sockets;
}

quint16 peerPort(int fd)
{
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getpeername(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return 0;
    if (address.ss_family == AF_INET)
        return ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
    if (address.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
    return 0;
}

// The connections to `port` opened since `before`.
QList<int> connectionsSince(const QHash<int, QByteArray>& before, quint16 port)
{
    QList<int> found;
    for (const auto& [fd, socket] : openSockets().asKeyValueRange()) {
        if (before.value(fd) != socket && peerPort(fd) == port)
            found.append(fd);
    }
    return found;
}

quint16 portOf(const QUrl& url)
{
    return quint16(url.port(url.scheme() == QLatin1String("https") ? 443 : 80));
}

// Qt's network thread reads a reply's header to its end without looking up: while a
// server sends an endless one, it takes no order to stop and its memory grows. Ends
// the connections to `port` opened since `before` for it: it then sees the end.
// Answers whether there was one.
bool cutConnections(const QHash<int, QByteArray>& before, quint16 port)
{
    const QList<int> connections = connectionsSince(before, port);
    for (const int fd : connections)
        ::shutdown(fd, SHUT_RDWR);
    return !connections.isEmpty();
}

// One transfer, through its redirects, into the target file, driven by a local event loop.
class Transfer {
public:
    // `socketsBefore`: the sockets open before it began.
    Transfer(QNetworkAccessManager& manager, const QString& path, const DownloadOptions& options,
             const QHash<int, QByteArray>& socketsBefore);
    // Runs until the reply after the last redirect ends; true when its whole body was written.
    bool run(const QUrl& url);
    const QUrl& url() const { return m_url; }
    // Whether it ended before the reply's header was all there: its connection, if
    // one is up, may still be taking one in.
    bool endedBeforeHeader() const
    {
        return m_state == State::Failed && m_outcome.status == 0 && !m_replyEnded;
    }

private:
    enum class State { Waiting, Writing, Failed, Done };

    void request(const QUrl& url);
    void sent();
    void connectLimit();
    void checkHeaders();
    void follow(const QByteArray& location);
    void writeAvailable();
    void checkProgress();
    bool flush();
    void finish();
    void fail(DownloadOutcome::Kind kind = DownloadOutcome::Kind::Network);
    void failOnDisk();

    QNetworkAccessManager& m_manager;
    std::unique_ptr<QNetworkReply> m_reply;
    QUrl m_url;
    int m_redirects = 0;
    int m_sendings = 0;
    const QHash<int, QByteArray>& m_socketsBefore;
    bool m_replyEnded = false;  // by Qt, not by us
    QFile m_file;
    const DownloadOptions& m_options;
    QEventLoop m_loop;
    QTimer m_timer;       // connect, then header limit
    QTimer m_totalTimer;  // the whole request
    QTimer m_progressTimer;  // stalls during the body
    QByteArray m_pending;  // read, not yet written
    qint64 m_announced = -1;
    qint64 m_received = 0;
    qint64 m_receivedAtCheck = 0;
    QTimer m_cancelPoll;
    State m_state = State::Waiting;
    DownloadOutcome m_outcome;
};

Transfer::Transfer(QNetworkAccessManager& manager, const QString& path,
                   const DownloadOptions& options, const QHash<int, QByteArray>& socketsBefore)
    : m_manager(manager), m_socketsBefore(socketsBefore), m_file(path), m_options(options)
{
    m_timer.setSingleShot(true);
    QObject::connect(&m_timer, &QTimer::timeout, &m_loop, [this] {
        if (m_sendings == 0)
            connectLimit();
        else
            fail();
    });
    m_totalTimer.setSingleShot(true);
    QObject::connect(&m_totalTimer, &QTimer::timeout, &m_loop, [this] { fail(); });
    if (m_options.totalTimeout.count() > 0)
        m_totalTimer.start(m_options.totalTimeout);
    QObject::connect(&m_progressTimer, &QTimer::timeout, &m_loop, [this] { checkProgress(); });
    if (m_options.cancelled) {
        QObject::connect(&m_cancelPoll, &QTimer::timeout, &m_loop, [this] {
            if (m_options.cancelled())
                fail();
        });
        m_cancelPoll.start(100);
    }
}

bool Transfer::run(const QUrl& url)
{
    request(url);
    if (m_options.whileWaiting)
        m_options.whileWaiting();
    if (m_state == State::Waiting || m_state == State::Writing)
        m_loop.exec();
    // Left while under way: the program asked to quit (QCoreApplication::exit ends
    // every local loop).
    if (m_state == State::Waiting || m_state == State::Writing)
        fail();
    if (m_state == State::Done)
        m_outcome.kind = DownloadOutcome::Kind::Done;
    if (m_options.outcome != nullptr)
        *m_options.outcome = m_outcome;
    return m_state == State::Done;
}

void Transfer::request(const QUrl& url)
{
    m_url = url;
    m_sendings = 0;
    m_replyEnded = false;
    QNetworkRequest request = makeRequest(url);
    // Qt repeats on its own only the methods it knows to be safe to repeat.
    if (m_options.sendOnce) {
        // Qt sends a request again only after rewinding its body: an empty body that
        // refuses to rewind keeps it from repeating this one.
        request.setHeader(QNetworkRequest::ContentLengthHeader, 0);
        auto* body = new UnrewindableEmptyBody;
        m_reply.reset(m_manager.sendCustomRequest(request, "GET", body));
        body->setParent(m_reply.get());
    } else {
        m_reply.reset(m_manager.get(request));
    }
    QNetworkReply& reply = *m_reply;
    reply.setReadBufferSize(kReplyBufferSize);
    const auto connecting = [this] { m_timer.start(m_options.connectTimeout); };
    QObject::connect(&reply, &QNetworkReply::socketStartedConnecting, &m_loop, connecting);
    QObject::connect(&reply, &QNetworkReply::requestSent, &m_loop, [this] { sent(); });
    QObject::connect(&reply, &QNetworkReply::metaDataChanged, &m_loop, [this] { checkHeaders(); });
    QObject::connect(&reply, &QNetworkReply::readyRead, &m_loop, [this] {
        checkHeaders();
        writeAvailable();
    });
    QObject::connect(&reply, &QNetworkReply::finished, &m_loop, [this] { finish(); });
    connecting();
}

// From here on the reply's header has the header limit.
void Transfer::sent()
{
    if (m_state != State::Waiting)
        return;
    m_timer.start(m_options.idleTimeout);
    ++m_sendings;
}

// Qt says requestSent only for a request without a body: one with a body (sendOnce's)
// whose connection is up at the connect limit was sent, and gets the header limit.
void Transfer::connectLimit()
{
    if (m_options.sendOnce && !connectionsSince(m_socketsBefore, portOf(m_url)).isEmpty())
        sent();
    else
        fail();
}

// Decides once, on the headers of the reply after the last redirect, whether the body
// is worth reading; a redirect's headers lead to its target instead.
void Transfer::checkHeaders()
{
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (m_state != State::Waiting || !status.isValid())
        return;
    if (isRedirect(*m_reply, status.toInt())) {
        follow(m_reply->rawHeader("Location"));
        return;
    }
    m_outcome.status = status.toInt();
    m_timer.stop();
    const std::optional<qint32> length = contentLength(m_reply->rawHeader("Content-Length"));
    if (status.toInt() == 404) {
        fail(DownloadOutcome::Kind::Status);
        return;
    }
    if (!m_reply->hasRawHeader("Content-Length") || !length || *length > m_options.maxBytes) {
        fail();
        return;
    }
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        failOnDisk();
        return;
    }
    m_pending.reserve(kWriteBlockSize + kChunkSize);
    m_announced = *length;
    m_state = State::Writing;
    m_progressTimer.start(m_options.idleTimeout);
    if (m_options.onLength)
        m_options.onLength(*length);
}

void Transfer::follow(const QByteArray& location)
{
    const QUrl target = m_url.resolved(QUrl::fromEncoded(location));
    const bool lessSafe = m_url.scheme() == QLatin1String("https")
        && target.scheme() != QLatin1String("https");
    const bool web = target.scheme() == QLatin1String("http")
        || target.scheme() == QLatin1String("https");
    if (++m_redirects > kMaxRedirects || !target.isValid() || !web || lessSafe) {
        fail();
        return;
    }
    // This reply is inside one of its own signals: it goes once they return.
    QNetworkReply* left = m_reply.release();
    left->disconnect(&m_loop);
    left->abort();
    left->deleteLater();
    request(target);
}

void Transfer::writeAvailable()
{
    while (m_state == State::Writing) {
        // Each chunk is read straight into the block waiting to be written.
        const qsizetype held = m_pending.size();
        m_pending.resize(held + kChunkSize);
        const qint64 size = m_reply->read(m_pending.data() + held, kChunkSize);
        m_pending.resize(held + std::max<qint64>(size, 0));
        if (size <= 0)
            return;
        m_received += size;
        if (m_received > m_options.maxBytes) {
            fail();
            return;
        }
        if (m_pending.size() >= kWriteBlockSize && !flush())
            return;
        if (m_options.onChunk)
            m_options.onChunk(size);
        if (m_options.cancelled && m_options.cancelled()) {
            fail();
            return;
        }
    }
}

void Transfer::checkProgress()
{
    if (m_received - m_receivedAtCheck < kMinProgressBytes) {
        fail();
        return;
    }
    m_receivedAtCheck = m_received;
}

bool Transfer::flush()
{
    if (m_file.write(m_pending) != m_pending.size()) {
        failOnDisk();
        return false;
    }
    m_pending.resize(0);  // keeps the block's memory for the next one
    return true;
}

void Transfer::finish()
{
    m_replyEnded = true;
    if (m_state == State::Waiting) {
        const QNetworkReply* finished = m_reply.get();
        checkHeaders();
        if (m_reply.get() != finished)
            return;  // it was a redirect: its target is under way
    }
    writeAvailable();
    if (m_state != State::Writing) {
        fail();  // no headers at all (no connection, time-out) or already failed
        return;
    }
    const QNetworkReply::NetworkError error = m_reply->error();
    if (!flush())
        return;
    m_file.close();
    if (m_file.error() != QFileDevice::NoError) {
        failOnDisk();
        return;
    }
    // Qt now and then ends a reply cut short as if it were whole: the length the
    // server announced tells.
    if ((error != QNetworkReply::NoError && !isStatusError(error)) || m_received < m_announced) {
        fail();
        return;
    }
    m_state = State::Done;
    m_timer.stop();
    m_totalTimer.stop();
    m_progressTimer.stop();
    m_cancelPoll.stop();
    m_loop.quit();
}

void Transfer::failOnDisk()
{
    m_outcome.systemError = errno;
    fail(DownloadOutcome::Kind::Disk);
}

void Transfer::fail(DownloadOutcome::Kind kind)
{
    if (m_state == State::Waiting || m_state == State::Writing) {
        m_state = State::Failed;
        m_outcome.kind = kind;
        m_timer.stop();
        m_totalTimer.stop();
        m_progressTimer.stop();
        m_cancelPoll.stop();
        m_file.close();
    }
    // The reply is not aborted here: download deletes it as soon as the loop ends,
    // which stops the transfer without a second error from Qt.
    m_loop.quit();
}

}  // namespace

bool download(const QString& url, const QString& path, const DownloadOptions& options)
{
    auto manager = std::make_unique<QNetworkAccessManager>();
    manager->setProxyFactory(new SystemProxies);
    const QHash<int, QByteArray> socketsBefore = openSockets();
    bool answer = false;
    bool beforeHeader = false;
    QUrl last;
    {
        Transfer transfer(*manager, path, options, socketsBefore);
        answer = transfer.run(QUrl(url));
        beforeHeader = transfer.endedBeforeHeader();
        last = transfer.url();
    }
    // A long or endless header keeps Qt's network thread busy (see cutConnections),
    // and the manager's destructor would wait 5 s for it. Such a manager is left to
    // its thread, which ends the reply once it sees the connection's end; the next
    // request gets a fresh one.
    if (beforeHeader && cutConnections(socketsBefore, portOf(last))) {
        // Never destroyed: at exit their thread may still be ending its reply.
        static auto* const left = new std::vector<QNetworkAccessManager*>;
        left->push_back(manager.release());
    }
    return answer;
}

}  // namespace quarlo::http
