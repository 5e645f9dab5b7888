/*
 * Turns the command line into a CommandLine: either an action with its message, or a home folder.
 * Qt's parser reads the options. Help wins over version, version wins over mistakes, and only a
 * line without mistakes sets the home folder.
 */
#include "shell/commandline.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

#include "platform/version.h"

using namespace Qt::StringLiterals;

namespace {

QString helpText(const QString &program)
{
    return u"用法：%1 [选项]\n"
           "Ordanu 家庭记账：记录日常收入和支出，按日、月、年查询统计。\n"
           "\n"
           "选项：\n"
           "  --home <文件夹>  把配置文件（配置.ini）和账本（Database/）放在这个文件夹里；\n"
           "                   不给出时放在 ~/.local/share/ordanu 里。\n"
           "  -h, --help       显示这段帮助后退出。\n"
           "  -v, --version    显示版本号后退出。\n"_s.arg(program);
}

// What is wrong with the line, in words for the user; empty when nothing is.
QString mistakeIn(const QCommandLineParser &parser, bool parsed, const QCommandLineOption &home)
{
    // Unknown options are reported first, by the first of them and without its dashes: -x gives
    // 不认识的选项：x.
    if (const QStringList unknown = parser.unknownOptionNames(); !unknown.isEmpty())
        return u"不认识的选项：%1"_s.arg(unknown.first());
    // A --home without a value makes parse fail; an empty value such as --home= is caught here
    // too.
    if (!parsed || (parser.isSet(home) && parser.value(home).isEmpty()))
        return u"选项 --home 后面要写一个文件夹。"_s;
    if (const QStringList extra = parser.positionalArguments(); !extra.isEmpty())
        return u"多余的参数：%1"_s.arg(extra.first());
    return {};
}

} // namespace

CommandLine CommandLine::parse(const QStringList &arguments)
{
    QCommandLineParser parser;
    // --home takes a value; help and version are flags, each with a short and a long name.
    const QCommandLineOption home(u"home"_s, QString(), u"folder"_s);
    const QCommandLineOption help(QStringList{u"h"_s, u"help"_s});
    const QCommandLineOption version(QStringList{u"v"_s, u"version"_s});
    parser.addOptions({home, help, version});
    const bool parsed = parser.parse(arguments);
    // The program's file name, or ordanu when there are no arguments, goes into the help and
    // mistake texts.
    const QString program =
        arguments.isEmpty() ? u"ordanu"_s : QFileInfo(arguments.first()).fileName();

    CommandLine command;
    // Help and version are answered even beside a mistake elsewhere on the line.
    if (parser.isSet(help)) {
        command.action = Action::ShowHelp;
        command.message = helpText(program);
    } else if (parser.isSet(version)) {
        command.action = Action::ShowVersion;
        command.message = u"Ordanu 家庭记账 %1\n"_s.arg(programVersion);
    } else if (const QString mistake = mistakeIn(parser, parsed, home); !mistake.isEmpty()) {
        command.action = Action::Fail;
        command.message = u"%1\n用 %2 --help 查看可用的选项。\n"_s.arg(mistake, program);
    } else if (parser.isSet(home)) {
        // A relative folder is made absolute against the current directory; without --home the
        // command keeps its default values.
        command.home = QDir(parser.value(home)).absolutePath();
    }
    return command;
}
