#include "reports/recordquery.h"

#include "ledger/ledgerstore.h"
#include "platform/conversions.h"
#include "platform/reportlistmodel.h"

namespace RecordQuery {

namespace {

// Rows go into the list in blocks of this many, each followed by a call of the pace.
constexpr std::size_t blockRows = 4096;

std::vector<TableDatabase::FieldTest> tests(const QuerySelection &selection)
{
    using Test = TableDatabase::FieldTest;
    std::vector<Test> tests;
    switch (selection.kind) {
    case QuerySelection::Kind::Expense:
    case QuerySelection::Kind::Income:
        tests.push_back({LedgerStore::categoryField, selection.kind == QuerySelection::Kind::Expense
                                                         ? LedgerStore::expense
                                                         : LedgerStore::income});
        if (!selection.allItems)
            tests.push_back({LedgerStore::itemField, selection.item});
        break;
    case QuerySelection::Kind::Field:
        tests.push_back({selection.field, selection.key, Test::Kind::Contains});
        break;
    case QuerySelection::Kind::All:
        break;
    }
    return tests;
}

} // namespace

QList<ReportColumn> columns()
{
    return {
        {QStringLiteral("日期"), 130},
        {QStringLiteral("类别"), 80, Qt::AlignRight | Qt::AlignVCenter},
        {QStringLiteral("项目"), 80},
        {QStringLiteral("金额"), 120, Qt::AlignCenter},
        {QStringLiteral("备注"), 110},
        {QStringLiteral("记录号"), 0},
    };
}

ReportRow resultRow(int recordNumber, const TableDatabase::Record &record)
{
    return {{ReportCell::day(record.value(1).toString()), record.value(2).toString(),
             record.value(3).toString(), ReportCell::amount(record.value(4).toDouble()),
             record.value(5).toString(), ReportCell::wholeNumber(recordNumber)},
            recordNumber};
}

bool run(TableDatabase &database, const QuerySelection &selection, ReportListModel &list,
         const Pace &pace)
{
    list.clear();
    Progress progress;
    progress.recordCount = database.recordCount();
    if (progress.recordCount == 0)
        return true;
    progress.dayCount = selection.days ? int(selection.days->size()) : 0;

    std::vector<ReportRow> rows;
    rows.reserve(blockRows);
    bool stopped = false;
    const auto handOn = [&] {
        list.appendRows(rows);
        rows.clear();
        stopped = !pace(progress);
        return !stopped;
    };
    const auto take = [&](int number, const TableDatabase::Record &record) {
        rows.push_back(resultRow(number, record));
        progress.record = number;
        return rows.size() < blockRows || handOn();
    };

    std::vector<TableDatabase::FieldTest> dayTests = tests(selection);
    if (!selection.days)
        return database.selectRecords(dayTests, take) && !stopped && handOn();
    dayTests.push_back({LedgerStore::dayField, {}});
    for (const QString &day : *selection.days) {
        ++progress.day;
        progress.record = 0;
        dayTests.back().text = day;
        if (!database.selectRecords(dayTests, take) || stopped || !handOn())
            return false;
    }
    return true;
}

Totals totals(const ReportListModel &list)
{
    enum Category : qint8
    {
        Unknown,
        Expense,
        Income,
        Other
    };
    // Categories repeat: each distinct text is compared once.
    std::vector<Category> categories(std::size_t(list.sharedTextCount()), Unknown);
    Totals sums;
    for (int row = 0; row < list.rowCount(); ++row) {
        const qsizetype text = list.sharedTextNumber(row, CategoryColumn);
        if (text < 0)
            continue;
        Category &category = categories[std::size_t(text)];
        if (category == Unknown) {
            const QString name = list.text(row, CategoryColumn);
            category = name == LedgerStore::expense  ? Expense
                       : name == LedgerStore::income ? Income
                                                     : Other;
        }
        if (category == Other)
            continue;
        const ReportCell amount = list.cell(row, AmountColumn);
        const double value = amount.kind() == ReportCell::Kind::Amount
                                 ? amount.number()
                                 : Conversions::textToNumber(list.text(row, AmountColumn));
        (category == Expense ? sums.expense : sums.income) += value;
    }
    return sums;
}

} // namespace RecordQuery
