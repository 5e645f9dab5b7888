/*
 * Edits the item list of one kind in a ReportListModel owned by the window. The toolbar actions
 * add, rename, delete, move, sort and clear rows in memory only, using the row the view has
 * selected. The file changes only when save succeeds, through writeItemsFromEditor; after that
 * itemsSaved is emitted and the window closes. Cancelling closes the window and drops the edits.
 * Sorting and saving run as a LongPass, and LongPass::runsFor stops a second one from starting
 * while one is running.
 */
#include "ledger/itemeditorwindow.h"

#include <QPixmap>
#include <QStyle>
#include <QTransform>

#include "ledger/itemchoosers.h"
#include "ledger/usersession.h"
#include "platform/appcontext.h"
#include "platform/dialogs.h"
#include "platform/reportlistmodel.h"
#include "platform/reportsort.h"
#include "platform/widgets/growinglist.h"
#include "platform/widgets/longpass.h"
#include "platform/widgets/reportview.h"
#include "platform/widgets/uisetup.h"
#include "ui_itemeditorwindow.h"

namespace {

// Rotates the 16-pixel pixmap a quarter turn clockwise, so the skip-backward and skip-forward
// glyphs point up and down for the top and bottom actions.
QIcon turnedIcon(QStyle *style, QStyle::StandardPixmap pixmap)
{
    const QPixmap source = style->standardIcon(pixmap).pixmap(16, 16);
    return QIcon(source.transformed(QTransform().rotate(90)));
}

} // namespace

ItemEditorWindow::ItemEditorWindow(AppContext &context, const UserSession &session, RecordKind kind,
                                   QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::ItemEditorWindow>()), m_context(context),
      m_session(session), m_kind(kind), m_list(new ReportListModel(this))
{
    m_ui->setupUi(this);
    // Closing deletes the window, together with the model parented to it.
    setAttribute(Qt::WA_DeleteOnClose);
    // One pixel wider than its layout, for the margin right of 取消.
    setFixedSize(410 - frameWidth + 1, 368 - frameHeight);

    const bool expense = m_kind == RecordKind::Expense;
    setWindowTitle(expense ? QStringLiteral("支出项目 编辑") : QStringLiteral("收入项目 编辑"));
    new GrowingList(m_context, this, m_ui->超级列表框1,
                    expense ? QStringLiteral("支出项目") : QStringLiteral("收入项目"));
    QToolBar *toolbar = m_ui->工具条1;
    toolbar->move(expense ? QPoint(8, 8) : QPoint(0, 0));
    toolbar->setIconSize(QSize(16, 16));

    QStyle *look = style();
    m_ui->actionAdd->setIcon(look->standardIcon(QStyle::SP_FileDialogNewFolder));
    m_ui->actionRename->setIcon(look->standardIcon(QStyle::SP_FileDialogDetailedView));
    m_ui->actionDelete->setIcon(look->standardIcon(QStyle::SP_DialogDiscardButton));
    m_ui->actionTop->setIcon(turnedIcon(look, QStyle::SP_MediaSkipBackward));
    m_ui->actionUp->setIcon(look->standardIcon(QStyle::SP_ArrowUp));
    m_ui->actionDown->setIcon(look->standardIcon(QStyle::SP_ArrowDown));
    m_ui->actionBottom->setIcon(turnedIcon(look, QStyle::SP_MediaSkipForward));
    m_ui->actionSort->setIcon(look->standardIcon(QStyle::SP_FileDialogListView));
    m_ui->actionClear->setIcon(look->standardIcon(QStyle::SP_DialogResetButton));
    m_ui->actionSave->setIcon(look->standardIcon(QStyle::SP_DialogSaveButton));
    m_ui->actionCancel->setIcon(look->standardIcon(QStyle::SP_DialogCancelButton));
    connect(m_ui->actionAdd, &QAction::triggered, this, &ItemEditorWindow::addItem);
    connect(m_ui->actionRename, &QAction::triggered, this, &ItemEditorWindow::renameItem);
    connect(m_ui->actionDelete, &QAction::triggered, this, &ItemEditorWindow::deleteItem);
    connect(m_ui->actionTop, &QAction::triggered, this, &ItemEditorWindow::moveToTop);
    connect(m_ui->actionUp, &QAction::triggered, this, &ItemEditorWindow::moveUp);
    connect(m_ui->actionDown, &QAction::triggered, this, &ItemEditorWindow::moveDown);
    connect(m_ui->actionBottom, &QAction::triggered, this, &ItemEditorWindow::moveToBottom);
    connect(m_ui->actionSort, &QAction::triggered, this, &ItemEditorWindow::sortItems);
    connect(m_ui->actionClear, &QAction::triggered, this, &ItemEditorWindow::clearItems);
    connect(m_ui->actionSave, &QAction::triggered, this, &ItemEditorWindow::save);
    connect(m_ui->actionCancel, &QAction::triggered, this, &ItemEditorWindow::close);
    // Runs after every action is connected, so each action already has its button when tooltips
    // and widths are set.
    for (QAction *action : toolbar->actions()) {
        // An action's tooltip falls back to its text; these buttons show none. Narrow
        // buttons let all eleven fit the window's width, also where the toolbar starts at 8.
        if (QWidget *button = toolbar->widgetForAction(action)) {
            button->setToolTip({});
            if (!action->isSeparator())
                button->setFixedWidth(30);
        }
    }

    // One column, 350 pixels wide, holds the item names.
    m_list->setColumns({{expense ? QStringLiteral("支出项目") : QStringLiteral("收入项目"), 350}});
    m_ui->超级列表框1->setModel(m_list);
    setUpReportView(m_ui->超级列表框1, *m_list);

    // Enter in the list must not save the list behind the user's back.
    for (QPushButton *button : {m_ui->按钮1, m_ui->按钮2})
        button->setAutoDefault(false);
    connect(m_ui->按钮1, &QPushButton::clicked, this, &ItemEditorWindow::save);
    connect(m_ui->按钮2, &QPushButton::clicked, this, &ItemEditorWindow::close);

    // On a read failure the message is shown and the editor opens with an empty list.
    loadItemsIntoEditor(m_context, m_list, m_session.itemsPath(m_kind), this);
    // The list takes the focus when the window opens; without this it would make the first
    // row current, which looks chosen although nothing is selected.
    m_ui->超级列表框1->setCurrentIndex({});
}

