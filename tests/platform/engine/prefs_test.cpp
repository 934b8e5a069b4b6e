/*
 * Exercises Prefs against real files in a temporary directory: typed values, failing writes,
 * damaged or odd files, and writes made off the frame. A Prefs reads its file when it is opened,
 * and saves through a temporary that is synced and then renamed over the old file; a hook can
 * watch or fail these steps. Content it cannot use is logged, and the original is found under a
 * .corrupt name once a new file has been saved. The tests therefore change a value, save or
 * destroy the object, and open another Prefs to see what reached the disk.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/engine/engine.h"

#include "platform/engine/core/log.h"
#include "platform/engine/files/prefs.h"
#include "tests/support/special_files.h"
#include "tests/support/temp_dir.h"

namespace haul::test {
namespace {

using engine::AtomicWriteStep;
using engine::Prefs;

class PrefsTest : public ::testing::Test {
protected:
    // Many of these tests provoke errors on purpose; they are read through the capture, not from
    // stderr.
    PrefsTest() { target.SetStderrEnabled(false); }
    TempDir dir;
    engine::Log target;  // what the preferences report to
    // Built from target, so it has to be declared after it: members are initialised in the order
    // of declaration.
    engine::LogCapture log{target};
    // Where the writes run in a build without threads (their frame-loop mode); unused with threads.
    engine::FrameLoopJobs loop;
    std::filesystem::path File() const { return dir / "prefs.json"; }
    // Reads the file anew on each call, so Open().GetInt(...) tells what is on disk, whatever
    // another Prefs still holds in memory. The result points to the fixture's log and loop and
    // must not outlive them.
    Prefs Open() { return Prefs(File(), &target, engine::DefaultWorkMode(), &loop); }
    // Counts whatever ends in .tmp. Zero after a save, failed or not, means that the temporary was
    // renamed or removed.
    size_t Temporaries() const {
        size_t n = 0;
        for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
            n += entry.path().extension() == ".tmp";
        return n;
    }
};

TEST_F(PrefsTest, ValuesSurviveASaveAndKeepTheirTypes) {
    {
        // The block destroys this Prefs before the next one opens, so the values below can come
        // only from the file.
        Prefs p = Open();
        p.SetInt("CurrentScene", 3);
        p.SetFloat("Volume", 0.25f);
        p.SetString("Name", "haul");
        EXPECT_TRUE(p.Save());
    }
    Prefs p = Open();
    EXPECT_EQ(p.GetInt("CurrentScene", 1), 3);
    EXPECT_FLOAT_EQ(p.GetFloat("Volume"), 0.25f);
    EXPECT_EQ(p.GetString("Name"), "haul");
    EXPECT_EQ(p.GetInt("Missing", 1), 1);
    EXPECT_EQ(p.GetInt("Volume", -1), -1) << "a key of another type reads as the default";
    EXPECT_EQ(Temporaries(), 0u);
}

TEST_F(PrefsTest, AWriteThatFailsAtAnyStepLeavesTheOldFileIntact) {
    {
        Prefs p = Open();
        p.SetInt("PlayerMoney", 100);
        ASSERT_TRUE(p.Save());
    }
    // Read once and compared in all three passes, so 122 must not reach the file when a pass ends
    // and its Prefs is destroyed, either.
    const std::string before = ReadFile(File());
    for (AtomicWriteStep failing :
         {AtomicWriteStep::WriteTemp, AtomicWriteStep::SyncTemp, AtomicWriteStep::Rename}) {
        SCOPED_TRACE(static_cast<int>(failing));
        Prefs p = Open();
        // Returning false makes that step fail; the other steps go ahead as usual. With Rename
        // failing, for example, the temporary has been written and synced in full and still has to
        // be cleaned up.
        p.SetWriteHook([failing](AtomicWriteStep s) { return s != failing; });
        p.SetInt("PlayerMoney", 122);
        EXPECT_FALSE(p.Save());
        EXPECT_EQ(ReadFile(File()), before);
        // A second Prefs, opened while the first still holds the unsaved 122, reads the 100 of the
        // old file.
        EXPECT_EQ(Open().GetInt("PlayerMoney"), 100);
        EXPECT_EQ(Temporaries(), 0u);
    }
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "cannot save player prefs"));
}

TEST_F(PrefsTest, ACorruptFileIsReportedOnceReadAsEmptyAndKeptAside) {
    // The outer closing brace is missing, so the text does not parse. The 4 in it must not be
    // picked up, which is why the read below gives its default of 1.
    WriteFile(File(), "{\"ints\": {\"CurrentScene\": 4}");
    Prefs p = Open();
    EXPECT_EQ(p.GetInt("CurrentScene", 1), 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, File().string()));
    p.SetInt("CurrentScene", 2);
    ASSERT_TRUE(p.Save());
    EXPECT_EQ(ReadFile(dir / "prefs.json.corrupt"), "{\"ints\": {\"CurrentScene\": 4}");
    EXPECT_EQ(Open().GetInt("CurrentScene"), 2);
    // Still the one error from the first open: the saved file parses, so opening it adds none.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
}

TEST_F(PrefsTest, ABadValueIsDroppedAloneAndNamedAndTheFileKeptAside) {
    struct Case {
        const char* name;
        const char* file;
        const char* dropped;  // the key the warning names
    };
    // The numbers are chosen so that a careless conversion would look plausible: 4294967299 is
    // 2^32 + 3 and would be cut to 3, and -2147483649 is one below the smallest 32-bit int. 500.0
    // is refused for being written as a float, though its value is whole, and 1e300 is far above
    // the largest float, about 3.4e38. A section of the wrong kind is dropped as a whole, under
    // its own name.
    const Case cases[] = {
        {"a float among the ints", R"({"ints": {"PlayerMoney": 500.0, "CurrentScene": 4}})", "PlayerMoney"},
        {"an int past 32 bits", R"({"ints": {"PlayerMoney": 4294967299, "CurrentScene": 4}})", "PlayerMoney"},
        {"a negative int past 32 bits", R"({"ints": {"PlayerMoney": -2147483649, "CurrentScene": 4}})",
         "PlayerMoney"},
        {"a text among the ints", R"({"ints": {"Haptic": "on", "CurrentScene": 4}})", "Haptic"},
        {"a float no float holds", R"({"ints": {"CurrentScene": 4}, "floats": {"Volume": 1e300}})", "Volume"},
        {"a number among the texts", R"({"ints": {"CurrentScene": 4}, "strings": {"Name": 5}})", "Name"},
        {"a section that is no object", R"({"ints": {"CurrentScene": 4}, "floats": [1]})", "floats"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Also removes the copy the previous case set aside; otherwise this one would get a
        // numbered name and the check on prefs.json.corrupt would read the older file.
        std::filesystem::remove_all(dir.Path());
        std::filesystem::create_directories(dir.Path());
        log.Clear();
        WriteFile(File(), c.file);
        {
            Prefs p = Open();
            EXPECT_EQ(p.GetInt("CurrentScene", 1), 4) << "the keys that read well are kept";
            EXPECT_FALSE(p.HasKey(c.dropped));
            ASSERT_EQ(log.Count(engine::LogLevel::Warning), 1u);
            EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, std::string("\"") + c.dropped + "\""));
            EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
            // Gives the save something to write. In the cases where PlayerMoney was the bad key,
            // it also shows that a dropped key can be set again.
            p.SetInt("PlayerMoney", 22);
            ASSERT_TRUE(p.Save());
        }
        EXPECT_EQ(ReadFile(dir / "prefs.json.corrupt"), c.file) << "nothing the file held is lost";
        Prefs reread = Open();
        EXPECT_EQ(reread.GetInt("CurrentScene", 1), 4);
        EXPECT_EQ(reread.GetInt("PlayerMoney", 0), 22);
    }
}

// An earlier copy is not overwritten: the first takes the plain .corrupt name and later ones count
// on from 2.
TEST_F(PrefsTest, EachCorruptCopyKeepsANumberOfItsOwn) {
    const std::string contents[] = {"first broken {", "second broken {", "third broken {"};
    for (const std::string& content : contents) {
        WriteFile(File(), content);
        Prefs p = Open();
        p.SetInt("CurrentScene", 2);
        ASSERT_TRUE(p.Save());
    }
    EXPECT_EQ(ReadFile(dir / "prefs.json.corrupt"), contents[0]);
    EXPECT_EQ(ReadFile(dir / "prefs.json.corrupt.2"), contents[1]);
    EXPECT_EQ(ReadFile(dir / "prefs.json.corrupt.3"), contents[2]);
}

// Both ways of writing off the frame keep the same promises.
class PrefsWriterTest : public PrefsTest, public ::testing::WithParamInterface<engine::WorkMode> {};

TEST_P(PrefsWriterTest, ChangesAreWrittenOffTheFrameCoalescedAndAllOfThemAtExit) {
    // Atomic because in Thread mode the hook counts on the writing thread while the test runs on
    // its own.
    std::atomic<int> renames{0};
    // Declared outside the block so that it outlives the Prefs, which holds a pointer to it and
    // writes its last change on destruction.
    engine::FrameLoopJobs loop;
    {
        Prefs p(File(), &target, GetParam(), &loop);
        const bool slowDisk = GetParam() == engine::WorkMode::Thread;
        // In Thread mode the first write takes at least 20 ms, far longer than the loop below
        // needs for its changes, so they pile up behind it and can be merged.
        p.SetWriteHook([&](AtomicWriteStep s) {
            if (s == AtomicWriteStep::Rename) ++renames;
            if (slowDisk && s == AtomicWriteStep::WriteTemp)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            return true;
        });
        for (int i = 1; i <= 50; ++i) {
            p.SetInt("PlayerMoney", i);
            p.Commit();  // what the engine does at the end of each frame
            // Stands in for the frame loop and runs the writes queued there in FrameLoop mode.
            loop.RunDue();
        }
        // Commit has handed the changes over, so nothing is dirty, even if the write itself has
        // not finished.
        EXPECT_FALSE(p.IsDirty());
    }
    EXPECT_EQ(Open().GetInt("PlayerMoney"), 50) << "the last change is written at exit";
    // No limit is checked in FrameLoop mode, where RunDue is called after each commit and may
    // write each change separately.
    if (GetParam() == engine::WorkMode::Thread) {
        EXPECT_LT(renames.load(), 50) << "changes made during a write are written together";
    }
    EXPECT_EQ(Temporaries(), 0u);
}

TEST_P(PrefsWriterTest, AFailingWriteIsReportedOnceRetriedAtTheNextChangeAndShown) {
    engine::EngineOptions options;
    options.dataDir = dir.Path();
    options.contentDir = dir.Path();
    options.workMode = GetParam();
    options.logToStderr = false;
    engine::Engine engine(options);
    engine::LogCapture engineLog(engine.log());
    std::atomic<bool> diskFull{true};
    std::atomic<int> attempts{0};
    // Counts each try at its first step and fails it there while diskFull is set, so attempts goes
    // up by one per write tried. Both variables are atomic because the hook may run on the writing
    // thread.
    engine.prefs().SetWriteHook([&](AtomicWriteStep s) {
        if (s == AtomicWriteStep::WriteTemp) ++attempts;
        return !(diskFull && s == AtomicWriteStep::WriteTemp);
    });
    auto shown = [&] {
        for (const engine::GuiLabel& label : engine.gui().Labels())
            if (label.text == engine::Engine::kNotSavingNotice) return true;
        return false;
    };
    // Runs up to 500 frames, sleeping 1 ms after each so that a writing thread gets time to
    // finish, and stops early when the condition holds. The final call to done() tells success
    // from running out of frames.
    auto frameUntil = [&](const std::function<bool()>& done) {
        for (int i = 0; i < 500 && !done(); ++i) {
            engine.Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    };
    // Twenty changes while writes fail, yet one error in the log below: the report belongs to the
    // run of failures, not to each try.
    for (int level = 1; level <= 20; ++level) {
        engine.prefs().SetInt("CurrentScene", level);
        engine.Frame();
    }
    ASSERT_TRUE(frameUntil([&] { return engine.prefs().IsWriteFailing() && shown(); }));
    // Lets a write that is still under way finish before the attempts are counted; without this
    // the number could rise during the second run of frames.
    for (int i = 0; i < 30; ++i)
        engine.Frame();
    const int tried = attempts.load();
    for (int i = 0; i < 30; ++i)
        engine.Frame();
    EXPECT_EQ(attempts.load(), tried) << "nothing changed: not tried again";
    EXPECT_EQ(engineLog.Count(engine::LogLevel::Error), 1u) << "reported once";
    EXPECT_TRUE(engineLog.Contains(engine::LogLevel::Error, "cannot save player prefs"));

    diskFull = false;
    // Clearing diskFull alone would not bring a new try, as the idle frames above showed; it takes
    // a change.
    engine.prefs().SetInt("CurrentScene", 21);
    ASSERT_TRUE(frameUntil([&] { return !engine.prefs().IsWriteFailing(); }));
    ASSERT_TRUE(frameUntil([&] { return !shown(); }));
    EXPECT_TRUE(engineLog.Contains(engine::LogLevel::Info, "saved again"));
    // The engine's dataDir is the fixture's directory, so File() is the very file the engine
    // wrote.
    EXPECT_EQ(Open().GetInt("CurrentScene"), 21);
}

INSTANTIATE_TEST_SUITE_P(BothModes, PrefsWriterTest,
                         ::testing::Values(engine::WorkMode::Thread, engine::WorkMode::FrameLoop),
                         [](const auto& info) {
                             return info.param == engine::WorkMode::Thread ? "Thread" : "FrameLoop";
                         });

TEST_F(PrefsTest, LinksPlantedInTheDataDirRedirectNothing) {
    // A directory of its own, so the link's target lies outside the data directory.
    TempDir elsewhere;
    const auto secret = elsewhere / "secret.txt";
    WriteFile(secret, "keep me");
    // A link where the prefs file goes, and one where a fixed temporary name used to be.
    std::filesystem::create_symlink(secret, File());
    std::filesystem::create_symlink(secret, dir / "prefs.json.tmp");
    {
        Prefs p = Open();
        // Said plainly: the game starts with empty prefs, and the link is what moves aside.
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "is a symbolic link"));
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "starts with empty prefs"));
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "prefs.json.corrupt"));
        EXPECT_FALSE(log.Contains(engine::LogLevel::Error, "keep me")) << "the other file is not read";
        p.SetInt("CurrentScene", 3);
        ASSERT_TRUE(p.Save());
    }
    // The save went through neither link: writing via File() or via the fixed .tmp name would have
    // replaced this text.
    EXPECT_EQ(ReadFile(secret), "keep me");
    EXPECT_FALSE(std::filesystem::is_symlink(File()));
    EXPECT_EQ(Open().GetInt("CurrentScene"), 3);
}

TEST_F(PrefsTest, DeepOrHugeValuesAreRefusedInAShortMessage) {
    std::string manyKeys = "{\"ints\": {";
    // A thousand text values among the ints, each under a key of 200 letters and its index. The
    // warning names ten of them and counts the rest, hence "and 990 more".
    for (int i = 0; i < 1000; ++i)
        manyKeys += (i ? ", \"" : "\"") + std::string(200, 'k') + std::to_string(i) + "\": \"x\"";
    manyKeys += "}, \"strings\": {\"Name\": \"kept\"}}";
    // Depth decides how much is lost. 100,000 arrays pass the limit of 256, so the whole file is
    // refused with an error. 200 arrays inside two objects make 202 levels, which still parse, so
    // just that value is dropped and described by its kind and size.
    const struct {
        const char* name;
        std::string file;
        engine::LogLevel level;
        const char* named;  // what the message says
    } cases[] = {
        {"nested 100,000 deep", "{\"ints\": " + std::string(100000, '[') + std::string(100000, ']') + "}",
         engine::LogLevel::Error, "nested more than 256 levels deep"},
        {"a text of half a megabyte among the ints",
         "{\"ints\": {\"PlayerMoney\": \"" + std::string(1 << 19, 'x') +
             "\"}, \"strings\": {\"Name\": \"kept\"}}",
         engine::LogLevel::Warning, "\"PlayerMoney\" (\"xxxx"},
        {"a deep value among the texts",
         "{\"strings\": {\"Name\": \"kept\", \"Deep\": " + std::string(200, '[') + std::string(200, ']') +
             "}}",
         engine::LogLevel::Warning, "\"Deep\" (an array of 1 is not a text)"},
        {"a thousand long bad keys", manyKeys, engine::LogLevel::Warning, "and 990 more"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log.Clear();
        WriteFile(File(), c.file);
        Prefs p = Open();
        ASSERT_EQ(log.Count(c.level), 1u);
        const std::string text = log.Entries().back().text;
        EXPECT_NE(text.find(c.named), std::string::npos) << text;
        EXPECT_NE(text.find(File().string()), std::string::npos) << text;
        // The limit is 4,500 bytes. Ten keys of a little over 200 letters take about 2,000 of
        // them, while the half-megabyte text quoted in full would take 524,288.
        EXPECT_LT(text.size(), 2000u + 10 * 250) << "a few dozen bytes of each value, a few values";
        if (c.level == engine::LogLevel::Warning) {
            EXPECT_EQ(p.GetString("Name"), "kept");
        }
        std::filesystem::remove(File());
    }
}

TEST_F(PrefsTest, WhatIsNoFileInPlaceOfThePrefsReadsAsEmptyAndIsMovedAsideWhole) {
    for (SpecialFile kind :
         {SpecialFile::Fifo, SpecialFile::DeviceLink, SpecialFile::LinkLoop, SpecialFile::Directory}) {
        SCOPED_TRACE(SpecialFileName(kind));
        std::filesystem::remove_all(dir.Path());
        std::filesystem::create_directories(dir.Path());
        log.Clear();
        PlantSpecialFile(File(), kind);
        {
            Prefs p = Open();  // a FIFO read the usual way would block here
            EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
            EXPECT_TRUE(log.Contains(engine::LogLevel::Error, File().string()));
            p.SetInt("CurrentScene", 2);
            ASSERT_TRUE(p.Save());
        }
        EXPECT_EQ(Open().GetInt("CurrentScene"), 2);
        // symlink_status looks at the entry itself. For the two link kinds a symlink is expected,
        // so the link was moved, not what it points to.
        const auto aside = std::filesystem::symlink_status(dir / "prefs.json.corrupt").type();
        EXPECT_EQ(aside, kind == SpecialFile::Fifo        ? std::filesystem::file_type::fifo
                         : kind == SpecialFile::Directory ? std::filesystem::file_type::directory
                                                          : std::filesystem::file_type::symlink);
    }
    // The log is cleared in each pass, so this sees the last kind, Directory.
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "is a directory, not a regular file"));
}

TEST_F(PrefsTest, PermissionsStayAndTemporariesOfDeadProcessesGo) {
    // The mode is worth checking because a save puts a new file in place of this one, and the
    // owner-only permissions have to be carried over to it.
    WriteFile(File(), R"({"ints": {"CurrentScene": 2}})");
    std::filesystem::permissions(File(),
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    // Left by a process that is gone (no process has this id), and one of a process that runs (this one).
    WriteFile(dir / "prefs.json.2147483646.0.tmp", "{");
    // The name has the form prefs.json.<process id>.<number>.tmp. With a running process's id the
    // file may still be in use and has to stay; "notes" is no process id, so that file is left
    // alone too.
    const std::string ours = "prefs.json." + std::to_string(::getpid()) + ".77.tmp";
    WriteFile(dir / ours, "{");
    WriteFile(dir / "prefs.json.notes.tmp", "kept: not a temporary of ours");
    {
        Prefs p = Open();
        p.SetInt("CurrentScene", 3);
        ASSERT_TRUE(p.Save());
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "prefs.json.2147483646.0.tmp"));
    EXPECT_TRUE(std::filesystem::exists(dir / ours));
    EXPECT_TRUE(std::filesystem::exists(dir / "prefs.json.notes.tmp"));
    EXPECT_EQ(std::filesystem::status(File()).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

}  // namespace
}  // namespace haul::test
