/*
 * Builds the ledgers the benchmarks read. generateLedger writes n seeded random records through
 * the table database engine. cachedLedger hands out one ledger file per record count and seed, and
 * generates it only when no file of that name exists yet. The cached name carries a hash of the
 * cipher settings, the format version and the schema, so a change of layout leads to a new file.
 * Generation writes under a side name and renames the file when it is done, so a run cut short
 * leaves nothing under the final name.
 */
#include "ledgergenerator.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <random>

#include "ledger/ledgerstore.h"
#include "platform/tabledatabase.h"
#include "platform/tabledatabase_sql.h"

using namespace Qt::StringLiterals;

namespace {

// An item with its amount range in whole cents, both ends included.
struct Item
{
    QString name;
    int minCents;
    int maxCents;
};

const QList<Item> expenseItems = {
    {u"早饭"_s, 300, 2000},      {u"午饭"_s, 1000, 4500},   {u"晚饭"_s, 1500, 9000},
    {u"交通"_s, 200, 6000},      {u"水电"_s, 5000, 30000},  {u"话费"_s, 3000, 20000},
    {u"房租"_s, 150000, 300000}, {u"日用品"_s, 500, 20000}, {u"衣服"_s, 5000, 80000},
    {u"水果"_s, 800, 6000},      {u"零食"_s, 300, 5000},    {u"医疗"_s, 1000, 50000},
    {u"娱乐"_s, 2000, 40000},    {u"书籍"_s, 1500, 15000},  {u"人情"_s, 10000, 100000},
};
const QList<Item> incomeItems = {
    {u"工资"_s, 500000, 1500000}, {u"奖金"_s, 50000, 500000}, {u"利息"_s, 100, 20000},
    {u"兼职"_s, 10000, 200000},   {u"红包"_s, 2000, 50000},
};
const QStringList remarks = {u"和同事一起"_s, u"超市"_s,    u"网上买的"_s, u"打车"_s,
                             u"朋友聚餐"_s,   u"年终"_s,    u"给孩子的"_s, u"信用卡还款日"_s,
                             u"打折"_s,       u"季度结算"_s};
const QStringList weekdays = {u"星期日"_s, u"星期一"_s, u"星期二"_s, u"星期三"_s,
                              u"星期四"_s, u"星期五"_s, u"星期六"_s};

QString dayText(const QDate &day)
{
    return day.toString(u"yyyy-MM-dd "_s) + weekdays[day.dayOfWeek() % 7];
}

} // namespace

void generateLedger(const QString &path, const QString &password, int n, unsigned seed)
{
    TableDatabase database;
    if (!database.create(path, LedgerStore::fields(), password) ||
        !database.open(path, u"generate"_s, password)) {
        std::fprintf(stderr, "%s\n", qPrintable(database.lastError()));
        std::abort();
    }

    std::mt19937 random(seed);
    // below(b) draws uniformly from 0 to b - 1, so b must be at least 1.
    const auto below = [&random](int bound) {
        return int(std::uniform_int_distribution<int>(0, bound - 1)(random));
    };
    const QDate first(2014, 1, 1);
    // From 2014-01-01 to 2024-01-01 is 3652 days, since two of those years are leap years.
    const int days = int(first.daysTo(first.addYears(10)));
    // In pieces, each one transaction, so that a large ledger is not held in memory at once.
    constexpr int piece = 50000;
    std::vector<QList<QVariant>> records;
    records.reserve(size_t(std::min(n, piece)));
    int dayIndex = -1;
    QString day;
    for (int i = 0; i < n; ++i) {
        // Spread evenly over the days, in day order.
        const int index = int(qint64(i) * days / n);
        if (index != dayIndex) {
            dayIndex = index;
            day = dayText(first.addDays(index));
        }
        // One record in ten is income.
        const bool income = below(10) == 0;
        const Item &item = income ? incomeItems[below(int(incomeItems.size()))]
                                  : expenseItems[below(int(expenseItems.size()))];
        // The amount is drawn in cents from minCents to maxCents inclusive, then divided into
        // currency units. For a range of 300 to 2000, below(1701) gives 0 to 1700, so the amount
        // is 3.00 to 20.00.
        const double amount = (item.minCents + below(item.maxCents - item.minCents + 1)) / 100.0;
        // One record in five gets a remark from the list; the rest get the default remark text.
        const QString &remark = below(5) == 0 ? remarks[below(int(remarks.size()))] : u"无"_s;
        records.push_back({day, income ? u"收入"_s : u"支出"_s, item.name, amount, remark});
        // Writes a full piece of 50000, or whatever is left at the last record. An n of 120000
        // writes 50000, then 50000, then 20000.
        if (int(records.size()) == piece || i == n - 1) {
            if (!database.appendRecords(records)) {
                std::fprintf(stderr, "%s\n", qPrintable(database.lastError()));
                std::abort();
            }
            records.clear();
        }
    }
}

QString benchLedgerPassword()
{
    return u"Ldg'bench\"5208"_s;
}

QString cachedLedger(int n, unsigned seed)
{
    const QString folder = QDir::tempPath() + u"/ordanu-bench-ledgers"_s;
    QDir().mkpath(folder);
    // The layout (tables, fields, cipher settings) is in the name, so that a ledger written
    // in another layout is generated afresh instead of failing to open.
    QStringList layout = TableDatabaseSql::cipherSettings();
    layout.append(QString::number(TableDatabaseSql::formatVersion));
    for (const TableDatabaseSql::SchemaEntry &entry :
         TableDatabaseSql::schema(LedgerStore::fields()))
        layout.append(entry.sql);
    // The tag is the first 12 hex digits of the SHA-256 of the layout lines joined by newlines.
    const QByteArray tag =
        QCryptographicHash::hash(layout.join(u'\n').toUtf8(), QCryptographicHash::Sha256)
            .toHex()
            .left(12);
    // The first arg fills %1 and %2; n and seed then fill %3 and %4. For example, n 10000 with
    // seed 1 gives ledger-<tag>-10000-1.men.
    const QString path =
        u"%1/ledger-%2-%3-%4.men"_s.arg(folder, QString::fromLatin1(tag)).arg(n).arg(seed);
    if (QFile::exists(path))
        return path;
    const QString building = path + u".building"_s;
    generateLedger(building, benchLedgerPassword(), n, seed);
    // QFile::rename does not replace an existing file, so a target name that is already taken
    // aborts the run.
    if (!QFile::rename(building, path))
        std::abort();
    return path;
}
