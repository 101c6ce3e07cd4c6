#include "foundation/ui/TextFit.h"
#include "foundation/ui/UiStyle.h"
#include "foundation/ui/WrappedText.h"

#include <QTextLayout>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

// The widths at which the wrapped text breaks right before or right after the
// character at position at; only widths at which each of its words fits on a line
// (a longer word breaks anywhere).
QList<int> WidthsBreakingAt(const QString& text, int at)
{
    const QFont font = ProgramFontPt(9, 1.0);
    int widest = 0;
    for (const QString& word : text.split(QLatin1Char(' ')))
        widest = std::max(widest, TextRoom(font, word));
    QList<int> widths;
    for (int width = widest + 1; width <= 700; ++width) {
        QTextLayout layout(text, font);
        LayOutWrapped(layout, width);
        for (int i = 1; i < layout.lineCount(); ++i) {
            const int start = layout.lineAt(i).textStart();
            if (start == at || start == at + 1)
                widths << width;
        }
    }
    return widths;
}

} // namespace

// A size and its unit joined by a no-break space stay on one line at every width
// (with a plain space some widths part them).
TEST(WrappedText, ANoBreakSpaceKeepsANumberWithItsUnit)
{
    for (const QString& line :
         {QStringLiteral("System Time Changed: 17:01:51 (+30.0%1s); measured times go on unchanged"),
          QStringLiteral("Netzwerkzeit weicht um -30,0%1s ab; die Messzeiten laufen unverändert weiter")}) {
        const int at = line.indexOf(QLatin1String("%1"));
        EXPECT_EQ(WidthsBreakingAt(line.arg(QChar(QChar::Nbsp)), at), QList<int>()) << line.toStdString();
        EXPECT_NE(WidthsBreakingAt(line.arg(QLatin1Char(' ')), at), QList<int>()) << line.toStdString();
    }
}
