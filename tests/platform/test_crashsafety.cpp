#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>

#include "export/csvexport.h"
#include "export/exportprogress.h"
#include "export/ledgerbackup.h"
#include "export/reporttexts.h"
#include "export/spreadsheetexport.h"
#include "export/workbookexport.h"
#include "import/csvfile.h"
#include "import/importmapping.h"
#include "import/importplan.h"
#include "import/ledgerimport.h"
#include "ledger/daytext.h"
#include "ledger/itemlists.h"
#include "ledger/ledgerstore.h"
#include "ledger/usersession.h"
#include "platform/atomicfile.h"
#include "platform/files.h"
#include "platform/gb18030.h"
#include "platform/inifile.h"
#include "platform/privatefolder.h"
#include "platform/reportlistmodel.h"
#include "platform/sqliteconnection.h"
#include "platform/sqlitestatement.h"
#include "platform/tabledatabase.h"
#include "platform/textfiles.h"

#include "testfiles.h"

using namespace Qt::StringLiterals;

namespace {

const QString password = u"crash'safe"_s;
const QList<FieldDefinition> fields = {{u"名称"_s, FieldDefinition::Type::Text, 20, true},
                                       {u"金额"_s, FieldDefinition::Type::Number, 0, false},
                                       {u"备注"_s, FieldDefinition::Type::Text, 200, false}};
const QString ledgerUser = u"小明"_s;
const QString dbName = u"data.db"_s;

// Kills per kind of change; ORDANU_KILL_TRIALS raises it for a longer run by hand.
int trialsPerChange()
{
    bool ok = false;
    const int trials = qEnvironmentVariableIntValue("ORDANU_KILL_TRIALS", &ok);
    return ok && trials > 0 ? trials : 5;
}

QList<QVariant> recordNumbered(int n)
{
    return {u"记录 %1"_s.arg(n), double(n), u"备注"_s.repeated(n % 50)};
}

// Record 7 of the rewrite case, as the step numbered n writes it (n = 0: as first appended).
QList<QVariant> rewrittenAs(int n)
{
    return {u"改写 %1"_s.arg(n), n + 0.25, QString(n % 100 + 50, QChar(u'甲' + n % 10))};
}

// The records of the rewrite case once step n has rewritten record 7.
QList<QList<QVariant>> rewriteState(int n)
{
    QList<QList<QVariant>> records;
    for (int number = 1; number <= 20; ++number)
        records.append(number == 7 ? rewrittenAs(n) : recordNumbered(number));
    return records;
}

// The record numbers left after n rounds of the purge case: each round removes records 1 and 3.
QList<int> leftAfterPurges(int records, int rounds)
{
    QList<int> left;
    for (int number = 1; number <= records; ++number)
        left.append(number);
    for (int round = 0; round < rounds && !left.isEmpty(); ++round) {
        if (left.size() >= 3)
            left.removeAt(2);
        left.removeAt(0);
    }
    return left;
}

QString iniValue(int n)
{
    return u"%1:"_s.arg(n) + QString(3000, QChar(u'乙' + n % 10));
}

QStringList itemsWritten(int n)
{
    QStringList items;
    for (int i = 0; i < 400; ++i)
        items.append(u"项目%1-%2"_s.arg(n).arg(i));
    return items;
}

// What PRAGMA integrity_check says of the file, or why it could not run.
QString integrityCheck(const QString &path, const QString &key)
{
    SqliteConnection connection;
    connection.open(path, key, false);
    SqliteStatement check(connection.get(), u"PRAGMA integrity_check"_s);
    if (!check.isValid())
        return QString::fromUtf8(sqlite3_errmsg(connection.get()));
    QStringList result;
    while (check.step() == SQLITE_ROW)
        result.append(check.text(0));
    return result.join(u'\n');
}

QList<QVariant> currentValues(TableDatabase &database)
{
    QList<QVariant> values;
    for (int position = 1; position <= database.fieldCount(); ++position)
        values.append(database.read(position));
    return values;
}

bool createWith(const QString &path, const QList<QList<QVariant>> &records)
{
    TableDatabase database;
    return database.create(path, fields, password) && database.open(path, u"fill"_s, password) &&
           database.appendRecords({records.begin(), records.end()});
}

// In the child: the steps run on the database file of the folder, open through the engine.
std::function<bool(int)> stepsOnDatabase(const QString &folder,
                                         const std::function<bool(TableDatabase &, int)> &step)
{
    auto database = std::make_shared<TableDatabase>();
    if (!database->open(QDir(folder).filePath(dbName), u"crash"_s, password))
        _exit(2);
    return [database, step](int n) { return step(*database, n); };
}

// A change that a child process repeats as steps 1, 2, … until it is killed, and what must be
// found afterwards.
struct Change
{
    int stepsBeforeKill; // at least this many steps are reported done before the kill
    std::function<bool(const QString &folder)> prepare;
    // Called once in the child; gives the step function, which may keep files open.
    std::function<std::function<bool(int)>(const QString &folder)> start;
    // The files hold what step `done` left, or what step done + 1 left when the kill came
    // after it finished but before it was reported. Empty when so; otherwise what is wrong.
    std::function<QString(const QString &folder, int done)> check;
};

const QString iniName = u"配置.ini"_s;
const QString itemsName = u"项目.txt"_s;

// Opens the file the way the program does and compares its records with one of the expected
// lists of records; the empty text when one of them matches.
QString compareRecords(const QString &path, const QString &key,
                       const QList<QList<QList<QVariant>>> &candidates)
{
    if (const QString integrity = integrityCheck(path, key); integrity != u"ok"_s)
        return u"integrity_check: "_s + integrity;
    TableDatabase database;
    if (!database.open(path, u"check"_s, key))
        return database.lastError();
    QList<QList<QVariant>> found;
    for (int number = 1; number <= database.recordCount(); ++number) {
        if (!database.goTo(number))
            return database.lastError();
        found.append(currentValues(database));
    }
    return candidates.contains(found)
               ? QString()
               : u"%1 records, none of the expected states"_s.arg(found.size());
}

QList<QList<QVariant>> numberedRecords(const QList<int> &numbers)
{
    QList<QList<QVariant>> records;
    for (const int number : numbers)
        records.append(recordNumbered(number));
    return records;
}

const Change appendChange{
    100, [](const QString &folder) { return createWith(QDir(folder).filePath(dbName), {}); },
    [](const QString &folder) {
        return stepsOnDatabase(folder, [](TableDatabase &database, int n) {
            return database.append(recordNumbered(n));
        });
    },
    [](const QString &folder, int done) {
        QList<int> numbers;
        for (int n = 1; n <= done; ++n)
            numbers.append(n);
        const QList<QList<QVariant>> saved = numberedRecords(numbers);
        return compareRecords(QDir(folder).filePath(dbName), password,
                              {saved, saved + numberedRecords({done + 1})});
    }};

const Change rewriteChange{100,
                           [](const QString &folder) {
                               return createWith(QDir(folder).filePath(dbName), rewriteState(0));
                           },
                           [](const QString &folder) {
                               return stepsOnDatabase(folder, [](TableDatabase &database, int n) {
                                   return database.goTo(7) && database.modify(rewrittenAs(n));
                               });
                           },
                           [](const QString &folder, int done) {
                               return compareRecords(QDir(folder).filePath(dbName), password,
                                                     {rewriteState(done), rewriteState(done + 1)});
                           }};

constexpr int purgeRecords = 200;

const Change purgeChange{
    20,
    [](const QString &folder) {
        return createWith(QDir(folder).filePath(dbName),
                          numberedRecords(leftAfterPurges(purgeRecords, 0)));
    },
    [](const QString &folder) {
        return stepsOnDatabase(folder, [](TableDatabase &database, int) {
            return database.goTo(3) && database.markDeleted() && database.goTo(1) &&
                   database.markDeleted() && database.purge();
        });
    },
    [](const QString &folder, int done) {
        // A kill between the marks and the purge leaves the marked records in place.
        return compareRecords(QDir(folder).filePath(dbName), password,
                              {numberedRecords(leftAfterPurges(purgeRecords, done)),
                               numberedRecords(leftAfterPurges(purgeRecords, done + 1))});
    }};

QString ledgerName(int n)
{
    return u"ledger-%1.men"_s.arg(n);
}

const Change createLedgerChange{
    5, [](const QString &) { return true; },
    [](const QString &folder) {
        auto database = std::make_shared<TableDatabase>();
        return std::function<bool(int)>([database, folder](int n) {
            return bool(LedgerStore::createFile(*database, QDir(folder).filePath(ledgerName(n)),
                                                ledgerUser));
        });
    },
    [](const QString &folder, int done) {
        const QDir dir(folder);
        QStringList ledgers;
        for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden)) {
            // What an interrupted creation leaves is named so that start-up can clear it away.
            if (!name.startsWith(u".creating-"_s))
                ledgers.append(name);
        }
        for (int n = 1; n <= done + 1; ++n) {
            if (n > done && !ledgers.contains(ledgerName(n)))
                break;
            if (!ledgers.removeOne(ledgerName(n)))
                return ledgerName(n) + u" is missing"_s;
            const QString path = dir.filePath(ledgerName(n));
            const QString key = LedgerStore::password(ledgerUser);
            if (const QString integrity = integrityCheck(path, key); integrity != u"ok"_s)
                return ledgerName(n) + u": "_s + integrity;
            TableDatabase database;
            if (!database.open(path, LedgerStore::alias, key))
                return ledgerName(n) + u": "_s + database.lastError();
            if (database.fieldCount() != LedgerStore::fields().size() ||
                database.recordCount() != 0)
                return ledgerName(n) + u" is not an empty ledger"_s;
        }
        return ledgers.isEmpty() ? QString() : u"unexpected files: "_s + ledgers.join(u", "_s);
    }};

