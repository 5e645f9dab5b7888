#pragma once

#include <QByteArrayView>
#include <QString>

// A file that replaces its target whole or not at all. The bytes go to a temporary file beside
// the target, named ".<name>.saving-XXXXXX" so that Files::removeLeftovers recognises one left
// by a crash; every write is checked, and commit() syncs the file, renames it over the target
// and syncs the folder. Any failure, or destruction without commit(), removes the temporary
// file and leaves the old one exactly as it was. Nothing here shows a message: error() says
// what failed, in words for the user.
//
// In a folder that only its owner may enter (Database/), the file is made readable by its owner
// only; elsewhere a replaced file keeps its permissions and a new one gets the usual ones.
class AtomicFile
{
public:
    explicit AtomicFile(const QString &path);
    ~AtomicFile();
    AtomicFile(const AtomicFile &) = delete;
    AtomicFile &operator=(const AtomicFile &) = delete;

    bool open();
    // After a failure every further write fails too, and commit() with it.
    bool write(QByteArrayView bytes);
    bool commit();
    QString error() const;
    const QString &path() const { return m_path; }

    // Whether a file of this name is the temporary file of a save.
    static bool isTemporaryName(const QString &fileName);
    // Puts the folder's entries on disk, so that a rename in it survives a power cut.
    // Returns 0, or the system error code.
    static int syncFolder(const QString &folder);

private:
    // Keeps the reason for the system error code, removes the temporary file, returns false.
    bool fail(int code);
    void removeTemporary();

    QString m_path;
    QString m_temporaryPath;
    QString m_error;
    int m_descriptor = -1;
    bool m_targetExisted = false;
    bool m_failed = false;
    bool m_committed = false;
};
