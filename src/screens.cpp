// Renders every window of the program to PNG files, for looking at them without a display:
//   QT_QPA_PLATFORM=offscreen ordanu-screens OUTPUT_FOLDER
#include "appcontext.h"
#include "appearance/qtskinlayer.h"
#include "appearance/settingswindow.h"
#include "appearance/skin.h"
#include "clock.h"
#include "config.h"
#include "dialogs.h"
#include "files.h"
#include "ledger/addrecordwindow.h"
#include "ledger/itemeditorwindow.h"
#include "ledger/ledgerstore.h"
#include "ledger/modifyrecordwindow.h"
#include "reports/querywindow.h"
#include "reports/statisticswindow.h"
#include "shell/aboutwindow.h"
#include "shell/mainwindow.h"
#include "shell/splashwindow.h"
#include "shell/startup.h"
#include "tabledatabase.h"
#include "textfiles.h"
#include "uisetup.h"
#include "users/loginwindow.h"
#include "users/usermanagementwindow.h"
#include "users/userstore.h"

#include <QApplication>
#include <QDir>
#include <QTabWidget>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Nothing is asked while the windows are rendered; a message would be a fault worth seeing.
class ReportingDialogs final : public Dialogs
{
public:
    // Any message is printed to standard error and answered with Cancel, so a window that asks a
    // question carries on as if the user declined.
    Answer message(QWidget *, const QString &text, Icon, Buttons, const QString &) override
    {
        std::fprintf(stderr, "message: %s\n", qUtf8Printable(text));
        return Answer::Cancel;
    }
    // Inputs and file choices come back empty, as if the user cancelled them.
    InputResult input(QWidget *, const QString &, const QString &, const QString &) override
    {
        return {};
    }
    FileResult file(QWidget *, const FileRequest &) override { return {}; }
};

bool grab(QWidget *window, const QString &path)
{
    // Events are processed once after showing, so that layouts and the first paint are done before
    // the grab; a line reports wrote or FAILED for each file.
    window->show();
    QApplication::processEvents();
    const bool saved = window->grab().save(path);
    std::printf("%s %s\n", saved ? "wrote" : "FAILED", qUtf8Printable(path));
    return saved;
}

bool render(QWidget *window, const QString &path)
{
    const bool saved = grab(window, path);
    // The window is closed after the grab and events are processed again, so it is gone before the
    // next window opens over the same parent.
    window->close();
    QApplication::processEvents();
    return saved;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    setUpUserInterface(application);
    // A missing output folder ends with code 2, apart from code 1, which marks a failed setup or
    // render.
    if (argc < 2) {
        std::fprintf(stderr, "usage: ordanu-screens OUTPUT_FOLDER\n");
        return 2;
    }
    // The trailing separator lets file names be appended directly; mkpath creates the folder and
    // any missing parents.
    const QString output = Files::withTrailingSeparator(QString::fromLocal8Bit(argv[1]));
    QDir().mkpath(output);

    // The program's files live in a temporary folder that is removed when main returns, so
    // rendering leaves no ledger behind.
    QTemporaryDir home;
    TableDatabase database;
    TextFiles textFiles;
    ReportingDialogs dialogs;
    SystemClock clock;
    QtSkinLayer skin;
    AppContext context{database, textFiles, dialogs,
                       clock,    skin,      Files::withTrailingSeparator(home.path()),
                       {},       {}};

    Startup::prepareFiles(context);
    // The skin is applied with skin 0 and hue 180 fixed, after the files are prepared as at a
    // normal start.
    Skin::apply(context, 0, 180, true, nullptr);
    const QString user = QStringLiteral("小明");
    UserStore store(context);
    // One user is added so the login and user windows have someone to list; if that fails, the
    // program ends with 1.
    if (!store.open() || !store.add(user, QStringLiteral("1234"))) {
        std::fprintf(stderr, "cannot prepare the user store: %s\n",
                     qUtf8Printable(database.lastError()));
        return 1;
    }

    // ok collects every result with &=, so all windows are rendered even after a failure, and the
    // exit code is 1 if any render failed.
    bool ok = true;
    auto *login = new LoginWindow(context);
    // The user window is a child of the login window and is rendered first, while its parent still
    // exists.
    ok &= render(new UserManagementWindow(context, login, login),
                 output + u"02-usermanagement.png"_s);
    ok &= render(login, output + u"01-login.png"_s);

    database.closeAll();
    // The user's name goes into the shared state before the main window is built on it.
    context.state.currentUserName = user;
    auto *main = new MainWindow(context);
    ok &= grab(main, output + u"03-main.png"_s); // stays open: the others open over it

    ok &= render(new ItemEditorWindow(context, ItemEditorWindow::Kind::Expense, main),
                 output + u"04-expenseitems.png"_s);
    ok &= render(new ItemEditorWindow(context, ItemEditorWindow::Kind::Income, main),
                 output + u"05-incomeitems.png"_s);
    ok &= render(new ModifyRecordWindow(context, main), output + u"06-modifyrecord.png"_s);
    ok &= render(new SettingsWindow(context, main), output + u"07-settings.png"_s);
    context.tags.addRecord = LedgerStore::expense;
    ok &= render(new AddRecordWindow(context, main), output + u"08-addrecord.png"_s);
    ok &= render(new QueryWindow(context, main), output + u"09-query.png"_s);
    ok &= render(new StatisticsWindow(context, main), output + u"10-statistics.png"_s);
    ok &= render(new SplashWindow, output + u"11-splash.png"_s);
    ok &= render(new AboutWindow(main), output + u"12-about.png"_s);
    // Deleting the main window also deletes any of its child windows that still exist.
    delete main;
    return ok ? 0 : 1;
}
