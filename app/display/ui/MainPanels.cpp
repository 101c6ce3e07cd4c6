/*
 * Builds the main face on the window together with the notice host for its panels, and routes two
 * of the face's signals. A value-field click becomes a field explanation, except that during the
 * loudest-spot search fields 3 and 4 reset a slow RMS peak instead. An interval-memo request
 * becomes an information popup. The notice host is made the global info window host only when none
 * is set, and the destructor clears it only while it is still this one.
 */
#include "app/display/ui/MainPanels.h"

#include "app/display/PanelNotices.h"
#include "app/display/ui/MainFace.h"

#include <QWidget>

MainPanels::MainPanels(QWidget* window) : QObject(window), notices_(window)
{
    face_ = new MainFace(status_, window);
    // The corner is read through a lambda each time, so notices follow the face's current
    // geometry.
    notices_.SetCorner(face_, [this] { return face_->geometry().noticeCorner; });
    if (!GetInfoWindowHost())
        SetInfoWindowHost(&notices_);
    connect(face_, &MainFace::valueFieldClicked, this, [this](int field, QPoint pos) {
        if (spotSearch && (field == 3 || field == 4)) {
            if (resetRmsPeak)
                resetRmsPeak(field - 2);
            return;
        }
        ShowFieldInfo(field, pos);
    });
    connect(face_, &MainFace::intervalMemoRequested, this, [this](QPoint) {
        if (auto r = IntervalMemoPopup(face_->data().memoLines); r && showInfoPopup)
            showInfoPopup(*r);
    });
}

MainPanels::~MainPanels()
{
    if (GetInfoWindowHost() == &notices_)
        SetInfoWindowHost(nullptr);
}

void MainPanels::ShowFieldInfo(int field, QPoint globalPos)
{
    // Fields outside 1..4 are ignored and leave LastClickedField unchanged.
    if (field < 1 || field > 4)
        return;
    lastField_ = field;
    if (auto r = FieldInfoNotice(field, globalPos, face_->data().showInfo, spotSearch, fieldTypes, fieldHelpText))
        notices_.Show(*r);
}

void MainPanels::ShowCurrentSettings(const CurrentSettingsInput& input, QPoint itemBottomRight)
{
    NoticeRequest r = CurrentSettingsNotice(BuildCurrentSettingsText(input), itemBottomRight);
    // Recaptioning rebuilds the header, info and right caption from the captured input and
    // position; the notice's other fields stay as they are.
    r.recaption = [input, itemBottomRight](NoticeRequest& n) {
        const NoticeRequest again = CurrentSettingsNotice(BuildCurrentSettingsText(input), itemBottomRight);
        n.header = again.header;
        n.info = again.info;
        n.rightCaption = again.rightCaption;
    };
    notices_.Show(r);
}

void MainPanels::ApplyColors()
{
    face_->update();
    face_->RepaintAll();
    notices_.ApplyColors();
}
