#pragma once

#include <QList>
#include <QStringList>

#include "ledger/ledgerstore.h"
#include "ledger/usersession.h"
#include "platform/conversions.h"

#include "testfiles.h"
#include "testhome.h"

// Header only: for the tests that link the ledger module.

// What a login leaves for the session's user: both item lists and the ledger, open, holding the
// entries in this order.
inline bool prepareUserLedger(TestHome &home, const UserSession &session,
                              const QList<LedgerEntry> &entries,
                              const QStringList &expenseItems = {},
                              const QStringList &incomeItems = {})
{
    const UserFiles &files = session.files();
    if (!writeBytes(files.expenseItems, gb18030Lines(expenseItems)) ||
        !writeBytes(files.incomeItems, gb18030Lines(incomeItems)) ||
        !session.openLedger(home.database))
        return false;
    LedgerStore ledger(home.database);
    for (const LedgerEntry &entry : entries) {
        if (!ledger.append(entry))
            return false;
    }
    return true;
}

// Every record of the ledger, record by record.
inline QList<LedgerEntry> ledgerEntries(TableDatabase &database)
{
    LedgerStore ledger(database);
    QList<LedgerEntry> entries;
    for (int number = 1; number <= ledger.recordCount() && ledger.goTo(number); ++number)
        entries.append(ledger.readCurrent());
    return entries;
}

// Entries as comparable texts, the amount in its general form ("12.5").
inline QStringList entryTexts(const QList<LedgerEntry> &entries)
{
    QStringList texts;
    for (const LedgerEntry &entry : entries)
        texts.append(QStringList{entry.day, entry.category, entry.item,
                                 Conversions::valueToText(entry.amount), entry.remark}
                         .join(u'|'));
    return texts;
}
