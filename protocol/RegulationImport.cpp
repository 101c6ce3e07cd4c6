/*
 * Imports a regulation file into the store's user folder as a small step machine: RegulationImport
 * holds the step with the chosen file, the target and the copy error, Question gives the message
 * of each asking step, and Answer, Rename and Copied move it on. RunRegulationImport drives the
 * loop until Done, showing each question, asking for a new name and copying the file, and hands
 * the import back so the caller can see what happened. The free helpers build the summary and the
 * messages about a damaged or unsaved file.
 */
#include "protocol/RegulationImport.h"

#include "foundation/DateTime.h"
#include "foundation/Labels.h"
#include "foundation/NumberFormat.h"
#include "foundation/SharedTools.h"
#include "foundation/TOBPresetHandler.h"
#include "foundation/TextTable.h"
#include "platform/fs/FileReplace.h"
#include "protocol/RegulationChooserModel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

constexpr int kTextFixed = 121;
constexpr int kRegulationImportTextCancel = 403;
constexpr int kTextImportLimits = 402;
constexpr int kTextImportOkay = 1054;
constexpr int kTextExists = 782;
constexpr int kTextImportInformation = 819;
constexpr int kTextUserPresetFilter = 840;
constexpr int kTextLoadPreset = 845;
constexpr int kRegulationImportTextCannotSaveHeader = 918;
constexpr int kRegulationImportTextCannotSave = 919;
constexpr int kTextSelectFile = 589;
constexpr int kRegulationImportTextReplace = 1123;
constexpr int kTextStartImport = 1158;
constexpr int kTextChangeName = 1159;
constexpr int kTextDamagedRegulation = 1639;

const QString kLine = QStringLiteral("\r\n");

bool isLibraryFile(const QString& file)
{
    // Library files are known by their .obl ending alone, in any letter case.
    return file.endsWith(QStringLiteral(".obl"), Qt::CaseInsensitive);
}

// "Orbalen User Preset (*.oup)" from the filter text "Orbalen User Preset|*.oup".
QString userPresetKind()
{
    const QStringList parts = GetTextById(kTextUserPresetFilter).split(QLatin1Char('|'));
    // Two parts give "name (pattern)"; any other count gives the text before the first bar, or the
    // whole text without one.
    return parts.size() == 2 ? parts[0] + QStringLiteral(" (") + parts[1] + QLatin1Char(')') : parts.value(0);
}

} // namespace

QString RegulationImportSummary(const TOBPreset& preset)
{
    // Limit decimals are held to 0 to 2, as in the information panel.
    const int decimals = std::clamp(preset.naKoS, 0, 2);
    QString s = RegulationDescription(preset) + QStringLiteral(" (") + DateText(preset.lastModDate) + QLatin1Char(')');
    s += kLine + kLine + GetTextById(kTextImportLimits) + QLatin1Char(':');
    int monitored = 0;
    for (size_t i = 0; i < preset.messungen.size(); ++i) {
        const TPresetMessung& m = preset.messungen[i];
        if (m.Status != 2)
            continue;
        ++monitored;
        s += kLine + GetMeasureLabel(m) + QLatin1Char(' ') + FormatFixed(m.Rot, decimals) + QStringLiteral(" dB");
        // Only the first measure, and only with a positive Dauer, gets the kTextFixed text after
        // its limit.
        if (i == 0 && m.Dauer > 0)
            s += QLatin1Char(' ') + GetTextById(kTextFixed);
    }
    // With fewer than three monitored measures the status 1 ones follow under their own heading;
    // here every measure of the preset is looked at.
    if (monitored < 3) {
        s += kLine + kLine + GetTextById(kTextImportInformation);
        for (const TPresetMessung& m : preset.messungen)
            if (m.Status == 1)
                s += kLine + GetMeasureLabel(m);
    }
    return s;
}

RegulationImport::RegulationImport(const TOBPresetHandler& store, const QString& chosenFile)
    : chosen_(chosenFile)
    , folder_(store.GetPresetDir())
{
    const QFileInfo info(chosenFile);
    const QString ext = info.suffix();
    // The suffix keeps its dot, as ".oup", so a rename can put it back; a file without one gets
    // none.
    suffix_ = ext.isEmpty() ? QString() : QLatin1Char('.') + ext;
    if (isLibraryFile(chosenFile)) {
        // A library file is refused before it is read.
        step_ = Step::Refused;
        return;
    }
    // A file of another type reads as the built-in default and is offered as such; a
    // user regulation that cannot be read is named and not imported.
    QString why;
    read_ = store.LoadPreset(chosenFile, &why);
    const bool userFile = chosenFile.endsWith(QStringLiteral(".oup"), Qt::CaseInsensitive);
    // Example: a damaged "a.oup" stops at Damaged, while a damaged file of any other type still
    // goes to Summary with what LoadPreset gave back.
    step_ = userFile && !why.isEmpty() ? Step::Damaged : Step::Summary;
}

void RegulationImport::aimAt(const QString& fileName)
{
    // The target always lies in the store's user folder, whatever folder the chosen file came
    // from; an existing name asks before anything is overwritten.
    target_ = QDir(folder_).filePath(CleanFileName(fileName));
    step_ = QFileInfo::exists(target_) ? Step::Exists : Step::Copy;
}

