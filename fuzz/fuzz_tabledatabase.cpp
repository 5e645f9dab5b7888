// The table database engine opening any file as a plain database (no key). Whatever the
// bytes, it opens or fails with an error text, and what it then does either works or fails
// with one. On an intact file in its own layout and format version (or the first one), whose
// fields hold valid text and numbers and whose purged ranges fit its records, much more holds: it
// opens (when the file is UTF-8, as the engine writes), and once open every record reads as plain
// SQL reads it, selectRecords(), sumsByPrefix() and find() give what a record-by-record scan
// through read() gives, and append and purge keep exactly the records they should.
//
// Input: the file's bytes.
#include <QFile>
#include <QStringList>
#include <QUtf8StringView>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <vector>

#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

#include "platform/tabledatabase.h"
#include "platform/tabledatabase_sql.h"

#include "fuzzsupport.h"

using namespace Qt::StringLiterals;

namespace {

using Row = QList<QVariant>;

// Plain SQL on a file, read-only, apart from the engine.
class Reader
{
public:
    explicit Reader(const QString &path)
    {
        if (sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READONLY, nullptr) !=
            SQLITE_OK) {
            sqlite3_close_v2(m_db);
            m_db = nullptr;
        }
    }
    ~Reader() { sqlite3_close_v2(m_db); }
    Reader(const Reader &) = delete;
    Reader &operator=(const Reader &) = delete;

    // Every row as texts (NULL as a null QString), or nothing when the statement fails.
    std::optional<QList<QStringList>> texts(const QString &sql) const
    {
        QList<QStringList> rows;
        if (!run(sql, [&rows](sqlite3_stmt *statement) {
                QStringList row;
                for (int i = 0; i < sqlite3_column_count(statement); ++i) {
                    const auto *text =
                        reinterpret_cast<const char *>(sqlite3_column_text(statement, i));
                    row.append(text ? QString::fromUtf8(text, sqlite3_column_bytes(statement, i))
                                    : QString());
                }
                rows.append(row);
                return true;
            }))
            return std::nullopt;
        return rows;
    }

    // Calls each for every row while it returns true; false when SQL fails or `each` refuses.
    template <typename Each> bool run(const QString &sql, Each each) const
    {
        sqlite3_stmt *statement = nullptr;
        if (m_db == nullptr || sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &statement,
                                                  nullptr) != SQLITE_OK) {
            sqlite3_finalize(statement);
            return false;
        }
        int code;
        bool accepted = true;
        while (accepted && (code = sqlite3_step(statement)) == SQLITE_ROW)
            accepted = each(statement);
        sqlite3_finalize(statement);
        return accepted && code == SQLITE_DONE;
    }

private:
    sqlite3 *m_db = nullptr;
};

const QString layoutQuery = u"SELECT type, name, tbl_name, sql FROM sqlite_schema ORDER BY 1, 2"_s;
const QString fieldsQuery = u"SELECT * FROM fields ORDER BY position"_s;

// The file's field list as the engine would read it, or nothing when it is no list at all.
std::optional<QList<FieldDefinition>> fieldsOf(const QList<QStringList> &rows)
{
    QList<FieldDefinition> fields;
    for (const QStringList &row : rows) {
        if (row.size() != 5)
            return std::nullopt;
        FieldDefinition field;
        field.name = row.at(1);
        field.type =
            row.at(2) == u"number"_s ? FieldDefinition::Type::Number : FieldDefinition::Type::Text;
        field.maxLength = row.at(3).toInt();
        field.indexed = row.at(4) == u"1"_s;
        fields.append(field);
    }
    return fields;
}

// What the engine itself writes for a field list: its layout and field rows, from a file
// it creates once per list.
struct OwnFile
{
    QList<QStringList> layout;
    QList<QStringList> fields;
};

