// The check restore makes of a backup before it asks the user, on any file as a plain ledger
// (no key, so that a mutation reaches the pages instead of failing their checksum). Whatever the
// bytes, the file is refused, or it is a ledger the engine reads whole: every record reads, and
// every search through an index finds exactly the records a scan of the records finds.
//
// Input: the file's bytes.
#include <QFile>

#include <map>
#include <set>

#include "export/ledgerbackup.h"
#include "ledger/ledgerstore.h"
#include "platform/tabledatabase.h"

#include "fuzzsupport.h"

using namespace Qt::StringLiterals;

namespace {

// Record numbers by the text each holds in the field, as a scan through read() gives them.
using Scanned = std::map<QString, std::set<int>>;

// The records the engine finds holding the text, through the field's index.
std::set<int> found(TableDatabase &engine, const QString &field, const QString &text)
{
    std::set<int> numbers;
    const bool read = engine.selectRecords(
        {{field, text}}, [&numbers](int record, const TableDatabase::SelectedRow &) {
            numbers.insert(record);
            return true;
        });
    Fuzz::check(read, "a search on an accepted backup works", engine.lastError());
    return numbers;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = Fuzz::scratchPath(u"备份.mbk"_s);
    QFile::remove(path + u"-journal"_s);
    Fuzz::writeFile(path, QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));

    TableDatabase engine;
    if (LedgerBackup::Restore::checkFile(engine, path, {}) != LedgerBackup::Restore::Check::Usable)
        return 0;
    Fuzz::check(engine.open(path, LedgerStore::alias, {}), "an accepted backup opens",
                engine.lastError());
    const QStringList indexed = {LedgerStore::dayField, LedgerStore::categoryField};
    std::map<QString, Scanned> scanned;
    for (int number = 1; number <= engine.recordCount(); ++number) {
        Fuzz::check(engine.goTo(number), "every record of an accepted backup reads",
                    engine.lastError());
        for (int position = 1; position <= engine.fieldCount(); ++position)
            Fuzz::check(engine.read(position).isValid(), "every field of a record reads",
                        engine.lastError());
        for (const QString &field : indexed)
            scanned[field][engine.read(field).toString()].insert(number);
    }
    for (const auto &[field, byText] : scanned) {
        for (const auto &[text, numbers] : byText)
            Fuzz::check(found(engine, field, text) == numbers,
                        "a search through an index finds what a scan finds",
                        field + u": "_s + text);
    }
    return 0;
}
