// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Vexa
#include "support/configfolder.h"

#include <QFile>

#include <stdexcept>

#include <grp.h>
#include <sys/fsuid.h>
#include <unistd.h>

namespace quarlo::test {
namespace {
constexpr int kNobody = 65534;
}

EnvironmentVariable::EnvironmentVariable(const char* name, const std::optional<QByteArray>& value)
    : m_name(name), m_previous(qgetenv(name)), m_wasSet(qEnvironmentVariableIsSet(name))
{
    if (value)
        qputenv(name, *value);
    else
        qunsetenv(name);
}

EnvironmentVariable::~EnvironmentVariable()
{
    if (m_wasSet)
        qputenv(m_name, m_previous);
    else
        qunsetenv(m_name);
}

ConfigFolder::ConfigFolder() : m_variable("XDG_CONFIG_HOME", QFile::encodeName(m_dir.path()))
{
    // Reachable by the ordinary user of OrdinaryUserFiles too.
    QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                            | QFile::ReadOther | QFile::ExeOther);
}

ConfigFolder::~ConfigFolder() = default;

QString ConfigFolder::settingsFile() const
{
    return m_dir.path() + QStringLiteral("/Vexa/Quarlo v2.ini");
}

OrdinaryUserFiles::OrdinaryUserFiles()
{
    // Leaving file-system user 0 drops the rights that override file permissions;
    // the group changes too, or root's group bits would apply. Only this thread is
    // affected.
    if (::geteuid() == 0) {
        m_previousGroup = ::setfsgid(kNobody);
        m_previous = ::setfsuid(kNobody);
    }
}

OrdinaryUserFiles::~OrdinaryUserFiles()
{
    if (m_previous >= 0) {
        ::setfsuid(uid_t(m_previous));
        ::setfsgid(gid_t(m_previousGroup));
    }
}

bool becomeOrdinaryUser()
{
    return ::geteuid() != 0
        || (::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0);
}

HeldByChild::HeldByChild(const QString& path, Mode mode, User user)
{
    const QString open = mode == Mode::Read ? QStringLiteral("exec 3<\"$0\"")
                                            : QStringLiteral("exec 3>>\"$0\"");
    if (user == User::Ordinary)
        m_child.setChildProcessModifier([] {
            if (!becomeOrdinaryUser())
                ::_exit(127);
        });
    m_child.start(QStringLiteral("/bin/sh"),
                  {QStringLiteral("-c"), open + QStringLiteral("; echo held; exec sleep 60"), path});
    // The child says so once it has the file open.
    if (!m_child.waitForReadyRead(10000) || !m_child.readAll().startsWith("held"))
        throw std::runtime_error("the child process did not open " + path.toStdString());
}

HeldByChild::~HeldByChild()
{
    m_child.kill();
    m_child.waitForFinished();
}

}  // namespace quarlo::test
