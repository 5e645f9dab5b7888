// The set-based reads of TableDatabase: each answered by one statement over the records.
#include "platform/tabledatabase.h"

#include <algorithm>
#include <string>
#include <unordered_map>

#include "platform/opentable.h"
#include "platform/tabledatabase_sql.h"
#include "platform/tableerrors.h"

using namespace TableDatabaseSql;

namespace {

// Calls back now and then while a statement works, also before its first row; a false answer
// interrupts the statement.
class ProgressCalls
{
public:
    ProgressCalls(sqlite3 *db, const std::function<bool()> &callback)
        : m_db(db), m_callback(callback)
    {
        if (m_callback)
            sqlite3_progress_handler(m_db, 1000, &ProgressCalls::call, this);
    }
    ~ProgressCalls()
    {
        if (m_callback)
            sqlite3_progress_handler(m_db, 0, nullptr, nullptr);
    }
    ProgressCalls(const ProgressCalls &) = delete;
    ProgressCalls &operator=(const ProgressCalls &) = delete;
    bool stopped() const { return m_stopped; }

private:
    static int call(void *self)
    {
        auto *calls = static_cast<ProgressCalls *>(self);
        calls->m_stopped = !calls->m_callback();
        return calls->m_stopped ? 1 : 0;
    }
    sqlite3 *m_db;
    const std::function<bool()> &m_callback;
    bool m_stopped = false;
};

constexpr size_t skipped = size_t(-1);

// The number of the split text in column 2 of the statement's row among `values`, or skipped.
size_t splitOf(SqliteStatement &statement, const std::vector<QByteArray> &values)
{
    const char *text = reinterpret_cast<const char *>(sqlite3_column_text(statement.get(), 2));
    const int bytes = sqlite3_column_bytes(statement.get(), 2);
    for (size_t value = 0; value < values.size(); ++value) {
        if (values[value].size() == bytes &&
            std::equal(text, text + bytes, values[value].constData()))
            return value;
    }
    return skipped;
}

// Adds the rows (group, id, split text, number) of a bound statement into the sum sumOf() names
// for the row (skipped: none); a sum beyond the end of `sums` makes room for it. The rows of one
// sum mostly come in record order, and are then added as they come; a sum whose rows do not is
// added again from its rows in id order, in a second run. Either way each sum is added in record
// order. Returns SQLITE_DONE or the failure.
int addRows(SqliteStatement &statement, const std::function<size_t()> &sumOf,
            std::vector<double> &sums)
{
    std::vector<sqlite3_int64> lastIds(sums.size(), 0);
    std::vector<bool> disordered(sums.size(), false);
    bool anyDisordered = false;
    int code;
    while ((code = statement.step()) == SQLITE_ROW) {
        const size_t sum = sumOf();
        if (sum == skipped)
            continue;
        if (sum >= sums.size()) {
            sums.resize(sum + 1, 0.0);
            lastIds.resize(sum + 1, 0);
            disordered.resize(sum + 1, false);
        }
        const sqlite3_int64 id = statement.int64(1);
        if (id < lastIds[sum]) {
            disordered[sum] = true;
            anyDisordered = true;
        }
        lastIds[sum] = id;
        sums[sum] += statement.real(3);
    }
    // Keeps the bindings for the second run.
    sqlite3_reset(statement.get());
    if (code != SQLITE_DONE || !anyDisordered)
        return code;

    struct Row
    {
        size_t sum;
        sqlite3_int64 id;
        double value;
    };
    std::vector<Row> rows;
    while ((code = statement.step()) == SQLITE_ROW) {
        const size_t sum = sumOf();
        if (sum != skipped && disordered[sum])
            rows.push_back({sum, statement.int64(1), statement.real(3)});
    }
    sqlite3_reset(statement.get());
    if (code != SQLITE_DONE)
        return code;
    std::sort(rows.begin(), rows.end(), [](const Row &a, const Row &b) {
        return a.sum != b.sum ? a.sum < b.sum : a.id < b.id;
    });
    for (size_t sum = 0; sum < sums.size(); ++sum) {
        if (disordered[sum])
            sums[sum] = 0;
    }
    for (const Row &row : rows)
        sums[row.sum] += row.value;
    return SQLITE_DONE;
}

std::vector<QByteArray> utf8Texts(const QStringList &texts)
{
    std::vector<QByteArray> bytes;
    bytes.reserve(size_t(texts.size()));
    for (const QString &text : texts)
        bytes.push_back(text.toUtf8());
    return bytes;
}

// Prepares a statement of addRows()'s shape, binds it and adds its rows into at least `count`
// sums, numbered by sumOf(): the sums, or nothing and the reason in `error`; nothing and no
// reason when whileReading stopped it.
std::optional<std::vector<double>> runSums(OpenTable &table, const QString &sql,
                                           const std::function<void(SqliteStatement &)> &bind,
                                           const std::function<size_t(SqliteStatement &)> &sumOf,
                                           size_t count, const std::function<bool()> &whileReading,
                                           QString &error)
{
    SqliteStatement statement(table.connection.get(), sql);
    if (!statement.isValid()) {
        error = table.failure(statement.prepareCode());
        return std::nullopt;
    }
    if (bind)
        bind(statement);
    std::vector<double> sums(count, 0.0);
    const ProgressCalls progressCalls(table.connection.get(), whileReading);
    if (const int code = addRows(
            statement, [&] { return sumOf(statement); }, sums);
        code != SQLITE_DONE) {
        if (!progressCalls.stopped())
            error = table.failure(code);
        return std::nullopt;
    }
    return sums;
}

// Numbers the sums of rows (group number, id, split text, number) group by group.
std::function<size_t(SqliteStatement &)> numberedGroups(const std::vector<QByteArray> &values)
{
    return [&values](SqliteStatement &statement) {
        const size_t value = splitOf(statement, values);
        return value == skipped ? skipped : size_t(statement.int64(0)) * values.size() + value;
    };
}

struct SumColumns
{
    int split;
    int number;
};

// The positions of the split text field and the number field of a sum; nothing and the
// reason when either is wrong.
std::optional<SumColumns> sumColumns(const OpenTable &table, const QString &splitField,
                                     const QString &numberField, QString &error)
{
    const int split = table.fieldFor(splitField, OpenTable::Use::TextGroup, error);
    const int number =
        split == 0 ? 0 : table.fieldFor(numberField, OpenTable::Use::NumberSum, error);
    return number == 0 ? std::nullopt : std::optional<SumColumns>({split, number});
}

} // namespace

