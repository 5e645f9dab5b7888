/*
 * Builds a SettingsWindow over a TestHome's context and a UserSession and inspects its controls,
 * found by object name. The tests check its initial values, the user name in the check box's text,
 * that the check box enables exactly the password boxes, and that cancelling at once leaves no
 * file, folder, dialog or skin call behind.
 */
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include "appearance/settingswindow.h"
#include "ledger/usersession.h"
#include "platform/files.h"

#include "guitestmain.h"
#include "testhome.h"

using namespace Qt::StringLiterals;

namespace {

// The three boxes the password check box enables and disables together.
const QStringList passwordBoxes = {u"编辑框_修_旧密码"_s, u"编辑框_修_新密码1"_s,
                                   u"编辑框_修_新密码2"_s};

} // namespace

class SettingsWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void initialState()
    {
        TestHome home;
        const UserSession session(home.context.databaseDir(), u"小明"_s);
        SettingsWindow window(home.context, session);

        QCOMPARE(window.windowTitle(), u"设置"_s);
        // Equal minimum and maximum sizes mean the window cannot be resized.
        QCOMPARE(window.minimumSize(), window.maximumSize());
        QVERIFY(window.testAttribute(Qt::WA_DeleteOnClose));

        QVERIFY(!window.findChild<QCheckBox *>(u"选择框_用户"_s)->isChecked());

        auto *background = window.findChild<QComboBox *>(u"组合框_背景"_s);
        QVERIFY(!background->isEditable());
        QCOMPARE(background->count(), 2);
        QCOMPARE(background->itemText(1), u"自定义背景"_s);
        QCOMPARE(background->currentIndex(), 0);

        auto *skins = window.findChild<QComboBox *>(u"组合框_皮肤"_s);
        QVERIFY(!skins->isEditable());
        QCOMPARE(skins->count(), 1);

        auto *hue = window.findChild<QSlider *>(u"滑块条1"_s);
        QCOMPARE(hue->orientation(), Qt::Horizontal);
        QCOMPARE(hue->minimum(), 0);
        QCOMPARE(hue->maximum(), 360);
        // 180 is the slider's middle, which Skin::adjustHue turns into no shift at all.
        QCOMPARE(hue->value(), 180);

        for (const QString &name : passwordBoxes) {
            auto *box = window.findChild<QLineEdit *>(name);
            QVERIFY(!box->isEnabled());
            QCOMPARE(box->echoMode(), QLineEdit::Password);
            // Passwords are limited to 16 characters.
            QCOMPARE(box->maxLength(), 16);
        }
    }

    void checkBoxNamesTheLoggedInUser()
    {
        TestHome home;
        const UserSession session(home.context.databaseDir(), u"张三"_s);
        SettingsWindow window(home.context, session);
        QCOMPARE(window.findChild<QCheckBox *>(u"选择框_用户"_s)->text(),
                 u"修改密码  当前用户:张三"_s);
    }

    void checkBoxTogglesOnlyThePasswordBoxes()
    {
        TestHome home;
        const UserSession session(home.context.databaseDir(), u"小明"_s);
        SettingsWindow window(home.context, session);
        window.show();
        auto *check = window.findChild<QCheckBox *>(u"选择框_用户"_s);
        // Names every enabled widget other than the check box and the password boxes, so that a
        // toggle enabling or disabling anything else shows up as a difference.
        const auto enabledOthers = [&window, check] {
            QStringList names;
            for (const QWidget *widget : window.findChildren<QWidget *>())
                if (widget != check && !passwordBoxes.contains(widget->objectName()) &&
                    widget->isEnabled())
                    names.append(widget->objectName());
            return names;
        };
        const QStringList before = enabledOthers();

        // Three clicks give on, off, on; the click lands 4 px from the left edge, where the check
        // box reacts as a person would click it.
        for (const bool on : {true, false, true}) {
            QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(4, check->height() / 2));
            QCOMPARE(check->isChecked(), on);
            for (const QString &name : passwordBoxes)
                QCOMPARE(window.findChild<QLineEdit *>(name)->isEnabled(), on);
            QCOMPARE(enabledOthers(), before);
        }
    }

    // 取消 right after opening writes nothing and calls no skin function.
    void cancelClosesWithoutSideEffects()
    {
        TestHome home;
        const UserSession session(home.context.databaseDir(), u"Ann"_s);
        // WA_DeleteOnClose deletes the window, and QPointer turns null when that happens instead
        // of dangling.
        QPointer window = new SettingsWindow(home.context, session);
        window->show();
        window->findChild<QPushButton *>(u"按钮2"_s)->click();
        // Deletion on close is deferred to the event loop, so the check has to wait for it.
        QTRY_VERIFY(window.isNull());
        QVERIFY(!Files::fileExists(home.context.configPath()));
        QVERIFY(home.skin.calls.isEmpty());
        QVERIFY(home.dialogs.shown().isEmpty());
        // Not even the user's database folder is created.
        QVERIFY(!Files::directoryExists(home.context.databaseDir()));
    }
};

ORDANU_GUI_TEST_MAIN(SettingsWindowTest)

#include "test_settingswindow.moc"
