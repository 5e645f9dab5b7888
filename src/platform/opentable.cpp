#include "platform/opentable.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <iterator>

#include "platform/conversions.h"
#include "platform/tabledatabase_sql.h"
#include "platform/tableerrors.h"
#include "platform/tablefile.h"
#include "platform/textsearch.h"

using namespace Qt::StringLiterals;
using namespace TableDatabaseSql;
using Id = RecordNumbers::Id;

namespace {

// Characters as the user counts them: a pair of surrogates is one.
qsizetype characterCount(const QString &text)
{
    return text.size() -
           std::count_if(text.cbegin(), text.cend(), [](QChar c) { return c.isLowSurrogate(); });
}

QString tooLongText(const FieldDefinition &field)
{
    return u"字段“%1”的内容超过 %2 个字符"_s.arg(field.name).arg(field.maxLength);
}

int done(int code)
{
    return code == SQLITE_DONE ? SQLITE_OK : code;
}

} // namespace

QString OpenTable::open(const QString &file, const QString &password)
{
    path = file;
    canonicalPath = TableFile::canonical(file);
    encrypted = !password.isEmpty();
    int code = connection.open(file, password, false);
    if (code != SQLITE_OK)
        return failure(code);
    // The key is first tried here: a wrong one reads as a file that is not a database.
    SqliteStatement readVersion(connection.get(), u"PRAGMA user_version"_s);
    if (!readVersion.isValid())
        return readVersion.prepareCode() == SQLITE_NOTADB ? TableErrors::invalidFile(path)
                                                          : failure(readVersion.prepareCode());
    code = readVersion.step();
    if (code != SQLITE_ROW)
        return (code & 0xff) == SQLITE_NOTADB ? TableErrors::invalidFile(path) : failure(code);
    const sqlite3_int64 version = readVersion.int64(0);
    readVersion.reset();
    if (version != formatVersion && version != firstFormatVersion)
        return TableErrors::invalidFile(path);
    // Nothing is written, and no statement runs on the records, before the tables are known
    // to be the engine's own.
    if (QString error = readFields(); !error.isEmpty())
        return error;
    if (QString error = checkSchema(int(version)); !error.isEmpty())
        return error;
    // Searches compare texts as UTF-8 bytes: a file in another text encoding would answer wrongly.
    SqliteStatement encoding(connection.get(), u"PRAGMA encoding"_s);
    if (encoding.step() != SQLITE_ROW || encoding.text(0) != u"UTF-8"_s)
        return TableErrors::alteredFile(path);
    encoding.reset();
    code = connection.makeDurable();
    if (code == SQLITE_OK)
        code = TextSearch::addFunctions(connection.get());
    if (code != SQLITE_OK)
        return failure(code);
    cache = RecordCache(fields);
    if (QString error = prepareStatements(); !error.isEmpty())
        return error;
    if (readDataVersion.step() == SQLITE_ROW)
        dataVersion = readDataVersion.int64(0);
    readDataVersion.reset();
    QString error = version == firstFormatVersion ? addPurgedTable() : readNumbers(numbers);
    if (error.isEmpty())
        current = recordCount() == 0 ? 0 : 1;
    return error;
}

QString OpenTable::prepareStatements()
{
    sqlite3 *db = connection.get();
    begin = SqliteStatement(db, u"BEGIN IMMEDIATE"_s);
    commit = SqliteStatement(db, u"COMMIT"_s);
    rollback = SqliteStatement(db, u"ROLLBACK"_s);
    selectBlock = SqliteStatement(db, blockQuery(fieldCount()));
    insert = SqliteStatement(db, insertQuery(fieldCount(), 1));
    markRecord = SqliteStatement(db, TableDatabaseSql::markRecord);
    selectMarked = SqliteStatement(db, readMarked);
    removeMarked = SqliteStatement(db, TableDatabaseSql::removeMarked);
    removeRecord = SqliteStatement(db, TableDatabaseSql::removeRecord);
    readDataVersion = SqliteStatement(db, u"PRAGMA data_version"_s);
    const bool prepared = begin.isValid() && commit.isValid() && rollback.isValid() &&
                          selectBlock.isValid() && insert.isValid() && markRecord.isValid() &&
                          selectMarked.isValid() && removeMarked.isValid() &&
                          removeRecord.isValid() && readDataVersion.isValid();
    return prepared ? QString() : TableErrors::alteredFile(path);
}

