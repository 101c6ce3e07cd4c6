#pragma once

#include <QString>

#include <ostream>

// Texts show as text when a comparison fails.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
