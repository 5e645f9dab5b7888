#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QString>

#include <array>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

// One column of a report list. A width of 0 hides the column; its cells still hold values.
struct ReportColumn
{
    QString title;
    int width = 100;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
};

// The value of one cell as it goes into a report list; the list makes the shown text.
class ReportCell
{
public:
    enum class Kind : quint8
    {
        Empty,
        Text,
        Day,         // a day text; its value is the date its first ten characters name
        Amount,      // a number shown with two decimals ("12.50")
        WholeNumber, // a record number, shown as decimal digits
    };

    ReportCell() = default;
    // A text cell; an empty text is an empty cell.
    ReportCell(const QString &text);
    static ReportCell day(const QString &dayText);
    // Kept as the number its two-decimal text reads as, so that what is sorted and summed is
    // what is shown. A value that is not finite is kept as its text.
    static ReportCell amount(double value);
    static ReportCell wholeNumber(qint64 value);

    Kind kind() const { return m_kind; }
    // The text of a text or day cell.
    const QString &text() const { return m_text; }
    // The rounded amount or the whole number.
    double number() const { return m_number; }
    qint64 wholeNumber() const { return m_wholeNumber; }

private:
    friend class ReportListModel; // hands out stored amounts without rounding them again

    Kind m_kind = Kind::Empty;
    QString m_text;
    double m_number = 0;
    qint64 m_wholeNumber = 0;
};

// One row: its cells (cell 0 is the row title) and an integer item value. Cells past the end
// of `cells` are empty.
struct ReportRow
{
    QList<ReportCell> cells;
    qint64 itemValue = 0;
};

// A multi-column list addressed by 0-based row and column, for report views of any length.
// Cells keep typed values, column by column: numbers as numbers, texts shared between all the
// cells that hold them. The shown text is made when it is asked for, so a ledger's worth of
// rows costs well under a hundred bytes each.
class ReportListModel final : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Role
    {
        // The item value of a row (qint64), read through column 0.
        ItemValueRole = Qt::UserRole,
        // The value a cell holds: double for an amount, qint64 for a whole number, QDate for a
        // day (invalid when the text names none), QString for a text, nothing when empty.
        RawValueRole,
    };

    explicit ReportListModel(QObject *parent = nullptr);

    // Replaces the column set; the rows keep the cells of the columns that stay.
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
    // moveRow(parent, from, parent, to) of the base class moves one row before row `to` as
    // it was before the move; every cell and the item value go with it, and so do selections.
    // False and no change for rows outside the list or a destination inside the moved rows.
    bool moveRows(const QModelIndex &sourceParent, int sourceRow, int count,
                  const QModelIndex &destinationParent, int destinationChild) override;

    // The index of the new row.
    int appendRow(const QString &title, qint64 itemValue = 0);
    // Inserts before `index`; an index outside 0..rowCount() appends. Gives the new row's index.
    int insertRow(int index, const QString &title, qint64 itemValue = 0);
    // Appends many rows with one insertion notice; gives the index of the first of them.
    int appendRows(std::span<const ReportRow> rows);
    // Every row goes; the columns stay.
    void clear();

    // The shown text; empty for a cell outside the list.
    QString text(int row, int column) const;
    // An empty cell for a cell outside the list.
    ReportCell cell(int row, int column) const;
    // False (and no change) for a row or column outside the list.
    bool setCell(int row, int column, const ReportCell &cell);
    bool setText(int row, int column, const QString &text) { return setCell(row, column, text); }
    qint64 itemValue(int row) const;
    // Cells that hold the same text (text and day cells) share a number below
    // sharedTextCount(); −1 for any other cell. Lets a pass over a column handle each distinct
    // text once.
    qsizetype sharedTextNumber(int row, int column) const;
    qsizetype sharedTextCount() const { return m_texts.size(); }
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
    // One column's cells: a kind and a payload each (a text's number in the shared texts, the
    // bits of an amount, or a whole number).
    struct ColumnCells
    {
        std::vector<ReportCell::Kind> kinds;
        std::vector<quint64> payloads;
        // The text stored last: lists in day order repeat it row after row.
        qsizetype lastText = -1;
        // Texts stored lately, by the address of their characters: a text handed in again as
        // a copy of the same QString is found without hashing it.
        std::array<qsizetype, 64> recentTexts = makeRecentTexts();
    };

    static std::array<qsizetype, 64> makeRecentTexts()
    {
        std::array<qsizetype, 64> none;
        none.fill(-1);
        return none;
    }
    bool validCell(int row, int column) const;
    quint32 textId(ColumnCells &cells, const QString &text);
    void store(int row, int column, const ReportCell &cell);
    // Inserts `count` empty rows before `row`.
    void openRows(int row, int count);

    QList<ReportColumn> m_columns;
    std::vector<ColumnCells> m_cells;
    std::vector<qint64> m_itemValues;
    // Hashes a text's UTF-16 units by the standard library's quick hash; Qt's own hash of
    // texts is several times slower, and filling a list looks a text up for every cell.
    struct TextHash
    {
        std::size_t operator()(const QString &text) const
        {
            return std::hash<std::u16string_view>()(
                std::u16string_view(reinterpret_cast<const char16_t *>(text.utf16()),
                                    static_cast<std::size_t>(text.size())));
        }
    };

    // Every distinct text the cells hold, once; a text stays until the list is cleared.
    QList<QString> m_texts;
    std::unordered_map<QString, quint32, TextHash> m_textIds;
    quint64 m_revision = 0;
};
