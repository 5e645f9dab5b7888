#pragma once

#include <QString>

// A user name becomes part of file names in the Database folder, so it may not hold a path
// separator or any character a file name cannot hold, end in a dot or a blank, or be a name
// that Windows keeps for a device. Returns the message for the user, or an empty text when the
// name is usable.
QString userNameProblem(const QString &name);
