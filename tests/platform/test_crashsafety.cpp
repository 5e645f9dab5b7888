#include "tabledatabase.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

const QString password = u"crash'safe"_s;
const QList<FieldDefinition> fields = {{u"名称"_s, FieldDefinition::Type::Text, 20, true},
                                       {u"金额"_s, FieldDefinition::Type::Number, 0, false},
                                       {u"备注"_s, FieldDefinition::Type::Text, 200, false}};

QList<QVariant> recordNumbered(int n)
{
    return {u"记录 %1"_s.arg(n), double(n), u"备注"_s.repeated(n % 50)};
}

// Appends records 1, 2, … until killed, writing each number to the pipe once it is saved.
[[noreturn]] void appendForever(const QString &path, int reportFd)
{
    TableDatabase database;
    if (!database.open(path, u"crash"_s, password))
        _exit(2);
    for (int n = 1;; ++n) {
        if (!database.append(recordNumbered(n)))
            _exit(3);
        if (::write(reportFd, &n, sizeof n) != sizeof n)
            _exit(4);
    }
}

QString integrityCheck(const QString &path)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    const QByteArray key = password.toUtf8();
    sqlite3_key(db, key.constData(), int(key.size()));
    sqlite3_stmt *statement = nullptr;
    QStringList result;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr) == SQLITE_OK) {
        while (sqlite3_step(statement) == SQLITE_ROW)
            result.append(QString::fromUtf8(
                reinterpret_cast<const char *>(sqlite3_column_text(statement, 0))));
    } else {
        result.append(QString::fromUtf8(sqlite3_errmsg(db)));
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return result.join(u'\n');
}

} // namespace

class TestCrashSafety : public QObject
{
    Q_OBJECT

private slots:
    // A writer killed at a random moment leaves a sound file holding every record it reported
    // as saved, plus at most the one in flight.
    void killedWriterLosesNothingSaved_data()
    {
        QTest::addColumn<quint32>("seed");
        const quint32 base = QRandomGenerator::global()->generate();
        for (int round = 0; round < 6; ++round)
            QTest::addRow("round %d (seed %u)", round, base + round) << base + quint32(round);
    }
    void killedWriterLosesNothingSaved()
    {
        QFETCH(quint32, seed);
        QRandomGenerator random(seed);
        // A killed process loses nothing of what reached the kernel, so the files may lie in
        // memory: syncing costs nothing there, and the kill lands among the writes themselves.
        const QString memory = u"/dev/shm"_s;
        QTemporaryDir dir(QFileInfo(memory).isDir() ? memory + u"/crashsafety-XXXXXX"_s
                                                    : QString());
        const QString path = dir.filePath(u"ledger.men"_s);
        {
            TableDatabase creator;
            QVERIFY(creator.create(path, fields, password));
        }

        int pipeFds[2];
        QCOMPARE(::pipe(pipeFds), 0);
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            ::close(pipeFds[0]);
            appendForever(path, pipeFds[1]);
        }
        ::close(pipeFds[1]);

        const int killAfter = 200 + int(random.bounded(200));
        int reported = 0;
        int n = 0;
        while (reported < killAfter && ::read(pipeFds[0], &n, sizeof n) == sizeof n)
            reported = n;
        QCOMPARE(reported, killAfter);
        ::usleep(random.bounded(3000u)); // somewhere inside a later append
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        QVERIFY(WIFSIGNALED(status));
        while (::read(pipeFds[0], &n, sizeof n) == sizeof n)
            reported = n;
        ::close(pipeFds[0]);

        QCOMPARE(integrityCheck(path), u"ok"_s);
        TableDatabase database;
        QVERIFY2(database.open(path, u"check"_s, password), qPrintable(database.lastError()));
        const int count = database.recordCount();
        QVERIFY2(count == reported || count == reported + 1,
                 qPrintable(u"%1 saved, %2 reported"_s.arg(count).arg(reported)));
        for (int number = 1; number <= count; ++number) {
            QVERIFY(database.goTo(number));
            const QList<QVariant> expected = recordNumbered(number);
            for (int position = 1; position <= 3; ++position)
                QCOMPARE(database.read(position), expected[position - 1]);
        }
    }
};

QTEST_GUILESS_MAIN(TestCrashSafety)
#include "test_crashsafety.moc"
