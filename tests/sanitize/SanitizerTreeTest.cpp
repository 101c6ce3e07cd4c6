// The sanitizer tree's own settings. An index one past the end of a container mostly
// reads memory the container owns (the room a reserve made, a string's terminator),
// where AddressSanitizer sees nothing: only the containers' own index checks, which
// this tree compiles in, end such a read.

#include <QByteArray>
#include <QList>
#include <QString>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

struct OnePastTheEnd {
    const char* what;
    std::function<void()> read;
};

// Reads the element so that the compiler keeps the read.
template <typename T>
void Use(const T& value)
{
    volatile T kept = value;
    (void)kept;
}

} // namespace

TEST(SanitizerTree, AnIndexOnePastTheEndEndsTheRun)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const OnePastTheEnd cases[] = {
        {"QList index 3 of 3 after a reserve", [] {
             QList<int> list;
             list.reserve(8);
             list << 1 << 2 << 3;
             Use(list[3]);
         }},
        {"QByteArray at its size", [] {
             const QByteArray bytes("abc");
             Use(bytes[bytes.size()]);
         }},
        {"QString::at its size", [] {
             const QString text = QStringLiteral("abc");
             Use(text.at(text.size()).unicode());
         }},
        {"std::vector index 3 of 3 after a reserve", [] {
             std::vector<int> list {1, 2, 3};
             list.reserve(8);
             Use(list[3]);
         }},
    };
    for (const OnePastTheEnd& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_DEATH(c.read(), "ASSERT|Assertion");
    }
}
