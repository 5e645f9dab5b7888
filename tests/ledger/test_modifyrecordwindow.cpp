#include "controlchecks.h"
#include "guitestmain.h"
#include "ledger/modifyrecordwindow.h"
#include "testhome.h"
#include "uisetup.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

class ModifyRecordWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void controls_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("kind");
        QTest::addColumn<QString>("caption");

        const auto row = [](const char *name, const char *kind, const QString &text) {
            QTest::newRow(name) << QString::fromUtf8(name) << QByteArray(kind) << text;
        };
        row("标签7", "QLabel", u"日期"_s);
        row("日期框", "QDateEdit", {});
        row("标签8", "QLabel", u"项目"_s);
        row("组合框_项目", "QComboBox", {});
        row("按钮_保存项目", "QPushButton", u"保存"_s);
        row("按钮_编辑项目", "QPushButton", u"编辑"_s);
        row("标签9", "QLabel", u"金额"_s);
        row("编辑框_金额", "QLineEdit", {});
        row("标签10", "QLabel", u"备注"_s);
        row("编辑框_备注", "QPlainTextEdit", {});
        row("按钮_删除", "QPushButton", u"删除"_s);
        row("按钮_修改", "QPushButton", u"修改"_s);
        row("按钮_取消", "QPushButton", u"取消"_s);
    }

    void controls()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, kind);
        QFETCH(QString, caption);

        TestHome home;
        ModifyRecordWindow window(home.context);
        window.show();
        checkControl(window, name, kind, caption);
        if (QTest::currentTestFailed())
            return;
        const auto *control = window.findChild<QWidget *>(name);
        QVERIFY2(window.rect().contains(control->geometry()), "control cut off by the window");
    }

    void initialState()
    {
        TestHome home;
        home.clock.time = QDateTime(QDate(2021, 5, 17), QTime(23, 59));
        ModifyRecordWindow window(home.context);

        QCOMPARE(window.windowTitle(), u"修改"_s);
        QCOMPARE(window.size(), QSize(348 - frameWidth, 236 - frameHeight));
        QCOMPARE(window.minimumSize(), window.maximumSize());
        QVERIFY(window.testAttribute(Qt::WA_DeleteOnClose));

        auto *date = window.findChild<QDateEdit *>(u"日期框"_s);
        QVERIFY(date->calendarPopup());
        QCOMPARE(date->date(), QDate(2021, 5, 17));

        auto *items = window.findChild<QComboBox *>(u"组合框_项目"_s);
        QVERIFY(items->isEditable());
        QCOMPARE(items->count(), 0);

        auto *remark = window.findChild<QPlainTextEdit *>(u"编辑框_备注"_s);
        QCOMPARE(remark->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    }

    void amountBoxTakesOnlyADecimalNumber_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");

        QTest::newRow("two decimals") << u"12.50"_s << u"12.50"_s;
        QTest::newRow("negative") << u"-3.5"_s << u"-3.5"_s;
        QTest::newRow("leading point") << u".5"_s << u".5"_s;
        QTest::newRow("letters") << u"abc"_s << QString();
        QTest::newRow("letters between digits") << u"1a2b"_s << u"12"_s;
        QTest::newRow("exponent") << u"1e5"_s << u"15"_s;
        QTest::newRow("comma") << u"1,5"_s << u"15"_s;
        QTest::newRow("plus sign") << u"+2"_s << u"2"_s;
        QTest::newRow("minus inside") << u"3-4"_s << u"34"_s;
        QTest::newRow("second point") << u"1.2.3"_s << u"1.23"_s;
        QTest::newRow("blanks") << u" 7 "_s << u"7"_s;
        QTest::newRow("full-width digits") << u"１２"_s << QString();
        QTest::newRow("Arabic-Indic digits") << u"٣"_s << QString();
    }

    void amountBoxTakesOnlyADecimalNumber()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);

        TestHome home;
        ModifyRecordWindow window(home.context);
        auto *amount = window.findChild<QLineEdit *>(u"编辑框_金额"_s);
        typeCharacters(amount, typed);
        QCOMPARE(amount->text(), shown);
    }

    // Enter in a box must neither add the typed item to the list (保存 does that, at the top)
    // nor press 删除 or 保存; it stands for 修改.
    void enterPressesOnlyModify()
    {
        TestHome home;
        ModifyRecordWindow window(home.context);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QSignalSpy modify(window.findChild<QPushButton *>(u"按钮_修改"_s), &QPushButton::clicked);
        QSignalSpy others[] = {
            {window.findChild<QPushButton *>(u"按钮_删除"_s), &QPushButton::clicked},
            {window.findChild<QPushButton *>(u"按钮_保存项目"_s), &QPushButton::clicked},
            {window.findChild<QPushButton *>(u"按钮_编辑项目"_s), &QPushButton::clicked},
            {window.findChild<QPushButton *>(u"按钮_取消"_s), &QPushButton::clicked},
        };

        auto *items = window.findChild<QComboBox *>(u"组合框_项目"_s);
        items->setFocus();
        QTest::keyClicks(items, u"Lunch"_s);
        QTest::keyClick(items, Qt::Key_Return);
        QCOMPARE(items->count(), 0);

        auto *amount = window.findChild<QLineEdit *>(u"编辑框_金额"_s);
        amount->setFocus();
        QTest::keyClick(amount, Qt::Key_Return);

        QCOMPARE(modify.count(), 2);
        for (const QSignalSpy &spy : others)
            QCOMPARE(spy.count(), 0);
    }

    void cancelCloses()
    {
        TestHome home;
        QPointer window = new ModifyRecordWindow(home.context);
        window->show();
        window->findChild<QPushButton *>(u"按钮_取消"_s)->click();
        QVERIFY(!window || !window->isVisible());
        QTRY_VERIFY(window.isNull());
        QVERIFY(home.dialogs.shown().isEmpty());
    }
};

ORDANU_GUI_TEST_MAIN(ModifyRecordWindowTest)

#include "test_modifyrecordwindow.moc"
