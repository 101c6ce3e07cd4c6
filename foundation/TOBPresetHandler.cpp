/*
 * Keeps the measurement regulations: a built-in default, a user and a current copy read from and
 * written to the registry, and a list read from library files (.obl) in one folder and user files
 * (.oup) in another. A file's position in aPreset is its id. loadErrors_ and corrections_ hold
 * that file's load error and corrections at the same index. presetFor and correctionsFor resolve
 * the special ids first and then the list index. LoadPreset parses a file into an IniFile, copies
 * the values into a preset and passes them through ConformRegulation. The replacements it reports
 * wait in the corrections lists until TakeCorrections turns them into text once.
 */
#include "foundation/TOBPresetHandler.h"

#include "foundation/IniFile.h"
#include "foundation/Labels.h"
#include "foundation/PresetLibrary.h"
#include "foundation/RegulationText.h"
#include "foundation/RegulationValues.h"
#include "foundation/TextTable.h"
#include "platform/registry/RegistryStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdlib>

namespace {

// Defaults of the three measurement definitions where a file or a registry copy
// lacks a value: those of the built-in DIN default.
constexpr TPresetMessung kMessungDefaults[3] = {
    {1, 1, 1800, 95.0, 99.0, 2},
    {1, 1, 10, 95.0, 99.0, 1},
    {2, 2, 2, 130.0, 135.0, 2},
};

constexpr int kDinUserTextId = 846;     // "User preset: "
constexpr int kUserSettingTextId = 826; // "User defined setting"

// Index 0 to 2 of messungen maps to sections "Messung 1" to "Messung 3".
QString messungSection(int n)
{
    return QStringLiteral("Messung %1").arg(n);
}

bool hasSuffix(const QString& name, const QString& suffix)
{
    // Case-insensitive, so a name ending in ".OBL" counts as a library file.
    return name.endsWith(suffix, Qt::CaseInsensitive);
}

// Regular files of folder with the extension, sorted by name without regard to
// letter case (ties by exact name), so ids do not depend on the file system.
QStringList filesWithSuffix(const QString& folder, const QString& suffix)
{
    QStringList out;
    QDir dir(folder);
    if (folder.isEmpty() || !dir.exists())
        return out;
    const QStringList names = dir.entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::NoSort);
    // Requiring a longer name leaves out a file called only ".obl".
    for (const QString& n : names)
        if (hasSuffix(n, suffix) && n.size() > suffix.size())
            out.append(n);
    // For "b.obl", "a.obl" and "A.obl" the order is "A.obl", "a.obl", "b.obl": the
    // case-insensitive tie is broken by exact comparison, where 'A' sorts before 'a'.
    std::sort(out.begin(), out.end(), [](const QString& a, const QString& b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    // The full paths are made after sorting, so the order depends on the names alone.
    for (QString& n : out)
        n = dir.filePath(n);
    return out;
}

void readFromIni(const IniFile& ini, TOBPreset& p)
{
    for (int i = 0; i < 3; ++i) {
        const QString s = messungSection(i + 1);
        const TPresetMessung& d = kMessungDefaults[i];
        TPresetMessung& m = p.messungen[i];
        // Each missing value falls back to the same field of that definition's entry in
        // kMessungDefaults.
        m.ART = ini.readInteger(s, QStringLiteral("ART"), d.ART);
        m.Filter = ini.readInteger(s, QStringLiteral("Filter"), d.Filter);
        m.Dauer = ini.readInteger(s, QStringLiteral("Dauer"), d.Dauer);
        m.Gelb = ini.readFloat(s, QStringLiteral("Gelb"), d.Gelb);
        m.Rot = ini.readFloat(s, QStringLiteral("Rot"), d.Rot);
        m.Status = ini.readInteger(s, QStringLiteral("Status"), d.Status);
    }
    const QString info = QStringLiteral("Info");
    p.vor = ini.readString(info, QStringLiteral("Vorschrift"), QStringLiteral("DIN15905-5"));
    p.InfoD = ini.readString(info, QStringLiteral("InfoD"), QStringLiteral("Deutsche Info"));
    p.InfoE = ini.readString(info, QStringLiteral("InfoE"), QStringLiteral("Information in English Language"));
    // -1 marks a file without a date; LoadPreset then uses the file's modification time.
    p.lastModDate = ini.readFloat(info, QStringLiteral("LastModDate"), -1.0);
    p.offCheck = ini.readBool(QStringLiteral("Kalibrierung"), QStringLiteral("Nach"), true);
    p.kalAb = ini.readBool(QStringLiteral("Kalibrierung"), QStringLiteral("Ab"), true);
    // This is read after offCheck because a preset that ends by itself may not also require the
    // calibration check.
    p.endDirect = ini.readBool(QStringLiteral("Ende"), QStringLiteral("EndDirect"), false) && !p.offCheck;
    p.naKoS = ini.readInteger(QStringLiteral("Nachkomma"), QStringLiteral("Stellen"), 0);
    p.checkH = ini.readBool(QStringLiteral("Headroom"), QStringLiteral("Check"), true);
    p.linkLeqK = ini.readBool(QStringLiteral("LeqK"), QStringLiteral("Link"), true);
    // Only this field comes from the file; SavePresetToFile always writes it as true.
    p.isUser = ini.readBool(QStringLiteral("User"), QStringLiteral("Preset"), false);
}

void writeToIni(IniFile& ini, const TOBPreset& p)
{
    for (int i = 0; i < 3; ++i) {
        const QString s = messungSection(i + 1);
        const TPresetMessung& m = p.messungen[i];
        ini.writeInteger(s, QStringLiteral("ART"), m.ART);
        ini.writeInteger(s, QStringLiteral("Filter"), m.Filter);
        ini.writeInteger(s, QStringLiteral("Dauer"), m.Dauer);
        ini.writeFloat(s, QStringLiteral("Gelb"), m.Gelb);
        ini.writeFloat(s, QStringLiteral("Rot"), m.Rot);
        ini.writeInteger(s, QStringLiteral("Status"), m.Status);
    }
    const QString info = QStringLiteral("Info");
    ini.writeString(info, QStringLiteral("Vorschrift"), p.vor);
    ini.writeString(info, QStringLiteral("InfoD"), p.InfoD);
    ini.writeString(info, QStringLiteral("InfoE"), p.InfoE);
    ini.writeBool(QStringLiteral("Kalibrierung"), QStringLiteral("Nach"), p.offCheck);
    // Written as false whenever offCheck is set, matching how readFromIni reads it.
    ini.writeBool(QStringLiteral("Ende"), QStringLiteral("EndDirect"), p.endDirect && !p.offCheck);
    ini.writeBool(QStringLiteral("Kalibrierung"), QStringLiteral("Ab"), p.kalAb);
    ini.writeInteger(QStringLiteral("Nachkomma"), QStringLiteral("Stellen"), p.naKoS);
    ini.writeBool(QStringLiteral("Headroom"), QStringLiteral("Check"), p.checkH);
    // The link and the user flag below are written as true, whatever the preset holds.
    ini.writeBool(QStringLiteral("LeqK"), QStringLiteral("Link"), true);
    ini.writeFloat(info, QStringLiteral("LastModDate"), p.lastModDate);
    ini.writeBool(QStringLiteral("User"), QStringLiteral("Preset"), true);
}

void readFromStore(const RegistryStore& store, const QString& prefix, TOBPreset& p)
{
    for (int i = 0; i < 3; ++i) {
        // Value names join the prefix, the definition number and a short key; the first
        // definition's Gelb under "Current" is "Current1Ge".
        const QString n = prefix + QString::number(i + 1);
        const TPresetMessung& d = kMessungDefaults[i];
        TPresetMessung& m = p.messungen[i];
        m.ART = store.readInteger(n + QStringLiteral("ART")).value_or(d.ART);
        m.Filter = store.readInteger(n + QStringLiteral("Filter")).value_or(d.Filter);
        m.Dauer = store.readInteger(n + QStringLiteral("Dauer")).value_or(d.Dauer);
        m.Gelb = store.readFloat(n + QStringLiteral("Ge")).value_or(d.Gelb);
        m.Rot = store.readFloat(n + QStringLiteral("Ro")).value_or(d.Rot);
        m.Status = store.readInteger(n + QStringLiteral("S")).value_or(d.Status);
    }
    // Missing texts fall back to text kUserSettingTextId, in the current language for the name and
    // in German and English for the descriptions.
    p.vor = store.readString(prefix + QStringLiteral("Vor")).value_or(GetTextById(kUserSettingTextId));
    p.InfoD = store.readString(prefix + QStringLiteral("infoD")).value_or(GetTextByIdLang(kUserSettingTextId, kLangGerman));
    p.InfoE = store.readString(prefix + QStringLiteral("infoE")).value_or(GetTextByIdLang(kUserSettingTextId, kLangEnglish));
    p.offCheck = store.readBool(prefix + QStringLiteral("KalNach")).value_or(true);
    p.endDirect = store.readBool(prefix + QStringLiteral("EndDirect")).value_or(false) && !p.offCheck;
    p.kalAb = store.readBool(prefix + QStringLiteral("KalAb")).value_or(true);
    p.naKoS = store.readInteger(prefix + QStringLiteral("NaKoS")).value_or(0);
    p.checkH = store.readBool(prefix + QStringLiteral("CheckH")).value_or(true);
    // Without a stored date the preset counts as changed now. linkLeqK is not stored, so it keeps
    // whatever p held before.
    const auto date = store.readFloat(prefix + QStringLiteral("LastModDate"));
    p.lastModDate = date ? *date : NowLocal();
    p.isUser = true;
}

void writeToStore(RegistryStore& store, const QString& prefix, const TOBPreset& p)
{
    for (int i = 0; i < 3; ++i) {
        const QString n = prefix + QString::number(i + 1);
        const TPresetMessung& m = p.messungen[i];
        store.writeInteger(n + QStringLiteral("ART"), m.ART);
        store.writeInteger(n + QStringLiteral("Filter"), m.Filter);
        store.writeInteger(n + QStringLiteral("Dauer"), m.Dauer);
        store.writeFloat(n + QStringLiteral("Ge"), m.Gelb);
        store.writeFloat(n + QStringLiteral("Ro"), m.Rot);
        store.writeInteger(n + QStringLiteral("S"), m.Status);
    }
    store.writeString(prefix + QStringLiteral("Vor"), p.vor);
    store.writeString(prefix + QStringLiteral("infoD"), p.InfoD);
    store.writeString(prefix + QStringLiteral("infoE"), p.InfoE);
    store.writeBool(prefix + QStringLiteral("KalNach"), p.offCheck);
    store.writeBool(prefix + QStringLiteral("EndDirect"), p.endDirect && !p.offCheck);
    store.writeBool(prefix + QStringLiteral("KalAb"), p.kalAb);
    store.writeInteger(prefix + QStringLiteral("NaKoS"), p.naKoS);
    store.writeBool(prefix + QStringLiteral("CheckH"), p.checkH);
    store.writeFloat(prefix + QStringLiteral("LastModDate"), p.lastModDate);
}

} // namespace

TOBPresetHandler::TOBPresetHandler(const QString& seachDir, const QString& userFileDir, const QString& libraryPassphrase)
    : dirLa(seachDir)
    , dirLaU(userFileDir)
    , passphrase_(libraryPassphrase)
    , dinPreset(DinPreset())
{
    // Both copies stand as the default until GetPresetIntern reads the registry; the scan then
    // fills the file list.
    currentPreset = dinPreset;
    userPreset = dinPreset;
    ScanForData();
}

TOBPreset TOBPresetHandler::DinPreset()
{
    TOBPreset p;
    p.messungen = {kMessungDefaults[0], kMessungDefaults[1], kMessungDefaults[2]};
    p.vor = QStringLiteral("DIN 15905-5");
    p.InfoD = QStringLiteral("Deutschland (DIN15905-5)");
    p.InfoE = QStringLiteral("Germany (DIN15905-5)");
    p.offCheck = true;
    p.kalAb = true;
    p.checkH = true;
    p.linkLeqK = true;
    p.endDirect = false;
    p.isUser = false;
    p.naKoS = 0;
    p.lastModDate = 44743.0; // 1 July 2022
    return p;
}

void TOBPresetHandler::GetPresetIntern(const RegistryStore& store)
{
    // Cleared first so corrections from an earlier read do not survive the early return below.
    currentCorrections_.clear();
    userCorrections_.clear();
    // A store that holds nothing stands for a settings key that does not exist yet.
    if (store.valueNames().isEmpty()) {
        currentPreset = dinPreset;
        userPreset = dinPreset;
        // Only the user copy gets the texts of kDinUserTextId; the current copy stays exactly the
        // default.
        userPreset.InfoD = GetTextByIdLang(kDinUserTextId, kLangGerman);
        userPreset.InfoE = GetTextByIdLang(kDinUserTextId, kLangEnglish);
        return;
    }
    // Each copy is conformed right after reading, and what ConformRegulation replaced is kept for
    // TakeCorrections.
    readFromStore(store, QStringLiteral("Current"), currentPreset);
    currentCorrections_ = ConformRegulation(currentPreset);
    readFromStore(store, QStringLiteral("User"), userPreset);
    userCorrections_ = ConformRegulation(userPreset);
}

bool TOBPresetHandler::SavePresetIntern(RegistryStore& store) const
{
    writeToStore(store, QStringLiteral("Current"), currentPreset);
    writeToStore(store, QStringLiteral("User"), userPreset);
    // The answer is the flush's: both copies are written first, then stored together.
    return store.flush();
}

bool TOBPresetHandler::ScanForData()
{
    // The three lists are cleared and appended together, so index i in each belongs to the same
    // file.
    aPreset.clear();
    loadErrors_.clear();
    corrections_.clear();
    // Library files of dirLa come first, then user files of dirLaU, and ids follow this order.
    const QStringList files = filesWithSuffix(dirLa, QStringLiteral(".obl")) + filesWithSuffix(dirLaU, QStringLiteral(".oup"));
    if (files.isEmpty()) {
        // With no files, the default alone is entry 0, with an empty error and no corrections, and
        // the result is false.
        aPreset.append(dinPreset);
        loadErrors_.append(QString());
        corrections_.append(QStringList());
        return false;
    }
    for (const QString& f : files) {
        QString error;
        QStringList corrections;
        aPreset.append(LoadPreset(f, &error, &corrections));
        loadErrors_.append(error);
        corrections_.append(corrections);
    }
    return true;
}

int TOBPresetHandler::GetPresetCount() const
{
    return static_cast<int>(aPreset.size());
}

bool TOBPresetHandler::IsValidPresetId(int presetId) const
{
    return presetId >= kDinId && presetId < GetPresetCount();
}

const TOBPreset* TOBPresetHandler::presetFor(int presetId) const
{
    // The special ids are checked before the list index.
    switch (presetId) {
    case kDinId: return &dinPreset;
    case kUserId: return &userPreset;
    case kCurrentId: return &currentPreset;
    default: break;
    }
    if (presetId >= 0 && presetId < GetPresetCount())
        return &aPreset[presetId];
    return nullptr;
}

TOBPreset* TOBPresetHandler::presetFor(int presetId)
{
    // The object is non-const here, so the cast only removes the const added to reach the shared
    // lookup.
    return const_cast<TOBPreset*>(std::as_const(*this).presetFor(presetId));
}

TOBPreset TOBPresetHandler::GetPreset(int presetId) const
{
    const TOBPreset* p = presetFor(presetId);
    // An unknown id answers a copy of the default.
    return p ? *p : dinPreset;
}

void TOBPresetHandler::SetPreset(int presetId, const TOBPreset& newData)
{
    // The default is never overwritten; an unknown id changes nothing.
    if (presetId == kDinId)
        return;
    if (TOBPreset* p = presetFor(presetId))
        *p = newData;
    // What was to be said about the regulation held before does not hold for this one.
    if (QStringList* c = correctionsFor(presetId))
        c->clear();
}

QStringList* TOBPresetHandler::correctionsFor(int presetId)
{
    switch (presetId) {
    case kUserId: return &userCorrections_;
    case kCurrentId: return &currentCorrections_;
    default: break;
    }
    if (presetId >= 0 && presetId < corrections_.size())
        return &corrections_[presetId];
    return nullptr;
}

QString TOBPresetHandler::TakeCorrections(int presetId)
{
    QStringList* c = correctionsFor(presetId);
    // Null or empty gives an empty string. Otherwise the text is built once and the list cleared,
    // so a second call answers empty.
    if (!c || c->isEmpty())
        return {};
    const QString text = RegulationCorrectionText(GetVorschrift(presetId), *c);
    c->clear();
    return text;
}

void TOBPresetHandler::SetDinPreset(int presetId)
{
    SetPreset(presetId, dinPreset);
}

void TOBPresetHandler::SetCurrent(int presetId)
{
    // Copying the current preset onto itself is skipped.
    if (presetId == kCurrentId)
        return;
    if (const TOBPreset* p = presetFor(presetId)) {
        currentPreset = TOBPreset(*p);
        const QStringList* c = correctionsFor(presetId);
        // Its corrections go with it; an id without a corrections list leaves the current copy
        // with none.
        currentCorrections_ = c ? *c : QStringList();
    }
}

QString TOBPresetHandler::GetPresetText(int presetId, int laId) const
{
    const TOBPreset* p = presetFor(presetId);
    // Bad ids and languages answer a readable text rather than failing.
    if (!p)
        return QStringLiteral("Invalid Preset Id: ") + QString::number(presetId);
    if (laId == kLangGerman)
        return p->InfoD;
    if (laId == kLangEnglish)
        return p->InfoE;
    return QStringLiteral("Invalid Language Id: ") + QString::number(laId);
}

QString TOBPresetHandler::GetVorschrift(int presetId) const
{
    const TOBPreset* p = presetFor(presetId);
    return p ? p->vor : QStringLiteral("Invalid Preset Id: ") + QString::number(presetId);
}

QString TOBPresetHandler::GetInfo(const TOBPreset& preset, int entryId)
{
    switch (entryId) {
    case 0: {
        const TPresetMessung& m = preset.messungen[0];
        // A duration of -2 has a text of its own instead of a number. Otherwise 1800 gives "30min"
        // with text 121, -900 gives "15min" with text 122, and 30 gives "0min".
        if (m.Dauer == -2)
            return GetLeqTypeLabel(m.Filter) + QLatin1Char(' ') + GetTextById(823);
        // Always whole minutes here, even below one minute.
        return GetLeqTypeLabel(m.Filter) + QString::number(std::abs(m.Dauer / 60)) + QStringLiteral("min ")
            + GetTextById(m.Dauer > 0 ? 121 : 122);
    }
    case 1: {
        const TPresetMessung& m = preset.messungen[1];
        // The magnitude is taken as long long, so even INT_MIN turns into a positive number; -10
        // gives "10s".
        return GetLeqTypeLabel(m.Filter) + QString::number(std::abs(static_cast<long long>(m.Dauer))) + QLatin1Char('s');
    }
    case 2:
        return GetPeakMeasureLabel(preset.messungen[2]);
    default:
        return QStringLiteral("Invalid Preset: ") + QString::number(entryId);
    }
}

QString TOBPresetHandler::GetInfoById(int presetId, int entryId) const
{
    const TOBPreset* p = presetFor(presetId);
    // An unknown id gives the no-value text.
    return p ? GetInfo(*p, entryId) : GetNoValueText();
}

bool TOBPresetHandler::IsUserPreset(int presetId) const
{
    const TOBPreset* p = presetFor(presetId);
    return p && p->isUser;
}

TOBPreset TOBPresetHandler::LoadPreset(const QString& fn, QString* error, QStringList* corrections) const
{
    // The outputs are cleared first, so callers can test whether the error is empty.
    if (error)
        error->clear();
    if (corrections)
        corrections->clear();
    auto fail = [&](const QString& why) {
        if (error)
            *error = QStringLiteral("Regulation file \"%1\": %2").arg(QDir::toNativeSeparators(fn), why);
    };
    const QFileInfo info(fn);
    if (!info.exists() || !info.isFile()) {
        fail(QStringLiteral("the file does not exist"));
        // A missing file gives the plain default, without the file name.
        return dinPreset;
    }
    // The suffix alone decides the format: libraries go through ReadPresetLibrary with the
    // passphrase, user files through ReadRegulationText.
    const bool library = hasSuffix(fn, QStringLiteral(".obl"));
    if (!library && !hasSuffix(fn, QStringLiteral(".oup"))) {
        fail(QStringLiteral("not a regulation file"));
        return dinPreset;
    }
    IniFile ini;
    QString why;
    QFile f(fn);
    // Opening, reading and parsing each can fail; a parse failure without a message gets a generic
    // one.
    if (!f.open(QIODevice::ReadOnly)) {
        why = f.errorString();
    } else {
        const QByteArray bytes = f.readAll();
        if (f.error() != QFileDevice::NoError)
            why = f.errorString();
        else if (library ? !ReadPresetLibrary(bytes, passphrase_, &ini, &why) : !ReadRegulationText(bytes, &ini, &why))
            why = why.isEmpty() ? QStringLiteral("the file is damaged") : why;
    }
    if (!why.isEmpty()) {
        // Nothing of a file that cannot be read is taken: the built-in default stands
        // in for it, under the file's name, and the caller says so.
        fail(why);
        TOBPreset standIn = dinPreset;
        standIn.fn = fn;
        return standIn;
    }
    TOBPreset p;
    readFromIni(ini, p);
    // What ConformRegulation replaced is handed back through corrections.
    const QStringList replaced = ConformRegulation(p);
    if (corrections)
        *corrections = replaced;
    p.fn = fn;
    // For a file without a date the modification time is used; if that is invalid, the date stays
    // -1.
    if (p.lastModDate < 0) {
        const QDateTime modified = info.lastModified();
        if (modified.isValid())
            p.lastModDate = ToTDateTime(modified);
    }
    return p;
}

bool TOBPresetHandler::LoadUserPreset(const QString& fn, QString* error)
{
    QString why;
    QStringList corrections;
    // On success the preset and its corrections replace the user copy together.
    const TOBPreset read = LoadPreset(fn, &why, &corrections);
    if (error)
        *error = why;
    // A file that cannot be read leaves the user regulation as it was.
    if (!why.isEmpty())
        return false;
    userPreset = read;
    userCorrections_ = corrections;
    return true;
}

QString TOBPresetHandler::GetLoadError(int presetId) const
{
    // Load errors are indexed like aPreset; ids out of range, including the special ones, answer
    // empty.
    return presetId >= 0 && presetId < loadErrors_.size() ? loadErrors_.at(presetId) : QString();
}

QString TOBPresetHandler::GetPresetDir() const
{
    return dirLaU;
}

bool TOBPresetHandler::SavePresetToFile(const QString& fn, int presetId, QString* error) const
{
    const TOBPreset* p = presetFor(presetId);
    if (!p) {
        if (error)
            *error = QStringLiteral("Invalid Preset Id: ") + QString::number(presetId);
        return false;
    }
    IniFile ini;
    QString why;
    // The file is loaded first and the preset's keys are written over what it holds; a failed load
    // saves nothing.
    bool ok = ini.load(fn, &why);
    if (ok) {
        writeToIni(ini, *p);
        ok = ini.save(fn, &why);
    }
    if (!ok && error)
        *error = QStringLiteral("Regulation file \"%1\": %2").arg(QDir::toNativeSeparators(fn), why);
    return ok;
}
