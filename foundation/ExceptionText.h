#pragma once

#include <QString>

#include <exception>

// What the exception being handled says, for the log. Call it only inside a catch
// block: it rethrows the current exception to read it.
inline QString CurrentExceptionText()
{
    try {
        throw;
    } catch (const std::exception& e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QStringLiteral("an exception of unknown type");
    }
}
