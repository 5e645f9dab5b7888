/*
 * Builds the logged-in user's main window and routes each toolbar and menu action to a handler,
 * most of which open one modal window over the same context and session. Undo and redo follow the
 * session's history through its changed signal. Each way of leaving asks once and runs leave() for
 * the backup. leave() sets m_leaving, so the closeEvent that close() then triggers accepts without
 * asking again.
 */
#include "shell/mainwindow.h"

#include <QCloseEvent>
#include <QLabel>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include "appearance/pictures.h"
#include "export/backupcommands.h"
#include "import/importwindow.h"
#include "ledger/addrecordwindow.h"
#include "ledger/itemeditorwindow.h"
#include "ledger/ledgerhistory.h"
#include "ledger/usersession.h"
#include "platform/appcontext.h"
#include "platform/clock.h"
#include "platform/config.h"
#include "platform/dialogs.h"
#include "platform/skinlayer.h"
#include "platform/tabledatabase.h"
#include "platform/version.h"
#include "reports/querywindow.h"
#include "reports/statisticswindow.h"
#include "shell/aboutwindow.h"
#include "shell/clocktext.h"
#include "shell/projectpage.h"
#include "shell/settingswindow.h"
#include "ui_mainwindow.h"

using namespace Qt::StringLiterals;

namespace {

// The exit command and the window's own close button both ask this question.
const QString exitQuestion = QStringLiteral("是否退出程序！！");

} // namespace

MainWindow::MainWindow(AppContext &context, const UserSession &session, QWidget *parent)
    : QMainWindow(parent), m_ui(std::make_unique<Ui::MainWindow>()), m_context(context),
      m_session(session), m_clock(new QTimer(this))
{
    m_ui->setupUi(this);
    // Deleted on close, so after a logout or exit neither this window nor its child timer and
    // status labels stay behind.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowIcon(Pictures::programIcon());

    // This must come before the status texts below. setUpStatusBar creates the labels that
    // m_statusParts holds, and until then its three pointers are null.
    setUpCommands();
    setUpStatusBar();
    // The picture box is sized from the central widget, so eventFilter watches that widget's
    // resizes.
    m_ui->centralwidget->installEventFilter(this);

    // Creation, in this order.
    setWindowTitle(QStringLiteral("Ordanu ") + programVersion);
    showBackground();
    fitBackground();
    m_statusParts[1]->setText(QStringLiteral("当前用户:") + m_session.userName());
    m_statusParts[2]->setText(QStringLiteral("Ordanu 家庭记账 · 免费软件"));
    // Each label's caption from the form becomes the text of a link to the project page.
    for (QLabel *link : {m_ui->超级链接框2, m_ui->超级链接框1})
        link->setText(ProjectPage::link(link->text()));
    m_context.skin.setTitleMenuBar(this, 1, 22, 0, 0);

    m_clock->setObjectName(QStringLiteral("时钟1"));
    m_clock->setInterval(1000);
    connect(m_clock, &QTimer::timeout, this, &MainWindow::showClock);
    // The clock part stays empty until the first timeout, one second after start.
    m_clock->start();
}

MainWindow::~MainWindow() = default;

