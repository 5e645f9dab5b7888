// Writes the engine driver's seeds into a folder: a small ledger made by the engine itself, with
// a record purged, one marked deleted and texts that share prefixes, and the same ledger rewritten
// with 512-byte pages, where far more of the bytes a mutation hits mean something. Built on
// request:
//   cmake --build build --target fuzz_makeseed
//   build/fuzz/fuzz_makeseed fuzz/corpus/tabledatabase
#include <QCoreApplication>
#include <QFile>

#include <cstdio>

#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

#include "ledger/ledgerstore.h"
#include "platform/tabledatabase.h"

using namespace Qt::StringLiterals;

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "Usage: fuzz_makeseed FOLDER\n");
        return 2;
    }
    const QString path = QFile::decodeName(argv[1]) + u"/ledger"_s;
    const QString small = path + u"-small-pages"_s;
    TableDatabase engine;
    const bool made =
        engine.create(path, LedgerStore::fields(), {}) && engine.open(path, u"seed"_s, {}) &&
        engine.appendRecords({{u"2012-03-08 星期四"_s, u"支出"_s, u"早餐"_s, 3.0, u""_s},
                              {u"2012-03-09 星期五"_s, u"支出"_s, u"午餐"_s, 12.5, u""_s},
                              {u"2012-03-09 星期五"_s, u"收入"_s, u"工资"_s, 3000.0, u"三月"_s},
                              {u"2012-03-10 星期六"_s, u"支出"_s, u"车费"_s, 2.0, u"😀"_s}}) &&
        engine.goTo(1) && engine.removeCurrent() && engine.goTo(2) && engine.markDeleted() &&
        engine.close(u"seed"_s);
    if (!made) {
        std::fprintf(stderr, "%s\n", qPrintable(engine.lastError()));
        return 1;
    }
    QFile::remove(small);
    sqlite3 *db = nullptr;
    const bool compacted =
        QFile::copy(path, small) &&
        sqlite3_open(QFile::encodeName(small).constData(), &db) == SQLITE_OK &&
        sqlite3_exec(db, "PRAGMA page_size = 512; VACUUM", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return compacted ? 0 : 1;
}
