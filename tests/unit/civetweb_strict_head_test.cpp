// The request heads our civetweb refuses before its parser reads them: the
// forms RFC 9112 tells a server to refuse, which that parser would pass or
// skip over (hiding the headers after them).
#include <cstring>

#include <gtest/gtest.h>

#include <string>

#include "third_party/civetweb/strict_head.inl"

namespace
{
// civetweb's own split: the leading whitespace it skips, then the head.
bool Accepted(const std::string& request, int nMaxHeaders = 64)
{
    const std::size_t skipped = request.find_first_not_of(" \t\r\n\v\f");
    const std::string head = request.substr(skipped);
    return strict_head_ok(request.data(), static_cast<int>(skipped), head.data(), static_cast<int>(head.size()),
                          nMaxHeaders) != 0;
}

TEST(StrictHead, WellFormedHeadsPass)
{
    const char* const heads[] = {
        "GET /v1/card HTTP/1.1\r\nHost: 127.0.0.1:37216\r\n\r\n",
        "GET /v1/card?photo=1 HTTP/1.0\r\nHost: a\r\nOrigin: https://desk.example\r\n\r\n",
        "GET /v1/status HTTP/1.1\r\n\r\n",                                       // no headers at all
        "GET / HTTP/1.1\nHost: a\n\n",                                           // bare LF ends lines (allowed)
        "GET / HTTP/1.1\r\nX-Empty:\r\nX-Spaces:   a b  \r\nX-Tab:\tv\r\n\r\n",  // empty value, spaces, tab
        "GET / HTTP/1.1\r\nX-Text: \xe4\xb8\xad\xe6\x96\x87\r\n\r\n",            // bytes above 127 in a value
        "\r\n\r\nGET / HTTP/1.1\r\nHost: a\r\n\r\n",                             // empty lines before
        "OPTIONS * HTTP/1.1\r\nHost: a\r\n\r\n",
        "GET / HTTP/1.1\r\n!#$%&'*+-.^_`|~09azAZ: token characters\r\n\r\n",
    };
    for (const char* head : heads)
        EXPECT_TRUE(Accepted(head)) << head;
}

TEST(StrictHead, ObsoleteAndMalformedFormsRefused)
{
    const char* const heads[] = {
        // obs-fold: a continuation line, which civetweb ends the headers at
        "GET / HTTP/1.1\r\nOrigin: https://a.example\r\n folded\r\nOrigin: https://evil.example\r\n\r\n",
        "GET / HTTP/1.1\r\nOrigin: https://a.example\r\n\tfolded\r\n\r\n",
        // whitespace before the first header
        "GET / HTTP/1.1\r\n Host: a\r\n\r\n",
        // whitespace between a name and its colon
        "GET / HTTP/1.1\r\nOrigin : https://evil.example\r\n\r\n",
        "GET / HTTP/1.1\r\nOrigin\t: https://evil.example\r\n\r\n",
        // a line with an empty name, which civetweb ends the headers at
        "GET / HTTP/1.1\r\nHost: a\r\n: x\r\nOrigin: https://evil.example\r\n\r\n",
        // a line with no colon, or a name of other characters
        "GET / HTTP/1.1\r\nHost a\r\n\r\n",
        "GET / HTTP/1.1\r\nHo(st): a\r\n\r\n",
        "GET / HTTP/1.1\r\nHo\"st: a\r\n\r\n",
        // a bare CR: ending the request line, inside or ending a value
        "GET / HTTP/1.1\rHost: a\r\n\r\n",
        "GET / HTTP/1.1\r\nHost: a\rOrigin: b\r\n\r\n",
        // an empty line that is not the last: LF then CRLF
        "GET / HTTP/1.1\nHost: a\n\r\nOrigin: https://evil.example\r\n\r\n",
        // HTTP/0.9's request line, and other request lines
        "GET /v1/card\r\n\r\n",
        "GET  /v1/card HTTP/1.1\r\nHost: a\r\n\r\n",
        "GET /v1/card  HTTP/1.1\r\nHost: a\r\n\r\n",
        "GET \r\n/v1/card HTTP/1.1\r\nHost: a\r\n\r\n",
        "GET\t/v1/card HTTP/1.1\r\nHost: a\r\n\r\n",
        "GET /v1/card HTTP/1.1 \r\nHost: a\r\n\r\n",
        "GET /v1/card HTTP/11\r\nHost: a\r\n\r\n",
        "GET /v1/card http/1.1\r\nHost: a\r\n\r\n",
        "GET /v1/c\x7f"
        "ard HTTP/1.1\r\nHost: a\r\n\r\n",
        "G(T /v1/card HTTP/1.1\r\nHost: a\r\n\r\n",
        // whitespace before the request line that is not an empty line
        "  GET / HTTP/1.1\r\nHost: a\r\n\r\n",
        "\rGET / HTTP/1.1\r\nHost: a\r\n\r\n",
        // DEL in a value
        "GET / HTTP/1.1\r\nHost: a\x7f\r\n\r\n",
    };
    for (const char* head : heads)
        EXPECT_FALSE(Accepted(head)) << head;
}

// Headers past civetweb's table would be dropped unseen.
TEST(StrictHead, NoMoreHeadersThanTheParserKeeps)
{
    std::string head = "GET / HTTP/1.1\r\n";
    for (int i = 0; i < 3; ++i)
        head += "X-" + std::to_string(i) + ": v\r\n";
    EXPECT_TRUE(Accepted(head + "\r\n", 3));
    EXPECT_FALSE(Accepted(head + "Origin: https://evil.example\r\n\r\n", 3));
}
}  // namespace