const QString iniSection = u"设置"_s;
const QString iniKey = u"值"_s;

const Change iniChange{
    20,
    [](const QString &folder) {
        const QString path = QDir(folder).filePath(iniName);
        return IniFile::write(path, u"其他"_s, u"保留"_s, u"不变"_s) &&
               IniFile::write(path, iniSection, iniKey, iniValue(0));
    },
    [](const QString &folder) {
        return std::function<bool(int)>([folder](int n) {
            return bool(
                IniFile::write(QDir(folder).filePath(iniName), iniSection, iniKey, iniValue(n)));
        });
    },
    [](const QString &folder, int done) {
        const QString path = QDir(folder).filePath(iniName);
        const QString value = IniFile::read(path, iniSection, iniKey, {});
        if (value != iniValue(done) && value != iniValue(done + 1))
            return u"value of %1 characters, starting %2"_s.arg(value.size()).arg(value.left(8));
        if (IniFile::read(path, u"其他"_s, u"保留"_s, {}) != u"不变"_s)
            return u"the other section was lost"_s;
        return QString();
    }};

const Change itemListChange{
    20,
    [](const QString &folder) {
        TextFiles files;
        return bool(writeItems(files, QDir(folder).filePath(itemsName), itemsWritten(0)));
    },
    [](const QString &folder) {
        auto files = std::make_shared<TextFiles>();
        return std::function<bool(int)>([files, folder](int n) {
            return bool(writeItems(*files, QDir(folder).filePath(itemsName), itemsWritten(n)));
        });
    },
    [](const QString &folder, int done) {
        TextFiles files;
        const Result<QStringList> items = readItems(files, QDir(folder).filePath(itemsName));
        if (!items)
            return u"the list cannot be read"_s;
        if (*items != itemsWritten(done) && *items != itemsWritten(done + 1))
            return u"%1 items, starting %2"_s.arg(items->size()).arg(items->value(0));
        return QString();
    }};

