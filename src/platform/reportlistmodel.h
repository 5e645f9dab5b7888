#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

class QTableView;

// One column of a report list. A width of 0 hides the column; its cells still hold text.
struct ReportColumn
{
    QString title;
    int width = 100;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
};

// One row: its cell texts (cell 0 is the row title) and an integer item value. Cells past
// the end of `cells` read as empty text.
struct ReportRow
{
    QStringList cells;
    qint64 itemValue = 0;
};

// A multi-column list of texts addressed by 0-based row and column, for report views of any
// length. Rows are kept in one vector, so a ledger's worth of rows costs no widget items.
class ReportListModel final : public QAbstractTableModel
{
    Q_OBJECT
public:
    // The item value of a row, read through column 0.
    static constexpr int ItemValueRole = Qt::UserRole;

    explicit ReportListModel(QObject *parent = nullptr);

    // Replaces the column set; the rows keep their texts.
    void setColumns(const QList<ReportColumn> &columns);
    QString columnTitle(int column) const;
    int columnWidth(int column) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    // removeRow(index) of the base class removes one row; false for a row that does not exist.
    bool removeRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;

    // The index of the new row.
    int appendRow(const QString &title, qint64 itemValue = 0);
    // Inserts before `index`; an index outside 0..rowCount() appends. Gives the new row's index.
    int insertRow(int index, const QString &title, qint64 itemValue = 0);
    // Appends many rows with one insertion notice; gives the index of the first of them.
    int appendRows(std::vector<ReportRow> rows);
    // Every row goes; the columns stay.
    void clear();

    // Empty text for a cell outside the list.
    QString text(int row, int column) const;
    // False (and no change) for a row or column outside the list.
    bool setText(int row, int column, const QString &text);
    qint64 itemValue(int row) const;
    // The first row whose title equals `title`, or −1.
    int findRow(const QString &title, Qt::CaseSensitivity sensitivity = Qt::CaseSensitive) const;

    // Puts the former row order[r] at position r, every cell and item value with it, as one
    // layout change (selections and persistent indexes follow their rows). False and no change
    // unless `order` is a permutation of 0..rowCount()−1.
    bool reorderRows(const std::vector<int> &order);

    // Counts every change of rows, cells or columns: lets a long pass that lets events run
    // tell whether the list changed under it.
    quint64 revision() const { return m_revision; }

private:
    bool validCell(int row, int column) const;

    QList<ReportColumn> m_columns;
    std::vector<ReportRow> m_rows;
    quint64 m_revision = 0;
};

// Shows `model` in `view` as a report list: column widths from the model (0-width columns
// hidden), whole-row single selection, no editing, no row numbers.
void applyColumnWidths(QTableView *view, const ReportListModel &model);
