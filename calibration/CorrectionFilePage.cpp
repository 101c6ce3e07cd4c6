/*
 * Builds the texts the correction wizard's file page shows for a chosen correction file. The path
 * bar shows the current correction file, or "---" when that name is not an existing file. Describe
 * loads the selected file into a local TDaten with TDatenFile::kLoadHeaderQuiet and sums up its
 * event, location, correction times and texts. It leaves an explanation in fileInfo_ in every case
 * and returns whether the file may be chosen; an encrypted protocol counts as usable.
 */
#include "calibration/CorrectionFilePage.h"

#include "calibration/CorrectionValues.h"
#include "calibration/CorrectionWizardTexts.h"
#include "foundation/NumberFormat.h"
#include "foundation/TDaten.h"
#include "platform/base/LittleEndian.h"

#include <QFile>
#include <QFileInfo>

using namespace CorrectionTexts;

namespace {

QString Crlf() { return QStringLiteral("\r\n"); }

// An encrypted protocol: its first Int32 is the cipher tag.
bool IsEncryptedProtocol(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = f.read(4);
    return head.size() == 4 && LeReader(head).i32() == TDatenFile::kCryptTag;
}

} // namespace

QString CorrectionFilePage::PathBarText() const
{
    return QFileInfo(values_.GetCorrFileName()).isFile() ? values_.GetCorrFileName() : QStringLiteral("---");
}

bool CorrectionFilePage::Describe()
{
    const QFileInfo info(selectedPath_);
    // An empty selection, a missing path or a directory gets text 589 and is refused.
    if (selectedPath_.isEmpty() || !info.isFile()) {
        fileInfo_ = Tx(589);
        return false;
    }
    TDaten probe;
    const int r = probe.file().LoadFromFile(selectedPath_, TDatenFile::kLoadHeaderQuiet);
    if (r == TDatenFile::kLoadOk) {
        QString t = probe.eventTexts().GetVeranstaltung() + Crlf() + probe.eventTexts().GetLocationText() + Crlf() + Tx(590) + Crlf()
            + DateTimeText(probe.correction().GetKorrTime(TDaten::kWeightA)) + Crlf();
        // The C time is listed only when it is above 0.0, so an unset one adds no line.
        if (probe.correction().GetKorrTime(TDaten::kWeightC) > 0.0)
            t += DateTimeText(probe.correction().GetKorrTime(TDaten::kWeightC)) + Crlf();
        t += Crlf() + Tx(591) + Crlf() + probe.correction().GetKorrText(TDaten::kWeightA) + Crlf() + Crlf() + Tx(592) + Crlf()
            + probe.correction().GetKorrText(TDaten::kKorrLoudest);
        fileInfo_ = t;
        return true;
    }
    // A cancelled load counts as encrypted too, and both may be chosen.
    if (r == TDatenFile::kLoadCancelled || IsEncryptedProtocol(selectedPath_)) {
        // Its password is asked when it is chosen.
        fileInfo_ = Tx(1000);
        return true;
    }
    // Every other load failure gets text 593 with the bare file name and is refused.
    fileInfo_ = Tx(593) + info.fileName();
    return false;
}
