/*
 * Maps a record kind to the category text LedgerStore keeps for the ledger.
 */
#include "ledger/recordkind.h"

#include "ledger/ledgerstore.h"

QString categoryText(RecordKind kind)
{
    // Any kind other than Expense yields the income text.
    return kind == RecordKind::Expense ? LedgerStore::expense : LedgerStore::income;
}
