/*
 * Checks that the engine holding a data directory is the one that writes it, even after the path
 * has come to name another directory. Start builds an engine on a given directory, and Shows runs
 * one frame and then searches that frame's labels. SavedScene opens the prefs file on its own, so
 * a check sees what reached the disk and not an engine's image in memory. An engine has to be
 * reset before another can hold the same directory.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/engine/engine.h"
#include "tests/support/temp_dir.h"

namespace haul::test {
namespace {

// Engines of the game on data dirs, as separate copies of the game would run them.
class DataDirTest : public ::testing::Test {
protected:
    std::unique_ptr<engine::Engine> Start(const std::filesystem::path& data) {
        engine::EngineOptions options;
        options.dataDir = data;
        options.contentDir = dir.Path();
        options.logToStderr = false;
        return std::make_unique<engine::Engine>(options);
    }
    static bool Shows(engine::Engine& engine, const char* text) {
        engine.Frame();
        for (const engine::GuiLabel& label : engine.gui().Labels())
            if (label.text == text) return true;
        return false;
    }
    // CurrentScene falls back to 1 here, so the tests save 5, 6 and 3, which cannot be mistaken
    // for a missing file or key.
    static int SavedScene(const std::filesystem::path& data) {
        engine::FrameLoopJobs loop;  // where a build without threads runs the prefs' writes
        engine::Prefs prefs(data / "prefs.json", nullptr, engine::DefaultWorkMode(), &loop);
        return prefs.GetInt("CurrentScene", 1);
    }
    TempDir dir;
};

TEST_F(DataDirTest, ASecondCopyOnAHeldDataDirReadsTheProgressAndWritesNothing) {
    const auto data = dir / "data";
    auto first = Start(data);
    first->prefs().SetInt("CurrentScene", 5);
    ASSERT_TRUE(first->prefs().Save());
    EXPECT_FALSE(first->IsReadOnly());
    EXPECT_FALSE(Shows(*first, engine::Engine::kReadOnlyNotice));
    {
        auto second = Start(data);
        EXPECT_TRUE(second->IsReadOnly());
        EXPECT_EQ(second->prefs().GetInt("CurrentScene", 1), 5) << "it plays from the saved progress";
        EXPECT_TRUE(Shows(*second, engine::Engine::kReadOnlyNotice));
        // The second engine's image now says scene 1 while the file says 5, so a write from it,
        // now or when it is destroyed, would show in SavedScene below.
        second->prefs().SetInt("CurrentScene", 1);
        second->prefs().SetInt("Sound", 0);
        EXPECT_TRUE(second->prefs().Save());
        EXPECT_FALSE(second->prefs().IsWriteFailing()) << "not a failure: someone else keeps the progress";
        first->prefs().SetInt("CurrentScene", 6);
        ASSERT_TRUE(first->prefs().Save());
    }
    EXPECT_EQ(SavedScene(data), 6) << "the second copy's image never reached the file, not even at its end";
    first.reset();
    auto next = Start(data);
    EXPECT_FALSE(next->IsReadOnly()) << "the lock goes with its holder";
}

TEST_F(DataDirTest, TheDataDirIsHeldSoADirectorySwappedInLaterGetsNothing) {
    const auto data = dir / "data";
    const auto elsewhere = dir / "elsewhere";
    std::filesystem::create_directories(elsewhere);
    auto engine = Start(data);
    // The rename keeps the directory itself and frees its name, which the symlink then takes. A
    // save that resolved the path again would land in elsewhere.
    std::filesystem::rename(data, dir / "moved");
    std::filesystem::create_directory_symlink(elsewhere, data);
    engine->prefs().SetInt("CurrentScene", 3);
    ASSERT_TRUE(engine->prefs().Save());
    engine.reset();
    EXPECT_TRUE(std::filesystem::is_empty(elsewhere));
    EXPECT_EQ(SavedScene(dir / "moved"), 3);
}

}  // namespace
}  // namespace haul::test
