#pragma once

#include <QString>
#include <QStringList>

#include <functional>

#include "platform/outcome.h"

class TextFiles;

// Item list files: one item per line, GB18030, CR LF after every line. A list that cannot be
// read or written fails with "项目列表读取失败！".

// The items of the file in file order, each without blanks at its ends; empty lines are
// skipped.
Result<QStringList> readItems(TextFiles &files, const QString &path);
// Replaces the file with the items, one per line, calling `whileWriting` (when given) for every
// line so that a long list can be written as a long pass. The old content stays when anything
// fails.
Outcome writeItems(TextFiles &files, const QString &path, const QStringList &items,
                   const std::function<void()> &whileWriting = {});
