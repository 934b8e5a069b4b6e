// libFuzzer target for the save file parser. Any input must give whole tables or a reported failure; what
// parses must write back to an image that parses to the same image, and every text must come out as UTF-8.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "framework/persistence/save_format.h"
#include "framework/persistence/utf8.h"

using haul::framework::DataSource;
using haul::framework::ForEachTable;
using haul::framework::IsValidUtf8;
using haul::framework::SanitizeUtf8;
using haul::framework::SaveFormat;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string repaired = SanitizeUtf8(text);
    if (!IsValidUtf8(repaired)) __builtin_trap();
    if (IsValidUtf8(text) && repaired != text) __builtin_trap();

    DataSource parsed;
    std::string error;
    if (!SaveFormat::TryParse(std::span(data, size), parsed, &error)) {
        if (error.empty()) __builtin_trap();
        return 0;
    }
    ForEachTable(parsed, [](const auto& table) {
        if (table.Count != table.Ids.size() || table.Count != table.Values.size()) __builtin_trap();
    });
    for (const std::string& s : parsed.Strings)
        if (!IsValidUtf8(s)) __builtin_trap();

    const auto image = SaveFormat::Serialize(parsed);
    if (image.size() != SaveFormat::PaddedLength(SaveFormat::ContentLength(parsed))) __builtin_trap();
    if (SaveFormat::Serialize(SaveFormat::Parse(image)) != image) __builtin_trap();
    return 0;
}
