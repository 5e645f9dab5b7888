#include "export/spreadsheetexport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringDecoder>

#include <limits>
#include <vector>

#include "export/exportprogress.h"
#include "export/exporttextfile.h"
#include "export/reporttexts.h"
#include "export/xlsdocument.h"
#include "platform/tabledatabase.h"

using namespace Qt::StringLiterals;

namespace SpreadsheetExport {

namespace {

const QString copyAlias = u"temp"_s;
const QString readAlias = u"edb"_s;
// Rows per transaction while the table is filled: no window repaints while one runs, so it must
// stay well under a tenth of a second; fewer rows would cost more transactions.
constexpr int rowsPerBatch = 8192;

// One text field per column, named by its title. A field holds any cell whole. The engine
// needs distinct, non-empty names; a column without one is named by its number.
QList<FieldDefinition> fieldsFor(const QStringList &titles)
{
    QList<FieldDefinition> fields;
    QSet<QString> used;
    for (qsizetype column = 0; column < titles.size(); ++column) {
        QString name = titles[column];
        if (name.isEmpty() || used.contains(name))
            name = u"列%1"_s.arg(column + 1);
        for (int suffix = 2; used.contains(name); ++suffix)
            name = u"列%1_%2"_s.arg(column + 1).arg(suffix);
        used.insert(name);
        fields.append({name, FieldDefinition::Type::Text, std::numeric_limits<int>::max()});
    }
    return fields;
}

// Removes the table file however the export ends: it holds the user's records unencrypted.
class TemporaryTable
{
public:
    explicit TemporaryTable(TableDatabase &database) : m_database(database) {}
    ~TemporaryTable()
    {
        // An alias that is not open is left alone.
        m_database.close(copyAlias);
        m_database.close(readAlias);
        QFile::remove(m_path);
        QFile::remove(m_path + u"-journal"_s);
    }
    const QString &path() const { return m_path; }

private:
    TableDatabase &m_database;
    const QString m_path = temporaryTablePath();
};

Outcome copyRows(TableDatabase &database, const ReportTexts &list, const QString &tablePath,
                 ExportProgress &progress)
{
    // The table is removed however the export ends, so it needs no sync to survive a crash.
    if (!database.create(tablePath, fieldsFor(list.titles()), QString()) ||
        !database.open(tablePath, copyAlias, QString()) || !database.setScratch())
        return Outcome::failure(database.lastError());
    if (!QFile::setPermissions(tablePath, QFile::ReadOwner | QFile::WriteOwner))
        return Outcome::failure(
            u"无法设置临时文件 %1 的权限"_s.arg(QDir::toNativeSeparators(tablePath)));

    // The records of a batch keep their lists from batch to batch.
    const int rows = list.rowCount();
    const int columns = list.columnCount();
    std::vector<QList<QVariant>> batch;
    for (int first = 0; first < rows; first += rowsPerBatch) {
        batch.resize(std::size_t(std::min(rowsPerBatch, rows - first)), QList<QVariant>(columns));
        for (int row = first; row < first + int(batch.size()); ++row) {
            QList<QVariant> &cells = batch[std::size_t(row - first)];
            for (int column = 0; column < columns; ++column)
                cells[column] = list.text(row, column);
            progress.advance(row + 1);
        }
        if (!database.appendRecords(batch))
            return Outcome::failure(database.lastError());
    }
    database.close(copyAlias);
    return Outcome::success();
}

Outcome writeDocument(TableDatabase &database, const ReportTexts &list, const QString &tablePath,
                      const QString &path, ExportProgress &progress)
{
    if (!database.open(tablePath, readAlias, QString()))
        return Outcome::failure(database.lastError());
    ExportTextFile file(path, ExportTextFile::BeyondGbk::CharacterReferences);
    if (!file.open() || !file.addEncoded(XlsDocument::head()))
        return Outcome::failure(file.error());

    XlsDocument::appendRow(file.text(), list.titles());
    if (!file.added())
        return Outcome::failure(file.error());
    const int records = database.recordCount();
    const int fields = database.fieldCount();
    // The cells keep their buffers from row to row: decoding a row allocates nothing.
    QStringList cells(fields);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    bool added = true;
    const bool read =
        database.selectRecords({}, [&](int record, const TableDatabase::SelectedRow &row) {
            for (int field = 1; field <= fields; ++field) {
                const QByteArrayView bytes = row.utf8(field);
                QString &cell = cells[field - 1];
                cell.resize(bytes.size());
                cell.truncate(utf8.appendToBuffer(cell.data(), bytes) - cell.data());
            }
            XlsDocument::appendRow(file.text(), cells);
            added = file.added();
            progress.advance(records + record);
            return added;
        });
    if (!added)
        return Outcome::failure(file.error());
    if (!read)
        return Outcome::failure(database.lastError());
    for (const QString &line : XlsDocument::closingLines())
        file.addLine(line);
    if (!file.commit())
        return Outcome::failure(file.error());
    database.close(readAlias);
    return Outcome::success();
}

} // namespace

QString temporaryFolder()
{
    const QString named = qEnvironmentVariable("temp");
    return named.isEmpty() ? QDir::tempPath() : named;
}

QString temporaryTablePath()
{
    return QDir(temporaryFolder()).filePath(u"temp.edl"_s);
}

Outcome write(TableDatabase &database, const ReportTexts &list, const QString &path,
              ExportProgress &progress)
{
    if (list.columnCount() == 0)
        return Outcome::failure(u"没有可导出的列！！"_s);
    // The table is removed after the export: the document must not take its place.
    if (QFileInfo(path).absoluteFilePath() == QFileInfo(temporaryTablePath()).absoluteFilePath())
        return Outcome::failure(u"不能导出到临时表文件：%1"_s.arg(QDir::toNativeSeparators(path)));
    progress.setTotal(2 * qint64(list.rowCount()));
    const TemporaryTable table(database);
    if (Outcome copied = copyRows(database, list, table.path(), progress); !copied)
        return copied;
    Outcome written = writeDocument(database, list, table.path(), path, progress);
    if (written)
        progress.finish();
    return written;
}

} // namespace SpreadsheetExport
