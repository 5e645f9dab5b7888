// Renders every window of the program to PNG files, for looking at them without a display:
//   QT_QPA_PLATFORM=offscreen ordanu-screens OUTPUT_FOLDER [plain]
// "plain" renders them without the built-in skin, as a user who turned it off sees them.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QHeaderView>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

#include <cmath>
#include <cstdio>
#include <memory>
#include <utility>

#include "appearance/qtskinlayer.h"
#include "appearance/skin.h"
#include "import/importwindow.h"
#include "ledger/addrecordwindow.h"
#include "ledger/daytext.h"
#include "ledger/itemeditorwindow.h"
#include "ledger/ledgerstore.h"
#include "ledger/modifyrecordwindow.h"
#include "ledger/usersession.h"
#include "platform/appcontext.h"
#include "platform/clock.h"
#include "platform/config.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/tabledatabase.h"
#include "platform/textfiles.h"
#include "platform/widgets/uisetup.h"
#include "reports/itembreakdownwindow.h"
#include "reports/querywindow.h"
#include "reports/statisticschart.h"
#include "reports/statisticswindow.h"
#include "shell/aboutwindow.h"
#include "shell/mainwindow.h"
#include "shell/settingswindow.h"
#include "shell/splashwindow.h"
#include "shell/startup.h"
#include "users/loginwindow.h"
#include "users/usermanagementwindow.h"
#include "users/userstore.h"

using namespace Qt::StringLiterals;

namespace {

// Nothing is asked while the windows are rendered; a message would be a fault worth seeing.
class ReportingDialogs final : public Dialogs
{
public:
    // Prints the message text to standard error and answers Cancel. Any question a window asks
    // during rendering is declined, and it shows up in the run's output.
    Answer message(QWidget *, const QString &text, Icon, Buttons, const QString &) override
    {
        std::fprintf(stderr, "message: %s\n", qUtf8Printable(text));
        return Answer::Cancel;
    }
    // Every request for typed input gets a default-constructed result.
    InputResult input(QWidget *, const QString &, const QString &, const QString &) override
    {
        return {};
    }
    // The file the next request gets, once; cancelled without one.
    FileResult file(QWidget *, const FileRequest &) override
    {
        // The braced list is evaluated left to right, so the success flag is read before
        // std::exchange empties nextFile. Only the first request after nextFile is set receives
        // that path; later requests get an empty path and false.
        return {!nextFile.isEmpty(), std::exchange(nextFile, QString())};
    }

