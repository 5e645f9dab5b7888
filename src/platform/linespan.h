#pragma once

#include <QtGlobal>

// Where a line lies in a text (QStringView) or in its bytes (QByteArrayView): its own text from
// start to end, and where the next line starts.
struct LineSpan
{
    qsizetype start = 0;
    qsizetype end = 0;
    qsizetype next = 0;

    // The line that starts at `start`; CR LF, LF or a lone CR ends it, the end of the text
    // ends the last one.
    template <typename View> static LineSpan at(View text, qsizetype start)
    {
        qsizetype end = start;
        while (end < text.size() && text.at(end) != u'\r' && text.at(end) != u'\n')
            ++end;
        qsizetype next = end;
        if (next < text.size()) {
            if (text.at(next) == u'\r' && next + 1 < text.size() && text.at(next + 1) == u'\n')
                next += 2;
            else
                next += 1;
        }
        return {start, end, next};
    }
};
