/*
 * Turns the wizard's step number (cIndex) into the captions of its three buttons, maps sidebar
 * positions to their texts and picks a colour for a dB difference. All texts come from the text
 * table through Tx.
 */
#include "calibration/CorrectionWizardView.h"

#include "calibration/CorrectionWizardTexts.h"

using namespace CorrectionTexts;

namespace {

// One text id per sidebar position, in sidebar order. Positions 1 and 12 share text 641, and
// positions 5 and 13 share 1048.
constexpr int kSidebarTexts[CorrectionWizardView::kSidebarEntries] = {
    635, 641, 880, 636, 1047, 1048, 637, 1050, 638, 1049, 630, 640, 641, 1048, 643, 644, 642};

} // namespace

QString CorrectionWizardView::SidebarLabel(int index) const
{
    // An index outside 0..kSidebarEntries-1 gives an empty label, not an out-of-bounds read.
    return index >= 0 && index < kSidebarEntries ? Tx(kSidebarTexts[index]) : QString();
}

std::array<QString, 3> CorrectionWizardView::EditLabels() const
{
    return {Tx(textPage.l1), Tx(textPage.l2), Tx(textPage.l3)};
}

QString CorrectionWizardView::LeftCaption() const
{
    switch (cIndex) {
    case 6:
    case 7:
    case 8:
    case 31:
    case 32:
    case 33:
        return Tx(1104);
    default:
        return Tx(403);
    }
}

QString CorrectionWizardView::RightCaption() const
{
    switch (cIndex) {
    case 10:
        return QStringLiteral("OK");
    case 12:
    case 13:
    case 37:
        return Tx(638);
    default:
        return Tx(562);
    }
}

QString CorrectionWizardView::MiddleCaption() const
{
    switch (cIndex) {
    case 11:
    case 19:
        return Tx(1104);
    case 12:
    case 13:
    case 30:
        return Tx(1062);
    case 38:
        return Tx(1169);
    default:
        return Tx(938);
    }
}

CorrectionColour CorrectionWizardView::DiffColour(double dB)
{
    // Both bounds are exclusive. For example, 1.0 and -30 are red, -2 is green, and 0.5, 0.95 and
    // -0.95 are yellow.
    if (dB > 0.95 || dB < -25.0)
        return CorrectionColour::Red;
    if (dB < -0.95)
        return CorrectionColour::Green;
    return CorrectionColour::Yellow;
}
