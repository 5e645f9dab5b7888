/*
 * Checks that CommandLine::parse turns an argument list into an action, a home folder and a
 * message. Each table row also gives a fragment that the message must contain. Separately checks
 * Startup::createProgramDirectory on a new path, on a folder that already exists, and on a path
 * blocked by a file.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "platform/version.h"
#include "shell/commandline.h"
#include "shell/startup.h"

using namespace Qt::StringLiterals;

// Registers the enum with the meta-type system so it can be a QTest data column.
Q_DECLARE_METATYPE(CommandLine::Action)

// The command line, and the program directory it leads to.
class CommandLineTest : public QObject
{
    Q_OBJECT
private slots:
    void parse_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<CommandLine::Action>("action");
        QTest::addColumn<QString>("home");
        QTest::addColumn<QString>("says");
        using enum CommandLine::Action;
        // A relative home is resolved against the current folder and cleaned, so --home=books
        // gives the current folder plus /books.
        const QString absolute = QDir::cleanPath(QDir::currentPath() + u"/books"_s);
        QTest::newRow("nothing") << QStringList{} << Start << QString() << QString();
        QTest::newRow("home") << QStringList{u"--home"_s, u"/srv/books"_s} << Start
                              << u"/srv/books"_s << QString();
        QTest::newRow("home, relative")
            << QStringList{u"--home=books"_s} << Start << absolute << QString();
        QTest::newRow("help") << QStringList{u"--help"_s} << ShowHelp << QString()
                              << u"--home <文件夹>"_s;
        // -h wins over an unknown option placed before it: the result is help, not a failure.
        QTest::newRow("help beside a mistake")
            << QStringList{u"--bogus"_s, u"-h"_s} << ShowHelp << QString() << u"用法："_s;
        QTest::newRow("version") << QStringList{u"-v"_s} << ShowVersion << QString()
                                 << u"Ordanu 家庭记账 "_s + programVersion;
        QTest::newRow("unknown option")
            << QStringList{u"--bogus"_s} << Fail << QString() << u"不认识的选项：bogus"_s;
        QTest::newRow("home without folder")
            << QStringList{u"--home"_s} << Fail << QString() << u"--home 后面要写一个文件夹"_s;
        // An empty value after = fails just as a missing value does.
        QTest::newRow("home with empty folder")
            << QStringList{u"--home="_s} << Fail << QString() << u"--home 后面要写一个文件夹"_s;
        QTest::newRow("stray argument")
            << QStringList{u"books"_s} << Fail << QString() << u"多余的参数：books"_s;
    }

    void parse()
    {
        QFETCH(QStringList, arguments);
        QFETCH(CommandLine::Action, action);
        QFETCH(QString, home);
        QFETCH(QString, says);
        const CommandLine command =
            CommandLine::parse(QStringList{u"/usr/bin/ordanu"_s} + arguments);
        QCOMPARE(command.action, action);
        QCOMPARE(command.home, home);
        // Only containment is checked, so an empty fragment matches any message, including an
        // empty one.
        QVERIFY2(command.message.contains(says), qPrintable(command.message));
        // Every failure message also points the user to ordanu --help.
        if (action == CommandLine::Action::Fail)
            QVERIFY(command.message.contains(u"ordanu --help"_s));
    }

    // A first start makes the whole path, the last folder private; a folder that exists keeps
    // its permissions, and one that cannot be made is a message, not a crash.
    void createProgramDirectory()
    {
        QTemporaryDir root;
        const QString made = root.filePath(u"home/.local/share/ordanu"_s);
        QVERIFY(Startup::createProgramDirectory(made));
        // The 0x7777 mask keeps only permission bits. Owner and user flags are expected, with
        // nothing for group or others.
        QCOMPARE(QFile::permissions(made) & 0x7777,
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                     QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);

        const QString shared = root.filePath(u"shared"_s);
        QVERIFY(QDir().mkdir(shared));
        const QFileDevice::Permissions before = QFile::permissions(shared);
        QVERIFY(Startup::createProgramDirectory(shared));
        // An existing folder keeps exactly the permissions it had before.
        QCOMPARE(QFile::permissions(shared), before);

        QFile blocker(root.filePath(u"file"_s));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // Creation fails because a regular file sits where a folder is needed. The result is false
        // and carries an error message.
        const Outcome blocked = Startup::createProgramDirectory(root.filePath(u"file/ordanu"_s));
        QVERIFY(!blocked);
        QVERIFY2(blocked.error().contains(u"无法创建文件夹"_s), qPrintable(blocked.error()));
    }
};

QTEST_GUILESS_MAIN(CommandLineTest)

#include "test_commandline.moc"
