/*
 * Wires the fixture's own services into its context, with the temporary directory plus a trailing
 * separator as the program directory.
 */
#include "testhome.h"

#include "platform/files.h"

TestHome::TestHome()
    : context{database, textFiles, dialogs, clock, skin, Files::withTrailingSeparator(dir.path())}
{}

QString TestHome::path(const QString &relative) const
{
    return context.programDirectory + relative;
}