std::optional<OwnFile> ownFileFor(const QList<QStringList> &fieldRows)
{
    static std::map<QString, std::optional<OwnFile>> made;
    if (made.size() > 10000)
        made.clear(); // fuzzing names endless lists; the cache only saves time
    QString signature;
    for (const QStringList &row : fieldRows)
        signature += row.join(u'\x1f') + u'\x1e';
    const auto found = made.find(signature);
    if (found != made.end())
        return found->second;
    std::optional<OwnFile> own;
    const std::optional<QList<FieldDefinition>> fields = fieldsOf(fieldRows);
    const QString path = Fuzz::scratchPath(u"own.men"_s);
    TableDatabase engine;
    if (fields && engine.create(path, *fields, {})) {
        const Reader reader(path);
        own = OwnFile{reader.texts(layoutQuery).value_or(QList<QStringList>()),
                      reader.texts(fieldsQuery).value_or(QList<QStringList>())};
    }
    made.emplace(signature, own);
    return own;
}

// The records of a file in the engine's own layout, in file order, as plain SQL reads them.
struct Expected
{
    QList<FieldDefinition> fields;
    std::vector<Row> records;
    std::vector<bool> markedDeleted;
    // The engine writes UTF-8 only and refuses other encodings; one that opens anyway must
    // still answer right.
    bool utf8 = true;
};

// Whether the purged ranges and the highest id given account for exactly these ids (ascending):
// the engine numbers the records from them.
bool rangesFit(const Reader &reader, const std::vector<qint64> &ids)
{
    const auto highest = reader.texts(u"SELECT seq FROM sqlite_sequence WHERE name = 'records'"_s);
    const auto ranges = reader.texts(u"SELECT first, last FROM purged ORDER BY first"_s);
    if (!highest || highest->size() > 1 || !ranges)
        return false;
    bool whole = true;
    const qint64 last = highest->isEmpty() ? 0 : highest->front().front().toLongLong(&whole);
    qint64 previous = 0;
    qint64 removed = 0;
    for (const QStringList &range : *ranges) {
        bool firstWhole = false;
        bool lastWhole = false;
        const qint64 from = range.at(0).toLongLong(&firstWhole);
        const qint64 to = range.at(1).toLongLong(&lastWhole);
        if (!firstWhole || !lastWhole || from <= previous || to < from || to > last)
            return false;
        const auto inside = std::lower_bound(ids.begin(), ids.end(), from);
        if (inside != ids.end() && *inside <= to)
            return false;
        removed += to - from + 1;
        previous = to;
    }
    return whole && last - removed == qint64(ids.size()) &&
           (ids.empty() || (ids.front() >= 1 && ids.back() <= last));
}

