#pragma once

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <vector>

#include "platform/sqliteconnection.h"
#include "platform/tabledatabase.h"

#include "ledgergenerator.h"

// What the benchmarks share: the generated ledgers, opened by the engine or by plain SQL.

// The ledger file plus a plain connection to it, opened with the key.
class Raw
{
public:
    explicit Raw(const QString &path)
    {
        m_connection.open(path, benchLedgerPassword(), false);
        m_db = m_connection.get();
        exec("SELECT count(*) FROM sqlite_master"); // derives the key
    }
    ~Raw()
    {
        for (sqlite3_stmt *statement : m_statements)
            sqlite3_finalize(statement);
    }
    void exec(const char *sql) { sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr); }
    sqlite3_stmt *prepare(const QString &sql)
    {
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &statement, nullptr) !=
            SQLITE_OK)
            std::abort();
        m_statements.push_back(statement);
        return statement;
    }

private:
    SqliteConnection m_connection; // keyed with the engine's cipher settings
    sqlite3 *m_db = nullptr;
    std::vector<sqlite3_stmt *> m_statements;
};

// The generated ledgers every pass runs on.
inline void sizes(benchmark::internal::Benchmark *benchmark)
{
    benchmark->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
}

// The generated ledger open in the engine under the ledger's alias.
inline TableDatabase &openedEngine(TableDatabase &database, const QString &path)
{
    if (!database.open(path, QStringLiteral("money"), benchLedgerPassword()))
        std::abort();
    return database;
}

// A copy of a generated ledger to change, so that the cached one stays as it is.
struct Scratch
{
    explicit Scratch(int n)
    {
        if (!QFile::copy(cachedLedger(n), path))
            std::abort();
    }
    QTemporaryDir dir{QDir::tempPath() + QStringLiteral("/ordanu-bench-scratch-XXXXXX")};
    QString path = dir.filePath(QStringLiteral("ledger.men"));
};
