// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#pragma once

#include <QString>

#include <exception>
#include <stdexcept>
#include <system_error>

namespace quarlo {

// Numbers of the failures the program's own operations raise.
namespace err {
inline constexpr int kInvalidCall = 5;
inline constexpr int kOverflow = 6;
inline constexpr int kOutOfMemory = 7;
inline constexpr int kTypeMismatch = 13;
inline constexpr int kInternal = 51;
inline constexpr int kBadFileName = 52;
inline constexpr int kFileNotFound = 53;
inline constexpr int kFileExists = 58;
inline constexpr int kDeviceIo = 57;
inline constexpr int kDiskFull = 61;
inline constexpr int kInputPastEnd = 62;
inline constexpr int kPermissionDenied = 70;
inline constexpr int kPathFileAccess = 75;
inline constexpr int kPathNotFound = 76;
}  // namespace err

// The standard description of a failure number; "Application-defined or
// object-defined error" for numbers outside the table.
QString errorDescription(int number);

inline const QString kOwnSource = QStringLiteral("Quarlo");

// A failure of one of the program's own operations: a number, a description and
// the component that raised it.
class Failure : public std::runtime_error {
public:
    explicit Failure(int number, const QString& description = {},
                     const QString& source = kOwnSource);

    int number() const { return m_number; }
    const QString& description() const { return m_description; }
    const QString& source() const { return m_source; }

private:
    int m_number;
    QString m_description;
    QString m_source;
};

// The error a trap has caught; number 0 means none is pending.
struct PendingError {
    int number = 0;
    QString description;
    QString source;
};

// The number of a failed file operation, from the system's error code. A missing
// file whose folder is missing too is a missing path, so `path` (when given) is
// looked at for that. The one place that maps file errors to numbers.
int fileErrorNumber(const std::error_code& code, const QString& path = {});

// Describes `error`, mapping standard exceptions (file-system errors, bad_alloc, ...)
// to a number and a description. A null pointer gives "none pending".
PendingError describe(std::exception_ptr error);

// The error being handled right now: inside a catch block, that exception;
// elsewhere, none.
inline PendingError pendingError()
{
    return describe(std::current_exception());
}

}  // namespace quarlo