void MainWindow::setUpCommands()
{
    // Twelve entries with text beside the icon fit the toolbar's 634 pixels only with buttons
    // as narrow as their content.
    m_ui->工具条1->setStyleSheet(QStringLiteral(
        "QToolButton { border: 1px solid transparent; border-radius: 2px; padding: 0px; }"
        "QToolButton:hover { border-color: palette(mid); background-color: palette(light); }"
        "QToolButton:pressed { background-color: palette(midlight); }"));
    QToolBar *toolbar = m_ui->工具条1;
    for (QAction *action : toolbar->actions()) {
        // Separators are skipped, since they have no caption to measure.
        if (QWidget *button = toolbar->widgetForAction(action); button && !action->isSeparator()) {
            const int textWidth = button->fontMetrics().horizontalAdvance(action->iconText());
            // Example: a 16-pixel icon and a caption 40 pixels wide give the button a fixed 62
            // pixels, whatever width the style would have chosen.
            button->setFixedWidth(toolbar->iconSize().width() + textWidth + 6);
        }
    }

    using Pictures::ToolbarIcon;
    const struct
    {
        QAction *action;
        ToolbarIcon icon;
        // The handler that the action's triggered signal calls on this window.
        void (MainWindow::*run)();
        QLatin1StringView keys; // shown beside the menu item; more than one apart by "; "
    } commands[] = {
        {m_ui->actionAddExpense, ToolbarIcon::AddExpense, &MainWindow::addExpense, "Ctrl+N"_L1},
        {m_ui->actionAddIncome, ToolbarIcon::AddIncome, &MainWindow::addIncome, "Ctrl+Shift+N"_L1},
        {m_ui->actionUndo, ToolbarIcon::Undo, &MainWindow::undo, "Ctrl+Z"_L1},
        {m_ui->actionRedo, ToolbarIcon::Redo, &MainWindow::redo, "Ctrl+Y; Ctrl+Shift+Z"_L1},
        {m_ui->actionEditExpenseItems, ToolbarIcon::ExpenseItems, &MainWindow::editExpenseItems,
         ""_L1},
        {m_ui->actionEditIncomeItems, ToolbarIcon::IncomeItems, &MainWindow::editIncomeItems,
         ""_L1},
        {m_ui->actionQuery, ToolbarIcon::Query, &MainWindow::openQuery, "Ctrl+F"_L1},
        {m_ui->actionStatistics, ToolbarIcon::Statistics, &MainWindow::openStatistics, ""_L1},
        {m_ui->actionRestore, ToolbarIcon::Restore, &MainWindow::restoreBackup, ""_L1},
        {m_ui->actionBackup, ToolbarIcon::Backup, &MainWindow::backUp, ""_L1},
        // In the menu only: the toolbar has no room left for it.
        {m_ui->actionImport, ToolbarIcon::Import, &MainWindow::importRecords, ""_L1},
        {m_ui->actionSettings, ToolbarIcon::Settings, &MainWindow::openSettings, ""_L1},
        {m_ui->actionLogOut, ToolbarIcon::LogOut, &MainWindow::logOut, ""_L1},
        {m_ui->actionAbout, ToolbarIcon::About, &MainWindow::openAbout, "F1"_L1},
        {m_ui->actionExit, ToolbarIcon::Exit, &MainWindow::exitProgram, "Ctrl+Q"_L1},
    };
    for (const auto &command : commands) {
        command.action->setIcon(Pictures::toolbarIcon(command.icon));
        // setShortcuts replaces the action's shortcuts with the parsed list, so "Ctrl+Y;
        // Ctrl+Shift+Z" gives redo two key sequences.
        command.action->setShortcuts(QKeySequence::listFromString(QString(command.keys)));
        connect(command.action, &QAction::triggered, this, command.run);
    }
    // The changed signal keeps undo and redo current from now on, and the direct call sets them
    // for the state at login.
    connect(&m_session.history(), &LedgerHistory::changed, this, &MainWindow::showUndoState);
    showUndoState();
}

void MainWindow::setUpStatusBar()
{
    for (int part = 0; part < 3; ++part) {
        auto *label = new QLabel(m_ui->状态条1);
        label->setObjectName(QStringLiteral("状态条1_%1").arg(part));
        m_statusParts[part] = label;
    }
    // Parts 0 and 1 (clock and user name) keep 200 pixels each, and part 2 takes the stretch and
    // the rest of the width.
    m_statusParts[0]->setFixedWidth(200);
    m_statusParts[1]->setFixedWidth(200);
    m_ui->状态条1->addWidget(m_statusParts[0]);
    m_ui->状态条1->addWidget(m_statusParts[1]);
    m_ui->状态条1->addWidget(m_statusParts[2], 1);
    // The credit may be cut short; it should not keep the window from getting narrower.
    m_statusParts[2]->setMinimumWidth(1);
}

void MainWindow::showBackground()
{
    // An unreadable custom picture leaves the background empty.
    m_ui->图片框1->setPixmap(
        Pictures::backgroundFor(m_context, Config::read(m_context, Config::backgroundKey, 0)));
}

