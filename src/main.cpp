#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QMessageBox>

#include "appearance/pictures.h"
#include "appearance/qtskinlayer.h"
#include "platform/appcontext.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/gb18030.h"
#include "platform/tabledatabase.h"
#include "platform/textfiles.h"
#include "platform/version.h"
#include "platform/widgets/qtdialogs.h"
#include "platform/widgets/uisetup.h"
#include "shell/application.h"

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Ordanu"));
    QApplication::setApplicationVersion(programVersion);

    // Every text file the program keeps is GB18030; without the converter nothing could be
    // read or saved correctly.
    if (!Gb18030::available()) {
        QMessageBox::critical(nullptr, QStringLiteral("Ordanu"),
                              QStringLiteral("本机的 Qt 不支持 GB18030 编码，程序无法读写数据文件，"
                                             "即将退出。请安装带 ICU 支持的 Qt。"));
        return 1;
    }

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
    // Queued: an end requested before the event loop runs (start-up failed) must still end it.
    QObject::connect(
        &application, &Application::endRequested, &app,
        [](int exitCode) { QCoreApplication::exit(exitCode); }, Qt::QueuedConnection);
    application.showLogin();
    return app.exec();
}
