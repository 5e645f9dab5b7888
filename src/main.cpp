#include <QApplication>
#include <QMessageBox>

#include <cstdio>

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
#include "shell/commandline.h"
#include "shell/startup.h"

namespace {

void print(const QString &text, FILE *stream)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
}

} // namespace

int main(int argc, char *argv[])
{
    // Help and version are answered before the window system is reached, so that they work
    // in a terminal without a display.
    QStringList rawArguments;
    for (int i = 0; i < argc; ++i)
        rawArguments.append(QString::fromLocal8Bit(argv[i]));
    if (const CommandLine early = CommandLine::parse(rawArguments);
        early.action == CommandLine::Action::ShowHelp ||
        early.action == CommandLine::Action::ShowVersion) {
        print(early.message, stdout);
        return 0;
    }

    QApplication app(argc, argv);
    // Also names the user's data folder (~/.local/share/ordanu) and the window class the
    // desktop entry groups the windows under.
    QApplication::setApplicationName(QStringLiteral("ordanu"));
    QApplication::setApplicationVersion(programVersion);
    QGuiApplication::setDesktopFileName(QStringLiteral("ordanu"));

    // Qt has taken its own options (-platform, -style …) off the line by now.
    const CommandLine command = CommandLine::parse(QCoreApplication::arguments());
    if (command.action == CommandLine::Action::Fail) {
        print(command.message, stderr);
        return 2;
    }

    // Every text file the program keeps is GB18030; without the converter nothing could be
    // read or saved correctly.
    if (!Gb18030::available()) {
        QMessageBox::critical(nullptr, QStringLiteral("Ordanu"),
                              QStringLiteral("本机的 Qt 不支持 GB18030 编码，程序无法读写数据文件，"
                                             "即将退出。请安装带 ICU 支持的 Qt。"));
        return 1;
    }

    const QString programDirectory =
        command.home.isEmpty() ? Startup::defaultProgramDirectory() : command.home;
    if (const Outcome created = Startup::createProgramDirectory(programDirectory); !created) {
        QMessageBox::critical(nullptr, QStringLiteral("Ordanu"),
                              created.error() + QStringLiteral("程序将退出。"));
        return 1;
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
