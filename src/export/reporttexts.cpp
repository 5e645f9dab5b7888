/*
 * Reads a report list for the exports. The column titles, and which columns are amount columns,
 * are taken once at construction; rows, widths and cell texts are read from the list on each call.
 * fileText() relies on amount(), so a text cell in an amount column that reads as a number stays
 * unquoted.
 */
#include "export/reporttexts.h"

#include <QRegularExpression>

#include "platform/conversions.h"
#include "platform/reportlistmodel.h"

using namespace Qt::StringLiterals;

namespace {

bool isAmountTitle(const QString &title)
{
    static const QStringList titles = {u"金额"_s, u"支出"_s, u"收入"_s, u"结余"_s};
    return titles.contains(title);
}

// Conversions::textToNumber reads anything else as 0; only a real number counts here.
bool readsAsNumber(const QString &text)
{
    // Accepts an optional sign and digits with at most one point, with blanks around them: "12",
    // "-3.5", ".5" and "7." match, but "1e3", "1,000" and an empty text do not.
    static const QRegularExpression number(u"^\\s*[-+]?(\\d+\\.?\\d*|\\.\\d+)\\s*$"_s);
    return number.match(text).hasMatch();
}

bool startsLikeAFormula(const QString &text)
{
    static const QString starts = u"=+-@\t\r"_s;
    return !text.isEmpty() && starts.contains(text.front());
}

} // namespace

ReportTexts::ReportTexts(const ReportListModel &list) : m_list(list)
{
    for (int column = 0; column < list.columnCount(); ++column) {
        m_titles.append(list.columnTitle(column));
        m_amountColumns.append(isAmountTitle(m_titles.constLast()));
    }
}

int ReportTexts::rowCount() const
{
    return m_list.rowCount();
}

bool ReportTexts::isHidden(int column) const
{
    return m_list.columnWidth(column) == 0;
}

QString ReportTexts::text(int row, int column) const
{
    return m_list.text(row, column);
}

QString ReportTexts::fileText(int row, int column) const
{
    QString text = m_list.text(row, column);
    // A formula-like start is quoted only in a plain text cell that is not an amount, so "-12.50"
    // in a 金额 column stays a number while "-abc" becomes "'-abc".
    if (startsLikeAFormula(text) && m_list.cell(row, column).kind() == ReportCell::Kind::Text &&
        !amount(row, column))
        text.prepend(u'\'');
    return text;
}

void ReportTexts::fileTextUtf8(int row, int column, QByteArray &utf8) const
{
    Conversions::writeUtf8(fileText(row, column), utf8);
}

void ReportTexts::fileRow(int row, QStringList &cells) const
{
    cells.resize(columnCount());
    for (int column = 0; column < columnCount(); ++column)
        cells[column] = fileText(row, column);
}

std::optional<double> ReportTexts::amount(int row, int column) const
{
    const ReportCell cell = m_list.cell(row, column);
    if (cell.kind() == ReportCell::Kind::Amount)
        return cell.number();
    // QList::value() gives false for a column past the end, so such a column never counts as an
    // amount column; a matching text such as " 3.14159 " becomes 3.14.
    if (cell.kind() == ReportCell::Kind::Text && m_amountColumns.value(column) &&
        readsAsNumber(cell.text()))
        return Conversions::roundedNumber(Conversions::textToNumber(cell.text()), 2);
    return std::nullopt;
}
