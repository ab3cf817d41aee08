// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
// The update check's files: the same bytes read as Update.cfg, as the local version
// file and as the downloaded version file. Only the program's own failures may come
// out, and every version read must hold parts from 0 to 32767.
#include "failure/failure.h"
#include "update/versionfiles.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>

namespace {

using namespace quarlo;

void checkVersion(const QString& text)
{
    Version version;
    try {
        version = parseVersion(text);
    } catch (const Failure& f) {
        if (f.number() != err::kTypeMismatch && f.number() != err::kOverflow)
            __builtin_trap();
        return;
    }
    for (int part : version) {
        if (part < 0 || part > 32767)
            __builtin_trap();
    }
    // A version equals itself, and itself with a zero part added.
    Version longer = version;
    longer.append(0);
    if (compareVersions(version, version) != 0 || compareVersions(version, longer) != 0)
        __builtin_trap();
}

template <class Body>
void expectOwnFailure(int allowed, Body&& body)
{
    try {
        body();
    } catch (const Failure& f) {
        if (f.number() != allowed && f.number() != err::kInvalidCall)
            __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data),
                                                     qsizetype(size));
    expectOwnFailure(err::kInputPastEnd, [&] {
        const UpdateConfig config = parseUpdateConfig(bytes);
        if (config.versionUrl.contains(u'\r') || config.localVersionFile.contains(u'\r'))
            __builtin_trap();
    });
    expectOwnFailure(err::kInvalidCall,
                     [&] { checkVersion(localVersionText(QString::fromLocal8Bit(bytes))); });
    expectOwnFailure(err::kInvalidCall, [&] {
        const std::optional<QString> text = remoteVersionText(bytes);
        if (text)
            checkVersion(*text);
        else if (!QByteArray(bytes).replace('\r', "").replace('\n', "").trimmed().isEmpty())
            __builtin_trap();  // only a file of blank lines holds no version
    });
    return 0;
}
