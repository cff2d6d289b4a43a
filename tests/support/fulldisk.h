#pragma once

#include <csignal>
#include <sys/resource.h>

// A disk with room for only so many bytes in a file, as a full one: writes past the limit fail
// (EFBIG) instead of ending the process; the limit goes with the object.
class FullDisk
{
public:
    explicit FullDisk(rlim_t room) : m_room(room)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_before);
        m_signal = std::signal(SIGXFSZ, SIG_IGN);
    }
    ~FullDisk()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_before);
        std::signal(SIGXFSZ, m_signal);
    }
    [[nodiscard]] bool set() const
    {
        const rlimit limit{m_room, m_before.rlim_max};
        return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }

private:
    rlim_t m_room;
    rlimit m_before{};
    void (*m_signal)(int);
};