std::optional<Expected> expectedFrom(const QString &path)
{
    const Reader reader(path);
    const auto integrity = reader.texts(u"PRAGMA integrity_check"_s);
    const auto version = reader.texts(u"PRAGMA user_version"_s);
    const auto encoding = reader.texts(u"PRAGMA encoding"_s);
    auto layout = reader.texts(layoutQuery);
    const auto fieldRows = reader.texts(fieldsQuery);
    const QList<QStringList> ownVersion{{QString::number(TableDatabaseSql::formatVersion)}};
    const QList<QStringList> firstVersion{{QString::number(TableDatabaseSql::firstFormatVersion)}};
    const bool first = version == firstVersion;
    if (!integrity || *integrity != QList<QStringList>{{u"ok"_s}} ||
        (version != ownVersion && !first) || !encoding || !layout || !fieldRows)
        return std::nullopt;
    std::optional<OwnFile> own = ownFileFor(*fieldRows);
    if (own && first) {
        // The first version's layout lacks the purged table alone.
        own->layout.removeIf([](const QStringList &entry) {
            return entry.at(1) == TableDatabaseSql::purgedTable().name;
        });
    }
    if (!own || own->layout != *layout || own->fields != *fieldRows)
        return std::nullopt;

    Expected expected;
    expected.fields = *fieldsOf(*fieldRows);
    expected.utf8 = *encoding == QList<QStringList>{{u"UTF-8"_s}};
    QString sql = u"SELECT deleted"_s;
    for (int position = 1; position <= expected.fields.size(); ++position)
        sql += u", "_s + TableDatabaseSql::column(position);
    sql += u", id FROM records ORDER BY id"_s;
    std::vector<qint64> ids;
    const bool read = reader.run(sql, [&expected, &ids](sqlite3_stmt *statement) {
        if (sqlite3_column_type(statement, 0) != SQLITE_INTEGER)
            return false;
        ids.push_back(sqlite3_column_int64(statement, int(expected.fields.size()) + 1));
        const sqlite3_int64 deleted = sqlite3_column_int64(statement, 0);
        Row record;
        for (int position = 1; position <= expected.fields.size(); ++position) {
            const int type = sqlite3_column_type(statement, position);
            if (expected.fields[position - 1].type == FieldDefinition::Type::Number) {
                if (type != SQLITE_FLOAT && type != SQLITE_INTEGER)
                    return false;
                record.append(sqlite3_column_double(statement, position));
                continue;
            }
            const auto *bytes =
                reinterpret_cast<const char *>(sqlite3_column_text(statement, position));
            const int size = sqlite3_column_bytes(statement, position);
            if (type != SQLITE_TEXT || !QUtf8StringView(bytes, size).isValidUtf8())
                return false;
            record.append(QString::fromUtf8(bytes, size));
        }
        expected.records.push_back(record);
        expected.markedDeleted.push_back(deleted != 0);
        return deleted == 0 || deleted == 1;
    });
    // The first version kept no ranges: opening finds them from the ids.
    if (!read || (first ? !ids.empty() && ids.front() < 1 : !rangesFit(reader, ids)))
        return std::nullopt;
    return expected;
}

// Failures say why, and the position stays within the records.
void checkState(const TableDatabase &engine, bool succeeded, const char *operation)
{
    if (!succeeded)
        Fuzz::check(!engine.lastError().isEmpty(), operation, u"failed without a reason"_s);
    Fuzz::check(engine.currentRecord() >= 0 && engine.currentRecord() <= engine.recordCount(),
                "the current record is one of the records");
    Fuzz::check(engine.recordCount() == 0 || engine.currentRecord() > 0 || !succeeded,
                "a database with records has a current one");
}

Row readRecord(TableDatabase &engine)
{
    Row record;
    for (int position = 1; position <= engine.fieldCount(); ++position)
        record.append(engine.read(position));
    return record;
}

// Reads every record through the engine; compared with plain SQL where that is known.
std::vector<Row> scan(TableDatabase &engine, const Expected *expected)
{
    std::vector<Row> records;
    for (int number = 1; number <= engine.recordCount(); ++number) {
        const bool moved = engine.goTo(number);
        checkState(engine, moved, "going to a record");
        if (expected)
            Fuzz::check(moved, "every record of an intact file can be read", engine.lastError());
        if (!moved)
            break;
        records.push_back(readRecord(engine));
        if (expected) {
            Fuzz::check(records.back() == expected->records.at(size_t(number - 1)),
                        "a record reads as plain SQL reads it");
            for (int position = 1; position <= engine.fieldCount(); ++position) {
                Fuzz::check(engine.read(engine.fieldName(position)) ==
                                records.back().at(position - 1),
                            "a field reads the same by name and by position");
            }
        }
    }
    return records;
}

// A prefix that ends on a whole character, as a user can type it.
QString prefixOf(const QString &text, qsizetype length)
{
    QString prefix = text.left(length);
    if (!prefix.isEmpty() && prefix.back().isHighSurrogate())
        prefix.chop(1);
    return prefix;
}

std::vector<int> scanMatching(const std::vector<Row> &records, int position, const QString &text,
                              int second, const QString &secondValue)
{
    std::vector<int> numbers;
    for (size_t i = 0; i < records.size(); ++i) {
        if (records[i].at(position - 1).toString() == text &&
            (second == 0 || records[i].at(second - 1).toString() == secondValue))
            numbers.push_back(int(i) + 1);
    }
    return numbers;
}

