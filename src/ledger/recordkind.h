#pragma once

#include <QString>

// Whether a record, an item list or an item editor is about expenses or incomes. The opener
// of a window decides it.
enum class RecordKind
{
    Expense,
    Income
};

// The ledger's 类别 text for the kind: "支出" or "收入".
QString categoryText(RecordKind kind);
