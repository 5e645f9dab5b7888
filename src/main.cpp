#include "appcontext.h"
#include "appearance/pictures.h"
#include "appearance/qtskinlayer.h"
#include "clock.h"
#include "dialogs.h"
#include "files.h"
#include "shell/application.h"
#include "tabledatabase.h"
#include "textfiles.h"
#include "uisetup.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Ordanu"));
    QApplication::setApplicationVersion(QStringLiteral("1.2"));

    // The books live in the program directory: the executable's folder unless --home names one.
    QCommandLineParser arguments;
    const QCommandLineOption home(QStringLiteral("home"),
                                  QStringLiteral("Keep 配置.ini and Database/ in <folder>."),
                                  QStringLiteral("folder"));
    arguments.addOption(home);
    arguments.addHelpOption();
    arguments.process(app);
    QString programDirectory = QCoreApplication::applicationDirPath();
    if (arguments.isSet(home)) {
        programDirectory = QDir(arguments.value(home)).absolutePath();
        QDir().mkpath(programDirectory);
    }

    TableDatabase database;
    TextFiles textFiles;
    QtDialogs dialogs;
    SystemClock clock;
    QtSkinLayer skin;
    AppContext context{database, textFiles, dialogs,
                       clock,    skin,      Files::withTrailingSeparator(programDirectory)};

    setUpUserInterface(app);
    QApplication::setWindowIcon(Pictures::programIcon());

    Application application(context);
    QObject::connect(&application, &Application::endRequested, &app,
                     [](int exitCode) { QCoreApplication::exit(exitCode); });
    application.showLogin();
    return app.exec();
}
