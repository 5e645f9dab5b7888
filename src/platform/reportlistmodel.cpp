/*
 * Stores a report list column by column: each column holds a kind byte and a 64-bit payload per
 * row, with texts kept once in a shared list and numbers kept as bits. ReportCell carries a value
 * in and out; store() packs it, while cell() and text() unpack it, and text() makes the shown
 * string only when asked. Every change to rows, cells or columns raises the revision and runs
 * inside the matching model notices. Each row operation applies the same change to every column's
 * vectors and to the item values, so they keep one length.
 */
#include "platform/reportlistmodel.h"

#include <QDate>

#include <algorithm>
#include <bit>
#include <cmath>

#include "platform/conversions.h"

ReportCell::ReportCell(const QString &text) : m_kind(text.isEmpty() ? Kind::Empty : Kind::Text)
{
    if (!text.isEmpty())
        m_text = text;
}

ReportCell ReportCell::day(const QString &dayText)
{
    ReportCell cell(dayText);
    // An empty day text stays an empty cell rather than becoming a day.
    if (cell.m_kind == Kind::Text)
        cell.m_kind = Kind::Day;
    return cell;
}

ReportCell ReportCell::amount(double value)
{
    // NaN and the infinities become text cells holding numberToText()'s text for them.
    if (!std::isfinite(value))
        return ReportCell(Conversions::numberToText(value, 2));
    ReportCell cell;
    cell.m_kind = Kind::Amount;
    cell.m_number = Conversions::roundedNumber(value, 2);
    return cell;
}

ReportCell ReportCell::wholeNumber(qint64 value)
{
    ReportCell cell;
    cell.m_kind = Kind::WholeNumber;
    cell.m_wholeNumber = value;
    return cell;
}

namespace {

// The text of an amount that roundedNumber() gave, the same as numberToText(value, 2). Below
// 2^50 cents, value × 100 lies within a quarter of the whole number of cents; larger amounts
// take the general way.
QString amountText(double value)
{
    // Example: 12.5 gives 1250 cents, written back to front as 0, 5, the point, 2, 1 to read
    // "12.50"; −0.07 gives −7 cents and "-0.07".
    constexpr double exactCents = 1125899906842624.0; // 2^50
    const double cents = std::round(value * 100);
    if (std::fabs(cents) >= exactCents)
        return Conversions::numberToText(value, 2);
    // Written from the last digit back into a buffer: a list asks for the texts of many rows.
    qint64 whole = static_cast<qint64>(std::fabs(cents));
    // 24 units hold the up to 16 digits below 2^50, the point and the sign.
    std::array<char16_t, 24> buffer;
    char16_t *const end = buffer.data() + buffer.size();
    char16_t *at = end;
    for (int decimal = 0; decimal < 2; ++decimal, whole /= 10)
        *--at = static_cast<char16_t>(u'0' + whole % 10);
    *--at = u'.';
    do {
        *--at = static_cast<char16_t>(u'0' + whole % 10);
        whole /= 10;
    } while (whole != 0);
    // A rounded −0 is not below zero, so it shows as "0.00" without a sign.
    if (cents < 0)
        *--at = u'-';
    return QString(reinterpret_cast<const QChar *>(at), end - at);
}

} // namespace

ReportListModel::ReportListModel(QObject *parent) : QAbstractTableModel(parent) {}

void ReportListModel::setColumns(const QList<ReportColumn> &columns)
{
    beginResetModel();
    m_columns = columns;
    // Columns kept by position keep their cells, and new ones get an Empty cell for each existing
    // row, so every column keeps the row count.
    m_cells.resize(static_cast<std::size_t>(columns.size()));
    for (ColumnCells &cells : m_cells) {
        cells.kinds.resize(m_itemValues.size(), ReportCell::Kind::Empty);
        cells.payloads.resize(m_itemValues.size(), 0);
    }
    ++m_revision;
    endResetModel();
}

QString ReportListModel::columnTitle(int column) const
{
    // Out of range gives an empty title and width 0, the same as a hidden column.
    return column >= 0 && column < m_columns.size() ? m_columns.at(column).title : QString();
}

