#pragma once

#include <QObject>
#include <QRect>
#include <QString>

#include <vector>

struct AppContext;
class QWidget;

// Lets a window laid out at one fixed size be resized and maximised, its list taking the room:
// the list grows with the window, the controls below it move down with the bottom edge, the
// controls above and beside it keep their places, and the controls the layout keeps out of
// sight beyond the right or bottom edge stay beyond it. The window's size at set-up is its
// least and its first size; the size it is left at is kept in 配置.ini under `name` and is
// the first size next time.
class GrowingList final : public QObject
{
    Q_OBJECT
public:
    // Call once the window has its laid-out size; the helper belongs to the window.
    GrowingList(const AppContext &context, QWidget *window, QWidget *list, const QString &name);

    // The keys of 配置.ini that hold the size of the window called `name`.
    static QString widthKey(const QString &name);
    static QString heightKey(const QString &name);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void follow();
    void remember();

    struct Placed
    {
        QWidget *control;
        QRect laidOut;
        enum class Moves
        {
            Not,
            Down,
            Across,
            Grows
        } moves;
    };
    const AppContext &m_context;
    QWidget *m_window;
    QString m_name;
    QSize m_first;
    // The size 配置.ini holds for the window.
    QSize m_kept;
    std::vector<Placed> m_controls;
};
