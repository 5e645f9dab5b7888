#include "platform/widgets/qtdialogs.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QGuiApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QRegularExpression>

namespace {

// What a window manager's title bar needs beside the title: the window's icon and its
// minimise, maximise and close buttons.
constexpr int titleBarButtonsWidth = 140;

QMessageBox::Icon toQt(Dialogs::Icon icon)
{
    switch (icon) {
    case Dialogs::Icon::Error:
        return QMessageBox::Critical;
    case Dialogs::Icon::Warning:
        return QMessageBox::Warning;
    case Dialogs::Icon::Information:
        return QMessageBox::Information;
    case Dialogs::Icon::Question:
        return QMessageBox::Question;
    case Dialogs::Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// The extension of a file type's first pattern ("Excel 工作簿(*.xlsx)" gives "xlsx"), or
// `fallback` for a type of any name.
QString suffixOf(const QString &filter, const QString &fallback)
{
    static const QRegularExpression pattern(QStringLiteral("\\(\\*\\.([^ *)]+)"));
    const QRegularExpressionMatch match = pattern.match(filter);
    return match.hasMatch() ? match.captured(1) : fallback;
}

} // namespace

Dialogs::Answer QtDialogs::message(QWidget *parent, const QString &text, Icon icon, Buttons buttons,
                                   const QString &title)
{
    // The text is shown as typed: an item named "<b>x</b>" is not markup.
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // A box asked for before its window is on screen is centred on the screen, not over the
    // corner where the unshown window waits.
    QWidget *owner = parent && parent->window()->isVisible() ? parent : nullptr;
    QMessageBox box(toQt(icon), title, shown, QMessageBox::Ok, owner);
    box.setTextFormat(Qt::PlainText);
    if (buttons == Buttons::OkCancel) {
        box.addButton(QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Cancel);
    }
    // The window manager's title bar shows the whole title beside its buttons.
    const QString shownTitle = title.isEmpty() ? QGuiApplication::applicationDisplayName() : title;
    if (auto *grid = qobject_cast<QGridLayout *>(box.layout()))
        grid->addItem(
            new QSpacerItem(box.fontMetrics().horizontalAdvance(shownTitle) + titleBarButtonsWidth,
                            0, QSizePolicy::Minimum, QSizePolicy::Fixed),
            grid->rowCount(), 0, 1, grid->columnCount());
    return box.exec() == QMessageBox::Ok ? Answer::Ok : Answer::Cancel;
}

Dialogs::InputResult QtDialogs::input(QWidget *parent, const QString &prompt, const QString &title,
                                      const QString &initialText)
{
    bool ok = false;
    const QString text =
        QInputDialog::getText(parent, title, prompt, QLineEdit::Normal, initialText, &ok);
    return {ok, text};
}

Dialogs::FileResult QtDialogs::file(QWidget *parent, const FileRequest &request)
{
    QFileDialog dialog(parent, request.title, request.folder, request.filter);
    dialog.setAcceptMode(request.kind == FileRequest::Kind::Save ? QFileDialog::AcceptSave
                                                                 : QFileDialog::AcceptOpen);
    dialog.setFileMode(request.kind == FileRequest::Kind::Save ? QFileDialog::AnyFile
                                                               : QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(request.defaultSuffix);
    // A name typed without an extension takes that of the file type the user picked.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog, &request](const QString &filter) {
                         dialog.setDefaultSuffix(suffixOf(filter, request.defaultSuffix));
                     });
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return {true, dialog.selectedFiles().constFirst()};
}
