#pragma once

#include "foundation/MessagePrompt.h"
#include "foundation/TOBPreset.h"

#include <QString>

class QObject;
class TOBPresetHandler;

// The input box of the import's "Change file name".
class IFileNameQuestion {
public:
    virtual ~IFileNameQuestion() = default;
    // Asks for a text with a caption and a prompt, proposing one; closing the box
    // without OK answers the proposal unchanged.
    virtual QString Ask(const QString& caption, const QString& prompt, const QString& proposal) = 0;
};

// The summary of a regulation read for import: its description and date, what it
// monitors with which limits and what it shows for information.
QString RegulationImportSummary(const TOBPreset& preset);

// The import of a regulation file into the store's user regulation folder, as a state
// machine over the operator's answers: the summary of what was read; the target of the
// chosen file's name; while a file of that name exists, the question whether to
// replace it, choose another name or cancel; the copy. The caller shows each question,
// feeds the answer back and makes the copy; RunRegulationImport does all of it.
class RegulationImport {
public:
    enum class Step {
        Refused, // a library file: they are listed only from the program's own folder
        Damaged, // the file cannot be read: named, nothing is imported
        Summary, // what was read; the right button starts the import
        Exists,  // the target exists: left cancels, centre replaces, right renames
        Rename,  // the input box for another name
        Copy,    // copy the chosen file to Target(), then report with Copied()
        Failed,  // the copy failed: the report
        Done,
    };

    RegulationImport(const TOBPresetHandler& store, const QString& chosenFile);

    Step step() const { return step_; }
    // The message of the Refused, Damaged, Summary, Exists and Failed steps.
    MessageTextIds Question() const;
    void Answer(int result);
    // Rename: the caption and prompt of the input box, the name it proposes (the
    // target's name without its extension) and the answer.
    QString RenameCaption() const;
    QString RenameProposal() const;
    void Rename(const QString& answer);
    // Copy: the file to write, then how the copy went.
    QString Source() const { return chosen_; }
    QString Target() const { return target_; }
    void Copied(bool ok, const QString& why = QString());

    // Done: whether the file now lies in the user folder, and the regulation as read.
    bool Imported() const { return imported_; }
    const TOBPreset& Read() const { return read_; }
    QString CopyError() const { return copyError_; }

private:
    void aimAt(const QString& fileName);

    Step step_ = Step::Done;
    QString chosen_;
    QString folder_;
    QString suffix_; // the chosen file's extension with its dot
    QString target_;
    TOBPreset read_;
    QString copyError_;
    bool imported_ = false;
};

// The report that the regulation file cannot be read and nothing was taken from it.
MessageTextIds DamagedRegulationMessage(const QString& file);

// The report that file could not be written, with the system's reason when there is one.
MessageTextIds FileNotSavedMessage(const QString& file, const QString& why);

// Copies a regulation file whole; the target is replaced only once the new content is
// complete, so a failed copy leaves an existing file as it was.
bool CopyRegulationFile(const QString& from, const QString& to, QString* error = nullptr);

// Runs the import of chosenFile with the message form and the input box and makes the
// copy; returns the finished import (Imported() says whether a file was copied).
RegulationImport RunRegulationImport(const TOBPresetHandler& store, const QString& chosenFile,
                                     IFileNameQuestion& nameQuestion, QObject* owner = nullptr);
