/*
 * Turns a QuerySelection into field tests on the ledger table, reads the matching records through
 * one callback into rows of the result list, and sums that list afterwards. run() empties the
 * list, builds the tests and hands take() to selectRecords(). take() fills rows that are reused
 * from block to block, decoding texts through per-column caches. Each block is flushed to the list
 * before every pace report, so the pace callback always finds the rows read so far in the list.
 * After the scan the progress is set to its resting values, with a second day-only scan when
 * needed, and the final report decides the outcome. totals() reads the filled list back through
 * its shared category texts.
 */
#include "reports/recordquery.h"

#include <QHash>

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

#include "ledger/ledgerstore.h"
#include "platform/conversions.h"
#include "platform/databaseuse.h"
#include "platform/passpace.h"
#include "platform/reportlistmodel.h"

std::optional<RecordKind> recordKind(QuerySelection::Kind kind)
{
    // Field and All select by field text or by nothing, not by category, so they map to no record
    // kind.
    switch (kind) {
    case QuerySelection::Kind::Expense:
        return RecordKind::Expense;
    case QuerySelection::Kind::Income:
        return RecordKind::Income;
    case QuerySelection::Kind::Field:
    case QuerySelection::Kind::All:
        break;
    }
    return std::nullopt;
}

namespace RecordQuery {

namespace {

// Rows go into the list in blocks of at most this many.
constexpr std::size_t blockRows = 4096;

TableDatabase::FieldTest dayTest(const std::vector<QString> &days)
{
    // One test for the whole range: a record matches when its day text equals any of the listed
    // days.
    TableDatabase::FieldTest test{LedgerStore::dayField, {}, TableDatabase::FieldTest::Kind::OneOf};
    for (const QString &day : days)
        test.texts.append(day);
    return test;
}

std::vector<TableDatabase::FieldTest> tests(const QuerySelection &selection)
{
    using Test = TableDatabase::FieldTest;
    std::vector<Test> tests;
    switch (selection.kind) {
    case QuerySelection::Kind::Expense:
    case QuerySelection::Kind::Income:
        // The dereference holds because only Expense and Income reach this case, the two kinds
        // recordKind() maps.
        tests.push_back({LedgerStore::categoryField, categoryText(*recordKind(selection.kind))});
        if (!selection.allItems)
            tests.push_back({LedgerStore::itemField, selection.item});
        break;
    case QuerySelection::Kind::Field:
        tests.push_back({selection.field, selection.key, Test::Kind::Contains});
        break;
    case QuerySelection::Kind::All:
        break;
    }
    // The day test is pushed last, so a selection with a range and no other test has exactly one
    // test; run() relies on that size when it decides on a second scan.
    if (selection.days)
        tests.push_back(dayTest(*selection.days));
    return tests;
}

// One QString for each distinct text of a column: its bytes are decoded once, and the list
// knows the shared copies it is handed again without comparing them.
class TextCache
{
public:
    const QString &text(QByteArrayView utf8)
    {
        const std::string_view bytes(utf8.data(), std::size_t(utf8.size()));
        auto found = m_texts.find(bytes);
        if (found == m_texts.end()) {
            // Texts that hardly repeat, such as remarks, would only fill it.
            if (m_texts.size() >= limit)
                m_texts.clear();
            found = m_texts.emplace(std::string(bytes), QString::fromUtf8(utf8)).first;
        }
        return found->second;
    }

private:
    static constexpr std::size_t limit = 4096;
    // is_transparent together with equal_to<> lets find() take the string_view directly, so a
    // lookup builds no std::string; only a new text is copied into a key.
    struct Hash
    {
        using is_transparent = void;
        std::size_t operator()(std::string_view bytes) const
        {
            return std::hash<std::string_view>()(bytes);
        }
    };
    std::unordered_map<std::string, QString, Hash, std::equal_to<>> m_texts;
};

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

void fillRow(ReportRow &row, const LedgerEntry &entry, int number)
{
    row.cells.resize(ColumnCount);
    row.cells[DayColumn] = ReportCell::day(entry.day);
    row.cells[CategoryColumn] = entry.category;
    row.cells[ItemColumn] = entry.item;
    row.cells[AmountColumn] = ReportCell::amount(entry.amount);
    row.cells[RemarkColumn] = entry.remark;
    row.cells[NumberColumn] = ReportCell::wholeNumber(number);
    row.itemValue = number;
}

Outcome run(TableDatabase &database, const QuerySelection &selection, ReportListModel &list,
            const Pace &pace)
{
    // The list is emptied before the ledger is opened, so an unreadable ledger leaves it empty.
    list.clear();
    const DatabaseUse ledger(database, LedgerStore::alias);
    if (!ledger)
        return Outcome::failure(database.lastError());
    Progress progress;
    progress.recordCount = database.recordCount();
    // An empty ledger ends at once as a success, without any pace report.
    if (progress.recordCount == 0)
        return Outcome::success();
    progress.dayCount = selection.days ? int(selection.days->size()) : 0;
    // Maps each day text to its 1-based position: with three days, the second day's text gives 2.
    QHash<QString, int> dayNumbers;
    for (int day = 0; day < progress.dayCount; ++day)
        dayNumbers.insert((*selection.days)[std::size_t(day)], day + 1);

    // The rows of one block, kept from block to block so that their cells are reused.
    std::vector<ReportRow> rows;
    std::size_t used = 0;
    // One cache per column, indexed by column; the amount's slot stays unused because the amount
    // is read as a number.
    std::array<TextCache, RemarkColumn + 1> texts;
    const auto flush = [&] {
        list.appendRows(std::span(rows.data(), used));
        if (used > 0 && progress.dayCount > 0)
            progress.day = dayNumbers.value(rows[used - 1].cells[DayColumn].text(), progress.day);
        used = 0;
    };
    // Asked for every row taken and whenever the engine looks in while it reads.
    PassPace clock(64);
    bool stopped = false;
    const auto paceNow = [&] {
        flush();
        stopped = !pace(progress);
        return !stopped;
    };
    // Between due ticks the scan goes on without a report. Blocks are flushed only here, through
    // paceNow(), and when they are full.
    const auto paceWhenDue = [&] { return !clock.due() || paceNow(); };
    // Fields in the ledger's order: 日期, 类别, 项目, 金额, 备注.
    const auto take = [&](int number, const TableDatabase::SelectedRow &record) {
        // rows never grows past blockRows entries, because a full block is flushed and used
        // returns to 0.
        if (used == rows.size())
            rows.emplace_back();
        fillRow(rows[used++],
                {texts[DayColumn].text(record.utf8(1)), texts[CategoryColumn].text(record.utf8(2)),
                 texts[ItemColumn].text(record.utf8(3)), record.number(4),
                 texts[RemarkColumn].text(record.utf8(5))},
                number);
        progress.record = number;
        if (used == blockRows)
            flush();
        // A false result ends the scan; stopped then tells a stop by the pace from an engine
        // failure.
        return paceWhenDue();
    };
    const auto failedOrStopped = [&database] { return Outcome::of(false, database.lastError()); };
    const std::vector<TableDatabase::FieldTest> selectionTests = tests(selection);
    if (!database.selectRecords(selectionTests, take, paceWhenDue) || stopped)
        return failedOrStopped();

    // At rest the bars stand where a pass going through the records day by day would leave
    // them: on the last day, and on the last record once any day of the range held a record.
    flush();
    progress.day = progress.dayCount;
    // Example: an expense query over a range in which no expense fell but an income did. The first
    // scan took nothing, so the day test alone is run to learn whether any day held a record. With
    // the day test as the only test, taking nothing already means no record, so no second scan is
    // run.
    bool recordsRead = !selection.days || progress.record > 0;
    if (!recordsRead && selectionTests.size() > 1) {
        const auto found = [&recordsRead](int, const TableDatabase::SelectedRow &) {
            recordsRead = true;
            // Returning false ends this scan at the first record found.
            return false;
        };
        if (!database.selectRecords({dayTest(*selection.days)}, found, paceWhenDue) || stopped)
            return failedOrStopped();
    }
    if (recordsRead)
        progress.record = progress.recordCount;
    // The final report is always made after the last flush. When the pace refuses it, the run
    // fails with whatever text the engine holds.
    return Outcome::of(paceNow(), database.lastError());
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
        // An Amount cell gives its number directly; any other cell is read from its shown text.
        const double value = amount.kind() == ReportCell::Kind::Amount
                                 ? amount.number()
                                 : Conversions::textToNumber(list.text(row, AmountColumn));
        (category == Expense ? sums.expense : sums.income) += value;
    }
    return sums;
}

} // namespace RecordQuery
