#pragma once

#include "foundation/TextTable.h"
#include "protocol/IFileSystem.h"
#include "protocol/ISaveNameDialog.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <deque>
#include <optional>
#include <vector>

// The real disk, with the free space and failing moves injected, and every move
// recorded in order.
class TestFileSystem : public LocalFileSystem {
public:
    std::optional<qint64> freeBytes;
    QStringList failMovesOf; // file names (any case) whose move fails
    QStringList moved;       // file names in the order they were moved
    int probes = 0;

    bool ProbeWritable(const QString& path) override
    {
        ++probes;
        return LocalFileSystem::ProbeWritable(path);
    }
    qint64 FreeBytes(const QString& folder) const override
    {
        return freeBytes ? *freeBytes : LocalFileSystem::FreeBytes(folder);
    }
    bool MoveFile(const QString& from, const QString& to) override
    {
        const QString name = QFileInfo(from).fileName();
        if (failMovesOf.contains(name, Qt::CaseInsensitive))
            return false;
        const bool ok = LocalFileSystem::MoveFile(from, to);
        if (ok)
            moved << name;
        return ok;
    }
};

// Answers the save dialog from a script; nothing left in it counts as cancel.
class ScriptedSaveDialog : public ISaveNameDialog {
public:
    std::deque<std::optional<QString>> answers;
    std::vector<SaveDialogRequest> requests;
    std::vector<SaveDialogOptions> options;

    void SetOptions(const SaveDialogOptions& o) override { options.push_back(o); }
    std::optional<QString> Execute(const SaveDialogRequest& request) override
    {
        requests.push_back(request);
        if (answers.empty())
            return std::nullopt;
        auto a = answers.front();
        answers.pop_front();
        return a;
    }
};

class EnglishTexts {
public:
    EnglishTexts() : saved_(CurrentLanguage()) { SetCurrentLanguage(kLangEnglish); }
    ~EnglishTexts() { SetCurrentLanguage(saved_); }

private:
    int saved_;
};

inline void WriteFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(data);
}

inline QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
