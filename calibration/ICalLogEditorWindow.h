#pragma once

#include "calibration/TCalLog.h"

// The window's remark editor of the calibration log, which the window puts in while
// it is there: without a window nobody writes a remark.
class ICalLogEditorWindow {
public:
    virtual ~ICalLogEditorWindow() = default;
    // Opens the editor for a log entry (mode 1 calibration, 2 verification before,
    // 3 verification after); false when it could not be opened.
    virtual bool ShowCalLogEditor(TCalEntryKey key, int mode) = 0;
    // Closes and frees the editor, if one is open.
    virtual void FreeCalLogEditor() = 0;
};
