#pragma once

#include "protocol/BackupRestore.h"
#include "protocol/BackupSetOwner.h"

#include <QDialog>

class IFileSystem;
class ISaveNameDialog;
class PaintBox;
class QFileSystemModel;
class QTreeView;

// The modal dialog that rebuilds the protocol of a crashed measurement from the
// backup set of a folder: a folder tree, what the chosen folder holds, and the
// restore under a name the operator chooses, proposed as the name and folder the
// measurement's protocol was to have. Result 1 after a restore, else 2.
class TRestoreBackup : public QDialog {
    Q_OBJECT
public:
    static constexpr int kRestored = 1;
    static constexpr int kCancelled = 2;

    // protocolFolder: where the save dialog opens when the original protocol's
    // folder is not known or gone.
    TRestoreBackup(QWidget* owner, IFileSystem& fs, ISaveNameDialog& saveDialog, const QString& protocolFolder);

    // Selects the folder in the tree when it exists, which reads it.
    void InitDir(const QString& folder);
    // A set that could not be archived: whenever its folder is read, the set is read
    // by its prefix, and why it lies there leads what the dialog says of it.
    void SetKeptSet(const KeptBackupSet& kept) { kept_ = kept; }
    // What the start-up's offer says first of the set it offers: what becomes of it.
    void SetOffer(const QString& offer) { offer_ = offer; }
    // The protocol written by the last successful restore.
    QString GetRestoreFile() const { return RestoreFileName; }

    // Reads a folder as the tree's selection does.
    void ReadBackupFolder(const QString& folder);
    // "Restore Backup": asks for the file and restores into it; false when nothing
    // was written (cancelled or failed; a failure has been reported).
    bool RestoreClicked();

    const BackupRestore& Reading() const { return restore_; }
    // What the information area shows.
    QString InfoText() const;
    bool RestoreOffered() const;
    QTreeView* FolderTree() const { return ds1; }
    PaintBox* InfoBox() const { return pbInfo; }

    void LayoutForScale(double scale);

public slots:
    // The close box and Escape: cancelled.
    void reject() override { done(kCancelled); }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void paintInfo(QImage& image);
    bool readsKeptSet(const QString& folder) const;
    // The information area's height for its text (at least its own), in pixels.
    int infoHeight() const;

    BackupRestore restore_;
    ISaveNameDialog& saveDialog_;
    QString protocolFolder_;
    QString RestoreFileName;
    KeptBackupSet kept_;
    QString offer_;
    double mySf = 1.0;
    bool screenHooked_ = false;

    QFileSystemModel* model_ = nullptr;
    QTreeView* ds1 = nullptr;
    PaintBox* pbInfo = nullptr;
    PaintBox* pTOk = nullptr;
    PaintBox* pTExit = nullptr;
};
