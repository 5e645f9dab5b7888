/*
 * Maps LedgerEntry values to and from the five ledger fields of a TableDatabase. Every operation
 * runs through onLedger, which uses DatabaseUse to make the ledger current for that one call. The
 * reading methods drop the Outcome, so when the ledger is not open they give 0 or a default entry;
 * the writing methods return it with the engine's last error.
 */
#include "ledger/ledgerstore.h"

#include "platform/databaseuse.h"

namespace {

// The ledger password is assembled around the user name from these two fixed pieces.
const QString passwordHead = QStringLiteral("Ldgkqx731");
const QString passwordTail = QStringLiteral("5208");

// In field order, into a list that may be reused from record to record.
void fillValues(const LedgerEntry &entry, QList<QVariant> &values)
{
    // Resizing instead of appending lets appendAll reuse one list from record to record; the
    // positions must follow the field order of fields().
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
    // This order is the file's field order, which fillValues relies on by position.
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

Outcome LedgerStore::createFile(TableDatabase &database, const QString &path,
                                const QString &userName)
{
    const bool created = database.create(path, fields(), password(userName));
    return Outcome::of(created, database.lastError());
}

template <typename Work> Outcome LedgerStore::onLedger(Work work) const
{
    // The text is taken while the ledger is current, before anything else can replace it.
    const DatabaseUse ledger(m_database, alias);
    // `work` runs only when DatabaseUse reports the ledger open; otherwise && skips it and the
    // Outcome fails.
    const bool done = ledger && work();
    return Outcome::of(done, m_database.lastError());
}

int LedgerStore::recordCount() const
{
    int count = 0;
    // The Outcome is dropped: if the ledger is not open the lambda never runs and count stays 0.
    onLedger([&] {
        count = m_database.recordCount();
        return true;
    });
    return count;
}

Outcome LedgerStore::append(const LedgerEntry &entry)
{
    return onLedger([&] { return m_database.append(valuesOf(entry)); });
}

Outcome LedgerStore::appendAll(const std::vector<LedgerEntry> &entries,
                               const std::function<bool(std::size_t written)> &whileWriting)
{
    return onLedger([&] {
        return m_database.appendRecords(
            entries.size(),
            [&](std::size_t index, QList<QVariant> &values) { fillValues(entries[index], values); },
            whileWriting);
    });
}

Outcome LedgerStore::goTo(int recordNumber)
{
    return onLedger([&] { return m_database.goTo(recordNumber); });
}

LedgerEntry LedgerStore::readCurrent() const
{
    LedgerEntry entry;
    onLedger([&] {
        // Fields are read by name, so this does not depend on their order; if the lambda never
        // runs, the entry stays default with amount 0.
        entry = {m_database.read(dayField).toString(), m_database.read(categoryField).toString(),
                 m_database.read(itemField).toString(), m_database.read(amountField).toDouble(),
                 m_database.read(remarkField).toString()};
        return true;
    });
    return entry;
}

Outcome LedgerStore::rewriteCurrent(const LedgerEntry &entry)
{
    return onLedger([&] { return m_database.modify(valuesOf(entry)); });
}

Outcome LedgerStore::removeCurrent()
{
    return onLedger([&] { return m_database.removeCurrent(); });
}

void LedgerStore::close()
{
    // The close is skipped when the alias is not open, so calling close() twice does nothing more.
    if (m_database.isOpen(alias))
        m_database.close(alias);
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

Outcome LedgerStore::removeRecords(const std::vector<RecordId> &ids)
{
    return onLedger([&] { return m_database.removeRecords(ids); });
}

Outcome LedgerStore::restoreRecords(const std::vector<std::pair<RecordId, LedgerEntry>> &records)
{
    // The entries are converted before onLedger, so the ledger is current only for the restore
    // itself.
    std::vector<std::pair<RecordId, QList<QVariant>>> values;
    values.reserve(records.size());
    for (const auto &[id, entry] : records)
        values.emplace_back(id, valuesOf(entry));
    return onLedger([&] { return m_database.restoreRecords(values); });
}