QString OpenTable::readFields()
{
    SqliteStatement stored(connection.get(), TableDatabaseSql::readFields);
    if (!stored.isValid())
        return TableErrors::readFailure(stored.prepareCode(), path);
    int code;
    while ((code = stored.step()) == SQLITE_ROW) {
        FieldDefinition field;
        field.name = stored.text(1);
        const QString type = stored.text(2);
        field.type =
            type == u"number"_s ? FieldDefinition::Type::Number : FieldDefinition::Type::Text;
        field.maxLength = int(stored.int64(3));
        field.indexed = stored.int64(4) == 1;
        const bool number = field.type == FieldDefinition::Type::Number;
        const bool fits = stored.int64(0) == fields.size() + 1 && !field.name.isEmpty() &&
                          !positions.contains(field.name) &&
                          (type == u"text"_s || type == u"number"_s) &&
                          (number ? field.maxLength == 0 : field.maxLength > 0) &&
                          (field.indexed || stored.int64(4) == 0);
        if (!fits)
            return TableErrors::alteredFile(path);
        fields.append(field);
        positions.insert(field.name, int(fields.size()));
    }
    if (code != SQLITE_DONE)
        return TableErrors::readFailure(code, path);
    return fields.isEmpty() ? TableErrors::alteredFile(path) : QString();
}

// Compares the tables and indexes with those create() writes for the field list: a file edited
// with other tools could otherwise give wrong records, or trip SQLite up later. Reading
// sqlite_master costs next to nothing, unlike checking every page of a large ledger.
QString OpenTable::checkSchema(int version)
{
    SqliteStatement master(connection.get(), readSchema);
    if (!master.isValid())
        return TableErrors::readFailure(master.prepareCode(), path);
    std::vector<SchemaEntry> stored;
    int code;
    while ((code = master.step()) == SQLITE_ROW)
        stored.push_back({master.text(0), master.text(1), master.text(2), master.text(3)});
    if (code != SQLITE_DONE)
        return TableErrors::readFailure(code, path);
    return stored == storedSchema(fields, version) ? QString() : TableErrors::alteredFile(path);
}

// The highest id given and the purged ranges: a few rows, however many records there are.
QString OpenTable::readNumbers(RecordNumbers &read)
{
    SqliteStatement highest(connection.get(), readHighestId);
    SqliteStatement purged(connection.get(), readPurged);
    if (!highest.isValid() || !purged.isValid())
        return TableErrors::readFailure(
            highest.isValid() ? purged.prepareCode() : highest.prepareCode(), path);
    int code = highest.step();
    Id last = 0;
    bool whole = true;
    if (code == SQLITE_ROW) {
        whole = sqlite3_column_type(highest.get(), 0) == SQLITE_INTEGER;
        last = highest.int64(0);
        code = highest.step();
    }
    if (code == SQLITE_ROW) // one counter a table
        return TableErrors::alteredFile(path);
    if (code != SQLITE_DONE)
        return TableErrors::readFailure(code, path);
    std::vector<RecordNumbers::Range> ranges;
    Id removed = 0;
    while (whole && (code = purged.step()) == SQLITE_ROW) {
        const RecordNumbers::Range range{purged.int64(0), purged.int64(1)};
        whole = sqlite3_column_type(purged.get(), 1) == SQLITE_INTEGER &&
                range.first <= range.last && range.last <= last &&
                range.first > (ranges.empty() ? 0 : ranges.back().last);
        removed += range.last - range.first + 1;
        ranges.push_back(range);
    }
    if (whole && code != SQLITE_DONE)
        return TableErrors::readFailure(code, path);
    // Ranges that overlap, or more records than a number counts, were written by no engine.
    if (!whole || last < 0 || last - removed > INT_MAX)
        return TableErrors::alteredFile(path);
    read = RecordNumbers(last, std::move(ranges));
    return {};
}

int OpenTable::allIds(std::vector<Id> &ids)
{
    // The narrow index holds every id at a fraction of the table's pages.
    SqliteStatement all(connection.get(), readAllIds);
    if (!all.isValid())
        return all.prepareCode();
    int code;
    while ((code = all.step()) == SQLITE_ROW)
        ids.push_back(all.int64(0));
    return done(code);
}

QString OpenTable::numbersFromIds(RecordNumbers &found)
{
    std::vector<Id> ids;
    int code = allIds(ids);
    SqliteStatement highest(connection.get(), readHighestId);
    if (code == SQLITE_OK && !highest.isValid())
        code = highest.prepareCode();
    const int step = code == SQLITE_OK ? highest.step() : code;
    if (step != SQLITE_ROW && step != SQLITE_DONE)
        return failure(step);
    // An id below 1 was given by no engine.
    if (std::any_of(ids.begin(), ids.end(), [](Id id) { return id < 1; }))
        return TableErrors::alteredFile(path);
    found = RecordNumbers::fromIds(std::move(ids), step == SQLITE_ROW ? highest.int64(0) : 0);
    return {};
}

