#include "export/spreadsheetexport.h"

#include <QFile>
#include <QSet>

#include <algorithm>
#include <limits>
#include <span>
#include <vector>

#include "export/exportprogress.h"
#include "export/exporttextfile.h"
#include "export/reporttexts.h"
#include "export/xlsdocument.h"
#include "platform/databaseuse.h"
#include "platform/passpace.h"
#include "platform/privatefolder.h"
#include "platform/tabledatabase.h"

using namespace Qt::StringLiterals;

namespace SpreadsheetExport {

namespace {

const QString tableAlias = u"temp"_s;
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

Outcome copyRows(TableDatabase &database, const ReportTexts &list, ExportProgress &progress)
{
    const int rows = list.rowCount();
    const int columns = list.columnCount();
    PassPace pace;
    for (int first = 0; first < rows; first += rowsPerBatch) {
        const int count = std::min(rowsPerBatch, rows - first);
        const bool appended = database.appendTexts(
            std::size_t(count), [&](std::size_t index, std::span<QByteArray> texts) {
                for (int column = 0; column < columns; ++column)
                    list.fileTextUtf8(first + int(index), column, texts[std::size_t(column)]);
            });
        if (!appended)
            return Outcome::failure(database.lastError());
        if (pace.due())
            progress.tell(first + count);
    }
    return Outcome::success();
}

Outcome writeDocument(TableDatabase &database, const ReportTexts &list, const QString &path,
                      ExportProgress &progress)
{
    ExportTextFile file(path, ExportTextFile::BeyondGbk::CharacterReferences);
    if (!file.open() || !file.addEncoded(XlsDocument::head()))
        return Outcome::failure(file.error());

    // The cells go from the table's UTF-8 straight into the document's bytes.
    std::vector<QByteArray> titles;
    for (const QString &title : list.titles())
        titles.push_back(title.toUtf8());
    std::vector<QByteArrayView> cells(titles.begin(), titles.end());
    XlsDocument::appendRow(file.utf8Text(), cells);
    if (!file.added())
        return Outcome::failure(file.error());
    const int records = database.recordCount();
    const int fields = database.fieldCount();
    bool added = true;
    const bool read =
        database.selectRecords({}, [&](int record, const TableDatabase::SelectedRow &row) {
            for (int field = 1; field <= fields; ++field)
                cells[std::size_t(field - 1)] = row.utf8(field);
            XlsDocument::appendRow(file.utf8Text(), cells);
            added = file.added();
            progress.advance(records + record);
            return added;
        });
    if (!added)
        return Outcome::failure(file.error());
    if (!read)
        return Outcome::failure(database.lastError());
    for (const QString &line : XlsDocument::closingLines())
        file.utf8Text() += line.toUtf8() + "\r\n";
    if (!file.commit())
        return Outcome::failure(file.error());
    return Outcome::success();
}

} // namespace

Outcome write(TableDatabase &database, const ReportTexts &list, const QString &path,
              ExportProgress &progress)
{
    if (list.columnCount() == 0)
        return Outcome::failure(u"没有可导出的列！！"_s);
    progress.setTotal(2 * qint64(list.rowCount()));
    // The table's folder is this export's alone, so no other export can replace, read or
    // remove the table while it is filled and read.
    const PrivateFolder folder;
    if (!folder.isValid())
        return Outcome::failure(folder.error());
    const QString tablePath = folder.filePath(u"temp.edl"_s);
    if (!database.create(tablePath, fieldsFor(list.titles()), QString()))
        return Outcome::failure(database.lastError());
    const ScopedDatabase table(database, tablePath, tableAlias, QString());
    if (!table || !database.setScratch())
        return Outcome::failure(database.lastError());
    // Open, the table needs no name any more: without one it holds the records only while this
    // export runs, and a crash leaves nothing of them behind. (Where an open file cannot lose
    // its name, it goes with the folder.)
    QFile::remove(tablePath);
    if (Outcome copied = copyRows(database, list, progress); !copied)
        return copied;
    Outcome written = writeDocument(database, list, path, progress);
    if (written)
        progress.finish();
    return written;
}

} // namespace SpreadsheetExport