int ReportListModel::columnWidth(int column) const
{
    return column >= 0 && column < m_columns.size() ? m_columns.at(column).width : 0;
}

int ReportListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_itemValues.size());
}

int ReportListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

QVariant ReportListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !validCell(index.row(), index.column()))
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return text(index.row(), index.column());
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(m_columns.at(index.column()).alignment);
    case ItemValueRole:
        // Only column 0 answers with the item value; other columns give nothing.
        return index.column() == 0 ? QVariant(itemValue(index.row())) : QVariant();
    case RawValueRole: {
        const ReportCell value = cell(index.row(), index.column());
        switch (value.kind()) {
        case ReportCell::Kind::Empty:
            return {};
        case ReportCell::Kind::Text:
            return value.text();
        case ReportCell::Kind::Day:
            return Conversions::dateFromText(value.text().left(10)).date();
        case ReportCell::Kind::Amount:
            return value.number();
        case ReportCell::Kind::WholeNumber:
            return value.wholeNumber();
        }
        return {};
    }
    default:
        return {};
    }
}

QVariant ReportListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return {};
    if (role == Qt::DisplayRole)
        return m_columns.at(section).title;
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(m_columns.at(section).alignment);
    return {};
}

bool ReportListModel::removeRows(int row, int count, const QModelIndex &parent)
{
    // Comparing row with rowCount() - count keeps row + count from overflowing. Example: with 5
    // rows, row 3 and count 3 fail because 3 > 2.
    if (parent.isValid() || row < 0 || count <= 0 || row > rowCount() - count)
        return false;
    beginRemoveRows({}, row, row + count - 1);
    const auto erase = [row, count](auto &values) {
        values.erase(values.begin() + row, values.begin() + row + count);
    };
    for (ColumnCells &cells : m_cells) {
        erase(cells.kinds);
        erase(cells.payloads);
    }
    erase(m_itemValues);
    ++m_revision;
    endRemoveRows();
    return true;
}

bool ReportListModel::moveRows(const QModelIndex &sourceParent, int sourceRow, int count,
                               const QModelIndex &destinationParent, int destinationChild)
{
    if (sourceParent.isValid() || destinationParent.isValid() || sourceRow < 0 || count <= 0 ||
        sourceRow > rowCount() - count || destinationChild < 0 || destinationChild > rowCount())
        return false;
    // Before or after the moved rows: anything else would leave them where they are.
    if (destinationChild >= sourceRow && destinationChild <= sourceRow + count)
        return false;
    if (!beginMoveRows({}, sourceRow, sourceRow + count - 1, {}, destinationChild))
        return false;
    const auto move = [&](auto &values) {
        const auto first = values.begin() + sourceRow;
        const auto last = first + count;
        // Example: rows 2 … 3 moved to 0 rotate into the order 2, 3, 0, 1. Moved to 5 (before
        // former row 5), row 4 comes up and the order is 0, 1, 4, 2, 3.
        if (destinationChild < sourceRow)
            std::rotate(values.begin() + destinationChild, first, last);
        else
            std::rotate(first, last, values.begin() + destinationChild);
    };
    for (ColumnCells &cells : m_cells) {
        move(cells.kinds);
        move(cells.payloads);
    }
    move(m_itemValues);
    ++m_revision;
    endMoveRows();
    return true;
}

int ReportListModel::appendRow(const QString &title, qint64 itemValue)
{
    return insertRow(rowCount(), title, itemValue);
}

int ReportListModel::insertRow(int index, const QString &title, qint64 itemValue)
{
    if (index < 0 || index > rowCount())
        index = rowCount();
    beginInsertRows({}, index, index);
    openRows(index, 1);
    m_itemValues[index] = itemValue;
    // Without columns there is no cell for the title, but the row still holds its item value. An
    // empty title makes an empty cell.
    if (!m_cells.empty())
        store(index, 0, title);
    ++m_revision;
    endInsertRows();
    return index;
}

