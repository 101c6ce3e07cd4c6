#pragma once

#include <QString>
#include <QStringList>

// What a program of the sanitizer tree prints when a sanitizer or one of Qt's own
// asserts ends it (a bad access, undefined behaviour, memory not freed at the exit, a
// container index out of range): from the first such line on, at most maxLines lines;
// empty when the output holds none.
inline QString SanitizerReport(const QString& output, int maxLines = 80)
{
    static const char* const kMarks[] = {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error: ",
                                         "WARNING: ThreadSanitizer", "ASSERT: \"", "ASSERT failure in "};
    qsizetype first = -1;
    for (const char* mark : kMarks) {
        const qsizetype at = output.indexOf(QLatin1String(mark));
        if (at >= 0 && (first < 0 || at < first))
            first = at;
    }
    if (first < 0)
        return {};
    const qsizetype lineStart = output.lastIndexOf(QLatin1Char('\n'), first) + 1;
    return output.mid(lineStart).split(QLatin1Char('\n')).mid(0, maxLines).join(QLatin1Char('\n'));
}
