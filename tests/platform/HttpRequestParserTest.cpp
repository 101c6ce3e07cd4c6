// The request head as the HTTP layer reads it: complete heads, the caps on header
// size and lines, bodies, and the malformed forms a hostile client sends.

#include "platform/net/HttpRequestParser.h"

#include <gtest/gtest.h>

namespace {

using Outcome = HttpRequestParser::Outcome;

// Passes the bytes and their count to the parser, with the default limits unless a test gives
// smaller ones.
HttpRequestParser::Head Parse(const QByteArray& text, HttpRequestParser::Limits limits = {})
{
    return HttpRequestParser::Parse(text.constData(), std::size_t(text.size()), limits);
}

TEST(HttpRequestParser, ACompleteHeadGivesItsParts)
{
    const QByteArray text = "GET /js/display.js?v=3 HTTP/1.1\r\nHost: x\r\nAccept-Encoding: gzip\r\n"
                            "Cookie: a=1\r\nCookie: ORBALEN=ab\r\n\r\nNEXT";
    // The trailing "NEXT" stands for bytes of a following request that arrived in the same read.
    const auto h = Parse(text);
    ASSERT_EQ(h.outcome, Outcome::Complete);
    EXPECT_EQ(h.method, "GET");
    // The query after "?" is not part of the path.
    EXPECT_EQ(h.path, "/js/display.js");
    EXPECT_EQ(h.acceptEncoding, "gzip");
    // Repeated Cookie lines come back as one value, joined in their order by "; ".
    EXPECT_EQ(h.cookie, "a=1; ORBALEN=ab");
    // headLength runs through the empty line that ends the head, so the 4 bytes of "NEXT" after it
    // are left out.
    EXPECT_EQ(h.headLength, std::size_t(text.size() - 4));
    EXPECT_EQ(h.bodyLength, 0u);
    EXPECT_TRUE(h.keepAlive);
    EXPECT_FALSE(h.head);
}

TEST(HttpRequestParser, EveryPrefixOfAHeadIsIncomplete)
{
    const QByteArray text = "POST /GETSTATUS HTTP/1.1\r\nContent-Length: 3\r\n\r\n";
    // Every cut short of the end, from zero bytes up to a missing final line feed, is Incomplete,
    // never Refused.
    for (qsizetype n = 0; n < text.size(); ++n)
        EXPECT_EQ(Parse(text.left(n)).outcome, Outcome::Incomplete) << n;
    const auto h = Parse(text + "abc");
    EXPECT_EQ(h.outcome, Outcome::Complete);
    EXPECT_EQ(h.bodyLength, 3u);
}

TEST(HttpRequestParser, KeepAliveFollowsVersionAndConnection)
{
    struct Case {
        const char* text;
        bool keepAlive;
    };
    // HTTP/1.1 keeps the connection unless a Connection token says close, in any case and anywhere
    // in a list; HTTP/1.0 closes unless it asks for keep-alive.
    const Case cases[] = {
        {"GET / HTTP/1.1\r\n\r\n", true},
        {"GET / HTTP/1.1\r\nConnection: close\r\n\r\n", false},
        {"GET / HTTP/1.1\r\nConnection: Upgrade, CLOSE\r\n\r\n", false},
        {"GET / HTTP/1.0\r\n\r\n", false},
        {"GET / HTTP/1.0\r\nConnection: keep-alive\r\n\r\n", true},
    };
    for (const Case& c : cases) {
        const auto h = Parse(c.text);
        ASSERT_EQ(h.outcome, Outcome::Complete) << c.text;
        EXPECT_EQ(h.keepAlive, c.keepAlive) << c.text;
    }
}

TEST(HttpRequestParser, RefusalsCarryTheirStatus)
{
    struct Case {
        QByteArray text;
        int status;
    };
    QByteArray manyLines = "GET / HTTP/1.1\r\n";
    // 101 header lines, one more than the 100 that pass in TheCapsHoldExactlyAtTheirLimit.
    for (int i = 0; i < 101; ++i)
        manyLines += "X-" + QByteArray::number(i) + ": a\r\n";
    // The line has no end of head after it, so the refusal comes from its length alone.
    const QByteArray longLine = "GET / HTTP/1.1\r\nX-Long: " + QByteArray(16 * 1024, 'a') + "\r\n";
    // 65537 is one byte over the 65536 that still passes; the 23-digit length fits no integer type
    // and must be refused the same way rather than wrap.
    const Case cases[] = {
        // Caps: refused as soon as they are passed, the end of the head not awaited.
        {manyLines, 431},
        {longLine, 431},
        {"GET /" + QByteArray(17 * 1024, 'a'), 431},
        {"POST / HTTP/1.1\r\nContent-Length: 65537\r\n\r\n", 413},
        {"POST / HTTP/1.1\r\nContent-Length: 99999999999999999999999\r\n\r\n", 413},
        // Forms that could smuggle a second request past a proxy, or are not HTTP.
        {"POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n", 501},
        {"POST / HTTP/1.1\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\n", 400},
        {"POST / HTTP/1.1\r\nContent-Length: -1\r\n\r\n", 400},
        {"POST / HTTP/1.1\r\nContent-Length: 1x\r\n\r\n", 400},
        {"GET / HTTP/1.1\r\nX-A: 1\r\n folded\r\n\r\n", 400},
        {"GET / HTTP/1.1\r\nNo colon\r\n\r\n", 400},
        {"GET / HTTP/1.1\r\nBad Name: 1\r\n\r\n", 400},
        {"GET / HTTP/1.1\r\nX-A: a\x01z\r\n\r\n", 400},
        {"GET /a b HTTP/1.1\r\n\r\n", 400},
        {"GET  / HTTP/1.1\r\n\r\n", 400},
        {"G(T / HTTP/1.1\r\n\r\n", 400},
        {"GET relative HTTP/1.1\r\n\r\n", 400},
        {"GET / HTTP/2.0\r\n\r\n", 505},
        {"GET / HTTQ/1.1\r\n\r\n", 400},
        {"\x16\x03\x01\x02\x05\x01\x02\x01\xfc\x03\x03\r\n\r\n", 400}, // a TLS hello on the plain port
    };
    for (const Case& c : cases) {
        // Parse alone decides each refusal and gives the status the HTTP layer would answer with.
        const auto h = Parse(c.text);
        EXPECT_EQ(h.outcome, Outcome::Refused) << c.text.left(60).data();
        EXPECT_EQ(h.errorStatus, c.status) << c.text.left(60).data();
    }
}

TEST(HttpRequestParser, TheCapsHoldExactlyAtTheirLimit)
{
    QByteArray hundred = "GET / HTTP/1.1\r\n";
    for (int i = 0; i < 100; ++i)
        hundred += "X-" + QByteArray::number(i) + ": a\r\n";
    // Exactly 100 header lines and a complete body length of 65536 are both accepted; Parse does
    // not wait for the body.
    EXPECT_EQ(Parse(hundred + "\r\n").outcome, Outcome::Complete);
    const QByteArray body = "POST / HTTP/1.1\r\nContent-Length: 65536\r\n\r\n";
    EXPECT_EQ(Parse(body).outcome, Outcome::Complete);
    HttpRequestParser::Limits small;
    small.headerBytes = 64;
    const auto head = [](int n) { return "GET / HTTP/1.1\r\nX-A: " + QByteArray(n, 'a') + "\r\n\r\n"; };
    // 16 bytes of request line, 5 of "X-A: ", 39 of value and 4 of line ends make 64, the cap set
    // above.
    ASSERT_EQ(head(39).size(), 64);
    EXPECT_EQ(Parse(head(39), small).outcome, Outcome::Complete);
    // With 40 bytes of value the head is 65 bytes, one over the cap.
    EXPECT_EQ(Parse(head(40), small).outcome, Outcome::Refused); // the final empty line counts too
}

TEST(HttpRequestParser, TargetsInEveryFormBecomeADecodedPath)
{
    struct Case {
        const char* target;
        QByteArray path;
    };
    // The %00 case builds its path with a length of 15, so the decoded NUL byte stays in it rather
    // than ending the string.
    const Case cases[] = {
        {"/", "/"},
        {"/%3Cscript%3E.js", "/<script>.js"},
        {"/index.html%00.js", QByteArray("/index.html\0.js", 15)},
        {"/a%2", "/a%2"},
        {"/a%zz", "/a%zz"},
        {"/a+b", "/a+b"},
        {"/x#frag", "/x"},
        {"http://127.0.0.1:8080/GETSTATUS?x", "/GETSTATUS"},
        {"http://127.0.0.1", "/"},
        {"*", "*"},
    };
    // Percent escapes are decoded; broken ones such as "%2" and "%zz" stay as written, "+" stays a
    // plus, a fragment is cut, an absolute URL keeps only its path ("/" when it has none), and "*"
    // stays "*".
    for (const Case& c : cases) {
        const auto h = Parse(QByteArray("OPTIONS ") + c.target + " HTTP/1.1\r\n\r\n");
        ASSERT_EQ(h.outcome, Outcome::Complete) << c.target;
        EXPECT_EQ(h.path, c.path) << c.target;
    }
}

TEST(HttpRequestParser, LeadingEmptyLinesAndBareLineFeedsAreTaken)
{
    // Empty lines before the request line are skipped and a bare line feed ends a line just as
    // CRLF does.
    const auto h = Parse("\r\n\r\nHEAD /x HTTP/1.1\nHost: y\n\n");
    ASSERT_EQ(h.outcome, Outcome::Complete);
    EXPECT_EQ(h.path, "/x");
    EXPECT_TRUE(h.head);
}

TEST(HttpRequestParser, RequestsSentBackToBackAreTakenOneByOne)
{
    QByteArray input = "POST /GETSTATUS HTTP/1.1\r\nContent-Length: 3\r\n\r\nabc"
                       "\r\nGET /a HTTP/1.1\r\n\r\n"
                       "POST /KALNEXT HTTP/1.1\r\nContent-Length: 4\r\n\r\nxy";
    const HttpRequestParser::Limits limits;
    QByteArray body;
    // Take removes the head and body it returns from the front of input and hands the body over
    // separately; the stray CRLF before the next request is skipped as a leading empty line.
    auto h = HttpRequestParser::Take(input, limits, body);
    ASSERT_EQ(h.outcome, Outcome::Complete);
    EXPECT_EQ(h.path, "/GETSTATUS");
    EXPECT_EQ(body, "abc");
    h = HttpRequestParser::Take(input, limits, body);
    ASSERT_EQ(h.outcome, Outcome::Complete);
    EXPECT_EQ(h.path, "/a");
    EXPECT_EQ(body, "");

    // A body not all there yet: nothing is taken until its last byte arrives.
    const QByteArray waiting = input;
    EXPECT_EQ(HttpRequestParser::Take(input, limits, body).outcome, Outcome::Incomplete);
    // A request whose body is not all there leaves input untouched, so the next read can be
    // appended and Take called again.
    EXPECT_EQ(input, waiting);
    input += "zw";
    h = HttpRequestParser::Take(input, limits, body);
    ASSERT_EQ(h.outcome, Outcome::Complete);
    EXPECT_EQ(h.path, "/KALNEXT");
    EXPECT_EQ(body, "xyzw");
    EXPECT_TRUE(input.isEmpty());
    // An empty input is Incomplete, not an error.
    EXPECT_EQ(HttpRequestParser::Take(input, limits, body).outcome, Outcome::Incomplete);

    input = "GET / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n";
    const QByteArray refused = input;
    h = HttpRequestParser::Take(input, limits, body);
    EXPECT_EQ(h.outcome, Outcome::Refused);
    EXPECT_EQ(h.errorStatus, 501);
    // A refused request leaves input as it was; what to do with those bytes is up to the caller.
    EXPECT_EQ(input, refused);
}

} // namespace