int ReportListModel::appendRows(std::span<const ReportRow> rows)
{
    const int first = rowCount();
    if (rows.empty())
        return first;
    beginInsertRows({}, first, first + static_cast<int>(rows.size()) - 1);
    openRows(first, static_cast<int>(rows.size()));
    int row = first;
    for (const ReportRow &source : rows) {
        m_itemValues[row] = source.itemValue;
        // Cells past the last column are dropped, and missing ones stay empty from openRows().
        const int cells = std::min(static_cast<int>(source.cells.size()), columnCount());
        for (int column = 0; column < cells; ++column)
            store(row, column, source.cells.at(column));
        ++row;
    }
    ++m_revision;
    endInsertRows();
    return first;
}

void ReportListModel::clear()
{
    beginResetModel();
    for (ColumnCells &cells : m_cells)
        cells = {};
    m_itemValues = {};
    m_texts = {};
    // With the map emptied, text numbers start again from 0.
    m_textIds = {};
    ++m_revision;
    endResetModel();
}

QString ReportListModel::text(int row, int column) const
{
    // Straight from the column's payload, without a cell in between: views and exports ask for
    // the text of every cell they show or write.
    if (!validCell(row, column))
        return {};
    const ColumnCells &cells = m_cells[column];
    const quint64 payload = cells.payloads[row];
    switch (cells.kinds[row]) {
    case ReportCell::Kind::Empty:
        return {};
    case ReportCell::Kind::Text:
    case ReportCell::Kind::Day:
        return m_texts.at(static_cast<qsizetype>(payload));
    case ReportCell::Kind::Amount:
        // The payload holds the bits of the already rounded double.
        return amountText(std::bit_cast<double>(payload));
    case ReportCell::Kind::WholeNumber:
        return QString::number(static_cast<qint64>(payload));
    }
    return {};
}

ReportCell ReportListModel::cell(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return {};
    const ColumnCells &cells = m_cells[column];
    const quint64 payload = cells.payloads[row];
    switch (cells.kinds[row]) {
    case ReportCell::Kind::Empty:
        return {};
    case ReportCell::Kind::Text:
        // A stored text is never empty, because an empty text makes an Empty cell, so converting
        // it back gives a Text cell again.
        return m_texts.at(static_cast<qsizetype>(payload));
    case ReportCell::Kind::Day:
        return ReportCell::day(m_texts.at(static_cast<qsizetype>(payload)));
    case ReportCell::Kind::Amount: {
        ReportCell amount;
        amount.m_kind = ReportCell::Kind::Amount;
        amount.m_number = std::bit_cast<double>(payload);
        return amount;
    }
    case ReportCell::Kind::WholeNumber:
        return ReportCell::wholeNumber(static_cast<qint64>(payload));
    }
    return {};
}

bool ReportListModel::setCell(int row, int column, const ReportCell &cell)
{
    if (!validCell(row, column))
        return false;
    store(row, column, cell);
    ++m_revision;
    const QModelIndex changed = index(row, column);
    // Only the display text and the raw value change; the alignment and the item value do not.
    emit dataChanged(changed, changed, {Qt::DisplayRole, RawValueRole});
    return true;
}

qint64 ReportListModel::itemValue(int row) const
{
    return row >= 0 && row < rowCount() ? m_itemValues[row] : 0;
}

qsizetype ReportListModel::sharedTextNumber(int row, int column) const
{
    if (!validCell(row, column))
        return -1;
    // Only text and day payloads are text numbers; an amount's bits or a whole number would not
    // be.
    const ReportCell::Kind kind = m_cells[column].kinds[row];
    if (kind != ReportCell::Kind::Text && kind != ReportCell::Kind::Day)
        return -1;
    return static_cast<qsizetype>(m_cells[column].payloads[row]);
}

int ReportListModel::findRow(const QString &title, Qt::CaseSensitivity sensitivity) const
{
    for (int row = 0; row < rowCount(); ++row) {
        if (text(row, 0).compare(title, sensitivity) == 0)
            return row;
    }
    return -1;
}

