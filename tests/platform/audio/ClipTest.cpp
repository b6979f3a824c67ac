/*
 * Checks how AudioClip creates silent clips and decodes WAV files, mostly on files built byte by
 * byte in memory. The helpers nest: little-endian numbers and raw samples fill chunk bodies,
 * bodies become chunks with an id and a size, and chunks are wrapped in a RIFF header and handed
 * to ParseWav. Broken files come from the same helpers or from cutting the shipped silence short.
 * LoadWav is tested through real paths, with a LogCapture alive around the call where the log
 * matters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <SDL_stdinc.h>

#include "platform/audio/AudioClip.h"
#include "platform/core/Log.h"

namespace {

const std::string kSilencePath = std::string(RUNGWAY_ASSETS_DIR) + "/sounds/silence.wav";

// Appends the lowest `bytes` bytes of the value, least significant first: 44100 is 0xAC44, so two
// bytes give 44 AC. A negative int converts to its two's complement pattern, and higher bits are
// dropped. `bytes` must not exceed 4, since a shift by 32 is undefined.
void PutLE(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out += static_cast<char>((value >> (8 * i)) & 0xff);
    }
}

// The id has to be four characters, because nothing here pads or cuts it.
std::string Chunk(const std::string& id, const std::string& body) {
    std::string chunk = id;
    PutLE(chunk, static_cast<std::uint32_t>(body.size()), 4);
    chunk += body;
    // RIFF chunks start at even offsets. The pad byte is not counted in the size field: "abc" is
    // stored with size 3 but takes 4 bytes after the 8-byte chunk header.
    if (body.size() % 2) {
        chunk += '\0';
    }
    return chunk;
}

// Builds the plain 16-byte format body, 24 bytes with its header. A negative blockAlign means it
// is derived from channels and bits; a caller passes its own where that division would lose bits,
// as with 12-bit mono, where 12 / 8 gives 1 but a frame takes 2 bytes.
std::string Fmt(int tag, int channels, int rate, int bits, int blockAlign = -1) {
    std::string body;
    PutLE(body, tag, 2);
    PutLE(body, channels, 2);
    PutLE(body, rate, 4);
    // Bytes per second, multiplied out before the division: 8000 Hz, 2 channels and 16 bits give
    // 32000.
    PutLE(body, rate * channels * bits / 8, 4);
    PutLE(body, blockAlign < 0 ? channels * bits / 8 : blockAlign, 2);
    PutLE(body, bits, 2);
    return Chunk("fmt ", body);
}

std::string Riff(const std::string& chunks) {
    std::string file = "RIFF";
    // The size counts what follows this field: the four letters of WAVE plus the chunks. A lone
    // 24-byte fmt chunk gives 28 in a file of 36 bytes.
    PutLE(file, static_cast<std::uint32_t>(4 + chunks.size()), 4);
    return file + "WAVE" + chunks;
}

// Takes bit patterns, not numbers, so a test can spell out the extremes: 0x8000 written in 2 bytes
// is the sample -32768.
std::string Samples(const std::vector<std::uint32_t>& raw, int bytes) {
    std::string data;
    for (std::uint32_t value : raw) {
        PutLE(data, value, bytes);
    }
    return data;
}

// Binary mode keeps the bytes unchanged on every platform. A file that does not open yields an
// empty string, so callers check the size where it matters.
std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TEST(AudioClipTest, CreatedClipsAreSilentAndBadSizesAreRefused) {
    const auto error = AudioClip::Create("error", 1, 1, 44100, false);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->Name(), "error");
    EXPECT_EQ(error->Samples(), 1);
    EXPECT_EQ(error->Channels(), 1);
    EXPECT_EQ(error->Frequency(), 44100);
    EXPECT_FALSE(error->IsStreamed());
    // Length is frames divided by frequency, whatever the channel count: one frame at 44100 Hz
    // lasts 1/44100 s, and the 22050 stereo frames below last exactly one second.
    EXPECT_FLOAT_EQ(error->Length(), 1.0f / 44100);
    EXPECT_EQ(error->Data().size(), 1u);
    EXPECT_EQ(error->Data()[0], 0);

    const auto stereo = AudioClip::Create("pad", 22050, 2, 22050, true);
    ASSERT_NE(stereo, nullptr);
    EXPECT_TRUE(stereo->IsStreamed());
    EXPECT_FLOAT_EQ(stereo->Length(), 1);
    // Data holds one value per channel and frame, 22050 * 2 = 44100 here.
    EXPECT_EQ(stereo->Data().size(), 44100u);

    struct Case {
        int Samples, Channels, Frequency;
    };
    // Each case breaks a single argument and keeps the others valid, so a check left out for one
    // of them shows up.
    for (const Case& c : {Case{0, 1, 44100}, Case{1, 0, 44100}, Case{1, 1, 0}, Case{-5, 1, 44100}}) {
        // A new capture per case, so a message from an earlier case cannot satisfy the check.
        LogCapture log;
        EXPECT_EQ(AudioClip::Create("bad", c.Samples, c.Channels, c.Frequency, false), nullptr);
        EXPECT_TRUE(log.Contains("AudioClip \"bad\""))
            << c.Samples << " " << c.Channels << " " << c.Frequency;
    }
}

TEST(AudioClipTest, TheShippedSilenceLoads) {
    LogCapture log;
    const auto clip = AudioClip::LoadWav(kSilencePath);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->Name(), "silence");
    EXPECT_EQ(clip->Channels(), 1);
    EXPECT_EQ(clip->Frequency(), 44100);
    EXPECT_EQ(clip->Samples(), 4410);
    // 4410 frames at 44100 Hz are a tenth of a second.
    EXPECT_NEAR(clip->Length(), 0.1f, 1e-6);
    EXPECT_FALSE(clip->IsStreamed());
    for (float sample : clip->Data()) {
        ASSERT_EQ(sample, 0);
    }
    // A successful load leaves no line in the log, not even a warning.
    EXPECT_TRUE(log.Entries().empty());
}

TEST(AudioClipTest, IntegerPcmOfEveryWidthDecodesToUnitRange) {
    struct Case {
        int Bits;
        std::vector<std::uint32_t> Raw;
        std::vector<float> Decoded;
    };
    // 8-bit samples are unsigned with 128 as silence, so 64 becomes (64 - 128) / 128 = -0.5. The
    // wider ones are signed and divided by 2^(bits - 1): 24-bit 0xffffff is -1 and becomes
    // -1/8388608. The lowest value reaches exactly -1, the highest stays just below 1.
    const Case cases[] = {
        {8, {0, 128, 255, 64}, {-1, 0, 127.0f / 128, -0.5f}},
        {16, {0x8000, 0, 0x7fff, 0x4000}, {-1, 0, 32767.0f / 32768, 0.5f}},
        {24, {0x800000, 0xffffff, 0x400000, 0}, {-1, -1.0f / 8388608, 0.5f, 0}},
        {32, {0x80000000u, 0x40000000, 0xc0000000u, 0}, {-1, 0.5f, -0.5f, 0}},
    };
    for (const Case& c : cases) {
        // Stereo, two frames, with chunks the loader skips (an odd-sized one is padded).
        const std::string file = Riff(Chunk("LIST", "abc") + Fmt(1, 2, 8000, c.Bits) + Chunk("fact", "wxyz") +
                                      Chunk("data", Samples(c.Raw, c.Bits / 8)));
        std::string error;
        const auto clip = AudioClip::ParseWav("tone", file, error);
        ASSERT_NE(clip, nullptr) << c.Bits << ": " << error;
        EXPECT_EQ(clip->Channels(), 2);
        EXPECT_EQ(clip->Samples(), 2);
        EXPECT_EQ(clip->Frequency(), 8000);
        // Two stereo frames are four interleaved values. This has to hold before the loop indexes
        // Data.
        ASSERT_EQ(clip->Data().size(), c.Decoded.size());
        for (std::size_t i = 0; i < c.Decoded.size(); ++i) {
            EXPECT_FLOAT_EQ(clip->Data()[i], c.Decoded[i]) << c.Bits << " bits, sample " << i;
        }
    }
}

std::string Floats(const std::vector<float>& values) {
    std::string data;
    for (const float value : values) {
        std::uint32_t bits = 0;
        // Copies the bit pattern, where a cast would convert the number. 0.25f is 0x3E800000,
        // which lands in the file as 00 00 80 3E whatever the byte order of the host.
        std::memcpy(&bits, &value, sizeof bits);
        PutLE(data, bits, 4);
    }
    return data;
}

// WAVE_FORMAT_EXTENSIBLE: the base fmt fields, then valid bits, channel mask and the sub-format
// GUID whose first two bytes are the plain format tag.
std::string ExtensibleFmt(int subFormat, int channels, int rate, int bits) {
    std::string body;
    PutLE(body, 0xFFFE, 2);
    PutLE(body, channels, 2);
    PutLE(body, rate, 4);
    PutLE(body, rate * channels * bits / 8, 4);
    PutLE(body, channels * bits / 8, 2);
    PutLE(body, bits, 2);
    // Size of the extension that follows: 2 bytes of valid bits, 4 of channel mask and 16 of GUID
    // make 22, so the whole body is 40 bytes.
    PutLE(body, 22, 2);
    PutLE(body, bits, 2);
    // The mask names the speakers: front left and front right for stereo, front centre for
    // anything else.
    PutLE(body, channels == 2 ? 0x3 : 0x4, 4);
    PutLE(body, subFormat, 2);
    // The explicit length is needed because the literal contains zero bytes, at which a plain C
    // string would end. These 14 bytes and the 2 of the sub-format fill the 16-byte GUID.
    body += std::string("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
    return Chunk("fmt ", body);
}

// One mono IMA ADPCM block: the first sample and step index 0, then zero nibbles, each of which
// leaves the sample as it is at that step.
std::string ImaAdpcm(int rate, std::int16_t first, int dataBytes) {
    std::string fmt;
    // A mono block starts with 4 bytes: the 16-bit first sample, the step index and a reserved
    // byte. With 32 data bytes the block is 36 bytes long.
    const int blockAlign = 4 + dataBytes;
    PutLE(fmt, 0x11, 2);
    PutLE(fmt, 1, 2);
    PutLE(fmt, rate, 4);
    // Each data byte holds two 4-bit samples and the header holds one more, so 32 bytes give 65
    // samples per block. At 11025 Hz that is 11025 * 36 / 65 = 6106 bytes per second, rounded
    // down.
    PutLE(fmt, rate * blockAlign / (dataBytes * 2 + 1), 4);
    PutLE(fmt, blockAlign, 2);
    PutLE(fmt, 4, 2);
    PutLE(fmt, 2, 2);
    PutLE(fmt, dataBytes * 2 + 1, 2);
    std::string block;
    PutLE(block, static_cast<std::uint16_t>(first), 2);
    block += std::string("\x00\x00", 2);
    // At step index 0 the step is 7 and a zero nibble adds 7 >> 3 = 0. The index would then fall
    // but is clamped at 0, so the sample holds through the whole block.
    block += std::string(dataBytes, '\0');
    return Riff(Chunk("fmt ", fmt) + Chunk("data", block));
}

// One mono MS ADPCM block with the standard coefficients, predictor 0 and both history samples
// equal, so zero nibbles keep predicting that sample.
std::string MsAdpcm(int rate, std::int16_t sample, int dataBytes) {
    // The mono block header takes 7 bytes: one for the predictor, two for the delta and two for
    // each history sample.
    const int blockAlign = 7 + dataBytes;
    // Both history samples are output as well, so 16 data bytes give 2 + 32 = 34 samples.
    const int samplesPerBlock = 2 + dataBytes * 2;
    std::string fmt;
    PutLE(fmt, 2, 2);
    PutLE(fmt, 1, 2);
    PutLE(fmt, rate, 4);
    PutLE(fmt, rate * blockAlign / samplesPerBlock, 4);
    PutLE(fmt, blockAlign, 2);
    PutLE(fmt, 4, 2);
    // The extension holds the samples per block (2 bytes), the number of coefficient pairs (2) and
    // seven pairs of 16-bit values (28), 32 bytes in all.
    PutLE(fmt, 32, 2);
    PutLE(fmt, samplesPerBlock, 2);
    PutLE(fmt, 7, 2);
    // Predictor 0 uses the first pair, 256 and 0: the prediction is (newer * 256 + older * 0) /
    // 256, which is the newer sample itself. Negative coefficients are stored as two's complement.
    for (const int coefficient : {256, 0, 512, -256, 0, 0, 192, 64, 240, 0, 460, -208, 392, -232}) {
        PutLE(fmt, static_cast<std::uint16_t>(coefficient), 2);
    }
    std::string block;
    block += '\0';
    PutLE(block, 16, 2);
    PutLE(block, static_cast<std::uint16_t>(sample), 2);
    PutLE(block, static_cast<std::uint16_t>(sample), 2);
    block += std::string(dataBytes, '\0');
    return Riff(Chunk("fmt ", fmt) + Chunk("data", block));
}

TEST(AudioClipTest, FloatExtensibleAndAdpcmFilesBecomeFloatSamples) {
    const std::vector<float> values = {-1.0f, 0.25f, 0.5f, -0.125f};
    struct Case {
        const char* Name;
        std::string File;
        int Channels;
        int Frequency;
        std::vector<float> Expected;  // empty: every sample is Constant
        int Frames;
        float Constant;
    };
    // Frame counts follow from the sizes: four floats in stereo are 2 frames, 32 IMA bytes give 65
    // and 16 MS bytes give 34. The constants are the 16-bit samples over 32768: 8192 gives 0.25
    // and -16384 gives -0.5.
    const std::vector<Case> cases = {
        {"float",
         Riff(Fmt(3, 2, 22050, 32) + Chunk("fact", "\x02\x00\x00\x00") + Chunk("data", Floats(values))), 2,
         22050, values, 2, 0},
        {"extensible float", Riff(ExtensibleFmt(3, 2, 48000, 32) + Chunk("data", Floats(values))), 2, 48000,
         values, 2, 0},
        {"extensible 16-bit PCM",
         Riff(ExtensibleFmt(1, 1, 8000, 16) + Chunk("data", Samples({0x8000, 0x4000}, 2))),
         1,
         8000,
         {-1.0f, 0.5f},
         2,
         0},
        {"IMA ADPCM", ImaAdpcm(11025, 8192, 32), 1, 11025, {}, 65, 0.25f},
        {"MS ADPCM", MsAdpcm(16000, -16384, 16), 1, 16000, {}, 34, -0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        std::string error;
        const auto clip = AudioClip::ParseWav("sound", c.File, error);
        ASSERT_NE(clip, nullptr) << error;
        EXPECT_EQ(clip->Channels(), c.Channels);
        EXPECT_EQ(clip->Frequency(), c.Frequency);
        EXPECT_EQ(clip->Samples(), c.Frames);
        // Where Expected is filled it has Frames * Channels values, so this check also keeps the
        // index below within it.
        ASSERT_EQ(clip->Data().size(), static_cast<std::size_t>(c.Frames * c.Channels));
        for (std::size_t i = 0; i < clip->Data().size(); ++i) {
            const float expected = c.Expected.empty() ? c.Constant : c.Expected[i];
            EXPECT_NEAR(clip->Data()[i], expected, 1e-6f) << "sample " << i;
        }
    }
}

TEST(AudioClipTest, AnythingElseIsRefusedWithTheReason) {
    const std::string silence = ReadFile(kSilencePath);
    // The cuts below need a file longer than the common 44-byte WAV header; a missing asset reads
    // as empty and stops the test here.
    ASSERT_GT(silence.size(), 44u);
    const std::string frame = Samples({0, 0}, 2);
    struct Case {
        const char* Name;
        std::string Bytes;
        const char* Reason;
    };
    // A cut at 16 leaves the 12-byte RIFF header and half a chunk header, a cut at 30 leaves 10
    // bytes of the first chunk's body, and a cut at 10 ends inside the form type. In the last case
    // 3 data bytes are less than one 4-byte stereo frame.
    const Case cases[] = {
        {"empty", "", "empty"},
        {"truncated chunk header", silence.substr(0, 16), "Missing fmt chunk"},
        {"truncated fmt chunk", silence.substr(0, 30), "Missing data chunk"},
        {"shorter than RIFF", silence.substr(0, 10), "Could not read RIFF form type"},
        {"not RIFF", "RIFX" + silence.substr(4), "not a Waveform file"},
        {"12-bit samples", Riff(Fmt(1, 1, 44100, 12, 2) + Chunk("data", frame)),
         "12-bit PCM format not supported"},
        {"an unknown format", Riff(Fmt(0x55, 1, 44100, 16) + Chunk("data", frame)), "format"},
        {"no channels", Riff(Fmt(1, 0, 44100, 16, 0) + Chunk("data", frame)), "Invalid number of channels"},
        {"data before fmt", Riff(Chunk("data", frame) + Fmt(1, 1, 44100, 16)), "fmt chunk after data chunk"},
        {"no data", Riff(Fmt(1, 1, 44100, 16)), "Missing data chunk"},
        {"no fmt", Riff(Chunk("LIST", "info")), "Missing fmt chunk"},
        {"no whole frame", Riff(Fmt(1, 2, 44100, 16) + Chunk("data", frame.substr(0, 3))), "no whole sample"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(AudioClip::ParseWav("x", c.Bytes, error), nullptr) << c.Name;
        // The reason has to appear somewhere in the message, so wording around it may change
        // freely.
        EXPECT_NE(error.find(c.Reason), std::string::npos) << c.Name << ": " << error;
    }
}

TEST(AudioClipTest, ADataChunkCutShortKeepsTheFramesPresent) {
    // Editors and truncated downloads leave such files; the frames that are there still play.
    std::string declaredLonger = Fmt(1, 1, 44100, 16) + "data";
    // Written by hand because Chunk would store the true size. The header promises 100 bytes but 4
    // follow, which is two mono 16-bit frames.
    PutLE(declaredLonger, 100, 4);
    declaredLonger += Samples({0x4000, 0xC000}, 2);
    std::string error;
    const auto clip = AudioClip::ParseWav("cut", Riff(declaredLonger), error);
    ASSERT_NE(clip, nullptr) << error;
    ASSERT_EQ(clip->Samples(), 2);
    EXPECT_FLOAT_EQ(clip->Data()[0], 0.5f);
    EXPECT_FLOAT_EQ(clip->Data()[1], -0.5f);
}

// Records the largest block SDL asks for while it lives; the blocks come from SDL's own allocator.
class LargestSdlRequest {
public:
    // SDL takes plain function pointers, so the lambdas capture nothing and the state is static.
    // Two instances must not overlap: the second would save the first one's wrappers as the
    // originals, and Malloc would then call itself without end.
    LargestSdlRequest() {
        SDL_GetMemoryFunctions(&Malloc, &Calloc, &Realloc, &Free);
        Largest = 0;
        SDL_SetMemoryFunctions(
            [](std::size_t size) {
                Note(size);
                return Malloc(size);
            },
            [](std::size_t count, std::size_t size) {
                Note(count * size);
                return Calloc(count, size);
            },
            [](void* block, std::size_t size) {
                Note(size);
                return Realloc(block, size);
            },
            [](void* block) { Free(block); });
    }
    ~LargestSdlRequest() { SDL_SetMemoryFunctions(Malloc, Calloc, Realloc, Free); }
    // A copy's destructor would put the old functions back while the first object is still meant
    // to be recording.
    LargestSdlRequest(const LargestSdlRequest&) = delete;
    LargestSdlRequest& operator=(const LargestSdlRequest&) = delete;

    // The value outlives the object and is cleared by the next constructor.
    static std::size_t Get() { return Largest; }

private:
    static void Note(std::size_t size) { Largest = std::max(Largest, size); }
    static inline SDL_malloc_func Malloc = nullptr;
    static inline SDL_calloc_func Calloc = nullptr;
    static inline SDL_realloc_func Realloc = nullptr;
    static inline SDL_free_func Free = nullptr;
    static inline std::size_t Largest = 0;
};

TEST(AudioClipTest, ChunkSizesPastTheEndOfTheFileReserveNothing) {
    // 60 bytes whose header declares a data chunk of almost 4.3 GB, then the same for fmt and RIFF.
    std::string hugeData = Fmt(1, 1, 44100, 16) + "data";
    PutLE(hugeData, 0xFFFFFFF0u, 4);
    // The format chunk takes 24 bytes, the data header 8 and the samples 16; with the 12 bytes of
    // RIFF header that makes 60. Eight mono samples are present, hence 8 frames expected.
    hugeData += Samples({0x4000, 0xC000, 0x2000, 0, 0, 0, 0, 0}, 2);
    std::string hugeFmt = "fmt ";
    PutLE(hugeFmt, 0xFFFFFFF0u, 4);
    hugeFmt += std::string(40, '\1');
    std::string hugeRiff = Riff(Fmt(1, 1, 44100, 16) + Chunk("data", Samples({0x4000}, 2)));
    // Bytes 4 to 7 are the RIFF size, right after the four letters.
    hugeRiff[4] = hugeRiff[5] = hugeRiff[6] = hugeRiff[7] = '\xff';
    struct Case {
        const char* What;
        std::string File;
        int Frames;
    };
    // Zero frames stands for a file that must be refused with an error; the other two still play
    // what is there.
    const Case cases[] = {{"data", Riff(hugeData), 8}, {"fmt", Riff(hugeFmt), 0}, {"RIFF", hugeRiff, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        ASSERT_LE(c.File.size(), 100u);
        std::string error;
        std::shared_ptr<AudioClip> clip;
        {
            // Lives for the parse alone, so the allocator is restored before the checks. The clip
            // is declared outside this block to survive it.
            LargestSdlRequest largest;
            clip = AudioClip::ParseWav("huge", c.File, error);
            EXPECT_LT(LargestSdlRequest::Get(), 4096u);
        }
        if (c.Frames == 0) {
            EXPECT_EQ(clip, nullptr);
            EXPECT_FALSE(error.empty());
        } else {
            ASSERT_NE(clip, nullptr) << error;
            EXPECT_EQ(clip->Samples(), c.Frames);
            EXPECT_FLOAT_EQ(clip->Data()[0], 0.5f);
        }
    }
}

TEST(AudioClipTest, AFileThatCannotBeLoadedIsOneErrorLineNamingIt) {
    const std::string path = (std::filesystem::path(::testing::TempDir()) / "rungway-truncated.wav").string();
    {
        std::ofstream file(path, std::ios::binary);
        // The inner block closes the stream, which flushes the 40 bytes to disk before the file is
        // loaded.
        file << ReadFile(kSilencePath).substr(0, 40);
    }
    // A folder where a sound should be: read refused, no exception.
    const std::string folder = (std::filesystem::path(::testing::TempDir()) / "rungway-punch.wav").string();
    std::filesystem::create_directories(folder);
    // Three ways to fail: a cut file, a path nothing was written to, and a folder. Each gets its
    // own capture, so the count of one error belongs to that path alone.
    for (const std::string& bad : {path, path + ".missing", folder}) {
        LogCapture log;
        EXPECT_EQ(AudioClip::LoadWav(bad), nullptr);
        ASSERT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_TRUE(log.Contains("Cannot load the WAV file " + bad + ": ")) << log.Entries()[0].Text;
    }
    EXPECT_EQ(AudioClip::LoadWav(folder), nullptr);
    std::filesystem::remove(path);
    std::filesystem::remove(folder);
}

}  // namespace
