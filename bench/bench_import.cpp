// Importing a CSV file beside its floor. The file is the program's own export of a generated
// ledger, every record of it. The engine pass reads the file, finds its encoding and separator,
// takes the mapping from its titles, reads every record, looks for duplicates and appends the
// records in one transaction; the floor inserts the same values, already in memory, with one
// plain prepared INSERT per record in one transaction. Both write into an empty ledger, made
// before the clock starts, with the same journal and sync settings.

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <map>
#include <vector>

#include "export/csvexport.h"
#include "export/exportprogress.h"
#include "export/reporttexts.h"
#include "import/csvfile.h"
#include "import/importmapping.h"
#include "import/importplan.h"
#include "import/ledgerimport.h"
#include "ledger/ledgerstore.h"
#include "platform/reportlistmodel.h"
#include "platform/tabledatabase.h"
#include "platform/tabledatabase_sql.h"
#include "reports/recordquery.h"

#include "rawledger.h"

using namespace Qt::StringLiterals;

namespace {

QTemporaryDir &folder()
{
    static QTemporaryDir dir(QDir::tempPath() + u"/ordanu-bench-import-XXXXXX"_s);
    return dir;
}

// The export of every record of a generated ledger, written once per size.
QString exportedFile(int records)
{
    static std::map<int, QString> files;
    QString &path = files[records];
    if (!path.isEmpty())
        return path;
    path = folder().filePath(u"ledger-%1.csv"_s.arg(records));
    ReportListModel list;
    list.setColumns(RecordQuery::columns());
    TableDatabase database;
    ExportProgress progress;
    if (!database.open(cachedLedger(records), LedgerStore::alias, benchLedgerPassword()) ||
        !RecordQuery::run(database, {}, list, [](const RecordQuery::Progress &) { return true; }) ||
        !CsvExport::write(ReportTexts(list), path, progress))
        std::abort();
    return path;
}

// An empty ledger in place of the last one.
QString emptyLedger()
{
    const QString path = folder().filePath(u"ledger.men"_s);
    QFile::remove(path);
    TableDatabase database;
    if (!database.create(path, LedgerStore::fields(), benchLedgerPassword()))
        std::abort();
    return path;
}

bool goOn(qint64, qint64)
{
    return true;
}

// What the import makes of the file: loaded, decoded, mapped by its titles and read.
std::optional<ImportPlan> readPlan(const QString &path)
{
    CsvFile file;
    if (!file.load(path))
        return std::nullopt;
    const std::optional<ImportMapping> mapping =
        ImportMapping::fromTitles(file.firstRecords(1).front());
    return mapping ? ImportPlan::read(file, *mapping, goOn) : std::nullopt;
}

void importEngine(benchmark::State &state)
{
    const QString csv = exportedFile(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        TableDatabase database;
        if (!database.open(emptyLedger(), LedgerStore::alias, benchLedgerPassword()))
            std::abort();
        state.ResumeTiming();
        std::optional<ImportPlan> plan = readPlan(csv);
        if (!plan || plan->problemCount() != 0 ||
            !LedgerImport::markDuplicates(database, *plan, goOn) ||
            LedgerImport::append(database, plan->entries(), goOn).status !=
                LedgerImport::Appended::Status::Done)
            state.SkipWithError("the import failed");
    }
}

void importFloor(benchmark::State &state)
{
    // The values as UTF-8 bytes and numbers, ready to bind.
    struct Row
    {
        QByteArray texts[4];
        double amount;
    };
    const std::optional<ImportPlan> plan = readPlan(exportedFile(int(state.range(0))));
    if (!plan)
        std::abort();
    std::vector<Row> rows;
    for (const LedgerEntry &entry : plan->entries())
        rows.push_back({{entry.day.toUtf8(), entry.category.toUtf8(), entry.item.toUtf8(),
                         entry.remark.toUtf8()},
                        entry.amount});
    QStringList columns;
    for (int position = 1; position <= 5; ++position)
        columns.append(TableDatabaseSql::column(position));
    const QString insert =
        u"INSERT INTO records (%1) VALUES (?1, ?2, ?3, ?4, ?5)"_s.arg(columns.join(u", "_s));
    for (auto _ : state) {
        state.PauseTiming();
        Raw raw(emptyLedger());
        raw.exec("PRAGMA journal_mode=DELETE");
        raw.exec("PRAGMA synchronous=EXTRA");
        sqlite3_stmt *statement = raw.prepare(insert);
        state.ResumeTiming();
        raw.exec("BEGIN");
        for (const Row &row : rows) {
            for (int column : {1, 2, 3, 5}) {
                const QByteArray &bytes = row.texts[column == 5 ? 3 : column - 1];
                sqlite3_bind_text(statement, column, bytes.constData(), int(bytes.size()),
                                  SQLITE_STATIC);
            }
            sqlite3_bind_double(statement, 4, row.amount);
            if (sqlite3_step(statement) != SQLITE_DONE)
                std::abort();
            sqlite3_reset(statement);
        }
        raw.exec("COMMIT");
    }
}

} // namespace

BENCHMARK(importEngine)->Apply(sizes);
BENCHMARK(importFloor)->Apply(sizes);

BENCHMARK_MAIN();
