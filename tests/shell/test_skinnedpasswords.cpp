// Password boxes keep showing '*' for each character under the program's own skin, which
// replaces the platform's look with a style sheet.
#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include "appearance/qtskinlayer.h"
#include "shell/settingswindow.h"
#include "appearance/skin.h"
#include "ledger/usersession.h"
#include "shell/startup.h"
#include "users/loginwindow.h"
#include "users/userstore.h"

#include "guitestmain.h"
#include "testhome.h"

using namespace Qt::StringLiterals;

class SkinnedPasswordsTest : public QObject
{
    Q_OBJECT
private slots:
    void passwordsShowStars()
    {
        TestHome home;
        QtSkinLayer skin;
        // Prepares the program directory's files before the user store opens.
        Startup(home.context).prepareFiles();
        UserStore store(home.context);
        QVERIFY(store.open());
        QVERIFY(store.add(u"小明"_s, u"1"_s));
        const QByteArray resource = Skin::builtInResource();
        // Applies the built-in skin's style sheet to the whole application, as the program does at
        // startup.
        skin.attachRes(resource, resource.size(), {}, 0, 0, 0);

        auto *login = new LoginWindow(home.context);
        // The session names the user just added, so the settings window finds it in the store.
        const UserSession session(home.context.databaseDir(), u"小明"_s);
        auto *settings = new SettingsWindow(home.context, session);
        const QList<QLineEdit *> boxes = {
            login->findChild<QLineEdit *>(u"编辑框_密码"_s),
            settings->findChild<QLineEdit *>(u"编辑框_修_旧密码"_s),
            settings->findChild<QLineEdit *>(u"编辑框_修_新密码1"_s),
            settings->findChild<QLineEdit *>(u"编辑框_修_新密码2"_s),
        };
        login->show();
        settings->show();
        for (QLineEdit *box : boxes) {
            QVERIFY(box);
            box->setText(u"1234"_s);
            // Four typed characters must show as four stars, even under the style sheet.
            QCOMPARE(box->displayText(), u"****"_s);
        }
        login->close();
        // Gone before the program directory and its services are.
        delete settings;
        // Clears the style sheet, so later tests in this process run with no skin.
        skin.attachRes({}, 0, {}, 0, 0, 0);
    }
};

ORDANU_GUI_TEST_MAIN(SkinnedPasswordsTest)
#include "test_skinnedpasswords.moc"