MessageTextIds RegulationImport::Question() const
{
    MessageTextIds q;
    q.header = kTextLoadPreset;
    switch (step_) {
    case Step::Refused:
        // The refusal names the chosen file and the kind of file that can be imported.
        q.text = QFileInfo(chosen_).fileName() + kLine + kLine + GetTextById(kTextSelectFile) + kLine + userPresetKind();
        q.right = kTextImportOkay;
        break;
    case Step::Damaged:
        q = DamagedRegulationMessage(chosen_);
        break;
    case Step::Summary:
        q.text = RegulationImportSummary(read_);
        // Left cancels, right starts the import; Answer treats every result but kMsgRight as
        // cancel.
        q.left = kRegulationImportTextCancel;
        q.right = kTextStartImport;
        break;
    case Step::Exists:
        q.text = FormatText(GetTextById(kTextExists), {QFileInfo(target_).fileName()});
        q.left = kRegulationImportTextCancel;
        // Left cancels, centre replaces the existing file, right asks for another name; any other
        // result also ends the import.
        q.centre = kRegulationImportTextReplace;
        q.right = kTextChangeName;
        break;
    case Step::Failed:
        q = FileNotSavedMessage(target_, copyError_);
        break;
    default:
        break;
    }
    return q;
}

void RegulationImport::Answer(int result)
{
    switch (step_) {
    case Step::Summary:
        if (result == kMsgRight)
            aimAt(QFileInfo(chosen_).fileName());
        else
            step_ = Step::Done;
        break;
    case Step::Exists:
        if (result == kMsgCentre)
            step_ = Step::Copy;
        else if (result == kMsgRight)
            step_ = Step::Rename;
        else
            step_ = Step::Done;
        break;
    case Step::Refused:
    case Step::Damaged:
    case Step::Failed:
        // These steps only inform, so any answer ends the import.
        step_ = Step::Done;
        break;
    // Rename, Copy and Done wait for Rename, Copied or nothing, so an answer there changes
    // nothing.
    default:
        break;
    }
}

QString RegulationImport::RenameCaption() const
{
    return GetTextById(kTextChangeName);
}

QString RegulationImport::RenameProposal() const
{
    // The proposal drops the suffix, which Rename adds back to the answer.
    return QFileInfo(target_).completeBaseName();
}

void RegulationImport::Rename(const QString& answer)
{
    if (step_ != Step::Rename)
        return;
    // A name of nothing would only make a hidden file the store never lists: the
    // question about the present name comes again.
    if (answer.trimmed().isEmpty()) {
        step_ = Step::Exists;
        return;
    }
    // Example: chosen "Plant.oup" and answer "Plant 2" aim at "Plant 2.oup" in the folder, after
    // CleanFileName, and check again whether it exists.
    aimAt(answer + suffix_);
}

void RegulationImport::Copied(bool ok, const QString& why)
{
    if (step_ != Step::Copy)
        return;
    // Success ends the import; a failure keeps the reason for the Failed message, whose answer
    // then ends it.
    imported_ = ok;
    copyError_ = ok ? QString() : why;
    step_ = ok ? Step::Done : Step::Failed;
}

MessageTextIds DamagedRegulationMessage(const QString& file)
{
    MessageTextIds msg;
    msg.header = kTextLoadPreset;
    msg.text = FormatText(GetTextById(kTextDamagedRegulation), {QDir::toNativeSeparators(file)});
    msg.right = kTextImportOkay;
    return msg;
}

MessageTextIds FileNotSavedMessage(const QString& file, const QString& why)
{
    MessageTextIds msg;
    msg.header = kRegulationImportTextCannotSaveHeader;
    msg.text = FormatText(GetTextById(kRegulationImportTextCannotSave), {QDir::toNativeSeparators(file)});
    if (!why.isEmpty())
        msg.text += kLine + kLine + why;
    msg.right = kTextImportOkay;
    return msg;
}

bool CopyRegulationFile(const QString& from, const QString& to, QString* error)
{
    QFile in(from);
    // Open and read errors come back through error with the file's own text; error may be null.
    if (!in.open(QIODevice::ReadOnly)) {
        if (error)
            *error = in.errorString();
        return false;
    }
    const QByteArray bytes = in.readAll();
    if (in.error() != QFileDevice::NoError) {
        if (error)
            *error = in.errorString();
        return false;
    }
    in.close();
    // The whole content is read before the target is touched; ReplaceFile then writes it and
    // reports its own error.
    return ReplaceFile(to, bytes, error);
}

RegulationImport RunRegulationImport(const TOBPresetHandler& store, const QString& chosenFile,
                                     IFileNameQuestion& nameQuestion, QObject* owner)
{
    RegulationImport import(store, chosenFile);
    // Loops until Done; each pass handles the current step once, and the step it sets decides the
    // next pass.
    for (;;) {
        switch (import.step()) {
        case RegulationImport::Step::Refused:
        case RegulationImport::Step::Damaged:
        case RegulationImport::Step::Summary:
        case RegulationImport::Step::Exists:
        case RegulationImport::Step::Failed: {
            MessageTextIds q = import.Question();
            // Each message of the import gets the caller's owner.
            q.owner = owner;
            import.Answer(ShowMessageText(q));
            break;
        }
        // The same caption serves as the name question's title and its prompt; a blank answer
        // leads back to the Exists question.
        case RegulationImport::Step::Rename:
            import.Rename(nameQuestion.Ask(import.RenameCaption(), import.RenameCaption(), import.RenameProposal()));
            break;
        case RegulationImport::Step::Copy: {
            QString why;
            const bool ok = CopyRegulationFile(import.Source(), import.Target(), &why);
            import.Copied(ok, why);
            break;
        }
        case RegulationImport::Step::Done:
            // The only way out of the loop.
            return import;
        }
    }
}
