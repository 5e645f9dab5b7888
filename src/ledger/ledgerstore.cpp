#include "ledger/ledgerstore.h"

#include "platform/databaseuse.h"

namespace {

// The ledger password is assembled around the user name from these two fixed pieces.
const QString passwordHead = QStringLiteral("Ldgkqx731");
const QString passwordTail = QStringLiteral("5208");

// In field order, into a list that may be reused from record to record.
void fillValues(const LedgerEntry &entry, QList<QVariant> &values)
{
    values.resize(5);
    values[0] = entry.day;
    values[1] = entry.category;
    values[2] = entry.item;
    values[3] = entry.amount;
    values[4] = entry.remark;
}

QList<QVariant> valuesOf(const LedgerEntry &entry)
{
    QList<QVariant> values;
    fillValues(entry, values);
    return values;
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

bool LedgerStore::appendAll(const std::vector<LedgerEntry> &entries,
                            const std::function<bool(std::size_t written)> &whileWriting)
{
    return onLedger([&] {
        return m_database.appendRecords(
            entries.size(),
            [&](std::size_t index, QList<QVariant> &values) { fillValues(entries[index], values); },
            whileWriting);
    });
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
