#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

class ReportListModel;

// What every export takes from a report list: the column titles and the text each cell shows,
// all columns in list order, hidden (zero-width) ones included.
class ReportTexts
{
public:
    explicit ReportTexts(const ReportListModel &list);

    int rowCount() const;
    int columnCount() const { return int(m_titles.size()); }
    const QStringList &titles() const { return m_titles; }
    // A zero-width column, which the list does not show.
    bool isHidden(int column) const;
    QString text(int row, int column) const;
    // The text as a spreadsheet file (.csv, .xls) holds it: a text that a spreadsheet program
    // would run as a formula (one beginning with "=", "+", "-", "@", a tab or a CR) gets a
    // leading "'", which keeps it plain text there; numbers, negative ones too, stay as shown.
    QString fileText(int row, int column) const;
    // fileText() as UTF-8, written over `utf8`, whose room is kept.
    void fileTextUtf8(int row, int column, QByteArray &utf8) const;
    // Fills `cells` with the file texts of one row.
    void fileRow(int row, QStringList &cells) const;
    // The number an amount cell holds, as it shows (two decimals). A cell of an amount column
    // (金额, 支出, 收入, 结余) that holds the text of a number counts as well. Nothing for
    // other cells.
    std::optional<double> amount(int row, int column) const;

private:
    const ReportListModel &m_list;
    QStringList m_titles;
    QList<bool> m_amountColumns;
};
