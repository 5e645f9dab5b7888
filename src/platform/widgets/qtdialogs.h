/*
 * Implements the Dialogs interface with Qt's widgets: message boxes, a one-line text input and an
 * open or save file dialog, each run modally with its answer returned.
 */
#pragma once

#include "platform/dialogs.h"

// The real dialogs, with the platform's standard (translated) buttons.
class QtDialogs final : public Dialogs
{
public:
    Answer message(QWidget *parent, const QString &text, Icon icon, Buttons buttons,
                   const QString &title) override;
    InputResult input(QWidget *parent, const QString &prompt, const QString &title,
                      const QString &initialText) override;
    FileResult file(QWidget *parent, const FileRequest &request) override;
};
