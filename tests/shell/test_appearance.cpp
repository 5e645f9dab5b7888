// The look through the whole program: the skin applied at start-up, and the settings window's
// preview on the main window's background.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "appearance/skin.h"
#include "ledger/usersession.h"
#include "platform/config.h"
#include "shell/application.h"
#include "shell/mainwindow.h"
#include "shell/startup.h"
#include "users/userstore.h"

#include "guitestmain.h"
#include "testhome.h"

using namespace Qt::StringLiterals;

using Calls = RecordingSkinLayer;
using Stored = QVariantMap;

namespace {

// The same user is added by prepare and used for the session in settingsPreviewTheBackground.
const QString user = u"甲"_s;

// Writes each stored setting as an int after the files exist, then adds the user.
void prepare(TestHome &home, const Stored &stored)
{
    QVERIFY(Startup(home.context).prepareFiles());
    for (auto value = stored.cbegin(); value != stored.cend(); ++value)
        QVERIFY(Config::write(home.context, value.key(), value->toInt()));
    UserStore store(home.context);
    QVERIFY(store.open() && store.add(user, u"pw"_s));
    // Closes the database connections so that Application or the session opens them afresh.
    home.database.closeAll();
}

} // namespace

class AppearanceTest : public QObject
{
    Q_OBJECT
private slots:
    // The login window is the first window: the main window is not there to attach.
    void startUpAppliesTheStoredSkin_data()
    {
        QTest::addColumn<Stored>("stored");
        QTest::addColumn<QStringList>("calls");
        // With nothing stored, the built-in resource is attached with its full size and 0.
        QTest::newRow("first start")
            << Stored{} << QStringList{Calls::attachRes(Skin::builtInResource().size(), 0)};
        // A stored hue of 90 shows up as −90 in the recorded call.
        QTest::newRow("plain look at hue 90") << Stored{{Config::skinKey, 1}, {Config::hueKey, 90}}
                                              << QStringList{Calls::attachRes(0, -90)};
        // A stored skin of −1 leads to no skin call at all.
        QTest::newRow("no skin") << Stored{{Config::skinKey, -1}} << QStringList{};
    }

    void startUpAppliesTheStoredSkin()
    {
        QFETCH(Stored, stored);
        QFETCH(QStringList, calls);
        TestHome home;
        prepare(home, stored);
        Application application(home.context);
        application.showLogin();
        // The recorded calls must match exactly, so any extra attach fails the row.
        QCOMPARE(home.skin.described(), calls);
    }

    void settingsPreviewTheBackground_data()
    {
        QTest::addColumn<QString>("closeWith"); // a button, or empty for the title bar
        // customShown means the background pixmap is null after closing. Only 取消 restores the
        // picture, and only 确认 stores 1.
        QTest::addColumn<bool>("customShown");
        QTest::addColumn<int>("storedBackground");
        QTest::newRow("取消") << u"按钮2"_s << false << 0;
        QTest::newRow("确认") << u"按钮1"_s << true << 1;
        QTest::newRow("title bar") << QString() << true << 0;
    }

    // No picture of the user's own yet: choosing it empties the main window's background.
    void settingsPreviewTheBackground()
    {
        QFETCH(QString, closeWith);
        QFETCH(bool, customShown);
        QFETCH(int, storedBackground);
        TestHome home;
        // Skin 0 is stored, and no background picture of the user's own exists yet.
        prepare(home, {{Config::skinKey, 0}});
        const UserSession session(home.context.databaseDir(), user);
        QVERIFY(session.writeMissingItemLists() && session.openLedger(home.database));
        QPointer<MainWindow> main = new MainWindow(home.context, session);
        main->show();
        const QLabel *background = main->findChild<QLabel *>(u"图片框1"_s);

        bool previewed = false;
        // Queued at zero delay, the lambda runs inside the modal loop that trigger() starts below,
        // once the settings window is up.
        QTimer::singleShot(0, main, [&] {
            // Waits until the settings window has become the active modal widget.
            QTRY_VERIFY(QApplication::activeModalWidget());
            QWidget *settings = QApplication::activeModalWidget();
            settings->findChild<QComboBox *>(u"组合框_背景"_s)->setCurrentIndex(1);
            // Records the preview while the window is still open, before any button decides
            // whether to keep it.
            previewed = background->pixmap().isNull();
            if (closeWith.isEmpty())
                settings->close();
            else
                settings->findChild<QPushButton *>(closeWith)->click();
        });
        // trigger() returns only after the settings window closes, so the checks below see the
        // final state.
        main->findChild<QAction *>(u"actionSettings"_s)->trigger();
        QVERIFY(previewed);
        QCOMPARE(background->pixmap().isNull(), customShown);
        QCOMPARE(Config::read(home.context, Config::backgroundKey, 0), storedBackground);
        QVERIFY(home.dialogs.shown().isEmpty());
        // The main window was created with new and has no parent, so it is deleted here.
        delete main;
    }
};

ORDANU_GUI_TEST_MAIN(AppearanceTest)

#include "test_appearance.moc"
