/*
 * Reads and writes the logging page's boxes and interval list in the shared options model, keeps
 * the two path strings itself, and ties the auto-start box to the naming modes through
 * checkAutoStart.
 */
#include "app/settings/LoggingOptions.h"

#include "app/settings/OptionsModel.h"
#include "foundation/TextTable.h"

namespace {

constexpr int kLabelMaxChars = 64;

// Example: a 100-character name shows the label text, then ": ..." and the name's last 64
// characters.
QString FileLabel(int textId, const QString& name)
{
    if (name.size() > kLabelMaxChars)
        return GetTextById(textId) + QStringLiteral(": ...") + name.right(kLabelMaxChars);
    return GetTextById(textId) + QStringLiteral(": ") + name;
}

} // namespace

// Only the two strings are copied; the box and list states stay in the model that m_ refers to.
LoggingOptions& LoggingOptions::operator=(const LoggingOptions& other)
{
    fnl = other.fnl;
    dnl = other.dnl;
    return *this;
}

// This setter does not re-check auto-start; Fill calls checkAutoStart once the file options are
// in.
void LoggingOptions::SetAutoFn(bool on)
{
    m_.box(sAutoFn).SetSelected(on);
}

bool LoggingOptions::GetAutoFn() const
{
    return m_.box(sAutoFn).GetIsSelected();
}

void LoggingOptions::SetUseFn(bool on)
{
    m_.box(sUseFn).SetSelected(on);
    checkAutoStart();
}

bool LoggingOptions::GetUseFn() const
{
    return m_.box(sUseFn).GetIsSelected();
}

void LoggingOptions::SetAutoStart(bool on)
{
    m_.box(sAutoStart).SetSelected(on);
    checkAutoStart();
}

bool LoggingOptions::GetAutostart() const
{
    return m_.box(sAutoStart).GetIsSelected() && m_.box(sAutoStart).GetIsEnabled();
}

void LoggingOptions::checkAutoStart()
{
    const bool enabled = GetUseFn() || GetAutoFn();
    if (!enabled)
        m_.box(sAutoStart).SetSelected(false);
    m_.box(sAutoStart).SetEnable(enabled);
}

void LoggingOptions::SetReadOnly(bool on)
{
    m_.box(sReadOnly).SetSelected(on);
}

bool LoggingOptions::GetReadOnly() const
{
    return m_.box(sReadOnly).GetIsSelected();
}

void LoggingOptions::SetSaveInterval(int seconds)
{
    // Index 6 of cbIntervall carries 60, so a stored 45 matches no item and shows 60 s.
    m_.SelectValue(cbIntervall, seconds, 6);
}

int LoggingOptions::GetSaveInterval() const
{
    return m_.ItemValue(cbIntervall, 60);
}

QString LoggingOptions::showDNL() const
{
    return FileLabel(383, dnl);
}

QString LoggingOptions::showFNL() const
{
    return FileLabel(384, fnl);
}
