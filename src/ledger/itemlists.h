#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class TextFiles;

// Item list files: one item per line, GB18030, CR LF after every line.

// The items of the file in file order, each without blanks at its ends; empty lines are
// skipped. False (and `out` empty) when the file cannot be read.
bool readItems(TextFiles &files, const QString &path, QStringList *out);
// Replaces the file with the items, one per line, calling `whileWriting` (when given) for every
// line so that a long list can be written as a long pass. The old content stays when anything
// fails.
bool writeItems(TextFiles &files, const QString &path, const QStringList &items,
                const std::function<void()> &whileWriting = {});