    // Set by main just before the import window's choose-file button is clicked.
    QString nextFile;
};

// Shows the window and processes pending events so layout and painting settle before the grab. It
// prints wrote or FAILED with the path. The window stays open, so later windows can be parented to
// it.
bool grab(QWidget *window, const QString &path)
{
    window->show();
    QApplication::processEvents();
    const bool saved = window->grab().save(path);
    std::printf("%s %s\n", saved ? "wrote" : "FAILED", qUtf8Printable(path));
    return saved;
}

// Puts a sample password into every password box, so the renders show the mask character.
void fillPasswords(QWidget *window)
{
    // Only boxes whose echo mode is Password are filled, and any child at any depth counts,
    // because findChildren searches recursively.
    for (QLineEdit *box : window->findChildren<QLineEdit *>()) {
        if (box->echoMode() == QLineEdit::Password)
            box->setText(u"1234"_s);
    }
}

// Grabs the window, then closes it. The events processed after the close let it finish closing
// before the next window is shown.
bool render(QWidget *window, const QString &path)
{
    const bool saved = grab(window, path);
    window->close();
    QApplication::processEvents();
    return saved;
}

// A picture of the user's own, as a person might choose for the background: a photo-like
// evening sky over hills, larger than the window so that it is scaled down into it.
QImage holidayPhoto()
{
    // 900 by 560 pixels, so it is larger than the windows it is scaled into.
    QImage photo(900, 560, QImage::Format_RGB32);
    QPainter painter(&photo);
    painter.setRenderHint(QPainter::Antialiasing);
    // The gradient runs from the top edge to the bottom edge, dark blue at the top through orange
    // to pale yellow.
    QLinearGradient sky(0, 0, 0, photo.height());
    sky.setStops({{0, QColor(0x2b, 0x3a, 0x67)},
                  {0.55, QColor(0xf2, 0x9e, 0x6b)},
                  {1, QColor(0xfb, 0xd8, 0x9a)}});
    painter.fillRect(photo.rect(), sky);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xff, 0xee, 0xb8));
    // The sun's disc spans y 284 to 376, so the first ridge, whose base height is 360 give or take
    // 40, covers part of it.
    painter.drawEllipse(QPointF(640, 330), 46, 46);
    const QColor hills[] = {QColor(0x6d, 0x5a, 0x7a), QColor(0x45, 0x3a, 0x5c),
                            QColor(0x26, 0x22, 0x3a)};
    // The ridges are drawn back to front, each lower and darker, so nearer hills cover farther
    // ones. For example, layer 2 at x 90 is at 480 + 40·sin(90/50 + 2) ≈ 455.5.
    for (int layer = 0; layer < 3; ++layer) {
        // The path starts at the bottom-left corner and follows the ridge every 30 pixels. Because
        // 900 divides by 30, it ends exactly at the right edge before dropping to the bottom-right
        // corner, and the fill closes it.
        QPainterPath ridge(QPointF(0, photo.height()));
        for (int x = 0; x <= photo.width(); x += 30)
            ridge.lineTo(x, 360 + layer * 60 + 40 * std::sin(x / (90.0 - layer * 20) + layer));
        ridge.lineTo(photo.width(), photo.height());
        painter.setBrush(hills[layer]);
        painter.drawPath(ridge);
    }
    return photo;
}

// The main window and the settings window over it, under the look 配置.ini holds now.
bool renderLook(AppContext &context, const UserSession &session, const QString &path)
{
    // Reads the skin and hue from the config, falling back to 0 and 180 when the keys are missing.
    Skin::apply(context, Config::read(context, Config::skinKey, 0),
                Config::read(context, Config::hueKey, 180), true, nullptr);
    // The main window has no parent, while the settings window is its child. Deleting main at the
    // end therefore also removes anything parented to it.
    auto *main = new MainWindow(context, session);
    bool ok = grab(main, path + u"-main.png"_s);
    auto *settings = new SettingsWindow(context, session, main);
    fillPasswords(settings);
    ok &= render(settings, path + u"-settings.png"_s);
    delete main;
    return ok;
}