void MainWindow::fitBackground()
{
    const QSize client = m_ui->centralwidget->size();
    // The box starts 50 pixels below the central widget's top and fills the rest. An 800 by 600
    // central widget gives a box at (0, 50) of 800 by 550.
    m_ui->图片框1->setGeometry(0, 50, client.width(), client.height() - 50);
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Only resizes of the central widget refit the picture. Every event, that one included, still
    // goes on to the base class, so nothing is swallowed.
    if (watched == m_ui->centralwidget && event->type() == QEvent::Resize)
        fitBackground();
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::showClock()
{
    // Called each second by m_clock.
    m_statusParts[0]->setText(clockText(m_context.clock.now()));
}

void MainWindow::addExpense()
{
    addRecord(RecordKind::Expense);
}

void MainWindow::addIncome()
{
    addRecord(RecordKind::Income);
}

void MainWindow::addRecord(RecordKind kind)
{
    // Expense and income share one window class, and the kind chooses which records it adds.
    openModally(new AddRecordWindow(m_context, m_session, kind, this));
}

void MainWindow::editExpenseItems()
{
    openModally(new ItemEditorWindow(m_context, m_session, RecordKind::Expense, this));
}

void MainWindow::editIncomeItems()
{
    openModally(new ItemEditorWindow(m_context, m_session, RecordKind::Income, this));
}

void MainWindow::openQuery()
{
    openModally(new QueryWindow(m_context, m_session, this));
}

void MainWindow::openStatistics()
{
    openModally(new StatisticsWindow(m_context, m_session, this));
}

void MainWindow::openSettings()
{
    auto *settings = new SettingsWindow(m_context, m_session, this);
    // The preview goes straight to the picture box. On 取消 the settings window sends the stored
    // picture back when its choice differs, so the box ends up showing what is stored.
    connect(settings, &SettingsWindow::backgroundPreviewed, m_ui->图片框1, &QLabel::setPixmap);
    openModally(settings);
}

void MainWindow::openAbout()
{
    openModally(new AboutWindow(this));
}

void MainWindow::backUp()
{
    // A temporary object runs the command and is gone after the call.
    BackupCommands(m_context, m_session, this).backUp();
}

void MainWindow::restoreBackup()
{
    BackupCommands(m_context, m_session, this).restore();
}

void MainWindow::importRecords()
{
    openModally(new ImportWindow(m_context, m_session, this));
}

void MainWindow::undo()
{
    // undo and redo share stepThroughHistory, where true means taking back the last change.
    stepThroughHistory(true);
}

void MainWindow::redo()
{
    stepThroughHistory(false);
}

void MainWindow::stepThroughHistory(bool backwards)
{
    LedgerHistory &history = m_session.history();
    // Read before the step is taken, while the history still describes the change about to be
    // undone or redone.
    const QString step = backwards ? history.undoText() : history.redoText();
    // No window showing records is open now: the message tells what changed.
    if (const Outcome done =
            backwards ? history.undo(m_context.database) : history.redo(m_context.database))
        m_context.dialogs.message(this, (backwards ? u"已撤销："_s : u"已重做："_s) + step,
                                  Dialogs::Icon::Information);
    else
        m_context.dialogs.message(this, done.error(), Dialogs::Icon::Error);
}

// Enables each action only when its step exists, with a tooltip such as "撤销：" followed by the
// history's undo text; otherwise the tooltip says there is nothing to take back or redo.
void MainWindow::showUndoState()
{
    const LedgerHistory &history = m_session.history();
    m_ui->actionUndo->setEnabled(history.canUndo());
    m_ui->actionUndo->setToolTip(history.canUndo() ? u"撤销："_s + history.undoText()
                                                   : u"没有可以撤销的修改"_s);
    m_ui->actionRedo->setEnabled(history.canRedo());
    m_ui->actionRedo->setToolTip(history.canRedo() ? u"重做："_s + history.redoText()
                                                   : u"没有可以重做的修改"_s);
}

void MainWindow::openModally(QDialog *window)
{
    // Each window deletes itself when closed.
    window->exec();
}

bool MainWindow::confirmExit()
{
    // Any answer but OK counts as no.
    return m_context.dialogs.message(this, exitQuestion, Dialogs::Icon::Question,
                                     Dialogs::Buttons::OkCancel) == Dialogs::Answer::Ok;
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // Set by leave(). The exit command or logout has already asked its own question and run the
    // backup, so the close goes through without a second question.
    if (m_leaving) {
        event->accept();
    } else if (confirmExit()) {
        leave();
        event->accept();
    } else {
        // Ignoring the event keeps the window open and the session running.
        event->ignore();
    }
}

void MainWindow::exitProgram()
{
    if (!confirmExit())
        return;
    // leave() comes before close(), so that closeEvent finds m_leaving set and does not ask again.
    leave();
    emit exitRequested();
    close();
}

void MainWindow::leave()
{
    // Set before the backup starts.
    m_leaving = true;
    // The status bar's last part says what the window waits for, in place of the credit.
    QLabel *status = m_statusParts[2];
    const QString credit = status->text();
    // The callback gets a description of what is being done, or an empty string, which puts the
    // saved credit back.
    BackupCommands(m_context, m_session, this).backUpOnLeaving([&](const QString &doing) {
        status->setText(doing.isEmpty() ? credit : doing);
        // repaint() draws the new text at once instead of waiting for the event loop's next pass.
        status->repaint();
    });
}

void MainWindow::logOut()
{
    const Dialogs::Answer answer = m_context.dialogs.message(
        this, QStringLiteral("是否注销当前用户，换其他用户登陆？"), Dialogs::Icon::Question,
        Dialogs::Buttons::OkCancel, QStringLiteral("注销用户"));
    if (answer != Dialogs::Answer::Ok)
        return;
    leave();
    // Closed before the signal, since the signal tells its handler that the databases are closed.
    m_context.database.closeAll();
    // The login window comes up before this one goes, so the program keeps a window.
    emit logoutRequested();
    close();
}
