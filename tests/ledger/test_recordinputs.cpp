#include <QLineEdit>
#include <QTest>

#include "ledger/recordinputs.h"
#include "platform/conversions.h"

#include "controlchecks.h"
#include "guitestmain.h"

using namespace Qt::StringLiterals;

// The amount box of the add-record and modify-record windows, as both set it up.
class RecordInputsTest : public QObject
{
    Q_OBJECT

private slots:
    void amountBoxTakesOnlyADecimalNumber_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("complete");

        // 64 characters is the most the box keeps.
        const QString digits64(64, u'9');
        QTest::newRow("two decimals") << u"12.50"_s << u"12.50"_s << true;
        QTest::newRow("negative") << u"-3.5"_s << u"-3.5"_s << true;
        QTest::newRow("leading point") << u".5"_s << u".5"_s << true;
        QTest::newRow("trailing point") << u"7."_s << u"7."_s << true;
        QTest::newRow("minus only") << u"-"_s << u"-"_s << false;
        QTest::newRow("minus and point") << u"-."_s << u"-."_s << false;
        QTest::newRow("letters") << u"abc"_s << QString() << false;
        QTest::newRow("letters between digits") << u"1a2b"_s << u"12"_s << true;
        QTest::newRow("exponent") << u"1e5"_s << u"15"_s << true;
        QTest::newRow("comma") << u"1,5"_s << u"15"_s << true;
        QTest::newRow("plus sign") << u"+2"_s << u"2"_s << true;
        QTest::newRow("second minus") << u"--1"_s << u"-1"_s << true;
        QTest::newRow("minus inside") << u"3-4"_s << u"34"_s << true;
        QTest::newRow("second point") << u"1.2.3"_s << u"1.23"_s << true;
        // Blanks are dropped like any other refused character.
        QTest::newRow("blanks") << u" 7 "_s << u"7"_s << true;
        QTest::newRow("full-width digits") << u"１２"_s << QString() << false;
        QTest::newRow("Arabic-Indic digits") << u"٣"_s << QString() << false;
        // As long as the box takes, and not one character more.
        QTest::newRow("longest") << digits64 << digits64 << true;
        QTest::newRow("one digit too many") << digits64 + u'9' << digits64 << true;
        QTest::newRow("longest negative fraction")
            << u"-0."_s + QString(61, u'5') + u"x5"_s << u"-0."_s + QString(61, u'5') << true;
    }

    void amountBoxTakesOnlyADecimalNumber()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(bool, complete);

        QLineEdit box;
        RecordInputs::setUpAmountBox(&box);
        typeCharacters(&box, typed);
        QCOMPARE(box.text(), shown);
        QCOMPARE(RecordInputs::hasAmount(&box), complete);
        // Every amount the box takes is stored as the number typed, never as 0.
        if (complete) {
            bool isNumber = false;
            const double typedNumber = shown.toDouble(&isNumber);
            QVERIFY(isNumber);
            QCOMPARE(Conversions::textToNumber(shown), typedNumber);
        }
    }

    // A paste longer than the box takes is refused whole, not cut into another number.
    void tooLongPasteIsRefused()
    {
        QLineEdit box;
        RecordInputs::setUpAmountBox(&box);
        box.insert(u"12"_s);
        // 12 plus 63 ones would be 65 characters, one too many, so nothing is inserted; 62 ones
        // make exactly 64 and are accepted.
        box.insert(QString(63, u'1'));
        QCOMPARE(box.text(), u"12"_s);
        box.insert(QString(62, u'1'));
        QCOMPARE(box.text(), u"12"_s + QString(62, u'1'));
    }
};

ORDANU_GUI_TEST_MAIN(RecordInputsTest)
#include "test_recordinputs.moc"
