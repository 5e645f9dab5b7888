// The program's own CSV export, written from the query's list of every record, imports back
// into an empty ledger with no mapping chosen and gives the same records in the same order.
#include <QRandomGenerator>
#include <QTest>

#include "export/csvexport.h"
#include "export/exportprogress.h"
#include "export/reporttexts.h"
#include "import/csvfile.h"
#include "import/importmapping.h"
#include "import/importplan.h"
#include "import/ledgerimport.h"
#include "ledger/daytext.h"
#include "platform/reportlistmodel.h"
#include "reports/recordquery.h"

#include "testhome.h"
#include "userledger.h"

using namespace Qt::StringLiterals;

namespace {

bool goOn(qint64, qint64)
{
    return true;
}

// Pieces of item and remark texts, among them every kind a CSV file must quote and every start
// a spreadsheet would take for a formula.
const QStringList pieces = {
    u"早饭"_s,     u"工资"_s, u"a,b"_s, u"说\"好\""_s, u"多\r\n行"_s, u"\n"_s, u"\r"_s,
    u"=SUM(A1)"_s, u"+1"_s,   u"-5"_s,  u"@x"_s,       u"\tTab"_s,    u" "_s,  u"😀"_s,
    u"𠮷"_s,       u"无"_s,   u";"_s,   u"x'=y"_s,     u"12.50"_s,    u"€"_s,  u"ｶﾀｶﾅ"_s,
};

QString randomText(QRandomGenerator &random)
{
    QString text;
    const int count = 1 + int(random.bounded(3));
    for (int piece = 0; piece < count; ++piece)
        text += pieces[random.bounded(int(pieces.size()))];
    return text;
}

QList<LedgerEntry> randomLedger(QRandomGenerator &random, int records)
{
    QList<LedgerEntry> entries;
    for (int record = 0; record < records; ++record) {
        const QDate day = QDate(1990, 1, 1).addDays(random.bounded(20000));
        const qint64 cents = qint64(random.bounded(2000000001.0)) - 1000000000;
        entries.append({DayText::fromDate(day.startOfDay()),
                        random.bounded(3) == 0 ? LedgerStore::income : LedgerStore::expense,
                        randomText(random), double(cents) / 100,
                        random.bounded(4) == 0 ? u"无"_s : randomText(random)});
    }
    return entries;
}

// Exports every record of the ledger open under "money" as the query window does.
bool exportLedger(TableDatabase &database, const QString &path)
{
    ReportListModel list;
    list.setColumns(RecordQuery::columns());
    if (!RecordQuery::run(database, {}, list, [](const RecordQuery::Progress &) { return true; }))
        return false;
    ExportProgress progress;
    return bool(CsvExport::write(ReportTexts(list), path, progress));
}

} // namespace

class RoundTripTest : public QObject
{
    Q_OBJECT
private slots:
    void exportImportsBackAsTheSameRecords_data()
    {
        QTest::addColumn<quint32>("seed");
        const quint32 base = QRandomGenerator::global()->generate();
        for (quint32 trial = 0; trial < 8; ++trial)
            QTest::addRow("seed %u", base + trial) << base + trial;
    }
    void exportImportsBackAsTheSameRecords()
    {
        QFETCH(quint32, seed);
        QRandomGenerator random(seed);
        TestHome home;
        const UserSession exported(home.path(), u"小明"_s);
        const QList<LedgerEntry> entries = randomLedger(random, 1 + int(random.bounded(400)));
        QVERIFY(prepareUserLedger(home, exported, {}));
        QVERIFY(LedgerStore(home.database).appendAll({entries.begin(), entries.end()}));
        const QString path = home.path(u"小明_查找数据.csv"_s);
        QVERIFY(exportLedger(home.database, path));

        // Into another user's empty ledger.
        const UserSession imported(home.path(), u"小红"_s);
        QVERIFY(prepareUserLedger(home, imported, {}));
        CsvFile file;
        QVERIFY(file.load(path));
        const std::optional<ImportMapping> mapping =
            ImportMapping::fromTitles(file.firstRecords(1).front());
        QVERIFY(mapping);
        ImportPlan plan = *ImportPlan::read(file, *mapping, goOn);
        QCOMPARE(plan.problemCount(), 0);
        QVERIFY(LedgerImport::markDuplicates(home.database, plan, goOn));
        QVERIFY(plan.duplicates().empty());
        const LedgerImport::Appended appended =
            LedgerImport::append(home.database, plan.entries(), goOn);
        QCOMPARE(appended.status, LedgerImport::Appended::Status::Done);
        QCOMPARE(entryTexts(ledgerEntries(home.database)), entryTexts(entries));

        // Once more into the same ledger: every record is one it holds.
        ImportPlan again = *ImportPlan::read(file, *mapping, goOn);
        QVERIFY(LedgerImport::markDuplicates(home.database, again, goOn));
        QCOMPARE(again.duplicates().size(), std::size_t(entries.size()));
    }
};

QTEST_GUILESS_MAIN(RoundTripTest)
#include "test_roundtrip.moc"