namespace {

struct PrefixColumns
{
    int prefix;
    SumColumns sum;
};

std::optional<PrefixColumns> prefixColumns(const OpenTable &table, const QString &prefixField,
                                           const QString &splitField, const QString &numberField,
                                           QString &error)
{
    const int prefix = table.fieldFor(prefixField, OpenTable::Use::TextGroup, error);
    const auto columns =
        prefix == 0 ? std::nullopt : sumColumns(table, splitField, numberField, error);
    return columns ? std::optional<PrefixColumns>({prefix, *columns}) : std::nullopt;
}

// Binds the bounds of each prefix's range as prefixSumsQuery() and groupSumsQuery() take them.
std::function<void(SqliteStatement &)> prefixBounds(const QStringList &prefixes)
{
    return [&prefixes](SqliteStatement &statement) {
        for (int group = 0; group < prefixes.size(); ++group) {
            const QByteArray bytes = prefixes[group].toUtf8();
            statement.bindText(2 * group + 1, bytes);
            statement.bindText(2 * group + 2, prefixUpperBound(bytes));
        }
    };
}

} // namespace

std::optional<std::vector<std::vector<double>>>
TableDatabase::sumsByPrefix(const QString &prefixField, const QStringList &prefixes,
                            const QString &splitField, const QStringList &values,
                            const QString &numberField, const std::function<bool()> &whileReading)
{
    OpenTable *table = currentOrFail();
    if (table == nullptr)
        return std::nullopt;
    QString error;
    const auto columns = prefixColumns(*table, prefixField, splitField, numberField, error);
    if (!columns) {
        fail(error);
        return std::nullopt;
    }
    std::vector<std::vector<double>> sums(size_t(prefixes.size()),
                                          std::vector<double>(size_t(values.size()), 0.0));
    if (prefixes.isEmpty())
        return sums;
    const std::vector<QByteArray> valueTexts = utf8Texts(values);
    const auto flat =
        runSums(*table,
                prefixSumsQuery(columns->prefix, table->fields[columns->prefix - 1].indexed,
                                int(prefixes.size()), columns->sum.split, columns->sum.number),
                prefixBounds(prefixes), numberedGroups(valueTexts),
                size_t(prefixes.size() * values.size()), whileReading, error);
    if (!flat) {
        if (!error.isEmpty())
            fail(error);
        return std::nullopt;
    }
    for (size_t group = 0; group < sums.size(); ++group)
        std::copy_n(flat->begin() + qsizetype(group) * values.size(), values.size(),
                    sums[group].begin());
    return sums;
}

