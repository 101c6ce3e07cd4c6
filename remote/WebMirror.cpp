/*
 * Keeps the copy of the value fields that the web server reads. Update folds in the main window's
 * four fields and moves a field's counter only when its text really changes. The readers copy
 * entries out under the same lock.
 */
#include "remote/WebMirror.h"

namespace {

bool Differs(const QString& a, const QString& b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) != 0;
}

} // namespace

void TWebMirror::Update(const std::array<MirrorField, 4>& fields)
{
    std::lock_guard guard(lock_);
    for (size_t i = 0; i < fields.size(); ++i) {
        const MirrorField& f = fields[i];
        const QString m = f.mainText + QLatin1Char(';') + f.unitText;
        // "text;unit" is compared as a whole, so a unit change alone also moves the counter.
        if (Differs(m, data_.aFeldWert[i])) {
            data_.aStatusColor[i] = quint32(f.brushId);
            data_.aFeldWert[i] = m;
            ++data_.aStatusWert[i];
        }
        // While a value is shown, the colour follows every update even when the text stays the
        // same.
        if (f.showsValue && !f.mainText.isEmpty())
            data_.aStatusColor[i] = quint32(f.brushId);
        if (Differs(f.title, data_.aFeldLabel[i])) {
            data_.aFeldLabel[i] = f.title;
            ++data_.aStatusLabel[i];
        }
    }
}

void TWebMirror::Clear()
{
    std::lock_guard guard(lock_);
    data_ = WebMirrorSnapshot{};
}

WebMirrorSnapshot TWebMirror::Snapshot() const
{
    std::lock_guard guard(lock_);
    return data_;
}

QString TWebMirror::Wert(int index) const
{
    if (index < 0 || index >= kMirrorSize)
        return {};
    std::lock_guard guard(lock_);
    return data_.aFeldWert[size_t(index)];
}

QString TWebMirror::Label(int index) const
{
    if (index < 0 || index >= kMirrorSize)
        return {};
    std::lock_guard guard(lock_);
    return data_.aFeldLabel[size_t(index)];
}
