/*
 * Checks how a page's address is resolved against the content directory: an address with a scheme
 * comes back unchanged, another becomes an escaped file URL.
 */
#include <gtest/gtest.h>

#include "platform/render/host.h"

namespace haul::test {
namespace {

TEST(ContentPageUrlTest, AnAddressWithoutASchemeIsAFileOfTheContent) {
    // In the fourth row "haul/.." cancels out and the space becomes %20; in the fifth, ä becomes
    // its two UTF-8 bytes, %C3%A4.
    const struct {
        const char* url;
        const char* content;
        const char* expected;
    } cases[] = {
        {"https://example.org/privacy", "/usr/share/haul", "https://example.org/privacy"},
        {"mailto:someone@example.org", "/usr/share/haul", "mailto:someone@example.org"},
        {"privacy.html", "/usr/share/haul", "file:///usr/share/haul/privacy.html"},
        {"privacy.html", "/home/a b/haul/../share/haul", "file:///home/a%20b/share/haul/privacy.html"},
        {"docs/p\u00e4ge.html", "/opt/haul", "file:///opt/haul/docs/p%C3%A4ge.html"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(render::ContentPageUrl(c.url, c.content), c.expected);
    }
}

}  // namespace
}  // namespace haul::test
