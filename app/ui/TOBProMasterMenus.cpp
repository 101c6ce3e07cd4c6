// The main window's menus, keys, language switch and colour layout.
#include "app/ui/TOBProMaster.h"

#include "app/display/ui/MainDisplays.h"
#include "app/display/ui/MainFace.h"
#include "app/display/ui/MainGraphView.h"
#include "app/display/ui/MainPanels.h"
#include "app/display/ui/TSelectDisplay.h"
#include "app/hub/MainCommandTable.h"
#include "app/ui/AttentionHost.h"
#include "app/ui/MainMenu.h"
#include "app/ui/QtTranslations.h"
#include "foundation/CommandSink.h"
#include "foundation/TColorScheme.h"
#include "foundation/TextTable.h"
#include "foundation/ui/LanguageChange.h"
#include "foundation/ui/PaintBox.h"
#include "foundation/ui/UiStyle.h"

#include <QKeyEvent>
#include <QMenuBar>

bool TOBProMaster::MenuShown() const
{
    return panels_->face()->MenuShown();
}

void TOBProMaster::SetMenuShown(bool shown)
{
    // Without the menu the top bar grows to carry its own buttons.
    menu_->bar()->setVisible(shown);
    panels_->face()->SetMenuShown(shown);
    services_.settings().showMenu = shown;
    panels_->face()->RepaintTopBar();
}

void TOBProMaster::ToggleMenuBar()
{
    SetMenuShown(!MenuShown());
}

bool TOBProMaster::FormKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    // Left and Right move the graph cursor (only while there is one).
    if (graphView_->KeyDown(key, modifiers))
        return true;
    const Qt::KeyboardModifiers m = modifiers & ~Qt::KeypadModifier;
    if (m == Qt::NoModifier) {
        switch (key) {
        case Qt::Key_Space:
            services_.engineServices().engine().spotSearch().ResetFindPeakHold();
            return true;
        case Qt::Key_M:
            ToggleMenuBar();
            return true;
        default:
            return false;
        }
    }
    if (m == Qt::ControlModifier) {
        switch (key) {
        case Qt::Key_D:
            PostMainCommand(MainCmd::Language, kLangGerman);
            return true;
        case Qt::Key_E:
            PostMainCommand(MainCmd::Language, kLangEnglish);
            return true;
        default:
            return false;
        }
    }
    return false;
}

bool TOBProMaster::eventFilter(QObject* watched, QEvent* event)
{
    // The window sees its keys before the area that has the focus; keys of other
    // windows (dialogs, notices) are theirs.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()
        && static_cast<QWidget*>(watched)->window() == this) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (FormKeyDown(key->key(), key->modifiers()))
            return true;
    }
    return QMainWindow::eventFilter(watched, event);
}
