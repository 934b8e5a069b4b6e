// libFuzzer target for the player prefs file. The input is a prefs.json's bytes, read the way the game reads
// it at the start. Whatever it holds, the read ends (nothing deep or huge brings it down) and loses nothing
// the game keeps: the values that were read are written back whole and read again the same, and a file that
// did not read well is kept aside before the first write, byte for byte. A crash, a sanitizer's report or a
// value lost is a finding.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/engine/core/log.h"
#include "platform/engine/files/background_job.h"
#include "platform/engine/files/prefs.h"

using namespace haul;

namespace {

const std::filesystem::path& Dir() {
    static const std::filesystem::path dir = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "haul-prefs-fuzz.XXXXXX").string();
        const char* made = ::mkdtemp(pattern.data());
        static std::filesystem::path made_path = made ? made : "haul-prefs-fuzz";
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(made_path, ec);
        });
        return made_path;
    }();
    return dir;
}

std::string Read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::filesystem::path file = Dir() / "prefs.json";
    const std::filesystem::path aside = Dir() / "prefs.json.corrupt";
    std::error_code ec;
    std::filesystem::remove(aside, ec);
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;

    engine::Log log;
    log.SetStderrEnabled(false);
    engine::LogCapture problems(log);
    engine::FrameLoopJobs loop;
    nlohmann::json read;
    {
        engine::Prefs prefs(file, &log, engine::WorkMode::FrameLoop, &loop);
        read = prefs.ToJson();
        prefs.SetInt("FuzzWritten", 1);
        if (!prefs.Save()) __builtin_trap();
    }
    // A file that did not read well is kept as it was; one that did is not moved.
    const bool refused = !problems.Entries().empty();
    if (refused != std::filesystem::exists(aside)) __builtin_trap();
    if (refused && Read(aside) != bytes) __builtin_trap();
    engine::Prefs again(file, &log, engine::WorkMode::FrameLoop, &loop);
    nlohmann::json written = again.ToJson();
    if (!written.contains("FuzzWritten")) __builtin_trap();
    written.erase("FuzzWritten");
    read.erase("FuzzWritten");
    if (written != read) __builtin_trap();
    return 0;
}
