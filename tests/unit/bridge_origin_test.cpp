// Web origins as the operator types them and as browsers send them.
#include "bridge/origin.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

TEST(Origin, TypedOriginsBecomeWhatABrowserSends)
{
    const std::pair<const char*, const char*> cases[] = {
        {"https://desk.example.com", "https://desk.example.com"},
        {"HTTPS://Desk.Example.COM", "https://desk.example.com"},
        {"https://desk.example.com/", "https://desk.example.com"},  // one trailing slash, as typed
        {"  https://desk.example.com  ", "https://desk.example.com"},
        {"https://desk.example.com:443", "https://desk.example.com"},
        {"http://desk.example.com:80", "http://desk.example.com"},
        {"http://desk.example.com:443", "http://desk.example.com:443"},
        {"https://desk.example.com:80", "https://desk.example.com:80"},
        {"http://localhost:3000", "http://localhost:3000"},
        {"http://localhost:03000", "http://localhost:3000"},
        {"https://xn--fiqs8s.example", "https://xn--fiqs8s.example"},
        {"https://XN--FIQS8S.example", "https://xn--fiqs8s.example"},
        {"https://my_host.lan", "https://my_host.lan"},
        {"http://127.0.0.1:8080", "http://127.0.0.1:8080"},
        {"http://192.168.1.20", "http://192.168.1.20"},
        {"http://[::1]:8080", "http://[::1]:8080"},
        {"http://[0:0:0:0:0:0:0:1]", "http://[::1]"},
        {"https://[FE80::0001]:443/", "https://[fe80::1]"},
        {"http://[2001:db8:0:0:1:0:0:1]", "http://[2001:db8::1:0:0:1]"},     // the first of two equal runs
        {"http://[2001:db8:0:1:1:1:1:1]", "http://[2001:db8:0:1:1:1:1:1]"},  // a single zero stays
        {"http://[1::]", "http://[1::]"},
        {"http://[::]", "http://[::]"},
    };
    for (const auto& [typed, normal] : cases)
    {
        const std::optional<std::string> origin = NormaliseOrigin(typed);
        EXPECT_EQ(origin.value_or("(refused)"), normal) << typed;
    }
}

TEST(Origin, AnythingElseIsRefused)
{
    const char* const cases[] = {
        "",
        "null",
        "desk.example.com",
        "//desk.example.com",
        "ftp://desk.example.com",
        "file:///C:/desk.html",
        "chrome-extension://abcdef",
        "https://",
        "https:///",
        "https://desk.example.com//",
        "https://desk.example.com/app",
        "https://desk.example.com?x=1",
        "https://desk.example.com#top",
        "https://user@desk.example.com",
        "https://user:pw@desk.example.com",
        "https://desk.example.com\\",
        "https://desk.example.com:",
        "https://desk.example.com:0",
        "https://desk.example.com:65536",
        "https://desk.example.com:-1",
        "https://desk.example.com:+80",
        "https://desk.example.com:8O",
        "https://desk.example.com.",  // a trailing dot is another origin
        "https://desk..example.com",
        u8"https://例子.example",
        "https://desk example.com",
        "https://desk%2eexample.com",
        "http://127.1",  // a browser sends 127.0.0.1
        "http://127.0.0.01",
        "http://0x7f.0.0.1",
        "http://1.2.3.256",
        "http://1.2.3.4.5",
        "http://example.123",
        "http://[::1",
        "http://::1",
        "http://[::1::]",
        "http://[1:2:3:4:5:6:7:8:9]",
        "http://[1:2:3:4:5:6:7]",
        "http://[12345::]",
        "http://[::ffff:127.0.0.1]",
        "http://[:1]",
        "http://[g::]",
    };
    for (const char* typed : cases)
        EXPECT_FALSE(NormaliseOrigin(typed).has_value()) << typed << " -> " << NormaliseOrigin(typed).value_or("");
    // A label longer than 63 characters.
    EXPECT_FALSE(NormaliseOrigin("https://" + std::string(64, 'a') + ".example").has_value());
    EXPECT_TRUE(NormaliseOrigin("https://" + std::string(63, 'a') + ".example").has_value());
}

TEST(Origin, HttpsIsTheScheme)
{
    EXPECT_TRUE(IsHttpsOrigin("https://desk.example.com"));
    EXPECT_FALSE(IsHttpsOrigin("http://desk.example.com"));
    EXPECT_FALSE(IsHttpsOrigin("null"));
    EXPECT_FALSE(IsHttpsOrigin("http://https://x"));
}

}  // namespace
