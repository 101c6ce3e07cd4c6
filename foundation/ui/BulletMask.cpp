/*
 * A proxy style answers only the password-character hint, with U+2022, and passes every other hint
 * on; being parented to the edit, it is deleted with it.
 */
#include "foundation/ui/BulletMask.h"

#include <QLineEdit>
#include <QProxyStyle>

namespace {

class BulletMaskStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
        QStyleHintReturn* returnData) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return 0x2022;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

void UseBulletMask(QLineEdit* edit)
{
    if (!edit)
        return;
    auto* style = new BulletMaskStyle;
    style->setParent(edit);
    edit->setStyle(style);
}
