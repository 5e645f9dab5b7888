#include "ledger/ledgerstore.h"

#include "platform/databaseuse.h"

namespace {

// The ledger password is assembled around the user name from these two fixed pieces.
const QString passwordHead = QStringLiteral("Ldgkqx731");
const QString passwordTail = QStringLiteral("5208");

QList<QVariant> valuesOf(const LedgerEntry &entry)
{
    return {entry.day, entry.category, entry.item, entry.amount, entry.remark};
}

} // namespace

QList<FieldDefinition> LedgerStore::fields()
{
    using Type = FieldDefinition::Type;
    return {
        {dayField, Type::Text, 20, true},       {categoryField, Type::Text, 4, true},
        {itemField, Type::Text, 100, false},    {amountField, Type::Number, 0, false},
        {remarkField, Type::Text, 1000, false},
    };
}

QString LedgerStore::password(const QString &userName)
{
    return passwordHead + userName + passwordTail;
}

bool LedgerStore::createFile(TableDatabase &database, const QString &path, const QString &userName)
{
    return database.create(path, fields(), password(userName));
}

template <typename Work> bool LedgerStore::onLedger(Work work) const
{
    const DatabaseUse ledger(m_database, alias);
    return ledger && work();
}

int LedgerStore::recordCount() const
{
    int count = 0;
    onLedger([&] {
        count = m_database.recordCount();
        return true;
    });
    return count;
}

bool LedgerStore::append(const LedgerEntry &entry)
{
    return onLedger([&] { return m_database.append(valuesOf(entry)); });
}

bool LedgerStore::goTo(int recordNumber)
{
    return onLedger([&] { return m_database.goTo(recordNumber); });
}

LedgerEntry LedgerStore::readCurrent() const
{
    LedgerEntry entry;
    onLedger([&] {
        entry = {m_database.read(dayField).toString(), m_database.read(categoryField).toString(),
                 m_database.read(itemField).toString(), m_database.read(amountField).toDouble(),
                 m_database.read(remarkField).toString()};
        return true;
    });
    return entry;
}

bool LedgerStore::rewriteCurrent(const LedgerEntry &entry)
{
    return onLedger([&] { return m_database.modify(valuesOf(entry)); });
}

bool LedgerStore::removeCurrent()
{
    return onLedger([&] { return m_database.removeCurrent(); });
}

LedgerStore::RecordId LedgerStore::idOf(int recordNumber) const
{
    RecordId id = 0;
    onLedger([&] {
        id = m_database.recordId(recordNumber);
        return true;
    });
    return id;
}

int LedgerStore::numberOf(RecordId id) const
{
    int number = 0;
    onLedger([&] {
        number = m_database.recordNumber(id);
        return true;
    });
    return number;
}

bool LedgerStore::removeRecords(const std::vector<RecordId> &ids)
{
    return onLedger([&] { return m_database.removeRecords(ids); });
}

bool LedgerStore::restoreRecords(const std::vector<std::pair<RecordId, LedgerEntry>> &records)
{
    std::vector<std::pair<RecordId, QList<QVariant>>> values;
    values.reserve(records.size());
    for (const auto &[id, entry] : records)
        values.emplace_back(id, valuesOf(entry));
    return onLedger([&] { return m_database.restoreRecords(values); });
}