// Version 1 kept no purged ranges: they are found from every id once, in the transaction
// that adds their table.
QString OpenTable::addPurgedTable()
{
    if (QString error = beginChange(); !error.isEmpty())
        return error;
    RecordNumbers found;
    QString error = numbersFromIds(found);
    if (error.isEmpty()) {
        int code = connection.exec(purgedTable().sql);
        if (code == SQLITE_OK)
            code = storePurged({}, found);
        if (code == SQLITE_OK)
            code = connection.exec(u"PRAGMA user_version = %1"_s.arg(formatVersion));
        if (code != SQLITE_OK)
            error = failure(code);
    }
    if (error.isEmpty())
        error = commitChange();
    else
        rollBack();
    if (error.isEmpty())
        numbers = found;
    return error;
}

QString OpenTable::renumber()
{
    RecordNumbers found;
    QString error = numbersFromIds(found);
    RecordNumbers listed;
    if (error.isEmpty() &&
        (!readNumbers(listed).isEmpty() || listed.removed() != found.removed())) {
        // Changed without the engine: the ranges are written down, for the next open to see.
        error = beginChange();
        if (error.isEmpty()) {
            int code = connection.exec(clearPurged);
            if (code == SQLITE_OK)
                code = storePurged({}, found);
            if (code == SQLITE_OK)
                error = commitChange();
            else
                error = failure(code);
        }
        if (!error.isEmpty())
            rollBack();
    }
    if (!error.isEmpty())
        return error;
    numbers = found;
    cache.clear();
    current = std::min(current, recordCount());
    return TableErrors::renumbered(path);
}

QString OpenTable::refreshIfChanged()
{
    ResetLater resetLater(readDataVersion);
    const int code = readDataVersion.step();
    if (code != SQLITE_ROW)
        return failure(code);
    const sqlite3_int64 version = readDataVersion.int64(0);
    if (version == dataVersion)
        return {};
    dataVersion = version;
    const QString error = readNumbers(numbers);
    cache.clear();
    current = std::min(current, recordCount());
    return error;
}

// Reads a block of records from index on in one statement. The file is not asked whether
// another connection changed it (that would cost a second statement per block); the rows
// are checked against the numbers instead, and the values are the file's own anyway.
QString OpenTable::fetch(int index)
{
    const int blockRows = cache.blockRowsFrom(index);
    if (index < 0 || index >= recordCount())
        return TableErrors::recordOutOfRange(index + 1, recordCount());
    const int rows = std::min(blockRows, recordCount() - index);
    cache.startBlock(rows);
    ResetLater resetLater(selectBlock);
    selectBlock.bind(1, numbers.id(index + 1));
    selectBlock.bind(2, numbers.id(index + rows));
    int row = 0;
    int code;
    bool changed = false;
    while ((code = selectBlock.step()) == SQLITE_ROW) {
        if (row == rows || selectBlock.int64(0) != numbers.id(index + row + 1)) {
            changed = true;
            break;
        }
        cache.storeRow(row, selectBlock.get());
        ++row;
    }
    if (code != SQLITE_DONE && !changed)
        return failure(code);
    if (changed || row != rows) {
        selectBlock.reset();
        return renumber();
    }
    cache.keepBlock(index, rows);
    return {};
}

QString OpenTable::beginChange()
{
    const int code = begin.run();
    return code == SQLITE_DONE ? QString() : failure(code);
}

QString OpenTable::commitChange()
{
    const int code = commit.run();
    return code == SQLITE_DONE ? QString() : failure(code);
}

void OpenTable::rollBack()
{
    rollback.run();
}

int OpenTable::markedIds(std::vector<Id> &ids)
{
    ResetLater resetLater(selectMarked);
    int code;
    while ((code = selectMarked.step()) == SQLITE_ROW)
        ids.push_back(selectMarked.int64(0));
    std::sort(ids.begin(), ids.end());
    return done(code);
}

int OpenTable::storePurged(const std::vector<RecordNumbers::Range> &listed,
                           const RecordNumbers &changed)
{
    if (!addPurged.isValid()) {
        addPurged = SqliteStatement(connection.get(), TableDatabaseSql::addPurged);
        dropPurged = SqliteStatement(connection.get(), TableDatabaseSql::dropPurged);
        if (!addPurged.isValid() || !dropPurged.isValid())
            return addPurged.isValid() ? dropPurged.prepareCode() : addPurged.prepareCode();
    }
    const std::vector<RecordNumbers::Range> &ranges = changed.removed();
    std::vector<RecordNumbers::Range> gone;
    std::set_difference(listed.begin(), listed.end(), ranges.begin(), ranges.end(),
                        std::back_inserter(gone));
    std::vector<RecordNumbers::Range> added;
    std::set_difference(ranges.begin(), ranges.end(), listed.begin(), listed.end(),
                        std::back_inserter(added));
    int code = SQLITE_OK;
    for (auto range = gone.begin(); range != gone.end() && code == SQLITE_OK; ++range) {
        dropPurged.bind(1, range->first);
        code = done(dropPurged.run());
    }
    for (auto range = added.begin(); range != added.end() && code == SQLITE_OK; ++range) {
        addPurged.bind(1, range->first);
        addPurged.bind(2, range->last);
        code = done(addPurged.run());
    }
    return code;
}

