#pragma once

#include <csignal>
#include <sys/resource.h>

// Lowers one resource limit of the process (RLIMIT_FSIZE, RLIMIT_AS …) to `value` for as long
// as it lives; the old limit comes back when it goes out of scope.
class ResourceLimit
{
public:
    ResourceLimit(int resource, rlim_t value) : m_resource(resource)
    {
        m_saved = getrlimit(m_resource, &m_old) == 0;
        rlimit limit = m_old;
        limit.rlim_cur = value;
        m_active = m_saved && setrlimit(m_resource, &limit) == 0;
    }
    ~ResourceLimit()
    {
        if (m_saved)
            setrlimit(m_resource, &m_old);
    }
    ResourceLimit(const ResourceLimit &) = delete;
    ResourceLimit &operator=(const ResourceLimit &) = delete;

    // False when the limit could not be set.
    bool isActive() const { return m_active; }

private:
    int m_resource;
    rlimit m_old{};
    bool m_saved = false;
    bool m_active = false;
};

// Makes every write past `bytes` fail with EFBIG, as a full disk would, for any user. The old
// limit and signal handling come back when it goes out of scope.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes) : m_limit(RLIMIT_FSIZE, bytes) {}

    // False when the limit could not be set.
    bool isActive() const { return m_limit.isActive(); }

private:
    // Set before the limit and restored after it, so that no write is ever stopped by SIGXFSZ.
    struct IgnoredSignal
    {
        IgnoredSignal() : oldHandler(std::signal(SIGXFSZ, SIG_IGN)) {}
        ~IgnoredSignal() { std::signal(SIGXFSZ, oldHandler); }
        IgnoredSignal(const IgnoredSignal &) = delete;
        IgnoredSignal &operator=(const IgnoredSignal &) = delete;
        void (*oldHandler)(int);
    };
    IgnoredSignal m_ignored;
    ResourceLimit m_limit;
};
