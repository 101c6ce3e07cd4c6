#include "foundation/ui/LanguageChange.h"

#include <QEvent>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

class Counting : public QWidget {
public:
    using QWidget::QWidget;
    int changes = 0;

protected:
    void changeEvent(QEvent* event) override
    {
        if (event->type() == QEvent::LanguageChange)
            ++changes;
        QWidget::changeEvent(event);
    }
};

} // namespace

TEST(LanguageChange, EveryWindowReadsItsTextsOnceAtOnce)
{
    Counting main;
    auto* area = new Counting(&main);
    auto* dialog = new Counting(&main, Qt::Dialog); // a window owned by the main window
    auto* inDialog = new Counting(dialog);
    Counting other; // a window of its own
    main.show();
    dialog->show();

    SendLanguageChange();
    // Synchronously, and each exactly once, also the owned window and what it holds.
    EXPECT_EQ(main.changes, 1);
    EXPECT_EQ(area->changes, 1);
    EXPECT_EQ(dialog->changes, 1);
    EXPECT_EQ(inDialog->changes, 1);
    EXPECT_EQ(other.changes, 1);
}
