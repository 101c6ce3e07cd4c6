#pragma once

#include "foundation/IProtocolPrompt.h"
#include "foundation/TDaten.h"

#include "FuzzWorkDir.h"

#include <cstdint>

// The person at a protocol a fuzz target opens: gives the password "pw" once (the
// seeds' encrypted protocols have it), and declines every offer (to save a converted
// file, to replace an existing one), so the input stays as it is.
class OnePasswordPrompt : public IProtocolPrompt {
public:
    bool asked = false;
    bool askPassword(const QString&, QString& password) override
    {
        if (asked)
            return false;
        asked = true;
        password = QStringLiteral("pw");
        return true;
    }
    int showMessage(const QString&, const QString&, const QString&, const QString&) override { return kRight; }
    void sleepMs(int) override {}
};

// The input written as the file name in the run's folder and loaded whole into d, as
// the report viewer opens a protocol; false when it does not load.
inline bool LoadFuzzProtocol(const QString& name, const uint8_t* data, size_t size, TDaten& d)
{
    const QString input = WriteFuzzFile(name, QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    OnePasswordPrompt prompt;
    return d.file().LoadFromFile(input, TDatenFile::kLoadFull, &prompt) == TDatenFile::kLoadOk && d.Loaded();
}
