#pragma once

#include "app/hub/MainController.h"
#include "foundation/CommandSink.h"
#include "foundation/UiTestTools.h"
#include "support/ModalWatch.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPrintDialog>
#include <QTimer>
#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

// The person at the program's own print and file-open dialogs, answering each as it
// opens: the print dialog "print to this PDF file" (the only printer here) or
// cancelled, the file-open dialog with openAnswer or cancelled. What each open dialog
// asked (title, folder, name filters) is kept. Other dialogs are left to the test.
class PersonAtDialogs {
public:
    QString pdf;
    bool choose = true;
    std::optional<QString> openAnswer;
    struct OpenRequest {
        QString title;
        QString folder;
        QStringList filters;
    };
    std::vector<OpenRequest> openRequests;

private:
    void Look(QWidget& open)
    {
        if (auto* print = qobject_cast<QPrintDialog*>(&open))
            AnswerPrint(*print);
        else if (auto* files = qobject_cast<QFileDialog*>(&open); files && files->acceptMode() == QFileDialog::AcceptOpen)
            AnswerOpen(*files);
    }
    void AnswerPrint(QPrintDialog& d)
    {
        auto* name = d.findChild<QLineEdit*>(QStringLiteral("filename"));
        // "Print" in the program's language: the accepting button of the dialog's row.
        QWidget* print = nullptr;
        for (QDialogButtonBox* row : d.findChildren<QDialogButtonBox*>())
            for (QAbstractButton* b : row->buttons())
                if (row->buttonRole(b) == QDialogButtonBox::AcceptRole && b->isVisible())
                    print = b;
        if (!choose || !name || !print) {
            if (choose)
                ADD_FAILURE() << "the print dialog offers no PDF file";
            d.reject();
            return;
        }
        // An older printout is replaced, as when the person confirms the overwrite.
        QFile::remove(pdf);
        name->setText(pdf);
        uitest::Click(print);
    }
    void AnswerOpen(QFileDialog& d)
    {
        openRequests.push_back({d.windowTitle(), d.directory().absolutePath(), d.nameFilters()});
        if (!openAnswer) {
            d.reject();
            return;
        }
        d.selectFile(*openAnswer);
        QMetaObject::invokeMethod(&d, "accept", Qt::DirectConnection);
    }

    ModalWatch watch_{[this](QWidget& open) { Look(open); }};
};

// Commands reach the window's dispatcher, as they do in the program; each is recorded
// as (code, argument).
class DispatcherSink : public ICommandSink {
public:
    explicit DispatcherSink(MainController& c) : c_(c) { SetCommandSink(this); }
    ~DispatcherSink() override { SetCommandSink(nullptr); }
    void post(int, int code, qint64 arg) override
    {
        posted.push_back({code, int(arg)});
        c_.HandleMainCommand(code, arg);
    }
    void send(int, int code, qint64 arg) override
    {
        sent.push_back({code, int(arg)});
        c_.HandleMainCommand(code, arg);
    }
    std::vector<std::pair<int, int>> posted, sent;

private:
    MainController& c_;
};
