/*
 * Fills a combo box with the user store's names for the login and the user management window, and
 * reports a missing or unreadable store through the context's dialogs.
 */
#include "users/userlists.h"

#include <QComboBox>

#include "platform/appcontext.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/tabledatabase.h"
#include "users/userstore.h"

namespace {

void showNames(QComboBox *list, const QStringList &names)
{
    list->addItems(names);
    // A combo box selects the first entry it receives; the user list starts without a choice.
    list->setCurrentIndex(-1);
}

} // namespace

void listUsersForLogin(AppContext &context, QComboBox *list, QWidget *messageParent)
{
    // A missing store is written empty and the function returns, so that time the list keeps its
    // entries and no empty-store warning is shown.
    if (!Files::fileExists(context.userStorePath())) {
        if (const Outcome created =
                UserStore::createEmpty(context.database, context.userStorePath());
            !created)
            context.dialogs.message(messageParent, created.error(), Dialogs::Icon::Error);
        return;
    }
    UserStore store(context);
    if (const Outcome opened = store.open(); !opened) {
        context.dialogs.message(messageParent, opened.error(), Dialogs::Icon::Error);
        return;
    }
    // Cleared only after the store opened, so a failed open leaves the previous names in place.
    list->clear();
    const QStringList names = store.names();
    if (names.isEmpty()) {
        context.dialogs.message(messageParent, QStringLiteral("没有用户，请添加用户！！"),
                                Dialogs::Icon::Warning);
        return;
    }
    showNames(list, names);
}

void listUsersForManagement(AppContext &context, QComboBox *list, QWidget *messageParent)
{
    if (!Files::fileExists(context.userStorePath())) {
        context.dialogs.message(messageParent, QStringLiteral("用户配置文件没有找到！！"),
                                Dialogs::Icon::Error);
        return;
    }
    list->clear();
    showNames(list, UserStore(context).names());
}