// The sum of a number field over the records whose text starts with the prefix and whose
// second field holds the value, added in record order.
double scanSum(const std::vector<Row> &records, int position, const QString &prefix, int second,
               const QString &secondValue, int number)
{
    double sum = 0;
    for (const Row &record : records) {
        if (record.at(position - 1).toString().startsWith(prefix) &&
            record.at(second - 1).toString() == secondValue)
            sum += record.at(number - 1).toDouble();
    }
    return sum;
}

std::vector<int> selected(TableDatabase &engine, const std::vector<FieldTest> &tests)
{
    std::vector<int> numbers;
    const bool read = engine.selectRecords(tests, [&numbers](int number, const auto &) {
        numbers.push_back(number);
        return true;
    });
    return read ? numbers : std::vector<int>{-1};
}

// selectRecords(), sumsByPrefix() and find() against the scan, for texts taken from the records.
void checkSearches(TableDatabase &engine, const QList<FieldDefinition> &fields,
                   const std::vector<Row> &records)
{
    std::vector<int> textFields;
    int numberField = 0;
    for (int position = 1; position <= fields.size(); ++position) {
        if (fields[position - 1].type == FieldDefinition::Type::Text)
            textFields.push_back(position);
        else
            numberField = position;
    }
    const size_t middle = records.size() / 2;
    for (size_t f = 0; f < std::min<size_t>(textFields.size(), 4); ++f) {
        const int position = textFields[f];
        const int second = f + 1 < textFields.size() ? textFields[f + 1] : 0;
        QStringList probes{u"无此项"_s, {}};
        for (const size_t i : {size_t(0), middle, records.size() - 1}) {
            if (i < records.size()) {
                const QString value = records[i].at(position - 1).toString();
                probes << value << prefixOf(value, 1) << prefixOf(value, value.size() / 2);
            }
        }
        const QString name = fields[position - 1].name;
        const QString secondName = second ? fields[second - 1].name : QString();
        const QString secondValue =
            second && !records.empty() ? records[middle].at(second - 1).toString() : QString();
        for (const QString &probe : std::as_const(probes)) {
            Fuzz::check(selected(engine, {{name, probe}}) ==
                            scanMatching(records, position, probe, 0, {}),
                        "a selection gives the records a scan gives", probe);
            if (second) {
                Fuzz::check(selected(engine, {{name, probe}, {secondName, secondValue}}) ==
                                scanMatching(records, position, probe, second, secondValue),
                            "a selection on two fields gives what a scan gives", probe);
            }
            if (second && numberField) {
                const auto sums = engine.sumsByPrefix(name, {probe}, secondName, {secondValue},
                                                      fields[numberField - 1].name);
                const double scanned =
                    scanSum(records, position, probe, second, secondValue, numberField);
                Fuzz::check(sums && (sums->front().front() == scanned ||
                                     (std::isnan(scanned) && std::isnan(sums->front().front()))),
                            "a sum by prefix adds what a scan adds", probe);
            }
            if (records.empty())
                continue;
            const int start = int(middle) + 1;
            Fuzz::check(engine.goTo(start), "an intact record can be gone to");
            const std::vector<int> matching = scanMatching(records, position, probe, 0, {});
            const auto later = std::lower_bound(matching.begin(), matching.end(), start);
            const bool found = engine.find([&](const TableDatabase::Record &record) {
                Fuzz::check(record.value(name) == record.value(position) &&
                                record.value(position) == engine.read(position),
                            "a condition sees the record the engine reads");
                return record.value(position).toString() == probe;
            });
            Fuzz::check(found == (later != matching.end()) &&
                            engine.currentRecord() == (found ? *later : start),
                        "find stops at the first match from the current record on", probe);
        }
    }
}