ItemEditorWindow::~ItemEditorWindow() = default;

void ItemEditorWindow::addItem()
{
    const Dialogs::InputResult answer = m_context.dialogs.input(this, QStringLiteral("输入新项目"),
                                                                QStringLiteral("添加新项目"), {});
    // Blanks at the ends would be gone after the next load and could hide a duplicate.
    const QString name = answer.text.trimmed();
    // A cancelled dialog or a name that is blank after trimming adds nothing.
    if (!answer.confirmed || name.isEmpty())
        return;
    if (m_list->findRow(name) >= 0) {
        m_context.dialogs.message(this, QStringLiteral("存在相同的项目！"), Dialogs::Icon::Warning);
        return;
    }
    // The item goes before the selected row: with row 2 selected, it becomes row 2 and the old row
    // 2 moves to row 3.
    const int row = m_list->insertRow(selectedRow(), name); // no selection appends
    // The new item is shown and chosen, even where it lands below the visible rows.
    selectRow(row);
    m_ui->超级列表框1->scrollTo(m_list->index(row, 0));
}

void ItemEditorWindow::renameItem()
{
    const int row = selectedRow();
    if (row < 0) {
        m_context.dialogs.message(this, QStringLiteral("请选中需要修改的项目！"),
                                  Dialogs::Icon::Error);
        return;
    }
    const QString current = m_list->text(row, 0);
    const Dialogs::InputResult answer = m_context.dialogs.input(
        this, QStringLiteral("输入项目新名称"), QStringLiteral("修改项目"), current);
    const QString name = answer.text.trimmed();
    // An unchanged name returns before the duplicate check, which would otherwise find the row
    // itself and warn.
    if (!answer.confirmed || name.isEmpty() || name == current)
        return;
    if (m_list->findRow(name) >= 0) {
        m_context.dialogs.message(this, QStringLiteral("存在相同的项目！"), Dialogs::Icon::Warning);
        return;
    }
    m_list->setText(row, 0, name);
}

