// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#include "update/httpdownload.h"

#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <optional>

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

QNetworkRequest makeRequest(const QString& url)
{
    QNetworkRequest request{QUrl(url)};
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Kavatune"));
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(kMaxRedirects);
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

// A reply that Qt does not hand over but follows to its target: its headers and body
// say nothing about the transfer.
bool isFollowedRedirect(const QNetworkReply& reply, int status)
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

// One transfer of a reply's body into the target file, driven by a local event loop.
class Transfer {
public:
    Transfer(QNetworkReply& reply, const QString& path, const DownloadOptions& options);
    // Runs until the reply ends; true when the whole body was written.
    bool run();

private:
    enum class State { Waiting, Writing, Failed, Done };

    void checkHeaders();
    void writeAvailable();
    bool flush();
    void finish();
    void fail();

    QNetworkReply& m_reply;
    QFile m_file;
    const DownloadOptions& m_options;
    QEventLoop m_loop;
    QTimer m_timer;       // connect, then idle limit
    QTimer m_totalTimer;  // the whole request
    QByteArray m_pending;  // read, not yet written
    qint64 m_received = 0;
    QTimer m_cancelPoll;
    State m_state = State::Waiting;
};

Transfer::Transfer(QNetworkReply& reply, const QString& path, const DownloadOptions& options)
    : m_reply(reply), m_file(path), m_options(options)
{
    m_timer.setSingleShot(true);
    const auto connecting = [this] { m_timer.start(m_options.connectTimeout); };
    const auto alive = [this] { m_timer.start(m_options.idleTimeout); };
    QObject::connect(&m_timer, &QTimer::timeout, &m_loop, [this] { fail(); });
    m_totalTimer.setSingleShot(true);
    QObject::connect(&m_totalTimer, &QTimer::timeout, &m_loop, [this] { fail(); });
    m_totalTimer.start(m_options.totalTimeout);
    QObject::connect(&reply, &QNetworkReply::socketStartedConnecting, &m_loop, connecting);
    QObject::connect(&reply, &QNetworkReply::requestSent, &m_loop, alive);
    QObject::connect(&reply, &QNetworkReply::metaDataChanged, &m_loop, [=, this] {
        alive();
        checkHeaders();
    });
    QObject::connect(&reply, &QNetworkReply::readyRead, &m_loop, [=, this] {
        alive();
        checkHeaders();
        writeAvailable();
    });
    QObject::connect(&reply, &QNetworkReply::finished, &m_loop, [this] { finish(); });
    connecting();
    if (m_options.cancelled) {
        QObject::connect(&m_cancelPoll, &QTimer::timeout, &m_loop, [this] {
            if (m_options.cancelled())
                fail();
        });
        m_cancelPoll.start(100);
    }
}

bool Transfer::run()
{
    if (m_options.whileWaiting)
        m_options.whileWaiting();
    if (m_state == State::Waiting || m_state == State::Writing)
        m_loop.exec();
    return m_state == State::Done;
}

// Decides once, on the headers of the reply after the last redirect, whether the body
// is worth reading. A redirect's headers come here too: they are passed over.
void Transfer::checkHeaders()
{
    const QVariant status = m_reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (m_state != State::Waiting || !status.isValid() || isFollowedRedirect(m_reply, status.toInt()))
        return;
    const std::optional<qint32> length = contentLength(m_reply.rawHeader("Content-Length"));
    if (status.toInt() == 404 || !m_reply.hasRawHeader("Content-Length") || !length
        || *length > m_options.maxBytes
        || !m_file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        fail();
        return;
    }
    m_pending.reserve(kWriteBlockSize + kChunkSize);
    m_state = State::Writing;
    if (m_options.onLength)
        m_options.onLength(*length);
}

void Transfer::writeAvailable()
{
    while (m_state == State::Writing) {
        // Each chunk is read straight into the block waiting to be written.
        const qsizetype held = m_pending.size();
        m_pending.resize(held + kChunkSize);
        const qint64 size = m_reply.read(m_pending.data() + held, kChunkSize);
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

bool Transfer::flush()
{
    if (m_file.write(m_pending) != m_pending.size()) {
        fail();
        return false;
    }
    m_pending.resize(0);  // keeps the block's memory for the next one
    return true;
}

void Transfer::finish()
{
    if (m_state == State::Waiting)
        checkHeaders();
    writeAvailable();
    if (m_state != State::Writing) {
        fail();  // no headers at all (no connection, time-out) or already failed
        return;
    }
    const QNetworkReply::NetworkError error = m_reply.error();
    if (!flush())
        return;
    m_file.close();
    if ((error != QNetworkReply::NoError && !isStatusError(error))
        || m_file.error() != QFileDevice::NoError) {
        fail();
        return;
    }
    m_state = State::Done;
    m_timer.stop();
    m_totalTimer.stop();
    m_cancelPoll.stop();
    m_loop.quit();
}

void Transfer::fail()
{
    if (m_state == State::Waiting || m_state == State::Writing) {
        m_state = State::Failed;
        m_timer.stop();
        m_totalTimer.stop();
        m_cancelPoll.stop();
        m_file.close();
    }
    // The reply is not aborted here: Download deletes it as soon as the loop ends,
    // which stops the transfer without a second error from Qt.
    m_loop.quit();
}

}  // namespace

bool download(const QString& url, const QString& path, const DownloadOptions& options)
{
    // Declared in this order so that the file, then the reply, then the connection
    // are closed on the way out.
    QNetworkAccessManager manager;
    manager.setProxyFactory(new SystemProxies);
    const std::unique_ptr<QNetworkReply> reply(manager.get(makeRequest(url)));
    reply->setReadBufferSize(kReplyBufferSize);
    Transfer transfer(*reply, path, options);
    return transfer.run();
}

}  // namespace quarlo::http
