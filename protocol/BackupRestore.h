#pragma once

#include "foundation/DateTime.h"
#include "foundation/ProtocolCheck.h"
#include "foundation/TsaveItHeader13.h"

#include <QString>
#include <QStringList>

#include <memory>

class IFileSystem;
class TDaten;

// Reads the crash-recovery backup set of a folder and rebuilds a protocol from it.
//
// Each kind of backup file but the texts exists twice, written in turn. The copy that
// is further along is the newer one: more whole records, or for the header image the
// larger value count. The write time decides only between copies that are equally far,
// so a clock set back during the measurement cannot make the restore take the older one.
class BackupRestore {
public:
    explicit BackupRestore(IFileSystem& fs);
    ~BackupRestore();

    // Reads what the folder holds and what a restore would take from it: the set
    // whose file names begin with setPrefix (empty: the set's own names, as a
    // measurement writes them). A folder without a usable set leaves RestoreDir()
    // empty and says why in InfoText().
    void ReadBackupFolder(const QString& folder, const QString& setPrefix = QString());

    const QString& InfoText() const { return infoText_; }
    // The folder of the last reading when it holds a set that can be restored.
    const QString& RestoreDir() const { return restoreDir_; }
    bool CanRestore() const { return !restoreDir_.isEmpty(); }
    // The folder and the prefix of the set's file names of the last reading.
    const QString& Folder() const { return folder_; }
    const QString& SetPrefix() const { return prefix_; }
    const TsaveItHeader13& Header() const { return header_; }
    // The files a restore takes (empty when none): the header image, the values,
    // in interval mode the blocks, and the event messages (a set that older builds
    // wrote has none).
    const QString& HeaderFile() const { return headerFile_; }
    const QString& ValuesFile() const { return valuesFile_; }
    const QString& BlockFile() const { return blockFile_; }
    const QString& MessagesFile() const { return messagesFile_; }

    // The protocol rebuilt from the last reading, not saved; null when the reading
    // offers no restore. It takes every record up to the first damaged one of each
    // kind, as a protocol reader would take them; LostParts() says what it left out.
    std::unique_ptr<TDaten> BuildProtocol();
    // What the last reading and rebuild could not restore, one line each in the
    // current language (damaged copies and records, messages of another measurement);
    // empty when all was sound.
    const QStringList& LostParts() const { return lost_; }

    // The report this measurement saved before it was interrupted (its stop saves it;
    // a kill while the end window was open leaves it unfinished), where the
    // measurement named it; empty when no report of this measurement lies there.
    const QString& SavedProtocol() const { return savedProtocol_; }
    // The name a restore proposes: the one the measurement's report was to have,
    // or a free one beside it when a file of that name exists; empty when the
    // measurement named none.
    QString ProposedName() const;

    // Restored: all of it; RestoredInPart: what was sound, LostParts() names the rest;
    // AlreadySaved: the chosen file is this measurement's saved report and holds
    // everything the backups hold, so nothing was written.
    enum class Result { Restored, RestoredInPart, AlreadySaved, NothingToRestore, SaveFailed };
    // Rebuilds the protocol and saves it, without password, as fileName. A report of
    // this measurement already there (or a file of its report's name that cannot be
    // read) is never replaced: a rebuild holding more than it goes to a free name
    // beside it. RestoredFile() says where it went. The backup files are never changed.
    Result RestoreInto(const QString& fileName);
    const QString& RestoredFile() const { return restoredFile_; }

private:
    struct Copy {
        QString path;
        qint64 records = -1; // sound records (from the first on); -1 missing or unusable
        qint64 damagedAt = -1; // the first damaged record, -1 none
        ProtocolProblem problem = ProtocolProblem::None;
        TDateTime written = 0.0;
        bool foreign = false; // a header image of another layout version
        QByteArray measurementId; // a header image: the id of its measurement
    };
    // The file of that name in the folder, and when it was written.
    Copy foundCopy(const QString& name) const;
    // A copy of the values or blocks: its sound whole records.
    Copy valueCopy(const QString& name) const;
    Copy blockCopy(const QString& name) const;
    // A header image: its value count, when the header record is whole and sound.
    Copy headerCopy(const QString& name, TSaveData13& record) const;
    // A copy of the event messages: its sound whole messages.
    Copy messageCopy(const QString& name) const;
    static const Copy& newer(const Copy& one, const Copy& two);
    // Whether the owner file of the message backups names the measurement of the
    // header taken, and no header copy names another.
    bool ownerVouches(const Copy& header, const Copy& h1, const Copy& h2) const;
    // Whether an event message is the measurement's: all are when the owner file
    // vouches for them, else those from its start on.
    bool inSpan(const TSMS& m) const;
    // What a protocol file on disk holds of this measurement: its counts when it is
    // this measurement's report (the same start); nothing when it is another's.
    struct SavedCounts {
        bool exists = false;
        bool readable = false;
        bool ours = false;
        qint32 values = 0;
        qint32 blocks = 0;
        qint32 messages = 0;
    };
    SavedCounts savedCounts(const QString& file) const;
    // A name beside file that no file has.
    QString freeNameBeside(const QString& file) const;
    // The time of the value of that index in the values file taken; the start
    // before the first.
    TDateTime valueTime(qint64 index) const;
    // Says what the header image's LEQ of the whole measurement and over 120 minutes
    // cover when its count of values is not the count restored.
    void noteFigures();
    // Notes what a damaged copy cost.
    void noteDamage(const Copy& c);
    // One line of what was not restored: text textId with the file and more.
    void noteLost(int textId, const QString& path, const QStringList& more);

    IFileSystem& fs_;
    QString folder_;
    QString prefix_;
    QString restoreDir_;
    QString infoText_;
    TsaveItHeader13 header_;
    QString headerFile_;
    QString valuesFile_;
    QString blockFile_;
    QString messagesFile_;
    qint64 soundValues_ = 0;
    qint64 soundBlocks_ = 0;
    qint64 soundMessages_ = 0;    // the messages read from the file taken
    qint64 ownMessageCount_ = 0;  // of them, the measurement's own
    bool ownerVouched_ = false;
    QStringList lost_;
    QStringList lostHere_; // the same, with the files' names only
    QString savedProtocol_;
    QString restoredFile_;
    QString figuresNote_; // what the restore's own message adds about those figures
};