// What the exports and the backups carry: a text that must never be found in a file that an
// interrupted change leaves behind.
const QString secret = u"明文秘密"_s;
const QString exportsName = u"exports"_s;
const QString temporaryName = u"temporary"_s;

// The list step n exports: its rows say which step made them.
std::shared_ptr<ReportListModel> listOfStep(int n)
{
    auto list = std::make_shared<ReportListModel>();
    list->setColumns({{u"日期"_s, 130}, {u"金额"_s, 120}, {u"备注"_s, 110}});
    for (int row = 0; row < 400; ++row) {
        list->appendRow(QString());
        list->setText(row, 0, u"2012-03-09 星期五"_s);
        list->setCell(row, 1, ReportCell::amount(n + row));
        list->setText(row, 2, u"%1 第 %2 次 第 %3 行"_s.arg(secret).arg(n).arg(row));
    }
    return list;
}

enum class ExportFormat
{
    Csv,
    Xls,
    Xlsx
};

QString exportPath(const QString &folder, ExportFormat format)
{
    static const char *const suffixes[] = {"csv", "xls", "xlsx"};
    return QDir(folder).filePath(exportsName + u"/导出."_s +
                                 QString::fromLatin1(suffixes[int(format)]));
}

Outcome exportStep(TableDatabase &database, ExportFormat format, int n, const QString &path)
{
    const std::shared_ptr<ReportListModel> list = listOfStep(n);
    const ReportTexts texts(*list);
    ExportProgress progress;
    switch (format) {
    case ExportFormat::Csv:
        return CsvExport::write(texts, path, progress);
    case ExportFormat::Xls:
        return SpreadsheetExport::write(database, texts, path, progress);
    case ExportFormat::Xlsx:
        return WorkbookExport::write(texts, path, progress);
    }
    return Outcome::failure({});
}

