#pragma once

#include <QHashFunctions>

#include <cstddef>

// A key of what a picture shows, made of the parts it is drawn from, in order:
// the same parts give the same key, a change of any part (all but surely) another.
// Paint boxes compare it to render only when their content changed.
class ContentKey {
public:
    template <typename T>
    ContentKey& operator<<(const T& part)
    {
        hash_ = qHashMulti(hash_, part);
        return *this;
    }
    quint64 value() const { return quint64(hash_); }

private:
    size_t hash_ = 0x4f72626c;
};
