#include "recordkind.h"

#include "ledgerstore.h"

QString categoryText(RecordKind kind)
{
    return kind == RecordKind::Expense ? LedgerStore::expense : LedgerStore::income;
}