// Characters as the engine counts them against a field's maximum.
bool fits(const QList<FieldDefinition> &fields, const Row &record)
{
    for (int position = 1; position <= fields.size(); ++position) {
        const FieldDefinition &field = fields[position - 1];
        if (field.type == FieldDefinition::Type::Text &&
            record.at(position - 1).toString().toUcs4().size() > field.maxLength)
            return false;
    }
    return true;
}

void checkAppend(TableDatabase &engine, const Row &record, const Row &stored,
                 const Expected *expected, const char *what)
{
    const int before = engine.recordCount();
    const bool appended = engine.append(record);
    checkState(engine, appended, what);
    if (expected && fits(expected->fields, stored))
        Fuzz::check(appended, what, engine.lastError());
    if (!appended) {
        Fuzz::check(engine.recordCount() == before, "a failed append adds nothing");
        return;
    }
    Fuzz::check(engine.recordCount() == before + 1 && engine.currentRecord() == before + 1,
                "an append adds one record and goes to it");
    if (expected)
        Fuzz::check(readRecord(engine) == stored, "an appended record reads back");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = Fuzz::scratchPath(u"账本.men"_s);
    QFile::remove(path + u"-journal"_s);
    Fuzz::writeFile(path, QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    const std::optional<Expected> known = expectedFrom(path);
    const Expected *expected = known ? &*known : nullptr;

    TableDatabase engine;
    const bool opened = engine.open(path, u"账本"_s, {});
    if (expected && expected->utf8)
        Fuzz::check(opened, "a file the engine could have written opens", engine.lastError());
    checkState(engine, opened, "opening");
    if (!opened)
        return 0;
    if (expected) {
        Fuzz::check(engine.fieldCount() == expected->fields.size() &&
                        engine.recordCount() == int(expected->records.size()),
                    "the engine sees the fields and records plain SQL sees");
        for (int position = 1; position <= engine.fieldCount(); ++position)
            Fuzz::check(engine.fieldName(position) == expected->fields[position - 1].name,
                        "fields are named as in the file");
    }

    std::vector<Row> records = scan(engine, expected);
    if (expected)
        checkSearches(engine, expected->fields, records);
    else if (engine.fieldCount() > 0)
        selected(engine, {{engine.fieldName(1), u"2012"_s}});

    // Mark every third record deleted, then purge: those and the ones the file had marked go.
    std::vector<Row> kept;
    for (size_t i = 0; i < records.size(); ++i) {
        const int number = int(i) + 1;
        const bool mark = (number + int(size)) % 3 == 0;
        if (mark) {
            const bool marked = engine.goTo(number) && engine.markDeleted();
            checkState(engine, marked, "marking a record deleted");
            if (expected)
                Fuzz::check(marked, "an intact record can be marked deleted", engine.lastError());
        }
        if (!mark && !(expected && expected->markedDeleted[i]))
            kept.push_back(records[i]);
    }
    const int current = engine.currentRecord();
    const bool purged = engine.purge();
    checkState(engine, purged, "purging");
    if (expected) {
        Fuzz::check(purged, "an intact file can be purged", engine.lastError());
        Fuzz::check(engine.recordCount() == int(kept.size()) &&
                        engine.currentRecord() == std::min(current, int(kept.size())),
                    "a purge keeps the unmarked records and the current number");
        Fuzz::check(scan(engine, nullptr) == kept, "a purge keeps the unmarked records in order");
    }

    Row blanks;
    for (int position = 1; position <= engine.fieldCount(); ++position)
        blanks.append(expected &&
                              expected->fields[position - 1].type == FieldDefinition::Type::Number
                          ? QVariant(0.0)
                          : QVariant(QString()));
    checkAppend(engine, Row(engine.fieldCount()), blanks, expected, "appending a blank record");
    if (!kept.empty())
        checkAppend(engine, kept.front(), kept.front(), expected, "appending a copy of a record");
    return 0;
}
