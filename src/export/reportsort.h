#pragma once

#include <QString>

class ReportListModel;

// Key kinds a caller may pass, by their codes.
enum ReportSortKind : int
{
    SortAsText = 10,
    SortAsInteger = 3, // compared exactly as a decimal number
    SortAsNumber = 6,
    SortAsDateTime = 8,
};

struct ReportSortOptions
{
    bool ascending = true;
    bool caseSensitive = false; // text keys only: otherwise ASCII letters compare as upper case
    int keyKind = SortAsText;
};

// Sorts the rows of `list` by the texts of `column`; each row moves with all its cells and
// its item value. Rows with equal keys come out in the reverse of their order before the
// sort; numbers at most 1e-07 apart count as equal (a chain of such numbers comes out as the
// selection passes described in reportsort.cpp leave it).
//
// Returns "排序完成", or the refusal, checked in this order with nothing changed:
// "该超级列表框不是报表类型" when there is no report list (a null `list`), "错误的列索引",
// "排序类型不对". Shows nothing: the caller decides what to show.
//
// Long lists let pending events run now and then. Should the list change or go away during
// one of those moments, the sort is dropped, the list keeps that change, and the result is
// empty text.
QString sortReportList(ReportListModel *list, int column, const ReportSortOptions &options = {});

// The key kind a header click sorts by: "金额" as numbers, "记录号" as whole numbers, any
// other column as text.
int sortKindForColumnTitle(const QString &title);

// A date-time key as days since 1899-12-30 with the time of day as fraction, earlier moments
// always smaller, limited to the years 100 to 9999. The text is "YYYY-MM-DD", optionally
// followed by a blank and "hh:mm" or "hh:mm:ss" (anything else after the date, such as a
// weekday name, is ignored); text that does not start with a date counts as the earliest
// moment.
double reportSortDateValue(const QString &text);