bool ReportListModel::reorderRows(const std::vector<int> &order)
{
    const int count = rowCount();
    if (static_cast<int>(order.size()) != count)
        return false;
    // newPosition[former row] = row it moves to; also proves `order` is a permutation.
    std::vector<int> newPosition(count, -1);
    for (int position = 0; position < count; ++position) {
        const int former = order[position];
        // A row that is out of range or named twice rejects the order before any notice goes out.
        if (former < 0 || former >= count || newPosition[former] != -1)
            return false;
        newPosition[former] = position;
    }

    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const auto reorder = [&order](auto &values) {
        std::remove_reference_t<decltype(values)> reordered(values.size());
        // Example: order 2, 0, 1 puts former row 2 first; newPosition then reads 1, 2, 0, so an
        // index on former row 0 moves to row 1.
        for (std::size_t position = 0; position < order.size(); ++position)
            reordered[position] = values[static_cast<std::size_t>(order[position])];
        values = std::move(reordered);
    };
    for (ColumnCells &cells : m_cells) {
        reorder(cells.kinds);
        reorder(cells.payloads);
    }
    reorder(m_itemValues);
    ++m_revision;

    // Persistent indexes still name their former rows here, so each is mapped through newPosition
    // before layoutChanged.
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex &old : before)
        after.append(index(newPosition[old.row()], old.column()));
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    return true;
}

bool ReportListModel::validCell(int row, int column) const
{
    return row >= 0 && row < rowCount() && column >= 0 && column < columnCount();
}

quint32 ReportListModel::textId(ColumnCells &cells, const QString &text)
{
    // The list keeps every text it stores alive, so characters at the address of a stored
    // text's characters are that text.
    const auto sameCharacters = [this, &text](qsizetype id) {
        return id >= 0 && m_texts.at(id).constData() == text.constData() &&
               m_texts.at(id).size() == text.size();
    };
    // The low four address bits are dropped because allocations share their alignment, and the
    // rest picks one of 64 slots.
    const std::size_t slot =
        (reinterpret_cast<std::uintptr_t>(text.constData()) >> 4) % cells.recentTexts.size();
    if (sameCharacters(cells.recentTexts[slot]))
        return static_cast<quint32>(cells.recentTexts[slot]);
    // Compared by value, this also catches an equal text held in a separate string.
    if (cells.lastText >= 0 && m_texts.at(cells.lastText) == text)
        return static_cast<quint32>(cells.lastText);
    // try_emplace offers the number the text would get, m_texts.size(), which the append below
    // makes true; a text already known keeps its number.
    const auto [found, added] = m_textIds.try_emplace(text, static_cast<quint32>(m_texts.size()));
    if (added)
        m_texts.append(text);
    cells.lastText = found->second;
    // The slot is filled only when the stored string shares these very characters, as when the
    // text was just appended. An equal text in another buffer could never match there.
    if (sameCharacters(found->second))
        cells.recentTexts[slot] = found->second;
    return found->second;
}

void ReportListModel::store(int row, int column, const ReportCell &cell)
{
    ColumnCells &cells = m_cells[column];
    quint64 payload = 0;
    switch (cell.kind()) {
    case ReportCell::Kind::Empty:
        break;
    case ReportCell::Kind::Text:
    case ReportCell::Kind::Day:
        payload = textId(cells, cell.text());
        break;
    case ReportCell::Kind::Amount:
        // The double's bits go in unchanged; text() and cell() bit_cast them back.
        payload = std::bit_cast<quint64>(cell.number());
        break;
    case ReportCell::Kind::WholeNumber:
        payload = static_cast<quint64>(cell.wholeNumber());
        break;
    }
    cells.kinds[row] = cell.kind();
    cells.payloads[row] = payload;
}

void ReportListModel::openRows(int row, int count)
{
    for (ColumnCells &cells : m_cells) {
        // Every column and the item values grow together, which keeps them at one length.
        cells.kinds.insert(cells.kinds.begin() + row, count, ReportCell::Kind::Empty);
        cells.payloads.insert(cells.payloads.begin() + row, count, 0);
    }
    m_itemValues.insert(m_itemValues.begin() + row, count, 0);
}
