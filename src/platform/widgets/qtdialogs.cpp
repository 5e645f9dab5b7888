#include "platform/widgets/qtdialogs.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QRegularExpression>

namespace {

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
    QMessageBox box(toQt(icon), title, shown, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    if (buttons == Buttons::OkCancel) {
        box.addButton(QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Cancel);
    }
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