void ItemEditorWindow::deleteItem()
{
    const int row = selectedRow();
    if (row < 0) {
        m_context.dialogs.message(this, QStringLiteral("请选中需要删除的项目！"),
                                  Dialogs::Icon::Error);
        return;
    }
    const Dialogs::Answer answer = m_context.dialogs.message(
        this, QStringLiteral("删除当前项目:") + m_list->text(row, 0), Dialogs::Icon::Question,
        Dialogs::Buttons::OkCancel, QStringLiteral("删除项目"));
    if (answer == Dialogs::Answer::Ok)
        m_list->removeRow(row);
}

// Gives -1 when the list has fewer than two rows, when nothing is selected, or when the row
// already sits at the end it would move toward. Example: with 5 rows, moving row 4 down gives -1.
int ItemEditorWindow::movableRow(bool towardTop) const
{
    const int row = selectedRow();
    if (m_list->rowCount() < 2 || row < 0)
        return -1;
    if (towardTop ? row == 0 : row == m_list->rowCount() - 1)
        return -1;
    return row;
}

void ItemEditorWindow::moveToTop()
{
    const int row = movableRow(true);
    if (row < 0)
        return;
    // The destination of moveRow counts positions in the list before the move, so 0 places the row
    // first.
    m_list->moveRow({}, row, {}, 0);
    selectRow(0);
}

void ItemEditorWindow::moveUp()
{
    const int row = movableRow(true);
    if (row < 0)
        return;
    m_list->moveRow({}, row, {}, row - 1);
    selectRow(row - 1);
}

void ItemEditorWindow::moveDown()
{
    const int row = movableRow(false);
    if (row < 0)
        return;
    // Example: row 1 with destination 3 lands at row 2, because the destination counts positions
    // in the list before the move.
    m_list->moveRow({}, row, {}, row + 2); // before the row after the next
    selectRow(row + 1);
}

void ItemEditorWindow::moveToBottom()
{
    const int row = movableRow(false);
    if (row < 0)
        return;
    // A destination of rowCount places the row last; the count is the same after the move, so the
    // last row is rowCount - 1.
    m_list->moveRow({}, row, {}, m_list->rowCount());
    selectRow(m_list->rowCount() - 1);
}

void ItemEditorWindow::sortItems()
{
    // Returns if a pass is already running for this window; sortReportList calls pass.letEventsRun
    // between its steps, sorting on column 0.
    if (LongPass::runsFor(this))
        return;
    LongPass pass(this, passStarters());
    sortReportList(m_list, 0, {}, [&pass] { return pass.letEventsRun(); });
}

void ItemEditorWindow::clearItems()
{
    const Dialogs::Answer answer = m_context.dialogs.message(
        this, QStringLiteral("是否清空项目列表？？"), Dialogs::Icon::Question,
        Dialogs::Buttons::OkCancel, QStringLiteral("清空"));
    // Only the model is emptied; the file keeps its items until save.
    if (answer == Dialogs::Answer::Ok)
        m_list->clear();
}

void ItemEditorWindow::save()
{
    // A long list lets events run while it is written; a second click must wait.
    if (LongPass::runsFor(this))
        return;
    const bool written =
        writeItemsFromEditor(m_context, *m_list, m_session.itemsPath(m_kind), this, passStarters());
    // After the failure message the editor stays open, so the edits are not lost.
    if (!written)
        return;
    // Emitted before close(), which schedules the window's deletion, so receivers get the signal
    // while the window still exists.
    emit itemsSaved();
    close();
}

QList<QWidget *> ItemEditorWindow::passStarters() const
{
    // The toolbar holds 保存 too, and the edits that a save would not take.
    return {m_ui->按钮1, m_ui->工具条1};
}

// Returns the first row the selection model lists, or -1 when nothing is selected.
int ItemEditorWindow::selectedRow() const
{
    const QItemSelectionModel *selection = m_ui->超级列表框1->selectionModel();
    const QModelIndexList rows = selection->selectedRows();
    return rows.isEmpty() ? -1 : rows.constFirst().row();
}

void ItemEditorWindow::selectRow(int row)
{
    // Selects the row in the view; the moves and addItem call this to keep the same item chosen at
    // its new place.
    m_ui->超级列表框1->selectRow(row);
}
