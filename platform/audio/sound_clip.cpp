/*
 * Converts clips to WAV bytes and back, handling numbers byte by byte in little-endian order so
 * that the host's own byte order does not matter. WavBytes writes one fixed layout, a 44-byte
 * header and then the samples, while ParseWav walks whatever chunks it finds until it meets the
 * samples. ReadWav only fetches a file's bytes and passes them to ParseWav with the path as their
 * name.
 */
#include "platform/audio/sound_clip.h"

#include "platform/engine/core/content_error.h"
#include "platform/engine/files/file_reader.h"

namespace haul::audio {
namespace {

void Put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}
// Low half first: 0x00010002 goes out as 02 00 01 00.
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}
void PutTag(std::vector<uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(tag[i]));
}

// Does no bounds check: the caller makes sure that both bytes are inside the buffer.
uint32_t Get16(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8;
}
uint32_t Get32(const std::vector<uint8_t>& b, size_t at) {
    return Get16(b, at) | Get16(b, at + 2) << 16;
}
bool TagAt(const std::vector<uint8_t>& b, size_t at, const char* tag) {
    return at + 4 <= b.size() && std::equal(tag, tag + 4, b.begin() + static_cast<std::ptrdiff_t>(at));
}

}  // namespace

std::vector<uint8_t> WavBytes(const SoundClip& clip) {
    const uint32_t dataBytes = static_cast<uint32_t>(clip.samples.size() * 2);
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    // This size leaves out the RIFF tag and the size field itself, 8 of the 44 header bytes. Three
    // samples give 36 + 6 = 42 in a file of 50 bytes.
    Put32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 16);
    Put16(out, 1);  // PCM
    Put16(out, 1);  // one channel
    Put32(out, static_cast<uint32_t>(clip.sampleRate));
    Put32(out, static_cast<uint32_t>(clip.sampleRate) * 2);  // bytes per second
    Put16(out, 2);                                           // bytes per frame
    Put16(out, 16);                                          // bits per sample
    PutTag(out, "data");
    Put32(out, dataBytes);
    for (int16_t s : clip.samples)
        Put16(out, static_cast<uint16_t>(s));
    return out;
}

SoundClip ParseWav(const std::vector<uint8_t>& b, const std::string& name) {
    auto fail = [&](const std::string& problem) { throw engine::ContentError(name, "", problem); };
    if (b.size() < 12 || !TagAt(b, 0, "RIFF") || !TagAt(b, 8, "WAVE")) fail("not a WAV file");
    SoundClip clip;
    bool haveFormat = false;
    // Chunks follow one another, each padded to an even length; unknown ones are skipped.
    for (size_t at = 12; at + 8 <= b.size();) {
        const uint32_t size = Get32(b, at + 4);
        const size_t body = at + 8;
        // The loop condition keeps body within the buffer, so the subtraction cannot wrap, whereas
        // body + size could with a 32-bit size_t. The reads of the chunk's body below rely on this
        // check.
        if (size > b.size() - body) fail("a chunk runs past the end of the file");
        if (TagAt(b, at, "fmt ")) {
            // The fields read here end at byte 16 of the body; a longer format chunk is accepted
            // and its extra bytes are skipped.
            if (size < 16) fail("the format chunk is too short");
            if (Get16(b, body) != 1) fail("not PCM (only 16-bit PCM WAV files are read)");
            if (Get16(b, body + 2) != 1) fail("not one channel (sounds are mono)");
            if (Get16(b, body + 14) != 16) fail("not 16 bits a sample");
            clip.sampleRate = static_cast<int>(Get32(b, body + 4));
            if (clip.sampleRate < 1000 || clip.sampleRate > 192000) fail("a sample rate out of range");
            haveFormat = true;
        } else if (TagAt(b, at, "data")) {
            if (!haveFormat) fail("the samples come before their format");
            // An odd last byte is dropped: 7 bytes give 3 samples.
            clip.samples.resize(size / 2);
            for (size_t i = 0; i < clip.samples.size(); ++i)
                clip.samples[i] = static_cast<int16_t>(Get16(b, body + 2 * i));
            return clip;
        }
        // The last term is the padding byte: a 5-byte chunk at offset 12 has its body at 20, and
        // the next chunk starts at 26.
        at = body + size + (size & 1);
    }
    // Reached only when the walk ends without a data chunk; fail throws, so the return after it is
    // not reached.
    fail(haveFormat ? "no samples (data chunk)" : "no format chunk");
    return clip;
}

SoundClip ReadWav(const std::filesystem::path& file) {
    const std::string text = engine::ReadFileOfKind(file, engine::FileKind::Sound);
    const std::vector<uint8_t> bytes(text.begin(), text.end());
    return ParseWav(bytes, file.string());
}

}  // namespace haul::audio
