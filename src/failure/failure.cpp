// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#include "failure/failure.h"

#include <QFileInfo>

#include <cerrno>
#include <filesystem>
#include <new>
#include <system_error>

namespace quarlo {
namespace {

// One row of the table: a failure number with its fixed English description.
struct Described {
    int number;
    const char* description;
};

// errorDescription searches this table front to back, so a number listed twice would only ever
// give its first description.
constexpr Described kDescriptions[] = {
    {err::kInvalidCall, "Invalid procedure call or argument"},
    {err::kOverflow, "Overflow"},
    {err::kOutOfMemory, "Out of memory"},
    {err::kTypeMismatch, "Type mismatch"},
    {err::kInternal, "Internal error"},
    {err::kBadFileName, "Bad file name or number"},
    {err::kFileNotFound, "File not found"},
    {err::kDeviceIo, "Device I/O error"},
    {err::kFileExists, "File already exists"},
    {err::kDiskFull, "Disk full"},
    {err::kInputPastEnd, "Input past end of file"},
    {err::kPermissionDenied, "Permission denied"},
    {err::kPathFileAccess, "Path/File access error"},
    {err::kPathNotFound, "Path not found"},
};

// A failure of the program's own source, built from a bare number and the table's description.
PendingError fromNumber(int number)
{
    return {number, errorDescription(number), kOwnSource};
}

}  // namespace

// A linear scan; any number not in the table, 0 included, gets the generic text.
QString errorDescription(int number)
{
    for (const auto& d : kDescriptions) {
        if (d.number == number)
            return QString::fromLatin1(d.description);
    }
    return QStringLiteral("Application-defined or object-defined error");
}

// An empty description is replaced by the table's text in both what() and description(), so the
// two agree. Failure(err::kOverflow) gives "Overflow".
Failure::Failure(int number, const QString& description, const QString& source)
    : std::runtime_error(description.isEmpty() ? errorDescription(number).toStdString()
                                               : description.toStdString())
    , m_number(number)
    , m_description(description.isEmpty() ? errorDescription(number) : description)
    , m_source(source)
{
}

int fileErrorNumber(const std::error_code& code, const QString& path)
{
    using std::errc;
    if (code == errc::no_such_file_or_directory) {
        // When a path is given, a missing file whose parent folder is not a directory counts as a
        // missing path: "C:/none/a.txt" with no "C:/none" gives kPathNotFound. Without a path, the
        // result is kFileNotFound.
        const bool folderMissing = !path.isEmpty() && !QFileInfo(QFileInfo(path).absolutePath()).isDir();
        return folderMissing ? err::kPathNotFound : err::kFileNotFound;
    }
    // A loop of links leads nowhere, as a missing folder does.
    if (code == errc::not_a_directory || code == errc::too_many_symbolic_link_levels)
        return err::kPathNotFound;
    if (code == errc::permission_denied || code == errc::operation_not_permitted
        || code == errc::read_only_file_system)
        return err::kPermissionDenied;
    // An exceeded disk quota counts as a full disk.
    if (code == errc::no_space_on_device || code.value() == EDQUOT)
        return err::kDiskFull;
    if (code == errc::file_exists)
        return err::kFileExists;
    if (code == errc::is_a_directory)
        return err::kPathFileAccess;
    if (code == errc::filename_too_long || code == errc::invalid_argument)
        return err::kBadFileName;
    // Any code not matched above falls to device I/O.
    return err::kDeviceIo;
}

PendingError describe(std::exception_ptr error)
{
    if (!error)
        return {};
    try {
        // Rethrowing lets the catch clauses pick the most specific type, and their order matters.
        // filesystem_error derives from system_error, and these, like overflow_error and
        // bad_alloc, derive from std::exception. Moving the std::exception clause up would hide
        // them all.
        std::rethrow_exception(error);
    } catch (const Failure& f) {
        return {f.number(), f.description(), f.source()};
    } catch (const std::filesystem::filesystem_error& e) {
        return fromNumber(fileErrorNumber(e.code()));
    } catch (const std::system_error& e) {
        return fromNumber(fileErrorNumber(e.code()));
    } catch (const std::bad_alloc&) {
        return fromNumber(err::kOutOfMemory);
    } catch (const std::overflow_error&) {
        return fromNumber(err::kOverflow);
    } catch (const std::exception& e) {
        // Any other standard exception keeps its own message, read in the local 8-bit encoding,
        // under the internal-error number.
        return {err::kInternal, QString::fromLocal8Bit(e.what()), kOwnSource};
    } catch (...) {
        return fromNumber(err::kInternal);
    }
}

}  // namespace quarlo
