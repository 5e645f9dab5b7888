#pragma once

struct AppContext;
class QComboBox;
class QWidget;

// Filling a user chooser from the user store. Both leave the list without a selected entry:
// the caller decides what to select.

// For the login window: writes an empty store when the file is missing, otherwise opens the
// store and lists its names; an empty store is announced with a warning.
void listUsersForLogin(AppContext &context, QComboBox *list, QWidget *messageParent);

// For the user management window: a missing store file is reported, not written.
void listUsersForManagement(AppContext &context, QComboBox *list, QWidget *messageParent);
