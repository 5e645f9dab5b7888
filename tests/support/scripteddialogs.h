#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>

#include "platform/dialogs.h"

// Dialogs that answer from a script and record what was shown. A message that the script
// does not expect fails the running test.
class ScriptedDialogs final : public Dialogs
{
public:
    struct Shown
    {
        QString text;
        Icon icon;
        Buttons buttons;
        QString title;
    };

    // The next message must have this text (and icon); it is answered with `answer`.
    void expect(const QString &text, Icon icon, Answer answer = Answer::Ok);
    // The next message must have this text, whatever its icon.
    void expectText(const QString &text, Answer answer = Answer::Ok);
    void expectInput(InputResult result);
    void expectFile(FileResult result);
    // Runs while the next message is open (for example to check the window's state then).
    void onNextMessage(std::function<void()> action);

    // True when every scripted answer was used.
    bool done() const;
    const QList<Shown> &shown() const { return m_shown; }
    QList<FileRequest> fileRequests() const { return m_fileRequests; }
    // The folder each file dialog opened in, in order.
    QStringList fileFolders() const;

    Answer message(QWidget *parent, const QString &text, Icon icon, Buttons buttons,
                   const QString &title) override;
    InputResult input(QWidget *parent, const QString &prompt, const QString &title,
                      const QString &initialText) override;
    FileResult file(QWidget *parent, const FileRequest &request) override;

private:
    struct Expected
    {
        QString text;
        bool checkIcon;
        Icon icon;
        Answer answer;
    };
    std::deque<Expected> m_messages;
    std::deque<InputResult> m_inputs;
    std::deque<FileResult> m_files;
    std::function<void()> m_onNext;
    QList<Shown> m_shown;
    QList<FileRequest> m_fileRequests;
};
