#include "core/heldfolder.h"

#include "core/fileidentity.h"

#include <QFile>

#include <fcntl.h>
#include <unistd.h>

namespace {

QString below(const QString &folder, const QString &relative)
{
    return relative.isEmpty() ? folder : folder + QLatin1Char('/') + relative;
}

} // namespace

HeldFolder::HeldFolder(const QString &path) : m_path(path)
{
    m_fd = ::open(QFile::encodeName(path).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (m_fd < 0)
        return;
    // The system's link to an open folder goes to it whatever its path is now, or whether any
    // path still reaches it; without /proc the folder is reached by its path.
    m_reach = QStringLiteral("/proc/self/fd/%1").arg(m_fd);
    if (!names(m_reach)) {
        ::close(m_fd);
        m_fd = -1;
        m_reach.clear();
    }
}

HeldFolder::~HeldFolder()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

QString HeldFolder::reach(const QString &relative) const
{
    return below(m_fd >= 0 ? m_reach : m_path, relative);
}

QString HeldFolder::shown(const QString &relative) const
{
    if (m_fd < 0)
        return below(m_path, relative);
    const QString now = QFile::symLinkTarget(m_reach);
    // A removed folder's link says so; one that no path reaches (a mount taken away) names it
    // from a root that is not the system's.
    if (now.isEmpty() || !names(now))
        return below(m_path, relative);
    return below(now, relative);
}

bool HeldFolder::stillAtItsPath() const
{
    return m_fd < 0 || names(m_path);
}

bool HeldFolder::names(const QString &path) const
{
    const std::optional<FileIdentity> held = FileIdentity::of(m_fd);
    return held && FileIdentity::at(path) == held;
}
