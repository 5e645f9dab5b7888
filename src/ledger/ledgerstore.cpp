#include "ledger/ledgerstore.h"

namespace {

// The ledger password is assembled around the user name from these two fixed pieces.
const QString passwordHead = QStringLiteral("Ldgkqx731");
const QString passwordTail = QStringLiteral("5208");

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

bool LedgerStore::makeCurrent()
{
    return m_database.makeCurrent(alias);
}

bool LedgerStore::append(const LedgerEntry &entry)
{
    return m_database.append({entry.day, entry.category, entry.item, entry.amount, entry.remark});
}

bool LedgerStore::goTo(int recordNumber)
{
    return m_database.goTo(recordNumber);
}

LedgerEntry LedgerStore::readCurrent() const
{
    return {m_database.read(dayField).toString(), m_database.read(categoryField).toString(),
            m_database.read(itemField).toString(), m_database.read(amountField).toDouble(),
            m_database.read(remarkField).toString()};
}

QVariant LedgerStore::readField(const QString &field) const
{
    return m_database.read(field);
}

bool LedgerStore::rewriteCurrent(const LedgerEntry &entry)
{
    return m_database.modify({entry.day, entry.category, entry.item, entry.amount, entry.remark});
}

bool LedgerStore::removeCurrent()
{
    return m_database.removeCurrent();
}
