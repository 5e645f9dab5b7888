#pragma once

#include <QString>
#include <QStringList>

#include <optional>

#include "platform/outcome.h"

struct AppContext;

// Which column of a CSV file fills which field of a ledger record, columns counted from 0.
struct ImportMapping
{
    static constexpr int none = -1;

    int day = none;
    // With kindBySign, none: a negative amount is an expense, any other an income.
    int category = none;
    bool kindBySign = false;
    int item = none;
    int amount = none;
    // none: every record gets the remark "无".
    int remark = none;
    // The first record holds the column titles.
    bool titleRow = true;
    // Texts begin with "'" where the program's own export kept a spreadsheet from reading them
    // as a formula: the mark comes off again.
    bool formulaMarks = false;

    bool operator==(const ImportMapping &) const = default;

    // Taken from titles that name the ledger's fields (日期, 项目, 金额, and 类别 and 备注 when
    // there): the program's own export needs nothing else. Without a 类别 title the sign of
    // the amount gives the kind. Nothing when a title of the first three is missing.
    static std::optional<ImportMapping> fromTitles(const QStringList &titles);
    // What the user chose the last time, from 配置.ini; with nothing saved, the order of the
    // ledger's fields.
    static ImportMapping remembered(const AppContext &context);
    Outcome remember(const AppContext &context) const;

    // The columns of a file of `columns` columns only; those beyond it are none.
    ImportMapping within(int columns) const;
    // Success when every field that must come from a column has one; otherwise what to choose.
    Outcome check() const;
    // The highest column the mapping reads.
    int lastColumn() const;
};
