#pragma once

#include "app/MainController.h"
#include "app/ui/TOBProMaster.h"
#include "foundation/CommandSink.h"
#include "protocol/IOpenFileDialog.h"
#include "protocol/ui/QtReportPrinter.h"

#include <QPrinter>

#include <optional>
#include <utility>
#include <vector>

// The main window's services with the person at the dialogs: the print dialog answered
// "print to this PDF file" (no printer here) or cancelled, the open dialog answered
// from openAnswer.
class PrintingServices : public MainWindowServices {
public:
    using MainWindowServices::MainWindowServices;

    QString pdf;
    bool choose = true;
    std::optional<QString> openAnswer;
    std::vector<OpenDialogRequest> openRequests;

    std::unique_ptr<IReportPrinter> MakeReportPrinter() override
    {
        return std::make_unique<QtReportPrinter>(nullptr, [this](QPrinter& p) {
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(pdf);
            return choose;
        });
    }

    class Answer : public IOpenFileDialog {
    public:
        explicit Answer(PrintingServices& s) : s_(s) {}
        std::optional<QString> Execute(const OpenDialogRequest& request) override
        {
            s_.openRequests.push_back(request);
            return s_.openAnswer;
        }

    private:
        PrintingServices& s_;
    };
    std::unique_ptr<IOpenFileDialog> MakeOpenFileDialog() override { return std::make_unique<Answer>(*this); }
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