std::optional<std::vector<TableDatabase::GroupSums>>
TableDatabase::sumsByGroup(const QString &prefixField, const QStringList &prefixes,
                           const QString &groupField, const QString &splitField,
                           const QStringList &values, const QString &numberField,
                           const std::function<bool()> &whileReading)
{
    OpenTable *table = currentOrFail();
    if (table == nullptr)
        return std::nullopt;
    QString error;
    const auto columns = prefixColumns(*table, prefixField, splitField, numberField, error);
    const int group = columns ? table->fieldFor(groupField, OpenTable::Use::TextGroup, error) : 0;
    if (group == 0) {
        fail(error);
        return std::nullopt;
    }
    if (prefixes.isEmpty())
        return std::vector<GroupSums>();
    // Groups numbered as they first come; the sums of group g are g * values + split.
    const std::vector<QByteArray> valueTexts = utf8Texts(values);
    std::unordered_map<std::string, size_t> numbers;
    std::vector<std::string> texts;
    const auto sumOf = [&](SqliteStatement &statement) {
        const size_t value = splitOf(statement, valueTexts);
        if (value == skipped)
            return skipped;
        std::string text(reinterpret_cast<const char *>(sqlite3_column_text(statement.get(), 0)),
                         size_t(sqlite3_column_bytes(statement.get(), 0)));
        auto found = numbers.find(text);
        if (found == numbers.end()) {
            found = numbers.emplace(text, texts.size()).first;
            texts.push_back(std::move(text));
        }
        return found->second * valueTexts.size() + value;
    };
    const auto flat = runSums(
        *table,
        groupSumsQuery(columns->prefix, table->fields[columns->prefix - 1].indexed,
                       int(prefixes.size()), group, columns->sum.split, columns->sum.number),
        prefixBounds(prefixes), sumOf, 0, whileReading, error);
    if (!flat) {
        if (!error.isEmpty())
            fail(error);
        return std::nullopt;
    }
    std::vector<size_t> order(texts.size());
    for (size_t number = 0; number < order.size(); ++number)
        order[number] = number;
    std::sort(order.begin(), order.end(),
              [&texts](size_t a, size_t b) { return texts[a] < texts[b]; });
    std::vector<GroupSums> groups;
    groups.reserve(order.size());
    for (const size_t number : order) {
        // The last group's sums end where its last split was seen.
        std::vector<double> sums(valueTexts.size(), 0.0);
        for (size_t value = 0; value < sums.size(); ++value) {
            const size_t at = number * valueTexts.size() + value;
            if (at < flat->size())
                sums[value] = (*flat)[at];
        }
        groups.push_back({QString::fromUtf8(texts[number]), std::move(sums)});
    }
    return groups;
}