int OpenTable::positionOf(const QString &name) const
{
    // A short list is searched faster than a name is hashed.
    if (fields.size() > 16)
        return positions.value(name, 0);
    // Field names are often of one length (日期, 类别, 金额): the first character tells most
    // of them apart before a whole comparison.
    for (int position = 1; position <= fields.size(); ++position) {
        const QString &candidate = fields[position - 1].name;
        if (candidate.size() == name.size() &&
            (name.isEmpty() || candidate.front() == name.front()) && candidate == name)
            return position;
    }
    return 0;
}

int OpenTable::fieldFor(const QString &name, Use use, QString &error) const
{
    const int position = positionOf(name);
    if (position == 0) {
        error = TableErrors::unknownField(name);
        return 0;
    }
    const bool number = fields[position - 1].type == FieldDefinition::Type::Number;
    switch (use) {
    case Use::Any:
        return position;
    case Use::TextSearch:
        // Only text fields are compared as text; a number field would compare by its affinity.
        if (number)
            error = u"字段“%1”不是文本字段，不能按文本查找"_s.arg(name);
        break;
    case Use::TextGroup:
        if (number)
            error = u"字段“%1”不是文本字段，不能按文本分组"_s.arg(name);
        break;
    case Use::NumberSum:
        if (!number)
            error = u"字段“%1”不是数字字段，不能求和"_s.arg(name);
        return number ? position : 0;
    }
    return number ? 0 : position;
}

// The value as the field stores it (QString or double), or the reason it does not fit.
QString OpenTable::storedValue(int position, const QVariant &value, QVariant &stored) const
{
    const FieldDefinition &field = fields[position - 1];
    if (value.isNull()) {
        stored = field.type == FieldDefinition::Type::Number ? QVariant(0.0) : QVariant(QString());
        return {};
    }
    if (field.type == FieldDefinition::Type::Number) {
        bool ok = false;
        const double number = value.toDouble(&ok);
        if (!ok || !std::isfinite(number)) // the file would hold NULL for NaN
            return u"字段“%1”的值“%2”不是数字"_s.arg(field.name, value.toString());
        stored = number;
        return {};
    }
    if (!value.canConvert<QString>())
        return u"字段“%1”的值不是文本"_s.arg(field.name);
    const QString text = value.toString();
    if (characterCount(text) > field.maxLength)
        return tooLongText(field);
    stored = text;
    return {};
}

QString OpenTable::bindStored(SqliteStatement &statement, int parameter, int position,
                              const QVariant &value, QByteArray &utf8) const
{
    const FieldDefinition &field = fields[position - 1];
    if (field.type != FieldDefinition::Type::Text || value.typeId() != QMetaType::QString) {
        QVariant stored;
        QString error = storedValue(position, value, stored);
        if (error.isEmpty())
            statement.bindValue(parameter, stored);
        return error;
    }
    const QString &text = *static_cast<const QString *>(value.constData());
    if (characterCount(text) > field.maxLength)
        return tooLongText(field);
    Conversions::writeUtf8(text, utf8);
    sqlite3_bind_text(statement.get(), parameter, utf8.constData(), int(utf8.size()),
                      SQLITE_STATIC);
    return {};
}

QString OpenTable::bindUtf8(SqliteStatement &statement, int parameter, int position,
                            const QByteArray &utf8) const
{
    const FieldDefinition &field = fields[position - 1];
    if (field.type != FieldDefinition::Type::Text)
        return u"字段“%1”不是文本字段，不能写入文本"_s.arg(field.name);
    // Counting characters costs a pass; a text of no more bytes than characters allowed fits.
    if (utf8.size() > field.maxLength && std::count_if(utf8.cbegin(), utf8.cend(), [](char byte) {
                                             return (byte & 0xC0) != 0x80;
                                         }) > field.maxLength)
        return tooLongText(field);
    sqlite3_bind_text(statement.get(), parameter, utf8.constData(), int(utf8.size()),
                      SQLITE_STATIC);
    return {};
}

QString OpenTable::failure(int code) const
{
    return TableErrors::failure(code, path);
}
