#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "platform/tablefields.h"

struct OpenTable;
class SqliteStatement;
struct sqlite3_stmt;

// The record-oriented database engine the program keeps its user store and ledgers in.
//
// Each database is one encrypted SQLCipher file holding a field list and one table of
// records in the order they were appended. Open databases are known by an alias; one of
// them is current and each has a current record, numbered from 1 in file order. Every
// change is its own transaction, written through to disk before the call returns.
// Operations report success or failure; lastError() then holds a Chinese text for the user.
//
// An empty password leaves the file unencrypted. Opening positions on record 1 (0 when the
// file is empty); an append positions on the new record. A purge keeps the current record
// number, clamped to the new count. Numbers read back as double, texts as QString.
// Opening reads no record: record numbers follow from the file's list of purged ids.
// A file is meant to be changed through one alias at a time; changes made through another
// connection are noticed when records are next fetched or changed, and renumber the records.
class TableDatabase
{
public:
    // Read access to the fields of one record, for find conditions.
    class Record
    {
    public:
        virtual ~Record() = default;
        virtual QVariant value(int position) const = 0;         // 1-based field position
        virtual QVariant value(const QString &field) const = 0; // by field name
    };
    using Condition = std::function<bool(const Record &)>;

    TableDatabase();
    ~TableDatabase();
    TableDatabase(const TableDatabase &) = delete;
    TableDatabase &operator=(const TableDatabase &) = delete;

    // Creates (or replaces) the file as an empty database with these fields and password. The
    // file is written whole under Files::creationTemplate() beside it, then renamed
    // over the path: the path never holds a part of a database, nor one with another key.
    bool create(const QString &path, const QList<FieldDefinition> &fields, const QString &password);
    // Opens the file under the alias and makes it current. An alias already in use is closed first.
    // A file whose tables are not the ones create() makes for its field list is refused.
    bool open(const QString &path, const QString &alias, const QString &password);
    bool isFileOpen(const QString &path) const;
    // Whether a database is open under the alias; changes no last error.
    bool isOpen(const QString &alias) const;
    bool makeCurrent(const QString &alias);
    bool close(const QString &alias);
    void closeAll();
    QString currentAlias() const;

    // On the current database:
    int recordCount() const;
    int fieldCount() const;
    QString fieldName(int position) const; // 1-based
    int currentRecord() const;             // 0 when there is none
    bool goToFirst();
    bool goTo(int recordNumber);
    QVariant read(const QString &field) const;
    QVariant read(int position) const;
    // Moves forward from the current record (itself included) to the first record that
    // satisfies the condition. Returns whether one was found; otherwise the position is unchanged.
    bool find(const Condition &condition);
    // Values in field order; a null QVariant gives the field's blank (empty text or 0).
    bool append(const QList<QVariant> &values);
    // Appends many records in one transaction: all of them or, on failure, none.
    bool appendRecords(const std::vector<QList<QVariant>> &records);
    // Fills `values` with the values of record `index` (from 0), in field order.
    using RecordSource = std::function<void(std::size_t index, QList<QVariant> &values)>;
    // The same for `count` records that the source gives one at a time, so that they need not
    // be held as values all at once. `whileWriting` is called now and then with the number of
    // records written so far; false stops the append and rolls it back, without a failure in
    // lastError().
    bool appendRecords(std::size_t count, const RecordSource &recordAt,
                       const std::function<bool(std::size_t written)> &whileWriting = {});
    // Fills `texts`, one a field, with the UTF-8 texts of record `index` (from 0). Each comes
    // holding an earlier record's text, so that its room is used again.
    using TextSource = std::function<void(std::size_t index, std::span<QByteArray> texts)>;
    // appendRecords() for a table of text fields, without a QVariant or a conversion per value:
    // a long list goes in at about the cost of SQLite's own work.
    bool appendTexts(std::size_t count, const TextSource &textsAt,
                     const std::function<bool(std::size_t written)> &whileWriting = {});
    bool appendBlank();
    bool write(int position, const QVariant &value); // a null QVariant writes the blank
    // Values by field position; an invalid (null) QVariant leaves that field unchanged.
    bool modify(const QList<QVariant> &values);
    bool markDeleted();
    // Removes the records marked deleted; later records move down to fill the numbers.
    bool purge();
    // Changes the key of an encrypted file; a plain file cannot be given one, nor a key removed.
    bool setPassword(const QString &password);
    // Gives up durability on the current database until it is closed: nothing is synced and the
    // journal stays in memory, so filling it waits for no disk. A failed change still rolls back,
    // but a crash or power cut may leave the file unreadable: only for a throw-away file.
    bool setScratch();