std::optional<std::vector<double>>
TableDatabase::sumsByValue(const QString &splitField, const QStringList &values,
                           const QString &numberField, const std::function<bool()> &whileReading)
{
    OpenTable *table = currentOrFail();
    if (table == nullptr)
        return std::nullopt;
    QString error;
    std::optional<std::vector<double>> sums;
    const std::vector<QByteArray> valueTexts = utf8Texts(values);
    if (const auto columns = sumColumns(*table, splitField, numberField, error))
        sums = runSums(*table, valueSumsQuery(columns->split, columns->number), {},
                       numberedGroups(valueTexts), size_t(values.size()), whileReading, error);
    if (!sums && !error.isEmpty())
        fail(error);
    return sums;
}

QVariant TableDatabase::SelectedRow::value(int position) const
{
    if (position < 1 || position > m_fields.size())
        return {};
    if (m_fields[position - 1].type == FieldDefinition::Type::Number)
        return number(position);
    const QByteArrayView bytes = utf8(position);
    return QString::fromUtf8(bytes.data(), bytes.size());
}

QByteArrayView TableDatabase::SelectedRow::utf8(int position) const
{
    // Column 0 is the id.
    const auto *bytes = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, position));
    return {bytes, sqlite3_column_bytes(m_statement, position)};
}

double TableDatabase::SelectedRow::number(int position) const
{
    return sqlite3_column_double(m_statement, position);
}

bool TableDatabase::selectRecords(const std::vector<FieldTest> &tests, const RowTaker &take,
                                  const std::function<bool()> &whileReading)
{
    OpenTable *table = refreshedCurrent(false);
    if (table == nullptr)
        return false;
    // Parameters in test order, the texts of a OneOf test one after another; the shape of the
    // statement (field, kind and count of texts of each test) finds it prepared.
    QStringList parameters;
    std::vector<int> positions;
    std::vector<int> shape;
    for (const FieldTest &test : tests) {
        QString error;
        const int position =
            table->fieldFor(test.field,
                            test.kind == FieldTest::Kind::Contains ? OpenTable::Use::Any
                                                                   : OpenTable::Use::TextSearch,
                            error);
        if (position == 0)
            return fail(error);
        positions.push_back(position);
        shape.push_back(position * 4 + int(test.kind));
        if (test.kind != FieldTest::Kind::OneOf) {
            parameters.append(test.text);
            continue;
        }
        shape.push_back(int(test.texts.size()));
        parameters.append(test.texts);
    }

    // A selection started while another of the same shape is still being read gets its own.
    SqliteStatement ownStatement;
    auto found = table->selections.find(shape);
    if (found == table->selections.end() || sqlite3_stmt_busy(found->second.get())) {
        SqliteStatement prepared(table->connection.get(),
                                 selectionQuery(table->fieldCount(), tests, positions));
        if (!prepared.isValid())
            return fail(table->failure(prepared.prepareCode()));
        if (found == table->selections.end())
            found = table->selections.emplace(shape, std::move(prepared)).first;
        else
            ownStatement = std::move(prepared);
    }
    SqliteStatement &statement = ownStatement.isValid() ? ownStatement : found->second;
    ResetLater resetLater(statement);
    for (int i = 0; i < parameters.size(); ++i)
        statement.bind(i + 1, parameters[i]);

    // The numbers were refreshed above, and the statement's read lock keeps other connections
    // from changing the file while it runs.
    const QList<FieldDefinition> fields = table->fields;
    const SelectedRow row(statement.get(), fields);
    const ProgressCalls progressCalls(table->connection.get(), whileReading);
    int code;
    while ((code = statement.step()) == SQLITE_ROW) {
        const int number = table->numbers.number(statement.int64(0));
        if (number == 0) {
            statement.reset();
            return fail(table->renumber());
        }
        if (!take(number, row))
            return true;
    }
    if (code != SQLITE_DONE && !progressCalls.stopped())
        return fail(table->failure(code));
    return true;
}
