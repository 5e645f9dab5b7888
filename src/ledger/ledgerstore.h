#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <utility>
#include <vector>

#include "platform/outcome.h"
#include "platform/tabledatabase.h"

// One entry of a user's ledger, in the field order of the file.
struct LedgerEntry
{
    QString day;       // 日期: day text
    QString category;  // 类别: "支出" or "收入"
    QString item;      // 项目
    double amount = 0; // 金额
    QString remark;    // 备注
};

// The record operations on the ledger, the database open under the alias "money". Each one
// works on the ledger whatever database is current, and leaves the current one as it found it;
// one that cannot reach the ledger (not open) fails with the engine's text. The
// current record is the ledger's own: goTo() chooses it for the calls that follow.
class LedgerStore
{
public:
    static inline const QString alias = QStringLiteral("money");
    static inline const QString dayField = QStringLiteral("日期");
    static inline const QString categoryField = QStringLiteral("类别");
    static inline const QString itemField = QStringLiteral("项目");
    static inline const QString amountField = QStringLiteral("金额");
    static inline const QString remarkField = QStringLiteral("备注");
    static inline const QString expense = QStringLiteral("支出");
    static inline const QString income = QStringLiteral("收入");

    static QList<FieldDefinition> fields();
    // Built from fixed pieces around the user name; never stored.
    static QString password(const QString &userName);
    // Writes an empty ledger to the path with the user's password. The path holds either its
    // old content or the complete new ledger, whatever stops the program.
    static Outcome createFile(TableDatabase &database, const QString &path,
                              const QString &userName);

    explicit LedgerStore(TableDatabase &database) : m_database(database) {}

    // 0 also when the ledger is not open.
    int recordCount() const;
    Outcome append(const LedgerEntry &entry);
    // Appends the entries in one transaction: all of them or none. `whileWriting` is called now
    // and then with the number written so far; false stops and writes none: a failure with an
    // empty text.
    Outcome appendAll(const std::vector<LedgerEntry> &entries,
                      const std::function<bool(std::size_t written)> &whileWriting = {});
    Outcome goTo(int recordNumber);
    LedgerEntry readCurrent() const;
    Outcome rewriteCurrent(const LedgerEntry &entry);
    // Marks the current record deleted and purges, as one change; later records move down one
    // number.
    Outcome removeCurrent();
    // Closes the ledger; nothing reaches it until it is opened again.
    void close();

    // Records by id, which stays theirs while other records are removed (TableDatabase).
    using RecordId = TableDatabase::RecordId;
    RecordId idOf(int recordNumber) const; // 0 when there is no such record
    int numberOf(RecordId id) const;       // 0 when no record has the id
    // Each in one transaction: all of the records or none.
    Outcome removeRecords(const std::vector<RecordId> &ids);
    Outcome restoreRecords(const std::vector<std::pair<RecordId, LedgerEntry>> &records);

private:
    // Runs `work` with the ledger current; a failure, with the engine's text, when the ledger is
    // not open or `work` returns false.
    template <typename Work> Outcome onLedger(Work work) const;

    TableDatabase &m_database;
};