// Every file below the folder, hidden ones and those in hidden folders included.
QStringList filesBelow(const QString &folder)
{
    QStringList files;
    QDirIterator entries(folder, QDir::Files | QDir::Hidden | QDir::System,
                         QDirIterator::Subdirectories);
    while (entries.hasNext())
        files.append(entries.next());
    return files;
}

// No file below the folder but those allowed holds the secret in any encoding a writer uses, or
// is a workbook; what start-up clears away is then gone, and nothing else is left over.
QString plaintextLeft(const QString &folder, const QStringList &allowed)
{
    const QByteArray encodings[] = {secret.toUtf8(), Gb18030::encode(secret)};
    for (const QString &path : filesBelow(folder)) {
        if (allowed.contains(path))
            continue;
        const QByteArray bytes = Files::readAll(path);
        for (const QByteArray &encoded : encodings) {
            if (bytes.contains(encoded))
                return u"the rows are readable in "_s + path;
        }
        if (bytes.startsWith("PK"))
            return u"a workbook is left in "_s + path;
    }
    qputenv("temp", QFile::encodeName(QDir(folder).filePath(temporaryName)));
    PrivateFolder::removeLeftovers();
    qunsetenv("temp");
    const QStringList left = filesBelow(QDir(folder).filePath(temporaryName)) +
                             folderEntries(QDir(folder).filePath(temporaryName));
    return left.isEmpty() ? QString() : u"left after start-up: "_s + left.join(u", "_s);
}

Change exportChange(ExportFormat format)
{
    return {
        5,
        [](const QString &folder) {
            return QDir(folder).mkdir(exportsName) && QDir(folder).mkdir(temporaryName);
        },
        [format](const QString &folder) {
            qputenv("temp", QFile::encodeName(QDir(folder).filePath(temporaryName)));
            auto database = std::make_shared<TableDatabase>();
            return std::function<bool(int)>([database, format, folder](int n) {
                return bool(exportStep(*database, format, n, exportPath(folder, format)));
            });
        },
        [format](const QString &folder, int done) {
            const QString path = exportPath(folder, format);
            const QString exports = QFileInfo(path).path();
            // A kill between the two steps that replace a file leaves the complete new
            // file under its temporary name, readable by its owner only; nothing else.
            QStringList files{path};
            for (const QString &name : folderEntries(exports)) {
                const QString file = QDir(exports).filePath(name);
                if (file == path)
                    continue;
                if (!AtomicFile::isTemporaryName(name) || permissionsOf(file) != 0600)
                    return u"in the export folder: "_s + name;
                files.append(file);
            }
            if (const QString left = plaintextLeft(folder, files); !left.isEmpty())
                return left;
            // Each the finished file of one of the two steps, as the same export writes it
            // again. A workbook carries the time it was made, which compresses to a byte or two
            // more or less: a complete one ends with the zip directory's end record and has
            // about the size of the step's.
            std::vector<QByteArray> expected;
            TableDatabase database;
            for (const int step : {done, done + 1}) {
                const QString again = QDir(folder).filePath(u"again"_s);
                if (!exportStep(database, format, step, again))
                    return u"the export cannot be written again"_s;
                expected.push_back(Files::readAll(again));
                QFile::remove(again);
            }
            for (const QString &file : files) {
                const QByteArray found = Files::readAll(file);
                if (std::none_of(expected.begin(), expected.end(), [&](const QByteArray &bytes) {
                        if (format != ExportFormat::Xlsx)
                            return found == bytes;
                        constexpr qsizetype endRecordSize = 22;
                        return std::abs(found.size() - bytes.size()) <= 16 &&
                               found.size() >= endRecordSize &&
                               found.sliced(found.size() - endRecordSize).startsWith("PK\x05\x06");
                    }))
                    return u"%1 of %2 bytes, of neither step"_s.arg(file).arg(found.size());
            }
            return QString();
        }};
}

