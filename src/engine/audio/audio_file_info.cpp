/*
 * Reads sample rate, channel count and length from the bytes of a WAV or Ogg Vorbis file without
 * decoding any sound. The integer helpers do no bounds checks, so both readers compare sizes
 * before they call them. The result is assigned only once everything has been checked; on failure
 * it stays untouched and the problem text says why.
 */
#include "engine/audio/audio_file_info.h"

#include <cstdint>

namespace engine {
namespace {

// Little-endian: bytes 0x44 0xAC give 0xAC44, which is 44100. Without the unsigned char cast, a
// byte from 0x80 up could sign-extend and spoil the higher bits.
std::uint32_t readU16(std::string_view bytes, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8;
}

std::uint32_t readU32(std::string_view bytes, std::size_t at) {
    return readU16(bytes, at) | readU16(bytes, at + 2) << 16;
}

std::int64_t readI64(std::string_view bytes, std::size_t at) {
    std::uint64_t low = readU32(bytes, at);
    std::uint64_t high = readU32(bytes, at + 4);
    return static_cast<std::int64_t>(low | high << 32);
}

bool fail(std::string& problem, const char* why) {
    problem = why;
    return false;
}

constexpr std::uint32_t kWavePcm = 1;
constexpr std::uint32_t kWaveFloat = 3;
constexpr std::uint32_t kWaveExtensible = 0xFFFE;
constexpr std::size_t kOggPageHeader = 27;

}  // namespace

bool readWavInfo(std::string_view bytes, AudioFileInfo& out, std::string& problem) {
    if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE")
        return fail(problem, "not a RIFF/WAVE file");
    bool haveFormat = false;
    std::uint32_t format = 0, channels = 0, rate = 0, byteRate = 0, blockAlign = 0;
    std::uint32_t factFrames = 0;
    bool haveFact = false;
    std::size_t at = 12;
    // Each chunk has a 4-byte id, a 4-byte size and a body; a tail too short for that header ends
    // the walk.
    while (at + 8 <= bytes.size()) {
        std::string_view id = bytes.substr(at, 4);
        std::uint32_t size = readU32(bytes, at + 4);
        std::size_t body = at + 8;
        // The loop condition keeps body within the file, so this subtraction cannot wrap, whereas
        // body + size could with a 32-bit size_t.
        bool fits = size <= bytes.size() - body;
        if (id == "fmt ") {
            if (!fits || size < 16)
                return fail(problem, "broken \"fmt \" chunk");
            format = readU16(bytes, body);
            channels = readU16(bytes, body + 2);
            rate = readU32(bytes, body + 4);
            byteRate = readU32(bytes, body + 8);
            blockAlign = readU16(bytes, body + 12);
            haveFormat = true;
        } else if (id == "fact" && fits && size >= 4) {
            factFrames = readU32(bytes, body);
            haveFact = true;
        } else if (id == "data") {
            // The walk ends at "data", so "fmt " and any "fact" chunk count only when they come
            // earlier.
            if (!haveFormat)
                return fail(problem, "\"data\" chunk before the \"fmt \" chunk");
            if (!fits)
                return fail(problem, "\"data\" chunk runs past the end of the file");
            if (channels == 0 || rate == 0 || blockAlign == 0)
                return fail(problem, "format with no channels, rate or block size");
            double seconds = 0.0;
            bool plain = format == kWavePcm || format == kWaveFloat || format == kWaveExtensible;
            // With 4-byte blocks at 44100 Hz, 176400 bytes are 44100 frames, or 1 second; the
            // integer division drops an incomplete last block. A compressed file with neither a
            // fact chunk nor a byte rate still succeeds, with length 0.
            if (plain)
                seconds = static_cast<double>(size / blockAlign) / rate;
            else if (haveFact)  // compressed: the fact chunk counts the frames
                seconds = static_cast<double>(factFrames) / rate;
            else if (byteRate > 0)
                seconds = static_cast<double>(size) / byteRate;
            out = {static_cast<int>(rate), static_cast<int>(channels), seconds};
            return true;
        }
        if (!fits)
            break;
        // A 5-byte body at offset 20 puts the next header at 26.
        at = body + size + (size & 1u);  // chunks are padded to an even size
    }
    return fail(problem, haveFormat ? "no \"data\" chunk" : "no \"fmt \" chunk");
}

bool readOggInfo(std::string_view bytes, AudioFileInfo& out, std::string& problem) {
    if (bytes.size() < kOggPageHeader || bytes.substr(0, 4) != "OggS")
        return fail(problem, "not an Ogg file");
    // Byte 26 counts the segment table entries, one byte each, that follow the fixed header; with
    // one entry the first packet starts at 28.
    std::size_t segments = static_cast<unsigned char>(bytes[26]);
    std::size_t packet = kOggPageHeader + segments;
    // Identification header: type 1, "vorbis", version (4), channels (1), rate (4).
    if (bytes.size() < packet + 16 || bytes[packet] != 1 || bytes.substr(packet + 1, 6) != "vorbis")
        return fail(problem, "no Vorbis identification header");
    std::uint32_t channels = static_cast<unsigned char>(bytes[packet + 11]);
    std::uint32_t rate = readU32(bytes, packet + 12);
    if (channels == 0 || rate == 0)
        return fail(problem, "Vorbis header with no channels or rate");

    // The last page holds the final position, so the search runs backwards, passing over a match
    // too close to the end to have a full header.
    std::size_t last = bytes.rfind("OggS");
    while (last != std::string_view::npos && last + kOggPageHeader > bytes.size())
        last = last == 0 ? std::string_view::npos : bytes.rfind("OggS", last - 1);
    if (last == std::string_view::npos)
        return fail(problem, "no complete Ogg page");
    // For Vorbis this counts samples per channel up to the end of the page, so 96000 at 48000 Hz
    // is 2 seconds. A page on which no packet ends carries -1.
    std::int64_t granule = readI64(bytes, last + 6);
    if (granule < 0)
        return fail(problem, "last Ogg page has no sample position");
    out = {static_cast<int>(rate), static_cast<int>(channels), static_cast<double>(granule) / rate};
    return true;
}

}  // namespace engine
