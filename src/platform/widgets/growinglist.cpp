/*
 * Sorts each child control of the window once, at construction, by its laid-out geometry. On every
 * resize of the window it then moves or stretches the controls by how far the window is larger
 * than its first size. When the window hides, its size is written to the config. The constructor
 * restores the saved size, never smaller than the first.
 */
#include "platform/widgets/growinglist.h"

#include <QEvent>
#include <QWidget>

#include "platform/config.h"

GrowingList::GrowingList(const AppContext &context, QWidget *window, QWidget *list,
                         const QString &name)
    : QObject(window), m_context(context), m_window(window), m_name(name), m_first(window->size())
{
    const QRect room(QPoint(0, 0), m_first);
    const QRect listRect = list->geometry();
    for (QObject *child : window->children()) {
        auto *control = qobject_cast<QWidget *>(child);
        // Only direct child widgets are placed; their own children move with them.
        if (control == nullptr || control->isWindow())
            continue;
        const QRect laidOut = control->geometry();
        Placed::Moves moves = Placed::Moves::Not;
        // The tests go in order: the list grows; a control wholly outside the first-size rectangle
        // moves across and down; one whose top is at or below the list's bottom moves down; any
        // other control stays. For example, with the list's bottom at 250, a button whose top is
        // 260 moves down.
        if (control == list)
            moves = Placed::Moves::Grows;
        else if (!room.intersects(laidOut))
            moves = Placed::Moves::Across;
        else if (laidOut.top() >= listRect.bottom())
            moves = Placed::Moves::Down;
        m_controls.push_back({control, laidOut, moves});
    }
    // The first size becomes the least size, and the maximum is lifted so that the window can
    // grow.
    window->setMinimumSize(m_first);
    window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    window->setWindowFlag(Qt::WindowMaximizeButtonHint);
    window->installEventFilter(this);
    const QSize kept(Config::read(context, widthKey(name), m_first.width()),
                     Config::read(context, heightKey(name), m_first.height()));
    // Each side is kept at least the first size: with 300x500 saved and a first size of 400x300,
    // the result is 400x500.
    m_kept = kept.expandedTo(m_first);
    window->resize(m_kept);
    // The controls are placed for the restored size at once.
    follow();
}

QString GrowingList::widthKey(const QString &name)
{
    return name + QStringLiteral("窗口宽度");
}

QString GrowingList::heightKey(const QString &name)
{
    return name + QStringLiteral("窗口高度");
}

bool GrowingList::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window) {
        if (event->type() == QEvent::Resize)
            follow();
        else if (event->type() == QEvent::Hide)
            remember();
    }
    // Events are only watched, never consumed.
    return QObject::eventFilter(watched, event);
}

void GrowingList::follow()
{
    // For example, at 600x450 with a first size of 400x300, across is 200 and down is 150; a list
    // laid out at 380x200 then becomes 580x350.
    const int across = std::max(0, m_window->width() - m_first.width());
    const int down = std::max(0, m_window->height() - m_first.height());
    for (const Placed &placed : m_controls) {
        switch (placed.moves) {
        case Placed::Moves::Not:
            break;
        case Placed::Moves::Down:
            placed.control->move(placed.laidOut.topLeft() + QPoint(0, down));
            break;
        case Placed::Moves::Across:
            placed.control->move(placed.laidOut.topLeft() + QPoint(across, down));
            break;
        case Placed::Moves::Grows:
            // Only the right and bottom edges move, so the list keeps its top-left corner.
            placed.control->setGeometry(placed.laidOut.adjusted(0, 0, across, down));
            break;
        }
    }
}

void GrowingList::remember()
{
    // A maximised window is remembered at the size it comes back to. A size that cannot be
    // written is only not remembered: nothing the user made is lost, so nothing is said.
    const QSize size =
        m_window->isMaximized() ? m_window->normalGeometry().size() : m_window->size();
    // An unchanged size is not written again.
    if (size == m_kept)
        return;
    // m_kept changes only after both writes succeed, so a failed write is tried again at the next
    // hide.
    if (Config::write(m_context, widthKey(m_name), size.width()) &&
        Config::write(m_context, heightKey(m_name), size.height()))
        m_kept = size;
}
