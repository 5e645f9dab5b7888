#pragma once

#include <QList>
#include <QString>

#include <utility>
#include <vector>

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
// one that cannot reach the ledger (not open) fails with the engine's text in lastError(). The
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
    static bool createFile(TableDatabase &database, const QString &path, const QString &userName);

    explicit LedgerStore(TableDatabase &database) : m_database(database) {}

    // 0 also when the ledger is not open.
    int recordCount() const;
    bool append(const LedgerEntry &entry);
    bool goTo(int recordNumber);
    LedgerEntry readCurrent() const;
    bool rewriteCurrent(const LedgerEntry &entry);
    // Marks the current record deleted and purges, as one change; later records move down one
    // number.
    bool removeCurrent();

    // Records by id, which stays theirs while other records are removed (TableDatabase).
    using RecordId = TableDatabase::RecordId;
    RecordId idOf(int recordNumber) const; // 0 when there is no such record
    int numberOf(RecordId id) const;       // 0 when no record has the id
    // Each in one transaction: all of the records or none.
    bool removeRecords(const std::vector<RecordId> &ids);
    bool restoreRecords(const std::vector<std::pair<RecordId, LedgerEntry>> &records);

    QString lastError() const { return m_database.lastError(); }

private:
    // Runs `work` with the ledger current; false when the ledger is not open.
    template <typename Work> bool onLedger(Work work) const;

    TableDatabase &m_database;
};
