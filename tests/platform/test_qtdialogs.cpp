// The real message box as the user meets it: Chinese standard buttons, Cancel as default,
// and the text exactly as given.
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "platform/dialogs.h"

#include "guitestmain.h"

using namespace Qt::StringLiterals;

class QtDialogsTest : public QObject
{
    Q_OBJECT
private slots:
    void questionBox()
    {
        QtDialogs dialogs;
        QStringList buttons;
        QString defaultButton;
        QString shownText;
        Qt::TextFormat format = Qt::AutoText;
        QTimer::singleShot(0, [&] {
            QTRY_VERIFY(qobject_cast<QMessageBox *>(QApplication::activeModalWidget()));
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            for (QAbstractButton *button : box->buttons())
                buttons << button->text();
            defaultButton = box->defaultButton()->text();
            shownText = box->text();
            format = box->textFormat();
            box->button(QMessageBox::Ok)->click();
        });
        const auto answer =
            dialogs.message(nullptr, u"删除当前项目:<b>早饭</b>\r\n确定？"_s,
                            Dialogs::Icon::Question, Dialogs::Buttons::OkCancel, {});
        QCOMPARE(answer, Dialogs::Answer::Ok);
        buttons.sort();
        QCOMPARE(buttons, (QStringList{u"取消"_s, u"确定"_s}));
        QCOMPARE(defaultButton, u"取消"_s);
        QCOMPARE(shownText, u"删除当前项目:<b>早饭</b>\n确定？"_s);
        QCOMPARE(format, Qt::PlainText);
    }
};

ORDANU_GUI_TEST_MAIN(QtDialogsTest)
#include "test_qtdialogs.moc"
