#pragma once

#include <QString>

class PrintOptionsModel;

// The print options dialog as the print job sees it: shown with the options filled
// in and the measurement's caption, it lets the user change them and the report
// language. True on Print (the model then holds the choice and language the chosen
// language); false on Cancel or when closed.
class IPrintOptionsDialog {
public:
    virtual ~IPrintOptionsDialog() = default;
    virtual bool Execute(PrintOptionsModel& model, const QString& caption, int& language) = 0;
};
