#pragma once

#include <QString>

class QWidget;

// Message boxes, input boxes and file dialogs: the one way the program asks the user something.
// Tests replace it with a scripted double.
class Dialogs
{
public:
    enum class Icon
    {
        None,
        Error,
        Warning,
        Information,
        Question
    };
    enum class Buttons
    {
        Ok,
        OkCancel
    }; // with OkCancel, Cancel is the default
    enum class Answer
    {
        Ok,
        Cancel
    };

    struct FileRequest
    {
        enum class Kind
        {
            Open,
            Save
        };
        Kind kind = Kind::Open;
        QString title;
        QString fileName;
        QString filter; // Qt style: "备份文件 (*.mbk);;所有文件 (*)"
        QString folder;
        QString defaultSuffix;
    };
    struct FileResult
    {
        bool confirmed = false;
        QString path;
    };
    struct InputResult
    {
        bool confirmed = false;
        QString text;
    };

    virtual ~Dialogs() = default;
    virtual Answer message(QWidget *parent, const QString &text, Icon icon,
                           Buttons buttons = Buttons::Ok, const QString &title = {}) = 0;
    virtual InputResult input(QWidget *parent, const QString &prompt, const QString &title,
                              const QString &initialText = {}) = 0;
    virtual FileResult file(QWidget *parent, const FileRequest &request) = 0;
};
