#pragma once

#include <QString>

#include <functional>

#include "platform/outcome.h"

class ReportListModel;

// Key kinds, with the codes callers pass; any other code is refused.
enum class ReportSortKind : int
{
    Text = 10,    // the shown texts in GB18030 byte order
    Integer = 3,  // the same as Number
    Number = 6,   // numbers at most 1e-07 apart count as equal
    DateTime = 8, // see reportSortDateValue()
};

// Why a sort did not come to its end: the code of its failure.
enum class ReportSortFailure
{
    Refused, // the call was refused; the text says why
    Dropped, // the sort was dropped on the way, without text
};

struct ReportSortOptions
{
    bool ascending = true;
    bool caseSensitive = false; // text keys only: otherwise ASCII letters compare as upper case
    ReportSortKind keyKind = ReportSortKind::Text;
    // Rows with equal keys keep their order, and numbers compare exactly, instead of the
    // routine's own order below: what a header's second click asks for.
    bool stable = false;
};

// Sorts the rows of `list` by `column`; each row moves with all its cells and its item value.
// Number keys are the numbers the cells hold (ReportListModel::RawValueRole); a cell that
// holds text counts as the number textToNumber reads from it. Rows with equal keys come out
// in the reverse of their order before the sort, always the same way; a chain of numbers
// less than 1e-07 apart comes out as the selection passes described in reportsort.cpp leave it.
//
// Succeeds when the rows are in order, or fails with the refusal, checked in this order with
// nothing changed: "该超级列表框不是报表类型" when there is no report list (a null `list`),
// "错误的列索引", "排序类型不对". Shows nothing: the caller decides what to show.
//
// Long lists call `whileSorting` now and then, about every passPaceMs, so that the caller can let
// events run. Should it return false, or the list change or go away meanwhile, the sort is
// dropped, the list keeps that change, and the failure's code is ReportSortFailure::Dropped.
Outcome sortReportList(ReportListModel *list, int column, const ReportSortOptions &options = {},
                       const std::function<bool()> &whileSorting = {});

// The key kind a header click sorts by: "金额" as numbers, "记录号" as whole numbers, any
// other column as text.
ReportSortKind sortKindForColumnTitle(const QString &title);

// A date-time key as days since 1899-12-30 with the time of day as fraction, earlier moments
// always smaller, limited to the years 100 to 9999. The text is "YYYY-MM-DD", optionally
// followed by a blank and "hh:mm" or "hh:mm:ss" (anything else after the date, such as a
// weekday name, is ignored); text that does not start with a date counts as the earliest
// moment.
double reportSortDateValue(const QString &text);
