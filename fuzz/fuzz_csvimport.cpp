// A CSV file brought in for import, whatever its bytes: it decodes as its encoding says, its
// records read back the same when written out again with the program's own quoting, and the
// records an import makes of it are all ones the ledger can hold, each line a record or a
// problem once.
//
// Input: the file's bytes.
#include <QDate>
#include <QStringDecoder>

#include "export/csvexport.h"
#include "import/csvfile.h"
#include "import/csvreader.h"
#include "import/importmapping.h"
#include "import/importplan.h"
#include "ledger/daytext.h"

#include "fuzzsupport.h"

using namespace Qt::StringLiterals;

namespace {

std::vector<QStringList> recordsOf(const QString &text, QChar separator)
{
    std::vector<QStringList> records;
    CsvReader reader(text, separator);
    int line = 0;
    while (reader.next()) {
        Fuzz::check(reader.line() > line, "each record begins on a later line");
        line = reader.line();
        QStringList &fields = records.emplace_back();
        for (const QStringView field : reader.fields())
            fields.append(field.toString());
    }
    return records;
}

// The records as the export writes them, a lone empty field in quotes so that it is no empty
// line.
QString written(const std::vector<QStringList> &records)
{
    QString text;
    for (const QStringList &fields : records) {
        if (fields.size() == 1 && fields.front().isEmpty()) {
            text += u"\"\"\r\n"_s;
            continue;
        }
        QStringList quoted;
        for (const QString &field : fields)
            quoted.append(CsvExport::field(field));
        text += quoted.join(u',') + u"\r\n"_s;
    }
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(data, qsizetype(size));
    CsvFile file;
    file.setBytes(bytes);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString asUtf8 = utf8.decode(bytes);
    if (file.encoding() == CsvFile::Encoding::Utf8)
        Fuzz::check(!utf8.hasError() && file.text() == asUtf8, "UTF-8 is taken as it is");
    if (file.encoding() == CsvFile::Encoding::Gb18030)
        Fuzz::check(utf8.hasError(), "only bytes that are no UTF-8 are read as GB18030");

    const std::vector<QStringList> records = recordsOf(file.text(), u',');
    Fuzz::check(recordsOf(written(records), u',') == records,
                "records written with the export's quoting read back the same");

    const std::vector<QStringList> first = file.firstRecords(1);
    ImportMapping mapping;
    if (!first.empty())
        mapping = ImportMapping::fromTitles(first.front()).value_or(mapping);
    if (mapping.day == ImportMapping::none) {
        // The ledger's own order.
        mapping.day = 0;
        mapping.category = 1;
        mapping.item = 2;
        mapping.amount = 3;
        mapping.remark = 4;
    }
    const auto goOn = [](qint64, qint64) { return true; };
    const std::optional<ImportPlan> plan = ImportPlan::read(file, mapping, goOn);
    Fuzz::check(plan.has_value(), "a plan is read when nothing stops it");
    int lastLine = 0;
    for (std::size_t index = 0; index < plan->entries().size(); ++index) {
        const LedgerEntry &entry = plan->entries()[index];
        Fuzz::check(plan->line(index) > lastLine, "records come in line order");
        lastLine = plan->line(index);
        Fuzz::check(DayText::fromDate(DayText::toDate(entry.day)) == entry.day,
                    "a record's day is a day text", entry.day);
        Fuzz::check(entry.category == LedgerStore::expense || entry.category == LedgerStore::income,
                    "a record is an expense or an income", entry.category);
        Fuzz::check(!entry.item.isEmpty() && entry.item.size() <= 200, "the item fits its field");
        Fuzz::check(!entry.remark.isEmpty() && entry.remark.size() <= 2000,
                    "the remark fits its field");
    }
    Fuzz::check(int(plan->entries().size()) + plan->problemCount() <= int(records.size()),
                "every record brings one record or one problem at most");
    return 0;
}
