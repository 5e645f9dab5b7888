#pragma once

#include <QByteArrayView>
#include <QString>

// A file that replaces its target whole or not at all. The bytes go to a file without a name in
// the target's folder (Linux O_TMPFILE), so that a crash leaves nothing of them; every write is
// checked, and commit() syncs the file and gives it its name: a new target's at once, while an
// existing target is replaced through a temporary name ".<name>.saving-XXXXXX" renamed over it
// (there is no replacing link), and then syncs the folder. A crash between those two steps
// leaves the complete new file under the temporary name. Where a file cannot be made without a
// name, it has the temporary name from the start. Files::removeLeftovers recognises that name.
// Any failure, or destruction without commit(), removes the temporary file and leaves the old
// one exactly as it was. Nothing here shows a message: error() says what failed, in words for
// the user.
//
// Until it has its final name the file is readable by its owner only. In a folder that only
// its owner may enter (Database/) it stays so; elsewhere a replaced file keeps its permissions
// and a new one gets the usual ones.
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
    // The temporary file with a name from the start.
    bool createNamed();
    // Gives the file without a name this one; false when the name is taken (no failure) or
    // the link fails (a failure).
    bool linkAs(const QString &path);
    // What follows once the file is in place: its final permissions, closing, the folder synced.
    bool finish();

    QString m_path;
    QString m_temporaryStem;
    QString m_temporaryPath; // empty while the file has no name
    unsigned m_finalMode = 0600;
    QString m_error;
    int m_descriptor = -1;
    bool m_targetExisted = false;
    bool m_failed = false;
    bool m_committed = false;
};
