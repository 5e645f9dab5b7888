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

#include "ledger/modifyrecordwindow.h"

#include "controlchecks.h"
#include "guitestmain.h"
#include "testhome.h"

using namespace Qt::StringLiterals;

class ModifyRecordWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void initialState()
    {
        TestHome home;
        home.clock.time = QDateTime(QDate(2021, 5, 17), QTime(23, 59));
        ModifyRecordWindow window(home.context);

        QCOMPARE(window.windowTitle(), u"修改"_s);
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
