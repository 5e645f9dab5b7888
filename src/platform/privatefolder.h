#pragma once

#include <QString>

#include <memory>
#include <vector>

class QTemporaryDir;

// A folder of its own for the temporary files of one task (an export, a workbook being built):
// made in the temporary folder under a name nobody can guess, enterable by its owner only, and
// removed with everything in it when the task ends. No other task, nor another account, can
// put, read or replace a file in it. Its name carries the process id, so that start-up can
// tell one whose process is gone.
class PrivateFolder
{
public:
    PrivateFolder();
    ~PrivateFolder();
    PrivateFolder(const PrivateFolder &) = delete;
    PrivateFolder &operator=(const PrivateFolder &) = delete;

    // False when the folder could not be made; error() then says so.
    bool isValid() const;
    QString error() const;
    QString path() const;
    QString filePath(const QString &name) const;
    // A path where a file can be written, and read back, for as long as the folder lives. Where
    // the system allows, the file has no name in the folder, so that a crash leaves nothing of
    // it; elsewhere it is filePath(name).
    QString namelessFile(const QString &name);

    // The folder named by the environment variable "temp", else the system's temporary folder.
    static QString temporaryFolder();
    // Removes the folders of this account that a process which is gone left in the temporary
    // folder: what a crash cut short. Those of running processes stay.
    static void removeLeftovers();

private:
    std::unique_ptr<QTemporaryDir> m_folder;
    std::vector<int> m_namelessFiles; // descriptors, closed with the folder
};
