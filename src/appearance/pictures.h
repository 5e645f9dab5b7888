#pragma once

#include <QIcon>
#include <QPixmap>

#include "platform/outcome.h"

struct AppContext;

// The program's own pictures, drawn from the SVG files in pictures/ among the resources at the
// size asked for. The window pictures are drawn for their windows' sizes, which they fill.
namespace Pictures {

// The main window's built-in background.
QPixmap background(const QSize &size = QSize(678, 396));
// Where the user's own background is kept: databaseDir + "background.jpg", whatever picture
// format it holds.
QString customBackgroundPath(const AppContext &context);
// Keeps a copy of the chosen picture as the user's own background, bytes unchanged: a regular
// file of at most 50 MB. A copy that fails leaves the previous picture whole.
Outcome keepCustomBackground(const AppContext &context, const QString &chosen);
// The user's own background; a null pixmap when the file is missing or unreadable.
QPixmap customBackground(const AppContext &context);
// The background a 背景 value chooses: 0 the built-in one, any other value the user's own.
QPixmap backgroundFor(const AppContext &context, int choice);
// The loading screen shown between login and main window.
QPixmap splash(const QSize &size = QSize(431, 299));
// The tall strip at the left of the about window.
QPixmap aboutStrip(const QSize &size = QSize(80, 200));
// A ledger book with a coin: the program's icon (pictures/ordanu.svg), at any size.
QPixmap programIcon(int size);
QIcon programIcon();
// The icons of the main window's commands.
enum class ToolbarIcon
{
    AddExpense,
    AddIncome,
    ExpenseItems,
    IncomeItems,
    Query,
    Statistics,
    Restore,
    Backup,
    Import,
    Settings,
    LogOut,
    About,
    Exit,
    Undo,
    Redo,
};
QIcon toolbarIcon(ToolbarIcon icon);

} // namespace Pictures
