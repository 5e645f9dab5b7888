#pragma once

#include <QString>

// A lock on a file or a folder, held through an open descriptor of it (flock), so that the system
// lets go of it when the program ends however it ends, a crash included. Locks taken through two
// FileLock objects exclude each other as they would in two programs. A missing file is created
// (empty, readable by its owner only) and stays in place.
class FileLock
{
public:
    enum class Kind
    {
        Shared,
        Exclusive,
    };
    enum class Result
    {
        Taken,
        HeldElsewhere,
        Failed, // the file could not be created or opened: error() says why
    };

    explicit FileLock(const QString &path);
    ~FileLock();
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

    // Takes the lock, or changes the kind of one held, without waiting for another holder.
    // Changing the kind may let go of the held lock first: after a failure none is held.
    Result tryLock(Kind kind);
    // The same, waiting while another holds a lock that excludes this one.
    Result lock(Kind kind);
    void unlock();
    bool isHeld() const { return m_held; }
    QString error() const { return m_error; }

private:
    Result take(Kind kind, bool wait);

    QString m_path;
    QString m_error;
    int m_descriptor = -1;
    bool m_held = false;
};
