// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#include "app/commandline.h"

#include <QFile>

#include "version.h"

#include <cstdio>

namespace quarlo {

// Only a single argument can be an option. With none, or with two or more, the arguments are a
// saved game's path, so "--help extra" names a file.
std::optional<QString> informationAsked(const QStringList& arguments)
{
    if (arguments.size() != 1)
        return std::nullopt;
    const QString name = QString::fromUtf8(version::kTitle);
    const QString number = QString::fromLatin1(version::kText);
    if (arguments.front() == QStringLiteral("--version")) {
        return name + u' ' + number + u'\n' + QString::fromUtf8(version::kCopyright) + u'\n';
    }
    if (arguments.front() == QStringLiteral("--help")) {
        // %1 and %2 are filled with the title and the description.
        return QStringLiteral(
            "Usage: quarlo [SAVED-GAME]\n"
            "       quarlo --help | --version | --check\n"
            "\n"
            "%1: %2\n"
            "\n"
            "  SAVED-GAME  a saved game (.vqr) to open at start; everything after the\n"
            "              program's name is its path, double quotes removed\n"
            "  --help      print this help and exit\n"
            "  --version   print the version and exit\n"
            "  --check     start without showing a window or writing anything, as an\n"
            "              update does before it installs this version; exit 0 when\n"
            "              the window was built without a failure\n"
            "\n"
            "A saved game named like an option opens with ./ before it: quarlo ./--help\n")
            .arg(name, QString::fromUtf8(version::kDescription));
    }
    return std::nullopt;
}

std::optional<int> answerInformationOptions(int argc, char* argv[])
{
    QStringList arguments;
    // Arguments are decoded with the local 8-bit encoding, and the answer is encoded back the same
    // way for standard output.
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const std::optional<QString> answer = informationAsked(arguments);
    if (!answer)
        return std::nullopt;
    const QByteArray text = answer->toLocal8Bit();
    // A short write or a failed flush, as on a closed pipe, gives exit code 1; only a full write
    // that is also flushed gives 0.
    const bool written = std::fwrite(text.constData(), 1, text.size(), stdout)
                             == static_cast<size_t>(text.size())
                         && std::fflush(stdout) == 0;
    return written ? 0 : 1;
}

QString commandLineOf(int argc, char* argv[], bool* readable)
{
    QStringList arguments;
    *readable = true;
    // Each argument is decoded as a file name and encoded back. If that round trip differs from
    // the raw bytes, the command line is marked unreadable and stays so for the rest of the
    // arguments.
    for (int i = 1; i < argc; ++i) {
        const QByteArray raw(argv[i]);
        arguments << QFile::decodeName(raw);
        *readable = *readable && QFile::encodeName(arguments.back()) == raw;
    }
    // Separate arguments come back joined by one space each: "a" and "b" give "a b".
    return arguments.join(u' ');
}

}  // namespace quarlo