const Change csvExportChange = exportChange(ExportFormat::Csv);
const Change xlsExportChange = exportChange(ExportFormat::Xls);
const Change xlsxExportChange = exportChange(ExportFormat::Xlsx);

const QString backupName = u"甲_BAK.mbk"_s;

UserSession sessionIn(const QString &folder)
{
    return UserSession(Files::withTrailingSeparator(folder), ledgerUser);
}

// A ledger whose records say which version it is.
bool writeLedger(const QString &path, int version)
{
    TableDatabase database;
    if (!LedgerStore::createFile(database, path, ledgerUser) ||
        !database.open(path, LedgerStore::alias, LedgerStore::password(ledgerUser)))
        return false;
    LedgerStore store(database);
    for (int record = 0; record < 50 * (version + 1); ++record) {
        if (!store.append({u"2012-03-09 星期五"_s, LedgerStore::expense, u"早饭"_s, 4.5,
                           u"%1 %2"_s.arg(secret).arg(version)}))
            return false;
    }
    return true;
}

// The ledger and backup files are the user's own, encrypted: what start-up clears away beside
// them aside, they are all the folder holds, and nothing in it is plaintext.
QString backupFolderLeft(const QString &folder, const QStringList &expected)
{
    if (const QString left = plaintextLeft(folder, {}); !left.isEmpty())
        return left;
    Files::removeLeftovers(folder);
    QStringList found = folderEntries(folder);
    found.removeAll(temporaryName);
    return found == expected ? QString() : u"files: "_s + found.join(u", "_s);
}

const Change backupChange{
    20,
    [](const QString &folder) {
        return QDir(folder).mkdir(temporaryName) &&
               writeLedger(sessionIn(folder).files().ledger, 0);
    },
    [](const QString &folder) {
        return std::function<bool(int)>([folder](int) {
            return bool(LedgerBackup::backUp(sessionIn(folder), QDir(folder).filePath(backupName)));
        });
    },
    [](const QString &folder, int) {
        const QString ledger = QFileInfo(sessionIn(folder).files().ledger).fileName();
        QStringList expected{backupName, ledger};
        expected.sort();
        if (const QString left = backupFolderLeft(folder, expected); !left.isEmpty())
            return left;
        return Files::readAll(QDir(folder).filePath(backupName)) ==
                       Files::readAll(QDir(folder).filePath(ledger))
                   ? QString()
                   : u"the backup is not the ledger's copy"_s;
    }};

QString versionBackup(const QString &folder, int version)
{
    return QDir(folder).filePath(u"备份%1.mbk"_s.arg(version));
}