// A statement as a household keeps it in a spreadsheet: the last days' records, one that the
// ledger holds already, and a line with a date no calendar has.
QString writeSampleStatement(const QString &folder, const QDateTime &today)
{
    // The header row ends with CRLF like every data row, and the whole text is written as UTF-8
    // below.
    QString text = u"日期,类别,项目,金额,备注\r\n"_s;
    const struct
    {
        int daysAgo;
        const char16_t *category;
        const char16_t *item;
        const char16_t *amount;
        const char16_t *remark;
    } rows[] = {
        {0, u"支出", u"午饭", u"18.50", u"和同事一起"},
        {1, u"支出", u"早饭", u"6.50", u"豆浆油条"},
        {1, u"支出", u"公共交通费", u"4.00", u""},
        {2, u"收入", u"奖金", u"1,200.00", u"季度"},
        {3, u"支出", u"买菜", u"56.80", u"周末"},
        {3, u"支出", u"水果", u"23.00", u""},
        {4, u"支出", u"电费", u"128.40", u"十一月"},
        {5, u"支出", u"外出就餐", u"236.00", u"生日"},
    };
    // Each row's date is today minus daysAgo, formatted as yyyy/M/d. The amount is quoted because
    // values such as 1,200.00 contain the field separator.
    for (const auto &row : rows)
        text += u"%1,%2,%3,\"%4\",%5\r\n"_s.arg(
            today.addDays(-row.daysAgo).date().toString(u"yyyy/M/d"_s),
            QString::fromUtf16(row.category), QString::fromUtf16(row.item),
            QString::fromUtf16(row.amount), QString::fromUtf16(row.remark));
    // February has no 30th, so this line carries the impossible date.
    text += u"2026-02-30,支出,早饭,5.00,\r\n"_s;
    const QString path = folder + u"家庭账本.csv"_s;
    QFile file(path);
    // A UTF-8 byte order mark precedes the text. On an open or write failure the path returned is
    // empty, so the file request that follows is answered as cancelled.
    if (!file.open(QIODevice::WriteOnly) || file.write("\xEF\xBB\xBF" + text.toUtf8()) < 0)
        return {};
    return path;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    setUpUserInterface(application);
    // A missing output folder ends the run with exit code 2, which is kept apart from the code 1
    // used for preparation failures.
    if (argc < 2) {
        std::fprintf(stderr, "usage: ordanu-screens OUTPUT_FOLDER [plain]\n");
        return 2;
    }
    // A trailing separator lets the file names below be appended directly.
    const QString output = Files::withTrailingSeparator(QString::fromLocal8Bit(argv[1]));
    QDir().mkpath(output);

    // The program's home is a temporary folder, so a run starts from freshly prepared files that
    // are removed when it ends.
    QTemporaryDir home;
    TableDatabase database;
    TextFiles textFiles;
    ReportingDialogs dialogs;
    SystemClock clock;
    QtSkinLayer skin;
    AppContext context{database, textFiles, dialogs,
                       clock,    skin,      Files::withTrailingSeparator(home.path())};

    // The program folder must be prepared before the user store can take a user. Failing that, the
    // run ends with code 1.
    if (const Outcome prepared = Startup(context).prepareFiles(); !prepared) {
        std::fprintf(stderr, "cannot prepare the program folder: %s\n",
                     qUtf8Printable(prepared.error()));
        return 1;
    }
    const bool plain = argc > 2 && QString::fromLocal8Bit(argv[2]) == u"plain"_s;
    // Skin 1 when plain is asked for, otherwise skin 0, both with hue 180.
    Skin::apply(context, plain ? 1 : 0, 180, true, nullptr);
    const QString user = QStringLiteral("小明");
    // The one user's password matches the sample that fillPasswords types into the boxes.
    if (const Outcome added = UserStore(context).add(user, QStringLiteral("1234")); !added) {
        std::fprintf(stderr, "cannot prepare the user store: %s\n", qUtf8Printable(added.error()));
        return 1;
    }

    bool ok = true;
    auto *login = new LoginWindow(context);
    auto *users = new UserManagementWindow(context, login);
    fillPasswords(users);
    fillPasswords(login);
    // Pages from index 1 onward are grabbed with page + 1 in the name, so index 1 becomes
    // 02-usermanagement-2.png. The first page is then reset and saved under the plain name.
    auto *pages = users->findChild<QTabWidget *>(QStringLiteral("选择夹1"));
    for (int page = 1; pages && page < pages->count(); ++page) {
        pages->setCurrentIndex(page);
        ok &= grab(users, output + u"02-usermanagement-%1.png"_s.arg(page + 1));
    }
    if (pages)
        pages->setCurrentIndex(0);
    ok &= render(users, output + u"02-usermanagement.png"_s);
    ok &= render(login, output + u"01-login.png"_s);

    // Closes the databases opened so far, before the session writes the user's item lists and
    // opens the ledger.
    database.closeAll();
    const UserSession session(context.databaseDir(), user);
    if (const Outcome written = session.writeMissingItemLists(); !written) {
        std::fprintf(stderr, "cannot write the item lists: %s\n", qUtf8Printable(written.error()));
        return 1;
    }
    if (const Outcome opened = session.openLedger(database); !opened) {
        std::fprintf(stderr, "cannot open the ledger: %s\n", qUtf8Printable(opened.error()));
        return 1;
    }
    auto *main = new MainWindow(context, session);
    ok &= grab(main, output + u"03-main.png"_s); // stays open: the others open over it

    ok &= render(new ItemEditorWindow(context, session, RecordKind::Expense, main),
                 output + u"04-expenseitems.png"_s);
    ok &= render(new ItemEditorWindow(context, session, RecordKind::Income, main),
                 output + u"05-incomeitems.png"_s);
    auto *settings = new SettingsWindow(context, session, main);
    fillPasswords(settings);
    ok &= render(settings, output + u"07-settings.png"_s);
    ok &= render(new AddRecordWindow(context, session, RecordKind::Expense, main),
                 output + u"08-addrecord.png"_s);
    // A few records, so the result lists show rows.
    LedgerStore ledger(database);
    const QDateTime today = clock.now();
    // Six records, 20 days apart, reaching back 100 days. Days 2 and 5 are income of 5200 for 工资;
    // the others are expenses of 18.5 + day, so day 3 is 21.5. Only day 0 has a remark.
    for (int day = 0; day < 6; ++day) {
        const bool earning = day % 3 == 2;
        const LedgerEntry entry{DayText::fromDate(today.addDays(-day * 20)),
                                earning ? LedgerStore::income : LedgerStore::expense,
                                earning ? u"工资"_s : u"午饭"_s, earning ? 5200.0 : 18.5 + day,
                                day == 0 ? u"和同事一起"_s : QString()};
        if (const Outcome appended = ledger.append(entry); !appended)
            std::fprintf(stderr, "cannot add a sample record: %s\n",
                         qUtf8Printable(appended.error()));
    }
    ok &= render(new ModifyRecordWindow(context, session, LedgerStore::expense, 1, main),
                 output + u"06-modifyrecord.png"_s);
    auto *query = new QueryWindow(context, session, main);
    ok &= grab(query, output + u"09-query.png"_s);
    // The result grab follows the click, so the list shows the records appended above.
    if (auto *run = query->findChild<QPushButton *>(u"按钮_查询"_s))
        run->click();
    ok &= grab(query, output + u"09-query-results.png"_s);
    // Amounts from the largest down: the header's second click, with its arrow.
    if (auto *list = query->findChild<QTableView *>(u"超级列表框1"_s)) {
        emit list->horizontalHeader()->sectionClicked(3);
        emit list->horizontalHeader()->sectionClicked(3);
    }
    ok &= grab(query, output + u"09-query-sorted.png"_s);
    // Its print preview, as 打印 (Ctrl+P) shows it.
    QTimer::singleShot(0, [&] {
        if (QWidget *preview = QApplication::activeModalWidget()) {
            preview->resize(700, 800);
            ok &= render(preview, output + u"09-query-print.png"_s);
        }
    });
    // Triggering the action opens the print preview modally. The zero-delay timer set above fires
    // inside that modal loop, so activeModalWidget finds the preview, and rendering closes it
    // before trigger returns.
    if (auto *print = query->findChild<QAction *>(u"动作_打印"_s))
        print->trigger();
    // Maximised, the same query window is rendered and closed.
    query->showMaximized();
    ok &= render(query, output + u"09-query-maximised.png"_s);
    auto *statistics = new StatisticsWindow(context, session, main);
    ok &= grab(statistics, output + u"10-statistics.png"_s);
    if (auto *run = statistics->findChild<QPushButton *>(u"按钮_统计"_s))
        run->click();
    ok &= grab(statistics, output + u"10-statistics-results.png"_s);
    // The chart of those months, then of three months of days.
    if (auto *open = statistics->findChild<QPushButton *>(u"按钮_图表"_s))
        open->click();
    // The chart exists only after the chart button was clicked, so everything that uses it stays
    // inside this check.
    if (auto *chart = statistics->findChild<StatisticsChart *>()) {
        ok &= grab(chart, output + u"10-statistics-chart.png"_s);
        statistics->findChild<QComboBox *>(u"组合框_查询方式"_s)->setCurrentIndex(0);
        statistics->findChild<QComboBox *>(u"编辑框_数量"_s)->setEditText(u"92"_s);
        statistics->findChild<QPushButton *>(u"按钮_统计"_s)->click();
        ok &= grab(chart, output + u"10-statistics-chart-days.png"_s);
    }
    // Where half a year's money went: a household's usual items, more of them than bars.
    const QStringList items = {u"房租"_s, u"超市"_s, u"午饭"_s, u"交通"_s,    u"水电"_s, u"话费"_s,
                               u"衣服"_s, u"书"_s,   u"电影"_s, u"医药"_s,    u"礼物"_s, u"早饭"_s,
                               u"停车"_s, u"理发"_s, u"快递"_s, u"宠物用品"_s};
    // 120 expenses, one per day going back 119 days. Since 7 and 16 share no factor, each run of
    // 16 consecutive i uses every item once. The amount is 2600 / (1 + index) + i % 9: i = 1 gives
    // index 7 and 326, while i = 0 gives 2600.
    for (int i = 0; i < 120; ++i) {
        const QString &item = items[(i * 7) % items.size()];
        const double amount = 2600.0 / (1 + (i * 7) % items.size()) + i % 9;
        if (!ledger.append(
                {DayText::fromDate(today.addDays(-i)), LedgerStore::expense, item, amount, {}}))
            std::fprintf(stderr, "cannot add a sample record\n");
    }
    // The period texts run month by month from six months before today up to today.
    const auto months = PeriodList::buildTexts(PeriodList::add(today.date(), -6, PeriodUnit::Month),
                                               today.date(), PeriodUnit::Month);
    ok &= render(new ItemBreakdownWindow(context, session,
                                         QStringList(months->begin(), months->end()),
                                         PeriodUnit::Month, -1, statistics),
                 output + u"10-statistics-items.png"_s);
    // The statistics window is closed only after the breakdown, which was parented to it, has been
    // rendered.
    statistics->close();
    // The import window over a statement it has just checked.
    dialogs.nextFile = writeSampleStatement(context.programDirectory, today);
    auto *import = new ImportWindow(context, session, main);
    if (auto *choose = import->findChild<QPushButton *>(u"按钮_选择文件"_s))
        choose->click();
    ok &= render(import, output + u"15-import-preview.png"_s);
    ok &= render(new SplashWindow, output + u"11-splash.png"_s);
    ok &= render(new AboutWindow(main), output + u"12-about.png"_s);
    // Deleting the main window removes the windows still parented to it.
    delete main;

    // The looks a user can choose in the settings window.
    const struct
    {
        QString name;
        int skin;
        int hue;
    } looks[] = {
        {u"hue-180"_s, 0, 180}, {u"hue-60"_s, 0, 60}, {u"hue-300"_s, 0, 300}, {u"plain"_s, 1, 180}};
    // Each look is written to the config, and renderLook reads it back, giving a -main and a
    // -settings picture per look.
    for (const auto &look : looks) {
        Config::write(context, Config::skinKey, look.skin);
        Config::write(context, Config::hueKey, look.hue);
        ok &= renderLook(context, session, output + u"13-look-"_s + look.name);
    }
    // The skin and hue return to 0 and 180, and the background key is set to 1. The photo is saved
    // as background.jpg in the database folder before this look is rendered.
    Config::write(context, Config::skinKey, 0);
    Config::write(context, Config::hueKey, 180);
    Config::write(context, Config::backgroundKey, 1);
    if (!holidayPhoto().save(context.databaseDir() + u"background.jpg"_s, "JPG")) {
        std::fprintf(stderr, "cannot write the custom background\n");
        return 1;
    }
    ok &= renderLook(context, session, output + u"14-custom-background"_s);
    // Exits with 0 only if every grab was saved.
    return ok ? 0 : 1;
}
