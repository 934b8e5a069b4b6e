/*
 * Checks where the engine puts its data and config directories for different environment
 * variables. Each variable is changed through a scoped object that restores the old value, so
 * neither the tester's own settings nor an earlier row leaks into a result.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/engine/engine.h"

namespace haul::test {
namespace {

// Sets an environment variable for the scope, and puts back what was there.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : _name(name) {
        // The value is copied because a later setenv or unsetenv may invalidate the pointer from
        // getenv. An empty optional means the variable was unset, which differs from set to "".
        if (const char* old = std::getenv(name)) _old = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (_old)
            setenv(_name, _old->c_str(), 1);
        else
            unsetenv(_name);
    }
    // A copy would restore the variable twice, the second time perhaps over a newer value.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* _name;
    std::optional<std::string> _old;
};

TEST(XdgDirsTest, RelativeXdgDirectoriesAreIgnoredAsTheXdgRulesAsk) {
    ScopedEnv home("HOME", "/home/player");
    // Cleared first, since a value from the tester's environment would take the place of the XDG
    // result.
    ScopedEnv haul("HAUL_DATA_DIR", nullptr);
    const struct {
        const char* name;
        const char* xdgData;
        const char* xdgConfig;
        const char* data;
        const char* config;
    } cases[] = {
        {"unset", nullptr, nullptr, "/home/player/.local/share/haul", "/home/player/.config/haul"},
        {"absolute", "/var/data", "/etc/conf", "/var/data/haul", "/etc/conf/haul"},
        {"relative", "relative", "conf", "/home/player/.local/share/haul", "/home/player/.config/haul"},
        {"dot-relative", "./data", "../conf", "/home/player/.local/share/haul", "/home/player/.config/haul"},
        {"empty", "", "", "/home/player/.local/share/haul", "/home/player/.config/haul"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedEnv data("XDG_DATA_HOME", c.xdgData);
        ScopedEnv config("XDG_CONFIG_HOME", c.xdgConfig);
        EXPECT_EQ(engine::DefaultDataDir(), c.data);
        EXPECT_EQ(engine::DefaultConfigDir(), c.config);
    }
    // This is a second guard on the same variable. Guards are destroyed in reverse order, so it
    // puts back "unset" before `haul` restores the first value.
    ScopedEnv named("HAUL_DATA_DIR", "saves");
    EXPECT_EQ(engine::DefaultDataDir(), "saves") << "the game's own variable may be relative";
}

}  // namespace
}  // namespace haul::test