const Change restoreChange{
    10,
    [](const QString &folder) {
        return QDir(folder).mkdir(temporaryName) &&
               writeLedger(sessionIn(folder).files().ledger, 0) &&
               writeLedger(versionBackup(folder, 0), 0) && writeLedger(versionBackup(folder, 1), 1);
    },
    [](const QString &folder) {
        auto database = std::make_shared<TableDatabase>();
        auto session = std::make_shared<UserSession>(sessionIn(folder));
        if (!session->openLedger(*database))
            _exit(2);
        return std::function<bool(int)>([database, session, folder](int n) {
            LedgerBackup::Restore restore(*database, *session);
            return restore.prepare(versionBackup(folder, n % 2)) ==
                       LedgerBackup::Restore::Check::Usable &&
                   restore.replace();
        });
    },
    [](const QString &folder, int done) {
        const QString ledger = sessionIn(folder).files().ledger;
        QStringList expected{QFileInfo(ledger).fileName(),
                             QFileInfo(versionBackup(folder, 0)).fileName(),
                             QFileInfo(versionBackup(folder, 1)).fileName()};
        expected.sort();
        if (const QString left = backupFolderLeft(folder, expected); !left.isEmpty())
            return left;
        const QByteArray found = Files::readAll(ledger);
        for (const int step : {done, done + 1}) {
            if (found == Files::readAll(versionBackup(folder, step % 2)))
                return QString();
        }
        return u"the ledger is neither backup"_s;
    }};

// The rows of the CSV file every import step brings in; the ledger's records tell how many
// steps are in.
constexpr int importRows = 300;

QList<QVariant> importedRecord(int row)
{
    return {DayText::fromDate(QDate(2012, 3, 1).addDays(row % 28).startOfDay()),
            LedgerStore::expense, u"项目%1"_s.arg(row), row + 0.5, u"第 %1 行"_s.arg(row)};
}

QList<QList<QVariant>> importedRecords(int steps)
{
    QList<QList<QVariant>> records;
    for (int step = 0; step < steps; ++step) {
        for (int row = 0; row < importRows; ++row)
            records.append(importedRecord(row));
    }
    return records;
}

QString importFile(const QString &folder)
{
    return QDir(folder).filePath(u"导入.csv"_s);
}

const Change importChange{
    10,
    [](const QString &folder) {
        QString text = u"日期,类别,项目,金额,备注\r\n"_s;
        for (int row = 0; row < importRows; ++row) {
            QStringList fields;
            for (const QVariant &value : importedRecord(row))
                fields.append(value.toString());
            text += fields.join(u',') + u"\r\n"_s;
        }
        TableDatabase database;
        return writeBytes(importFile(folder), text.toUtf8()) &&
               LedgerStore::createFile(database, sessionIn(folder).files().ledger, ledgerUser);
    },
    [](const QString &folder) {
        auto database = std::make_shared<TableDatabase>();
        if (!sessionIn(folder).openLedger(*database))
            _exit(2);
        return std::function<bool(int)>([database, folder](int) {
            CsvFile file;
            if (!file.load(importFile(folder)))
                return false;
            const auto goOn = [](qint64, qint64) { return true; };
            const std::optional<ImportPlan> plan = ImportPlan::read(
                file, *ImportMapping::fromTitles(file.firstRecords(1).front()), goOn);
            return plan && LedgerImport::append(*database, plan->entries(), goOn).status ==
                               LedgerImport::Appended::Status::Done;
        });
    },
    [](const QString &folder, int done) {
        return compareRecords(sessionIn(folder).files().ledger, LedgerStore::password(ledgerUser),
                              {importedRecords(done), importedRecords(done + 1)});
    }};

const std::map<QString, const Change *> changes = {
    {u"append"_s, &appendChange},          {u"rewrite a record"_s, &rewriteChange},
    {u"mark and purge"_s, &purgeChange},   {u"create a ledger"_s, &createLedgerChange},
    {u"INI write"_s, &iniChange},          {u"item list write"_s, &itemListChange},
    {u"CSV export"_s, &csvExportChange},   {u"xls export"_s, &xlsExportChange},
    {u"xlsx export"_s, &xlsxExportChange}, {u"backup"_s, &backupChange},
    {u"restore"_s, &restoreChange},        {u"import"_s, &importChange},
};

struct KillResult
{
    int done = 0;        // the last step the child reported done
    bool killed = false; // the kill ended the child, not a failed step
    int exitCode = 0;    // when a step failed
};

