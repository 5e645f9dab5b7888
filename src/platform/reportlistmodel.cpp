#include "reportlistmodel.h"

#include <QHeaderView>
#include <QTableView>

ReportListModel::ReportListModel(QObject *parent) : QAbstractTableModel(parent) {}

void ReportListModel::setColumns(const QList<ReportColumn> &columns)
{
    beginResetModel();
    m_columns = columns;
    ++m_revision;
    endResetModel();
}

QString ReportListModel::columnTitle(int column) const
{
    return column >= 0 && column < m_columns.size() ? m_columns.at(column).title : QString();
}

int ReportListModel::columnWidth(int column) const
{
    return column >= 0 && column < m_columns.size() ? m_columns.at(column).width : 0;
}

int ReportListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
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
        return index.column() == 0 ? QVariant(itemValue(index.row())) : QVariant();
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
    if (parent.isValid() || row < 0 || count <= 0 || row > rowCount() - count)
        return false;
    beginRemoveRows({}, row, row + count - 1);
    m_rows.erase(m_rows.begin() + row, m_rows.begin() + row + count);
    ++m_revision;
    endRemoveRows();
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
    m_rows.insert(m_rows.begin() + index, ReportRow{QStringList{title}, itemValue});
    ++m_revision;
    endInsertRows();
    return index;
}

int ReportListModel::appendRows(std::vector<ReportRow> rows)
{
    const int first = rowCount();
    if (rows.empty())
        return first;
    beginInsertRows({}, first, first + static_cast<int>(rows.size()) - 1);
    m_rows.insert(m_rows.end(), std::make_move_iterator(rows.begin()),
                  std::make_move_iterator(rows.end()));
    ++m_revision;
    endInsertRows();
    return first;
}

void ReportListModel::clear()
{
    beginResetModel();
    m_rows.clear();
    m_rows.shrink_to_fit();
    ++m_revision;
    endResetModel();
}

QString ReportListModel::text(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0)
        return {};
    const QStringList &cells = m_rows[row].cells;
    return column < cells.size() ? cells.at(column) : QString();
}

bool ReportListModel::setText(int row, int column, const QString &text)
{
    if (!validCell(row, column))
        return false;
    QStringList &cells = m_rows[row].cells;
    if (column >= cells.size()) {
        if (text.isEmpty())
            return true;
        cells.resize(column + 1);
    }
    cells[column] = text;
    ++m_revision;
    const QModelIndex changed = index(row, column);
    emit dataChanged(changed, changed, {Qt::DisplayRole});
    return true;
}

qint64 ReportListModel::itemValue(int row) const
{
    return row >= 0 && row < rowCount() ? m_rows[row].itemValue : 0;
}

int ReportListModel::findRow(const QString &title, Qt::CaseSensitivity sensitivity) const
{
    for (int row = 0; row < rowCount(); ++row) {
        const QStringList &cells = m_rows[row].cells;
        const QString rowTitle = cells.isEmpty() ? QString() : cells.first();
        if (rowTitle.compare(title, sensitivity) == 0)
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
        if (former < 0 || former >= count || newPosition[former] != -1)
            return false;
        newPosition[former] = position;
    }

    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<ReportRow> reordered;
    reordered.reserve(count);
    for (const int former : order)
        reordered.push_back(std::move(m_rows[former]));
    m_rows = std::move(reordered);
    ++m_revision;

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

void applyColumnWidths(QTableView *view, const ReportListModel &model)
{
    for (int column = 0; column < model.columnCount(); ++column) {
        const int width = model.columnWidth(column);
        view->setColumnHidden(column, width <= 0);
        if (width > 0)
            view->setColumnWidth(column, width);
    }
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSortingEnabled(false); // sorting is the program's own, on header clicks
    view->setShowGrid(false);
    view->setWordWrap(false);
    view->verticalHeader()->hide();
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Compact rows, the same in every list: one line of text and a little air.
    const int rowHeight = view->fontMetrics().height() + 6;
    view->verticalHeader()->setMinimumSectionSize(rowHeight);
    view->verticalHeader()->setDefaultSectionSize(rowHeight);
    view->horizontalHeader()->setSectionsClickable(true);
    view->horizontalHeader()->setHighlightSections(false);
}
