// The real dialogs as the user meets them: Chinese standard buttons, Cancel as default, the
// text exactly as given, and a saved file's extension following the file type picked.
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

#include "platform/widgets/qtdialogs.h"

#include "guitestmain.h"

using namespace Qt::StringLiterals;

// Each test opens a real dialog through QtDialogs and inspects or answers it from a zero-delay
// timer. The callback runs while the dialog is open and modal, and the call that opened it returns
// once the callback closes it.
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
        // QTRY_VERIFY keeps processing events until the message box is the active modal widget;
        // the callback then records what the box shows and clicks Ok.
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
        // The text holds HTML tags and CR LF. The checks below expect CR LF to become LF and the
        // tags to be shown as they are, as plain text.
        const auto answer =
            dialogs.message(nullptr, u"删除当前项目:<b>早饭</b>\r\n确定？"_s,
                            Dialogs::Icon::Question, Dialogs::Buttons::OkCancel, {});
        QCOMPARE(answer, Dialogs::Answer::Ok);
        buttons.sort();
        QCOMPARE(buttons, (QStringList{u"取消"_s, u"确定"_s}));
        // Cancel is the default button, so pressing Enter cancels instead of confirming.
        QCOMPARE(defaultButton, u"取消"_s);
        QCOMPARE(shownText, u"删除当前项目:<b>早饭</b>\n确定？"_s);
        QCOMPARE(format, Qt::PlainText);
    }

    // A box asked for by a window not yet on screen (the first start's warning) stands in the
    // middle of the screen; and every box is wide enough for its title beside the title bar's
    // buttons.
    void boxPlacementAndWidth_data()
    {
        QTest::addColumn<bool>("ownerShown");
        QTest::addColumn<QString>("title");
        QTest::newRow("owner not shown yet") << false << QString();
        QTest::newRow("owner on screen") << true << u"删除项目"_s;
    }
    void boxPlacementAndWidth()
    {
        QFETCH(bool, ownerShown);
        QFETCH(QString, title);
        QWidget owner;
        owner.setGeometry(0, 0, 292, 156);
        if (ownerShown)
            owner.show();
        QRect placed;
        int wanted = 0;
        QTimer::singleShot(0, [&] {
            QTRY_VERIFY(qobject_cast<QMessageBox *>(QApplication::activeModalWidget()));
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QTRY_VERIFY(box->isVisible());
            placed = box->frameGeometry();
            const QString shownTitle =
                title.isEmpty() ? QGuiApplication::applicationDisplayName() : title;
            // The least width accepted is the shown title's text width plus 140 pixels; with an
            // empty title the box shows the application display name.
            wanted = box->fontMetrics().horizontalAdvance(shownTitle) + 140;
            box->button(QMessageBox::Ok)->click();
        });
        QtDialogs dialogs;
        dialogs.message(&owner, u"错误"_s, Dialogs::Icon::Warning, Dialogs::Buttons::Ok, title);
        // The box is centred on the owner's frame if the owner is shown, otherwise on the primary
        // screen's available area; a gap of up to 2 pixels is allowed.
        const QPoint middle = ownerShown
                                  ? owner.frameGeometry().center()
                                  : QGuiApplication::primaryScreen()->availableGeometry().center();
        QVERIFY2((placed.center() - middle).manhattanLength() <= 2,
                 qPrintable(u"box at %1,%2 %3×%4"_s.arg(placed.x())
                                .arg(placed.y())
                                .arg(placed.width())
                                .arg(placed.height())));
        QVERIFY2(placed.width() >= wanted,
                 qPrintable(u"%1 < %2"_s.arg(placed.width()).arg(wanted)));
    }

    // A name typed without an extension gets the picked type's, or the default one.
    void savedNameTakesThePickedType_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("saved");
        QTest::newRow("default type") << -1 << u"账目.xls"_s;
        QTest::newRow("workbook picked") << 1 << u"账目.xlsx"_s;
        // The any-file filter has no extension of its own, so the default suffix xls is used.
        QTest::newRow("any file picked") << 2 << u"账目.xls"_s;
    }
    void savedNameTakesThePickedType()
    {
        QFETCH(int, type);
        QFETCH(QString, saved);
        QTemporaryDir folder;
        QtDialogs dialogs;
        QTimer::singleShot(0, [&] {
            QTRY_VERIFY(qobject_cast<QFileDialog *>(QApplication::activeModalWidget()));
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            // Relies on the widget-based QFileDialog, whose type combo and name field carry these
            // object names.
            auto *types = dialog->findChild<QComboBox *>(u"fileTypeCombo"_s);
            if (type >= 0) {
                types->setCurrentIndex(type);
                // setCurrentIndex does not emit textActivated, which Qt emits only for user picks,
                // so it is emitted here as a user's pick would be.
                emit types->textActivated(types->currentText());
            }
            dialog->findChild<QLineEdit *>(u"fileNameEdit"_s)->setText(u"账目"_s);
            // accept is invoked by name, as a click on Save would, so the dialog ends with the
            // typed name.
            QMetaObject::invokeMethod(dialog, "accept");
        });
        Dialogs::FileRequest request;
        request.kind = Dialogs::FileRequest::Kind::Save;
        request.folder = folder.path();
        request.filter = u"Excel文件 (*.xls);;Excel 工作簿(*.xlsx);;所有文件 (*)"_s;
        request.defaultSuffix = u"xls"_s;
        const Dialogs::FileResult result = dialogs.file(nullptr, request);
        QVERIFY(result.confirmed);
        QCOMPARE(QFileInfo(result.path).fileName(), saved);
    }
};

ORDANU_GUI_TEST_MAIN(QtDialogsTest)
#include "test_qtdialogs.moc"
