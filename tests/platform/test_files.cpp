/*
 * Checks the file helpers in Files, along with AtomicFile and PrivateFolder. Writes and copies
 * must replace a whole file or leave it as it was. Failures forced by FileSizeLimit, a missing
 * folder or a source that is not a regular file must keep the old content, leave no temporary
 * beside the target, and give an error naming the path. Permissions of the result follow the
 * folder: a 0700 folder yields 0600, while elsewhere an existing file keeps its mode and a new one
 * follows the umask. Leftover removal must delete only exact temporary-name shapes and folders of
 * processes that are gone.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/atomicfile.h"
#include "platform/files.h"
#include "platform/privatefolder.h"

#include "filesizelimit.h"
#include "testfiles.h"

using namespace Qt::StringLiterals;

namespace {

// The permissions a new file gets outside a private folder.
int usualPermissions()
{
    // umask can only be read by setting it, so it is set to 0 here and the old mask is put back on
    // the next line.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // A new file asks for 0666 minus the mask. A umask of 022 gives 0644, and 077 gives 0600.
    return 0666 & ~int(mask);
}

} // namespace

class TestFiles : public QObject
{
    Q_OBJECT

private slots:
    void trailingSeparator_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("expected");
        // A separator is added only when missing. The root row and the double-slash row show that
        // nothing else is changed or normalised.
        QTest::newRow("plain") << u"/opt/ordanu"_s << u"/opt/ordanu/"_s;
        QTest::newRow("already ends") << u"/opt/ordanu/"_s << u"/opt/ordanu/"_s;
        QTest::newRow("root") << u"/"_s << u"/"_s;
        QTest::newRow("relative") << u"书"_s << u"书/"_s;
        QTest::newRow("not normalised") << u"/a//b//"_s << u"/a//b//"_s;
    }
    void trailingSeparator()
    {
        QFETCH(QString, folder);
        QFETCH(QString, expected);
        QCOMPARE(Files::withTrailingSeparator(folder), expected);
    }

    void writeAllCreatesAndReplaces()
    {
        QTemporaryDir dir;
        // The non-ASCII name checks that paths survive conversion to the file system's encoding.
        const QString path = dir.filePath(u"数据.bin"_s);
        const QByteArray first = patternBytes(1000);
        QVERIFY(Files::writeAll(path, first));
        QCOMPARE(Files::readAll(path), first);
        // The CR LF bytes come back unchanged, so no text-mode translation happens.
        QVERIFY(Files::writeAll(path, QByteArrayLiteral("a\r\nb")));
        QCOMPARE(Files::readAll(path), QByteArrayLiteral("a\r\nb"));
        // Writing empty content still leaves a file, of zero bytes.
        QVERIFY(Files::writeAll(path, {}));
        QVERIFY(Files::fileExists(path));
        QCOMPARE(Files::readAll(path), QByteArray());
        // Only the target is listed, so each write's temporary was renamed into place or removed.
        QCOMPARE(folderEntries(dir.path()), QStringList{u"数据.bin"_s}); // no temporary left
    }

    // Each row gives a size and a limit under which writing that size fails, as the assertions
    // below require.
    void failedWriteKeepsOldContent_data() { addSizesBeyondALimit(); }
    void failedWriteKeepsOldContent()
    {
        QFETCH(qsizetype, size);
        QFETCH(int, limit);
        QTemporaryDir dir;
        const QString old = dir.filePath(u"old.txt"_s);
        const QString fresh = dir.filePath(u"new.txt"_s);
        QVERIFY(Files::writeAll(old, QByteArrayLiteral("old content")));
        Outcome replaced = Outcome::success();
        Outcome created = Outcome::success();
        {
            // The limit holds only inside this scope, so the reads and listings below run without
            // it.
            FileSizeLimit fileSizeLimit(limit);
            QVERIFY(fileSizeLimit.isActive());
            replaced = Files::writeAll(old, patternBytes(size));
            created = Files::writeAll(fresh, patternBytes(size));
        }
        QVERIFY(!replaced);
        // The error for replacing a file carries one more closing sentence than the error for
        // creating one, because only then was there an old file to keep.
        QCOMPARE(replaced.error(),
                 u"文件 %1 保存失败：文件超出了允许的大小。原来的文件保持不变。"_s.arg(old));
        QVERIFY(!created);
        QCOMPARE(created.error(), u"文件 %1 保存失败：文件超出了允许的大小。"_s.arg(fresh));
        QCOMPARE(Files::readAll(old), QByteArrayLiteral("old content"));
        // new.txt never appears, and no temporary is left behind.
        QCOMPARE(folderEntries(dir.path()), QStringList{u"old.txt"_s});
    }

    void failedCopyKeepsTarget_data() { addSizesBeyondALimit(); }
    void failedCopyKeepsTarget()
    {
        QFETCH(qsizetype, size);
        QFETCH(int, limit);
        QTemporaryDir dir;
        const QString source = dir.filePath(u"source"_s);
        const QString target = dir.filePath(u"target"_s);
        QVERIFY(Files::writeAll(source, patternBytes(size)));
        QVERIFY(Files::writeAll(target, QByteArrayLiteral("kept")));
        Outcome copied = Outcome::success();
        {
            FileSizeLimit fileSizeLimit(limit);
            QVERIFY(fileSizeLimit.isActive());
            // A copy stopped by the limit must carry the same closing sentence as a failed
            // replacing write.
            copied = Files::copyOver(source, target);
        }
        QVERIFY(!copied);
        QVERIFY(copied.error().contains(u"原来的文件保持不变"_s));
        QCOMPARE(Files::readAll(target), QByteArrayLiteral("kept"));
        // The source is untouched, and no third entry remains.
        QCOMPARE(folderEntries(dir.path()), (QStringList{u"source"_s, u"target"_s}));
    }

    void copyOverReplacesTarget()
    {
        QTemporaryDir dir;
        const QString source = dir.filePath(u"源.men"_s);
        const QString target = dir.filePath(u"目标.mbk"_s);
        // Larger than one copy step, so the pieces must join without gaps.
        const QByteArray bytes = patternBytes(3 * 1024 * 1024 + 17);
        QVERIFY(Files::writeAll(source, bytes));
        QVERIFY(Files::writeAll(target, QByteArrayLiteral("older and different")));
        QVERIFY(Files::copyOver(source, target));
        QCOMPARE(Files::readAll(target), bytes);
        QCOMPARE(Files::readAll(source), bytes);
        // Copying a file onto itself must succeed without emptying it.
        QVERIFY(Files::copyOver(target, target));
        QCOMPARE(Files::readAll(target), bytes);
        // Only the source and target are left, with no temporaries.
        QCOMPARE(folderEntries(dir.path()).size(), 2);
    }

    // Only a regular file within the limit is copied; anything else is refused before a byte is
    // read (a pipe would block the copy for ever, a device would never end), naming the file
    // that was chosen, and the target stays as it was.
    void copyRefusesWhatIsNotARegularFile_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("error");
        // Each template takes the chosen path in native separators. A missing file gets the read
        // error, a folder, pipe or device gets the not-regular error, and an oversize file gets
        // the size error.
        QTest::newRow("missing") << u"missing"_s << u"无法读取文件 %1。"_s;
        QTest::newRow("folder") << u"folder"_s << u"%1 不是普通文件，不能读取。"_s;
        QTest::newRow("pipe") << u"pipe"_s << u"%1 不是普通文件，不能读取。"_s;
        QTest::newRow("device") << u"/dev/zero"_s << u"%1 不是普通文件，不能读取。"_s;
        QTest::newRow("larger than allowed")
            << u"large"_s << u"文件 %1 太大，不能使用：最多 1 MB。"_s;
    }
    void copyRefusesWhatIsNotARegularFile()
    {
        QFETCH(QString, source);
        QFETCH(QString, error);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(u"folder"_s));
        // mkfifo makes a named pipe. Opening it to read would wait for a writer that never comes.
        QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath(u"pipe"_s)).constData(), 0600), 0);
        // One byte over the 1 MiB limit passed to copyOver below.
        QVERIFY(Files::writeAll(dir.filePath(u"large"_s), patternBytes(1024 * 1024 + 1)));
        const QStringList before = folderEntries(dir.path());
        const QString target = dir.filePath(u"target"_s);
        QVERIFY(Files::writeAll(target, QByteArrayLiteral("kept")));

        // QDir::filePath returns an absolute path unchanged, so the device row uses /dev/zero
        // itself.
        const QString path = QDir(dir.path()).filePath(source);
        const Outcome copied = Files::copyOver(path, target, 1024 * 1024);
        QCOMPARE(copied.error(), error.arg(QDir::toNativeSeparators(path)));
        QCOMPARE(Files::readAll(target), QByteArrayLiteral("kept"));
        // before was taken before the target was written, so the target is the only new entry.
        QCOMPARE(folderEntries(dir.path()), before + QStringList{u"target"_s});
    }

    void writeWhereNoFileCanBe_data()
    {
        QTest::addColumn<QString>("relative");
        QTest::addColumn<QString>("reason");
        // A file standing where a folder is expected gets the same reason as a missing folder.
        QTest::newRow("missing folder") << u"missing/file.txt"_s << u"文件夹不存在"_s;
        QTest::newRow("a folder in its place") << u"folder"_s << u"该位置已有一个同名文件夹"_s;
        QTest::newRow("a file as folder") << u"file/x.txt"_s << u"文件夹不存在"_s;
    }
    void writeWhereNoFileCanBe()
    {
        QFETCH(QString, relative);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(u"folder"_s));
        // This file serves as the impossible folder in the third row.
        QVERIFY(Files::writeAll(dir.filePath(u"file"_s), "x"));
        const QString path = dir.filePath(relative);
        const Outcome written = Files::writeAll(path, "x");
        QVERIFY(!written);
        QCOMPARE(written.error(), u"文件 %1 保存失败：%2。"_s.arg(path, reason));
        // No entry was added, not even inside the folder that took the target's name.
        QCOMPARE(folderEntries(dir.path()), (QStringList{u"file"_s, u"folder"_s}));
        QVERIFY(folderEntries(dir.filePath(u"folder"_s)).isEmpty());
    }

    void longestNameStillSaves()
    {
        QTemporaryDir dir;
        // 255 bytes, the most a name may have; the temporary name must be shorter.
        const QString name = QString(84, u'账') + u"ini"_s;
        QCOMPARE(QFile::encodeName(name).size(), 255);
        // The temporary cannot simply be this name plus a suffix, yet the save must still succeed.
        QVERIFY(Files::writeAll(dir.filePath(name), "x"));
        QCOMPARE(folderEntries(dir.path()), QStringList{name});
    }

    void permissions_data()
    {
        QTest::addColumn<int>("folderPermissions");
        QTest::addColumn<int>("oldPermissions"); // 0: no old file
        QTest::addColumn<int>("expected");
        // In a 0700 folder the result is 0600 whatever the old file allowed, even 0400. In a 0755
        // folder an old file keeps its mode and a new one gets the umask's.
        QTest::newRow("private folder, new file") << 0700 << 0 << 0600;
        QTest::newRow("private folder, file of others' reading") << 0700 << 0644 << 0600;
        QTest::newRow("private folder, read-only file") << 0700 << 0400 << 0600;
        QTest::newRow("shared folder, new file") << 0755 << 0 << usualPermissions();
        QTest::newRow("shared folder keeps the file's own") << 0755 << 0640 << 0640;
    }
    void permissions()
    {
        QFETCH(int, folderPermissions);
        QFETCH(int, oldPermissions);
        QFETCH(int, expected);
        QTemporaryDir dir;
        // The temporary folder's mode decides which case applies.
        QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), folderPermissions) == 0);
        const QString written = dir.filePath(u"written"_s);
        const QString copied = dir.filePath(u"copied"_s);
        if (oldPermissions != 0) {
            // Both targets get the same old file and mode, so writeAll and copyOver are held to
            // one rule.
            for (const QString &path : {written, copied}) {
                QVERIFY(Files::writeAll(path, "old"));
                QVERIFY(::chmod(QFile::encodeName(path).constData(), oldPermissions) == 0);
            }
        }
        QVERIFY(Files::writeAll(written, "new"));
        QCOMPARE(permissionsOf(written), expected);
        // The engine builds a database in a private temporary file and copies it into place.
        QTemporaryFile source;
        QVERIFY(source.open());
        QVERIFY(Files::copyOver(source.fileName(), copied));
        QCOMPARE(permissionsOf(copied), expected);
    }

    // A save in progress has no name in the folder: whatever stops it, nothing half-written
    // stays beside the target, readable or not.
    void unfinishedSaveHasNoName()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"导出.csv"_s);
        QVERIFY(Files::writeAll(path, "old"));
        {
            // The file is dropped at the end of this scope without being finished, so the save is
            // abandoned.
            AtomicFile file(path);
            QVERIFY(file.open());
            QVERIFY(file.write(patternBytes(100000)));
            // While the bytes are being written, only the target has a name.
            QCOMPARE(folderEntries(dir.path()), QStringList{u"导出.csv"_s});
        }
        QCOMPARE(folderEntries(dir.path()), QStringList{u"导出.csv"_s});
        // The abandoned save leaves the old content in place.
        QCOMPARE(Files::readAll(path), QByteArray("old"));
    }

    void privateDirectory()
    {
        QTemporaryDir dir;
        // Making the parent 0755 shows that the 0700 result comes from createPrivateDirectory
        // rather than from the parent.
        QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), 0755) == 0);
        const QString made = dir.filePath(u"Database"_s);
        QVERIFY(Files::createPrivateDirectory(made));
        QCOMPARE(permissionsOf(made), 0700);

        const QString older = dir.filePath(u"older"_s);
        QVERIFY(QDir(dir.path()).mkdir(older));
        QVERIFY(::chmod(QFile::encodeName(older).constData(), 0755) == 0);
        // An existing 0755 folder is accepted and tightened to 0700.
        QVERIFY(Files::createPrivateDirectory(older));
        QCOMPARE(permissionsOf(older), 0700);

        const QString file = dir.filePath(u"file"_s);
        QVERIFY(Files::writeAll(file, "x"));
        // A file in the way is refused, the error names it, and its content stays.
        const Outcome refused = Files::createPrivateDirectory(file);
        QVERIFY(!refused);
        QVERIFY(refused.error().contains(file));
        QCOMPARE(Files::readAll(file), QByteArray("x"));
    }

    void removeLeftovers()
    {
        QTemporaryDir dir;
        const auto make = [&dir](const QString &name) {
            return Files::writeAll(dir.filePath(name), "x");
        };

        // The name a save takes just before it replaces its target, or all along where a file
        // cannot be made without a name, left behind as if the program had been killed.
        const QString saving = u".配置.ini.saving-Ab12Cd"_s;
        QVERIFY(AtomicFile::isTemporaryName(saving));
        // And the name the engine builds a new database under, with what SQLite puts beside it.
        QString creating;
        {
            // The template comes from the new database's path. QTemporaryFile removes its file
            // when it goes out of scope, so only the name is kept for the leftover made below.
            QTemporaryFile file(Files::creationTemplate(dir.filePath(u"甲.men"_s)));
            QVERIFY(file.open());
            creating = QFileInfo(file.fileName()).fileName();
        }
        // The -journal and -wal names are the files SQLite may create beside a database.
        const QStringList leftovers{saving, creating, creating + u"-journal"_s,
                                    creating + u"-wal"_s, u".a.saving-Zz09aB"_s};
        for (const QString &name : leftovers)
            QVERIFY(make(name));

        // These stay because each misses the exact shape in one way: no leading dot, a target name
        // missing, five characters instead of six, text after them, or a .creating- name that
        // differs from the template's.
        const QStringList kept{u"配置.ini"_s,          u"system.sdt"_s,
                               u".hidden"_s,           u"a.saving-123456"_s,
                               u".a.saving-12345"_s,   u".a.saving-123456.txt"_s,
                               u".creating-abc"_s,     u".creating-abcdef-backup"_s,
                               u"x.creating-abcdef"_s, u".saving-abcdef"_s};
        for (const QString &name : kept)
            QVERIFY(make(name));
        // A folder with a creation-like name is kept too, so only files are removed.
        QVERIFY(QDir(dir.path()).mkdir(u".creating-folder"_s));

        Files::removeLeftovers(dir.path());
        QStringList expected = kept;
        expected.append(u".creating-folder"_s);
        // Sorting both sides makes the comparison independent of listing order.
        expected.sort();
        QStringList remaining = folderEntries(dir.path());
        remaining.sort();
        QCOMPARE(remaining, expected);
    }

    // Start-up removes the private folders of this account whose process is gone, and nothing
    // else: not those of a running process, not a link that looks like one, not other folders.
    void removeLeftoverPrivateFolders()
    {
        QTemporaryDir temporary;
        // Points the variable temp at the temporary folder, where the folders below are made and
        // checked.
        qputenv("temp", QFile::encodeName(temporary.path()));
        // The child exits at once. After waitpid, its pid names a process that is gone.
        const pid_t gone = ::fork();
        if (gone == 0)
            _exit(0);
        QVERIFY(gone > 0 && ::waitpid(gone, nullptr, 0) == gone);
        const QString ofGone = u"ordanu-%1-Ab12Cd34"_s.arg(gone);
        const QString running = u"ordanu-%1-Ef56Gh78"_s.arg(QCoreApplication::applicationPid());
        // The link carries the gone pid in its name but points at other. Removing it must not
        // delete other or its contents.
        const QString link = u"ordanu-%1-Ij90Kl12"_s.arg(gone);
        const QString other = u"ordanu-notes"_s;
        const QDir folder(temporary.path());
        // Each folder holds a file, so removal has to cope with folders that are not empty.
        for (const QString &name : {ofGone, running, other}) {
            QVERIFY(folder.mkdir(name));
            QVERIFY(Files::writeAll(folder.filePath(name + u"/temp.edl"_s), "rows"));
        }
        QVERIFY(QFile::link(folder.filePath(other), folder.filePath(link)));
        {
            // This folder belongs to the running process, so removeLeftovers must keep it.
            PrivateFolder made;
            QVERIFY(made.isValid());
            QCOMPARE(permissionsOf(made.path()), 0700);
            PrivateFolder::removeLeftovers();
            QVERIFY(QFileInfo(made.path()).isDir());
        }
        qunsetenv("temp");
        // The folder made above is not in this list, so it is gone once made has been destroyed at
        // the end of its scope.
        QStringList kept{link, other, running};
        kept.sort();
        QCOMPARE(folderEntries(temporary.path()), kept);
        // other still holds its file, which shows the link was not followed.
        QCOMPARE(folderEntries(folder.filePath(other)), QStringList{u"temp.edl"_s});
    }

    void directoriesAndFiles()
    {
        QTemporaryDir dir;
        // The trailing slash checks that a path ending in a separator works for every call below.
        const QString folder = Files::withTrailingSeparator(dir.path()) + u"Database/"_s;
        QVERIFY(!Files::directoryExists(folder));
        QVERIFY(Files::createDirectory(folder));
        QVERIFY(Files::directoryExists(folder));
        // Creating a folder that already exists still succeeds.
        QVERIFY(Files::createDirectory(folder)); // already there
        QVERIFY(!Files::fileExists(folder));

        const QString file = folder + u"system.sdt"_s;
        QVERIFY(!Files::fileExists(file));
        QVERIFY(Files::writeAll(file, "x"));
        QVERIFY(Files::fileExists(file));
        QVERIFY(!Files::directoryExists(file));
        // Creating a folder fails where a file already stands.
        QVERIFY(!Files::createDirectory(file));
        QVERIFY(Files::remove(file));
        QVERIFY(!Files::fileExists(file));
        // Removing a file that is already gone fails.
        QVERIFY(!Files::remove(file));
    }

    void readAllOfUnreadableIsEmpty()
    {
        QTemporaryDir dir;
        QCOMPARE(Files::readAll(dir.filePath(u"missing.txt"_s)), QByteArray());
        // A missing file and a folder both read as empty, so the caller cannot tell them from an
        // empty file.
        QCOMPARE(Files::readAll(dir.path()), QByteArray());
    }
};

// Builds a main without a GUI application, which runs each slot for each of its rows.
QTEST_GUILESS_MAIN(TestFiles)
#include "test_files.moc"
