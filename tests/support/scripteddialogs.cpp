/*
 * ScriptedDialogs answers message, input and file dialog calls from three first-in-first-out
 * queues filled by the expect calls, so a test scripts its answers in the order the window will
 * ask. A message is recorded in shown() before anything else. The one-shot onNextMessage action
 * then runs, and the message is compared with the front of the queue. An empty queue or a mismatch
 * fails the running test and answers Cancel. File requests are recorded before they are answered,
 * and done() is true only when all three queues are used up.
 */
#include "scripteddialogs.h"

#include <QTest>

namespace {

// QTest::qFail only marks the test; callers deep inside a window cannot return from it,
// so the failure is recorded and the dialog answers Cancel.
void failTest(const QString &what)
{
    // The file and line reported are those of this helper, not of the caller; the message text
    // carries the detail.
    QTest::qFail(qPrintable(what), __FILE__, __LINE__);
}

} // namespace

void ScriptedDialogs::expect(const QString &text, Icon icon, Answer answer)
{
    m_messages.push_back({text, true, icon, answer});
}

void ScriptedDialogs::expectText(const QString &text, Answer answer)
{
    m_messages.push_back({text, false, Icon::None, answer});
}

void ScriptedDialogs::expectInput(InputResult result)
{
    m_inputs.push_back(std::move(result));
}

void ScriptedDialogs::expectFile(FileResult result)
{
    m_files.push_back(std::move(result));
}

void ScriptedDialogs::onNextMessage(std::function<void()> action)
{
    m_onNext = std::move(action);
}

bool ScriptedDialogs::done() const
{
    return m_messages.empty() && m_inputs.empty() && m_files.empty();
}

Dialogs::Answer ScriptedDialogs::message(QWidget *, const QString &text, Icon icon, Buttons buttons,
                                         const QString &title)
{
    // Recorded before any check, so shown() also lists unexpected and mismatched messages.
    m_shown.append({text, icon, buttons, title});
    if (m_onNext) {
        // Moved out and cleared before it runs, so the action runs once even if it opens a message
        // itself, and an action set from inside it waits for the following message.
        auto action = std::move(m_onNext);
        m_onNext = nullptr;
        action();
    }
    if (m_messages.empty()) {
        failTest(QStringLiteral("unexpected message: ") + text);
        return Answer::Cancel;
    }
    const Expected expected = m_messages.front();
    // Popped even when the check below fails, so the next message is compared with the next
    // scripted entry, not this one again.
    m_messages.pop_front();
    if (expected.text != text) {
        failTest(
            QStringLiteral("message \"%1\" where \"%2\" was expected").arg(text, expected.text));
        return Answer::Cancel;
    }
    // expectText stores checkIcon false, so its Icon::None is never compared.
    if (expected.checkIcon && expected.icon != icon) {
        failTest(QStringLiteral("message \"%1\" shown with another icon").arg(text));
        return Answer::Cancel;
    }
    return expected.answer;
}

Dialogs::InputResult ScriptedDialogs::input(QWidget *, const QString &prompt, const QString &,
                                            const QString &)
{
    if (m_inputs.empty()) {
        failTest(QStringLiteral("unexpected input box: ") + prompt);
        return {};
    }
    InputResult result = m_inputs.front();
    m_inputs.pop_front();
    return result;
}

QStringList ScriptedDialogs::fileFolders() const
{
    QStringList folders;
    for (const FileRequest &request : m_fileRequests)
        folders.append(request.folder);
    return folders;
}

Dialogs::FileResult ScriptedDialogs::file(QWidget *, const FileRequest &request)
{
    // Appended before the queue is checked, so fileRequests() and fileFolders() include unexpected
    // dialogs too.
    m_fileRequests.append(request);
    if (m_files.empty()) {
        failTest(QStringLiteral("unexpected file dialog: ") + request.title);
        return {};
    }
    FileResult result = m_files.front();
    m_files.pop_front();
    return result;
}
