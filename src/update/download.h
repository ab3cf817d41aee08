// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#pragma once

#include <QString>

#include <QtGlobal>

#include <chrono>
#include <functional>
#include <limits>

namespace quarlo {

// What became of a download, for a caller that tells the player what happened.
struct DownloadOutcome {
    enum class Kind {
        Done,     // the answer was true
        Network,  // no connection, a time-out, a stall, a reply cut short or unreadable
        Disk,     // the target file could not be opened or written
        Status,   // the reply's status refused the body (404)
    };
    Kind kind = Kind::Network;
    // The status of the reply after the last redirect; 0 when none arrived. A true
    // answer may come with an error page (500): callers that need the file itself
    // look at this.
    int status = 0;
    int systemError = 0;  // Disk: the system's error number

    bool errorPage() const { return status >= 400; }
};

struct DownloadOptions {
    // No answer to the connection (name look-up, connect, request sent) within this time
    // is a failure, so that a dead server cannot hang start-up.
    std::chrono::milliseconds connectTimeout{15000};
    // Once the request is sent, the whole header of the reply must arrive within this
    // time; then, during the body, fewer than kMinProgressBytes in any such span is a
    // stall and a failure. A slow but steady line goes on as long as it needs.
    std::chrono::milliseconds idleTimeout{30000};
    // The whole request, however the server behaves; zero: no such limit (the
    // updater's large files take what a slow line needs).
    std::chrono::milliseconds totalTimeout{0};
    // The largest body accepted: a longer one, announced or received, is a failure
    // (a chunked reply may carry a Content-Length that says nothing true).
    qint64 maxBytes = std::numeric_limits<qint32>::max();
    // For a request that should reach the server once (a report): Qt's client sends a
    // GET again, unasked, when a connection fails before a reply it can read, up to
    // three times. With this set it cannot, and such a failure fails the request.
    // Qt never says when such a request is sent: its header limit starts when the
    // connect limit ends with its connection up.
    bool sendOnce = false;
    // Called after each chunk of the body is written, with its size (at most 2048).
    std::function<void(qsizetype)> onChunk;
    // Runs once, as soon as the request is under way, before the wait for its reply:
    // work that does not need the answer gets done meanwhile.
    std::function<void()> whileWaiting;
    // Called once, when the body is about to be read, with the length the server announced.
    std::function<void(qint64)> onLength;
    // Asked after each chunk and a few times a second: true ends the transfer as a failure
    // (the updater's Cancel button, its size limit).
    std::function<bool()> cancelled;
    // When set, receives what became of the download.
    DownloadOutcome* outcome = nullptr;
};

// During the body, at least this many bytes must arrive in every idleTimeout.
inline constexpr qint64 kMinProgressBytes = 1024;

// At most this many redirects are followed; one more is a failure.
inline constexpr int kMaxRedirects = 5;

// Fetches `url` with an HTTP GET ("Kavatune" agent, never from a cache, system proxy,
// redirects followed) and writes the reply's body to the file at `path`, emptied first.
// Only the reply after the last redirect is judged, by the rules below; the redirects'
// own headers and bodies never count.
// Runs a local event loop until the transfer ends, so pending events keep running
// meanwhile (another Download may start from one of them).
//
// Answers true when the whole body was written, whatever the status (a 500 page is
// stored too), except:
// - status 404, no Content-Length header, or a Content-Length that is not a signed
//   32-bit integer: false, the body is not read;
// - no connection, a time-out or stall, a read failing mid-body, fewer bytes than the
//   Content-Length announced, the file not writable, a body beyond options.maxBytes,
//   too many redirects or one from https to http: false.
// The program asked to quit (QCoreApplication::exit) ends the transfer at once: false.
// A connection given up before the reply's header was all there is closed then, so
// that no more of it is taken in.
// On false a file left at `path` (by this call or an earlier one) is deleted; a failure
// to delete it escapes as std::filesystem::filesystem_error and the file stays.
// Reports nothing to the user.
//
// The HTTP code and Qt Network live in a module beside the program (quarlo-http.so),
// loaded on the first call: a start that makes no request never loads them. A module
// that is missing or does not load makes every Download answer false, with a line in
// the log.
bool Download(const QString& url, const QString& path);
bool Download(const QString& url, const QString& path, const DownloadOptions& options);

// Where the module lies when not beside the running program (tests and benchmarks,
// which run from folders of their own). Call before the first Download.
void setHttpModuleFolder(const QString& folder);

// A program that links the HTTP code itself (the updater: it must not depend on a
// module of the folder it replaces) hands it over here instead.
using DownloadFunction = bool (*)(const QString&, const QString&, const DownloadOptions&);
void useDownloadFunction(DownloadFunction function);

}  // namespace quarlo