    // Sums of a number field, split by a text field: sums[i][j] adds numberField over the
    // records whose prefixField starts with prefixes[i] and whose splitField equals values[j];
    // records with another splitField count in no sum. Every sum adds the stored numbers in
    // record order, to the last bit what a pass over the records one by one gives. One
    // statement for all the prefixes, through the prefix field's index. Nothing on failure.
    // `whileReading` is called now and then while the statement works, as in selectRecords();
    // false stops it, and then there are no sums either, but no failure in lastError().
    std::optional<std::vector<std::vector<double>>>
    sumsByPrefix(const QString &prefixField, const QStringList &prefixes, const QString &splitField,
                 const QStringList &values, const QString &numberField,
                 const std::function<bool()> &whileReading = {});
    // Sums per text of a group field over the records whose prefixField starts with one of the
    // prefixes: for each distinct groupField text, sums[j] adds numberField over those records
    // whose splitField equals values[j], in record order as sumsByPrefix() does. A record counts
    // once for each prefix it starts with. Only groups with a record of one of the values are
    // given, in the byte order of their texts. One statement for all the prefixes, through the
    // prefix field's index. Nothing on failure; `whileReading` as in sumsByPrefix().
    struct GroupSums
    {
        QString group;
        std::vector<double> sums;
    };
    std::optional<std::vector<GroupSums>>
    sumsByGroup(const QString &prefixField, const QStringList &prefixes, const QString &groupField,
                const QString &splitField, const QStringList &values, const QString &numberField,
                const std::function<bool()> &whileReading = {});
    // The same over every record: sums[j] for values[j]. One statement over the records.
    std::optional<std::vector<double>> sumsByValue(const QString &splitField,
                                                   const QStringList &values,
                                                   const QString &numberField,
                                                   const std::function<bool()> &whileReading = {});

    // Marks the current record deleted and purges, in one transaction: either both or neither.
    bool removeCurrent();

    // A record's id: it stays the record's while other records are removed and renumbered, and
    // no other record is ever given it. On the current database.
    using RecordId = long long;
    RecordId recordId(int recordNumber) const; // 0 when there is no such record
    int recordNumber(RecordId id) const;       // 0 when no record has the id
    // Removes the records with these ids in one transaction: all of them or, on failure, none.
    // Later records move down; the current record number is kept, clamped to the new count.
    bool removeRecords(const std::vector<RecordId> &ids);
    // Puts removed records back under their ids, and so in their places in file order, in one
    // transaction: all of them or none. An id that a record has, or one never given, fails the
    // call. Positions on the last one put back.
    bool restoreRecords(const std::vector<std::pair<RecordId, QList<QVariant>>> &records);

    // A test of selectRecords() on one field.
    using FieldTest = ::FieldTest;
    // One record of a selection as the statement read it; valid while the receiver runs.
    class SelectedRow
    {
    public:
        QVariant value(int position) const; // as read() gives it; position from 1
        // A text field's characters as UTF-8, without a QString made for them.
        QByteArrayView utf8(int position) const;
        double number(int position) const;

    private:
        friend class TableDatabase;
        SelectedRow(sqlite3_stmt *statement, const QList<FieldDefinition> &fields)
            : m_statement(statement), m_fields(fields)
        {}
        sqlite3_stmt *m_statement;
        const QList<FieldDefinition> &m_fields;
    };
    // Takes one selected record and its number. False stops the selection.
    using RowTaker = std::function<bool(int recordNumber, const SelectedRow &row)>;
    // Hands every record that passes all the tests to `take`, as one statement reads them
    // (through an index where a test allows): in file order, or with a OneOf test, ordered by
    // which of its texts the record holds, in their order, then in file order. False, with
    // lastError(), when a field is unknown, an Equals or OneOf test names a number field, or
    // the file cannot be read; stopping early is no failure. `whileReading` is called now and
    // then while the statement works between rows (a search that finds little, a sort before
    // the first row); false stops the selection. Neither callback may change the database.
    bool selectRecords(const std::vector<FieldTest> &tests, const RowTaker &take,
                       const std::function<bool()> &whileReading = {});

    QString lastError() const;

private:
    class CachedRecord;
    // The current database, or null with the error set.
    OpenTable *currentOrFail() const;
    // Takes in what other connections changed; with needRecord, a current record must remain.
    bool refresh(OpenTable &table, bool needRecord) const;
    // currentOrFail() and refresh() in one: null when either fails.
    OpenTable *refreshedCurrent(bool needRecord) const;
    bool fail(const QString &message) const;
    // Binds record `index` to the insert statement's parameters from `first` on; the reason it
    // cannot, or nothing.
    using RowBinder = std::function<QString(OpenTable &table, SqliteStatement &statement,
                                            std::size_t index, int first)>;
    // The one way records go in: appendRecords() and appendTexts() bind them, this writes them.
    bool appendBound(std::size_t count, const RowBinder &bindRow,
                     const std::function<bool(std::size_t written)> &whileWriting);
    // purge(), with the current record removed as well in the same transaction when asked.
    bool purgeMarked(bool withCurrent);
    // Ends the transaction of a removal that came to `code`: the purged ranges written and
    // committed, and the record numbers taken in; rolled back on any failure.
    bool endRemoval(OpenTable &table, const std::vector<long long> &removed, int code);

    std::map<QString, std::unique_ptr<OpenTable>> m_databases;
    QString m_current;
    OpenTable *m_currentDatabase = nullptr; // the one under m_current
    mutable QString m_lastError;
};