// Runs the steps of the change in a child and kills it at a random moment after it has
// reported some of them done: somewhere inside one of the next steps.
KillResult killDuring(const Change &change, const QString &folder, QRandomGenerator &random)
{
    const int killAfter = change.stepsBeforeKill + int(random.bounded(change.stepsBeforeKill));
    // The child takes one token before each step, so that a slow parent cannot let it run on
    // past the records a change like the purge has to work on.
    const QByteArray tokens(killAfter + 2, 'x');
    int reportFds[2];
    int tokenFds[2];
    if (::pipe(reportFds) != 0 || ::pipe(tokenFds) != 0 ||
        ::write(tokenFds[1], tokens.constData(), size_t(tokens.size())) != tokens.size())
        return {};
    const pid_t child = ::fork();
    if (child < 0)
        return {};
    if (child == 0) {
        ::close(reportFds[0]);
        ::close(tokenFds[1]);
        const std::function<bool(int)> step = change.start(folder);
        for (int n = 1;; ++n) {
            char token;
            if (::read(tokenFds[0], &token, 1) != 1)
                _exit(5);
            if (!step(n))
                _exit(3);
            if (::write(reportFds[1], &n, sizeof n) != sizeof n)
                _exit(4);
        }
    }
    ::close(reportFds[1]);
    ::close(tokenFds[0]);

    KillResult result;
    int n = 0;
    QElapsedTimer timer;
    while (result.done < killAfter && ::read(reportFds[0], &n, sizeof n) == sizeof n) {
        if (result.done == 0)
            timer.start();
        result.done = n;
    }
    // A random moment within the next two steps, at the pace the child has kept so far.
    const qint64 stepNs = timer.nsecsElapsed() / std::max(result.done - 1, 1);
    const qint64 waitNs = qint64(random.bounded(double(2 * stepNs)));
    const timespec wait{time_t(waitNs / 1000000000), long(waitNs % 1000000000)};
    ::nanosleep(&wait, nullptr);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    result.killed = WIFSIGNALED(status);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 0;
    while (::read(reportFds[0], &n, sizeof n) == sizeof n)
        result.done = n;
    ::close(reportFds[0]);
    ::close(tokenFds[1]);
    return result;
}

} // namespace

class TestCrashSafety : public QObject
{
    Q_OBJECT

private slots:
    // A process killed at a random moment while it changes a file leaves the file sound and
    // opening as before, holding the content before or after the change in flight, never a mix,
    // and everything it reported as saved.
    void killedChangeLeavesOldOrNew_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<quint32>("seed");
        const quint32 base = QRandomGenerator::global()->generate();
        quint32 seed = base;
        for (const auto &entry : changes) {
            for (int trial = 0; trial < trialsPerChange(); ++trial, ++seed)
                QTest::addRow("%s, trial %d (seed %u)", qPrintable(entry.first), trial, seed)
                    << entry.first << seed;
        }
    }
    void killedChangeLeavesOldOrNew()
    {
        QFETCH(QString, change);
        QFETCH(quint32, seed);
        const Change &tested = *changes.at(change);
        QRandomGenerator random(seed);
        // A killed process loses nothing of what reached the kernel, so the files may lie in
        // memory: syncing costs nothing there, and the kill lands among the writes themselves.
        const QString memory = u"/dev/shm"_s;
        QTemporaryDir dir(QFileInfo(memory).isDir() ? memory + u"/crashsafety-XXXXXX"_s
                                                    : QString());
        QVERIFY(tested.prepare(dir.path()));

        const KillResult result = killDuring(tested, dir.path(), random);
        QVERIFY2(result.killed, qPrintable(u"the child stopped with %1"_s.arg(result.exitCode)));
        QVERIFY(result.done >= tested.stepsBeforeKill);
        const QString wrong = tested.check(dir.path(), result.done);
        QVERIFY2(wrong.isEmpty(), qPrintable(u"after %1 steps: %2"_s.arg(result.done).arg(wrong)));
    }
};

QTEST_GUILESS_MAIN(TestCrashSafety)
#include "test_crashsafety.moc"
