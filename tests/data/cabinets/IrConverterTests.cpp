// The impulse-response converter on WAV files written by JUCE's writer, ".ir" images and
// cabinet SysEx: what is read, how it is shaped and the cabinet words that come out, and the
// sources it must refuse.

#include "data/CabinetData.h"
#include "data/cabinets/CabinetDumps.h"
#include "data/cabinets/CabinetFixtures.h"
#include "data/cabinets/CabinetWords.h"
#include "data/cabinets/IrConverter.h"
#include "link/messages/DeviceInfoMessages.h"
#include "support/processes/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>

using namespace cabtest;

namespace
{
FirmwareVersionInfo zq3()
{
    FirmwareVersionInfo v;
    v.modelId = 21;
    v.major = 2;
    return v;
}

// Each test gets its own temporary folder but shares one converter, whose file list, results and
// last cabinet words outlive a test. A test therefore has to set its file before it reads anything
// back from the converter.
class IrConverterTest : public ::testing::Test
{
protected:
    static IrConverter& converter()
    {
        static IrConverter shared; // its tables are built once, as the owners do
        return shared;
    }

    // The callback receives the channel first and then the frame. The write is checked with EXPECT
    // because an ASSERT cannot be used in a function that returns a value; the test goes on after
    // a failed write.
    juce::File wav (const juce::String& name, double rate, int channels, int frames,
                    const std::function<float (int, int)>& sample)
    {
        const auto file = temp.file (name);
        EXPECT_TRUE (writeWav (file, rate, channels, frames, sample));
        return file;
    }

    juce::File writeBytes (const juce::String& name, const juce::MemoryBlock& data)
    {
        const auto file = temp.file (name);
        EXPECT_TRUE (file.replaceWithData (data.getData(), data.getSize()));
        return file;
    }

    IrFileInfo load (const juce::File& file) { return load (file.getFullPathName()); }

    // Takes a path so that the empty path can be tested too. loadNextFile returns true when it has
    // dealt with a list entry, even an unreadable one, and info.ok tells whether the source is
    // usable. The second call must find the list used up and leave info as it was, since info is
    // returned after it.
    IrFileInfo load (const juce::String& path)
    {
        IrFileInfo info;
        converter().setFile (path);
        EXPECT_TRUE (converter().loadNextFile (info));
        EXPECT_FALSE (converter().loadNextFile (info)) << "the list holds one file";
        return info;
    }

    TempFolder temp;
};

// The channel is ignored, so each channel of a file made with this gets the same signal.
float impulse (int, int i) { return static_cast<float> (response (i, 48000.0)); }

/** The samples of cabinet words as doubles, deciphered when they are high resolution. */
std::vector<double> samplesOf (const juce::MemoryBlock& cab)
{
    auto words = wordsOf (cab);
    // Only the sample words from word 8 on are deciphered. The header is stored plainly, which is
    // why the resolution byte can be read first to decide. The work is done on a copy, so the
    // caller's cabinet stays enciphered.
    if (getCabResolutionByte (cab) == CabResolution::highResolution)
        CabinetCipher::decipherWords (words.data() + 8, words.size() - 8);
    std::vector<double> samples;
    floatWordsToSamples (words.data() + 8, words.size() - 8, samples);
    return samples;
}

// The sum of the squared samples, which is 1 after the converter has scaled a response to unit
// energy and nothing was cut off.
double energy (const std::vector<double>& samples)
{
    double e = 0;
    for (auto s : samples)
        e += s * s;
    return e;
}

// The strict comparison keeps the first of several equal peaks. Silent or empty input gives 0.
int peakIndex (const std::vector<double>& samples)
{
    int best = 0;
    for (size_t i = 0; i < samples.size(); ++i)
        if (std::abs (samples[i]) > std::abs (samples[static_cast<size_t> (best)]))
            best = static_cast<int> (i);
    return best;
}

std::string nameOf (const juce::MemoryBlock& cab) { return std::string (static_cast<const char*> (cab.getData()), 31); }
} // namespace

//==============================================================================
TEST (IrFiles, ClassifiedByExtensionWithoutRegardToCase)
{
    // Only the end of the file name counts: ".wave" is not taken for ".wav", and a ".wav" inside a
    // folder's name is ignored. Anything else, the empty path included, is type 4.
    const struct
    {
        const char* path;
        int type;
    } cases[] = {{"/a/b/cab.syx", 1}, {"/a/b/cab.SYX", 1},  {"/a/b/cab.ir", 2}, {"/a/b/cab.Ir", 2}, {"/a/b/cab.wav", 3},
                 {"/a/b/cab.WAV", 3}, {"/a/b/cab.wave", 4}, {"/a.wav/cab", 4},  {"/a/b/cab", 4},    {"", 4}};
    for (const auto& c : cases)
        EXPECT_EQ (classifyIrFile (c.path), c.type) << c.path;
}

TEST (IrFiles, IrImagesAreReadOnlyWhenWhole)
{
    std::vector<float> samples{0.5f, -0.25f, 0.125f};
    const auto image = makeIrImage ("  My Cab \t ", samples, true);
    std::vector<double> out;
    int count = -1;
    bool processed = false;
    juce::String name;
    ASSERT_TRUE (readIrFile (image, out, count, processed, name));
    EXPECT_EQ (count, 3);
    EXPECT_TRUE (processed);
    // Spaces and tabs are removed at the end of the name, while the two leading spaces stay.
    EXPECT_EQ (name, "  My Cab");
    EXPECT_EQ (out, (std::vector<double>{0.5, -0.25, 0.125}));

    auto bytes = linktest::toBytes (image);
    // Writes n in little-endian order into the count field at bytes 64 to 67 and cuts or
    // zero-fills the image to the given size, so that count and size can disagree. It works on a
    // copy, so each call starts from the intact image.
    auto withCount = [&] (juce::uint32 n, size_t size)
    {
        auto copy = bytes;
        copy.resize (size, 0);
        for (int i = 0; i < 4; ++i)
            copy[static_cast<size_t> (64 + i)] = static_cast<juce::uint8> (n >> (8 * i));
        return juce::MemoryBlock (copy.data(), copy.size());
    };
    // 176 + 4n of a count near 2^30 wraps in 32 bits to a small size.
    EXPECT_FALSE (readIrFile (withCount (0x40000001u, 200), out, count, processed, name));
    // In 32 bits, 4 times the count above wraps to 4, a total of 180. Here it wraps to -4, a total
    // of 172. Both would seem to fit in 200 bytes, so the size has to be compared without
    // wrapping.
    EXPECT_FALSE (readIrFile (withCount (0x7FFFFFFFu, 200), out, count, processed, name));
    EXPECT_FALSE (readIrFile (withCount (0x80000000u, 200), out, count, processed, name)) << "negative";
    // Three samples need 176 + 12 = 188 bytes, and the image has 187.
    EXPECT_FALSE (readIrFile (withCount (3, 176 + 11), out, count, processed, name)) << "a sample cut short";
    // A count of 0 is valid once the 176 bytes before the samples are there. 112 and 113 bytes are
    // too few even without samples.
    EXPECT_TRUE (readIrFile (withCount (0, 176), out, count, processed, name));
    EXPECT_FALSE (readIrFile (withCount (0, 112), out, count, processed, name));
    EXPECT_FALSE (readIrFile (withCount (0, 113), out, count, processed, name)) << "no room for the header";

    // The NaN is the last sample and the infinity below is the first, so a check of one end of the
    // data would miss one of them.
    auto nan = makeIrImage ("NaN", {0.5f, std::numeric_limits<float>::quiet_NaN()}, false);
    EXPECT_FALSE (readIrFile (nan, out, count, processed, name));
    auto inf = makeIrImage ("Inf", {std::numeric_limits<float>::infinity(), 0.5f, 0.25f}, false);
    EXPECT_FALSE (readIrFile (inf, out, count, processed, name));
}

TEST (IrFiles, IrNameIsReadWithinTheImage)
{
    juce::String name;
    EXPECT_TRUE (readIrFileName (makeIrImage ("Listing name", {0.1f}, false), name));
    EXPECT_EQ (name, "Listing name");

    // The name field has 64 bytes, but here the image ends after 20 and has no terminator. The
    // name is then what is there, read no further than the end of the block. 16 bytes are too few
    // and also clear the name.
    const juce::MemoryBlock twenty ("ABCDEFGHIJKLMNOPQRST", 20);
    EXPECT_TRUE (readIrFileName (twenty, name));
    EXPECT_EQ (name, "ABCDEFGHIJKLMNOPQRST");
    EXPECT_FALSE (readIrFileName (juce::MemoryBlock ("ABCDEFGHIJKLMNOP", 16), name));
    EXPECT_TRUE (name.isEmpty());

    // 100 bytes without a terminator: reading stops at the end of the 64-byte field.
    std::vector<char> long64 (100, 'x');
    EXPECT_TRUE (readIrFileName (juce::MemoryBlock (long64.data(), long64.size()), name));
    EXPECT_EQ (name.length(), 64);
}

//==============================================================================
TEST_F (IrConverterTest, WavFilesAreBroughtTo48kHz)
{
    {
        const auto info = load (wav ("at48.wav", 48000.0, 1, 3000, impulse));
        ASSERT_TRUE (info.ok);
        EXPECT_EQ (info.fileType, IrFileInfo::wavFile);
        EXPECT_EQ (info.name, "at48");
        EXPECT_TRUE (info.readFlag);
        // sampleCount is the length of the zero-filled buffer, while sourceLength keeps the 3000
        // frames of the file.
        EXPECT_EQ (info.sampleCount, 65536);
        EXPECT_EQ (info.sourceLength, 3000);
        EXPECT_EQ (info.channelCount, 1);
        EXPECT_EQ (info.channel, 1);
        ASSERT_EQ (info.samples1.size(), 65536u);
        // At 48 kHz nothing is resampled and widening a float to double loses nothing, so the
        // samples must match exactly.
        for (int i = 0; i < 3000; ++i)
            ASSERT_EQ (info.samples1[static_cast<size_t> (i)], static_cast<double> (impulse (0, i))) << i;
        EXPECT_EQ (info.samples1[3000], 0.0);
    }

    // A constant level stays the same through resampling, so a sample far from the edges shows
    // whether it was computed at all, whatever the filter.
    const auto level = [] (int, int) { return 0.25f; };
    {
        // 65536 samples at 48 kHz use 65536 * 44100 / 48000, about 60211 frames. The 70000 frames
        // of the file are more than that, so even the last sample lies well inside the signal.
        const auto info = load (wav ("at44.WAV", 44100.0, 1, 70000, level));
        ASSERT_TRUE (info.ok) << "\".WAV\" reads like \".wav\"";
        ASSERT_EQ (info.samples1.size(), 65536u);
        EXPECT_NEAR (info.samples1[65535], 0.25, 0.01) << "all 65536 samples are computed";
        EXPECT_NEAR (info.samples1[30000], 0.25, 0.01);
    }
    {
        // 65536 frames at 96 kHz last as long as 32768 at 48 kHz. Sample 32767 is thus the last
        // with a signal, and the second half has to be exactly zero.
        const auto info = load (wav ("at96.wav", 96000.0, 1, 65536, level));
        ASSERT_TRUE (info.ok);
        ASSERT_EQ (info.samples1.size(), 65536u);
        EXPECT_NEAR (info.samples1[16000], 0.25, 0.01);
        EXPECT_NE (info.samples1[32767], 0.0);
        for (size_t i = 32768; i < 65536; ++i)
            ASSERT_EQ (info.samples1[i], 0.0) << i;
    }
}

TEST_F (IrConverterTest, StereoWavConvertsItsSecondChannelUnlessTheCallerChoosesTheFirst)
{
    // Left silent, right a response: a conversion of the left channel has nothing to scale.
    const auto file =
        wav ("stereo.wav", 48000.0, 2, 4000, [] (int c, int i) { return c == 0 ? 0.0f : impulse (c, i); });
    auto info = load (file);
    ASSERT_TRUE (info.ok);
    EXPECT_TRUE (info.stereo);
    // A stereo file loads with channel 3, which convertToCab treats like 2, the second channel.
    // The left channel is used when the caller sets 1.
    EXPECT_EQ (info.channel, 3);
    EXPECT_EQ (info.channelCount, 2);

    juce::MemoryBlock chosenByDefault, second;
    ASSERT_TRUE (converter().convertToCab (info, 1, 1, chosenByDefault));
    info.channel = 2;
    ASSERT_TRUE (converter().convertToCab (info, 1, 1, second));
    EXPECT_EQ (chosenByDefault, second);

    info.channel = 1;
    juce::MemoryBlock first;
    EXPECT_FALSE (converter().convertToCab (info, 1, 1, first)) << "a silent channel is refused";
    EXPECT_TRUE (first.isEmpty());
}

TEST_F (IrConverterTest, ModesAndFormatsGiveTheirResolutionWordCountAndShape)
{
    // A response with a quiet lead-in: trimming moves its start, minimum phase its energy forward.
    const auto info =
        load (wav ("lead.wav", 44100.0, 1, 6000,
                   [] (int, int i) { return i < 300 ? 0.0f : static_cast<float> (response (i - 300, 44100.0)); }));
    ASSERT_TRUE (info.ok);

    // Keyed by mode and then format, so the same response can be compared across modes once all
    // nine conversions are done.
    std::map<std::pair<int, int>, juce::MemoryBlock> cabs;
    for (int format : {1, 2, 3})
        for (int mode : {1, 2, 3})
        {
            // The output starts with four bytes of its own to show that convertToCab appends. A
            // caller that reuses a block has to reset it first.
            juce::MemoryBlock out ("head", 4);
            ASSERT_TRUE (converter().convertToCab (info, mode, format, out)) << mode << " " << format;
            ASSERT_EQ (std::memcmp (out.getData(), "head", 4), 0) << "the words are appended";
            juce::MemoryBlock cab (static_cast<const char*> (out.getData()) + 4, out.getSize() - 4);
            // getCabWords returns the words of the latest conversion alone, without what the
            // output block held before.
            EXPECT_EQ (cab, converter().getCabWords());
            const auto expectedWords = format == 3 ? 65536u : 2048u;
            EXPECT_EQ (cab.getSize(), expectedWords * 4) << mode << " " << format;
            EXPECT_EQ (getCabResolutionByte (cab), format == 1 ? 0x80 : format == 2 ? 0xA0 : 0xB0);
            EXPECT_EQ (nameOf (cab), "lead                           ");
            const auto samples = samplesOf (cab);
            for (auto s : samples)
                ASSERT_TRUE (std::isfinite (s));
            EXPECT_GT (energy (samples), 0.5);
            cabs[std::make_pair (mode, format)] = cab;
        }

    for (int format : {1, 2, 3})
    {
        // 300 silent frames at 44.1 kHz become about 327 samples at 48 kHz. The untrimmed peak
        // thus lies beyond 300, and trimming has to bring it forward by more than 250.
        const auto plain = samplesOf (cabs[std::make_pair (1, format)]);
        const auto trimmed = samplesOf (cabs[std::make_pair (2, format)]);
        EXPECT_GT (peakIndex (plain), 300) << format;
        EXPECT_LT (peakIndex (trimmed), peakIndex (plain) - 250) << format;
    }
    EXPECT_NE (cabs[std::make_pair (3, 1)], cabs[std::make_pair (1, 1)]) << "minimum phase for standard resolution";
    EXPECT_NE (cabs[std::make_pair (3, 2)], cabs[std::make_pair (1, 2)]);
    EXPECT_EQ (cabs[std::make_pair (3, 3)], cabs[std::make_pair (1, 3)])
        << "full resolution is never made minimum phase";

    // High resolution is enciphered: read plainly, its words are not the samples.
    const auto raw = wordsOf (cabs[std::make_pair (1, 2)]);
    auto deciphered = raw;
    // 2040 is 2048 words less the 8 header words, the same range that samplesOf deciphers.
    CabinetCipher::decipherWords (deciphered.data() + 8, 2040);
    EXPECT_NE (raw, deciphered);
    // The first eight words are equal before and after, so name and resolution can be read from a
    // high-resolution cabinet without deciphering it.
    EXPECT_TRUE (std::equal (raw.begin(), raw.begin() + 8, deciphered.begin()));
}

TEST_F (IrConverterTest, IrSourcesAreNormalisedAndTrimmedOnlyWhenNotProcessed)
{
    // 200 silent samples, 1500 of a response and 300 silent ones. The response is made three times
    // as large so that its energy is far from 1 and the scaling has something to do.
    std::vector<float> samples (2000, 0.0f);
    for (int i = 0; i < 1500; ++i)
        samples[static_cast<size_t> (200 + i)] = static_cast<float> (3.0 * response (i, 48000.0));
    // Just below 1 % of the peak: where a trim starts.
    float peak = 0.0f;
    for (auto v : samples)
        peak = std::max (peak, std::abs (v));
    samples[199] = 0.0099f * peak;

    // Mode 2 asks for trimming in both rounds. The image's processed flag decides whether it
    // happens, but both kinds are scaled to unit energy.
    for (bool processed : {true, false})
    {
        const auto info =
            load (writeBytes (processed ? "done.ir" : "raw.ir", makeIrImage ("Studio", samples, processed)));
        ASSERT_TRUE (info.ok);
        EXPECT_EQ (info.fileType, IrFileInfo::irFile);
        EXPECT_TRUE (info.examined);
        EXPECT_TRUE (info.readFlag);
        EXPECT_EQ (info.processed, processed);
        EXPECT_EQ (info.sampleCount, 2000);
        EXPECT_EQ (info.name, "Studio");

        juce::MemoryBlock out;
        ASSERT_TRUE (converter().convertToCab (info, 2, 1, out));
        const auto cab = samplesOf (out);
        // The 2000 samples fit in the 2040 of a standard cabinet, so no energy is lost by cutting
        // and the sum can be held close to 1.
        EXPECT_NEAR (energy (cab), 1.0, 1e-5) << "scaled to unit energy";
        if (processed)
            EXPECT_GT (peakIndex (cab), 200) << "not trimmed";
        else
            EXPECT_LT (peakIndex (cab), 100) << "trimmed";
    }
}

TEST_F (IrConverterTest, CabinetSysExIsReadAndHighResolutionPassedThroughWordForWord)
{
    // A standard cabinet: its samples and name are taken, never shaped.
    const auto standard = makeCabWords ("Syx Cab", CabResolution::standard, 2048);
    juce::MemoryBlock dump;
    ASSERT_TRUE (buildCabDump7A (standard, cabDestinationFile, 0, zq3(), nullptr, dump));
    auto info = load (writeBytes ("standard.syx", dump));
    ASSERT_TRUE (info.ok);
    EXPECT_TRUE (info.examined);
    // 2048 words less the 8 header words.
    EXPECT_EQ (info.sampleCount, 2040);
    EXPECT_EQ (info.name, "Syx Cab");
    juce::MemoryBlock out;
    ASSERT_TRUE (converter().convertToCab (info, 3, 1, out));
    EXPECT_EQ (out, standard) << "cab SysEx is neither normalised nor made minimum phase";

    // High resolution: kept as the raw dump and passed through.
    auto high = makeCabWords ("Lumora", CabResolution::standard, 2048);
    // Turns the cabinet into a high-resolution one in place. It must come before the dump is
    // built, or the dump would carry plain words.
    ASSERT_TRUE (encipherHighResCab (high));
    juce::MemoryBlock highDump;
    ASSERT_TRUE (buildCabDump7A (high, cabDestinationFile, 0, zq3(), nullptr, highDump));
    info = load (writeBytes ("high.syx", highDump));
    // ok is false because no samples are given out, but this is not a failure: the dump is kept in
    // rawDump and convertToCab can still use it. Code that drops every source with ok false would
    // lose high-resolution cabinets. The name is the file's here, not the one inside the cabinet.
    EXPECT_FALSE (info.ok);
    EXPECT_EQ (info.resultCode, IrFileInfo::highResolution);
    EXPECT_EQ (info.rawDump, highDump);
    EXPECT_EQ (info.name, "high.syx");
    // convertToCab appends, so the standard cabinet from above has to go before the comparison.
    out.reset();
    ASSERT_TRUE (converter().convertToCab (info, 3, 2, out));
    EXPECT_EQ (out, high);

    // Full resolution reports 65536 samples, as does a full-resolution ".ir".
    juce::MemoryBlock full;
    ASSERT_TRUE (buildCabDump5A (makeCabWords ("Omnira", CabResolution::fullResolution, 65536), 21, 0, 0, full));
    IrFileInfo fromMemory;
    converter().loadFromSysEx (full, fromMemory);
    ASSERT_TRUE (fromMemory.ok);
    // sampleCount gives the full 65536, although samples1 holds 65528 once the 8 header words are
    // taken off. Loops over samples1 must use its own size as their limit.
    EXPECT_EQ (fromMemory.sampleCount, 65536);
    EXPECT_EQ (fromMemory.samples1.size(), 65528u);
    std::vector<float> long65536 (65536, 0.0f);
    long65536[10] = 0.5f;
    info = load (writeBytes ("full.ir", makeIrImage ("Full", long65536, false)));
    ASSERT_TRUE (info.ok);
    EXPECT_EQ (info.sampleCount, 65536);
}

TEST_F (IrConverterTest, Fn67ImagesBecomeEightThousandSamplesEvenWhenShort)
{
    for (size_t count : {size_t (8192), size_t (500)})
    {
        std::vector<float> samples (count);
        for (size_t i = 0; i < count; ++i)
            samples[i] = static_cast<float> (response (static_cast<int> (i), 48000.0));
        IrFileInfo info;
        converter().loadFromSysEx (makeImage67 (samples), info);
        ASSERT_TRUE (info.ok) << count;
        EXPECT_TRUE (info.imageFlag);
        // The count reported is what a standard cabinet can hold, not the 8192 samples that are
        // kept. A short image is filled up with zeros to that length, which parseFn67Dump itself
        // does not do.
        EXPECT_EQ (info.sampleCount, 2040);
        EXPECT_TRUE (info.name.isEmpty());
        ASSERT_EQ (info.samples1.size(), 8192u);
        for (size_t i = 0; i < 8192; ++i)
            ASSERT_EQ (info.samples1[i], i < count ? static_cast<double> (samples[i]) : 0.0) << i;

        juce::MemoryBlock out;
        ASSERT_TRUE (converter().convertToCab (info, 1, 1, out));
        // The image carries no name, so the conversion stores the word for an empty one.
        EXPECT_EQ (nameOf (out), "EMPTY                          ");
    }

    IrFileInfo info;
    converter().loadFromSysEx (makeImage67 ({0.5f, std::numeric_limits<float>::quiet_NaN(), 0.1f}), info);
    EXPECT_FALSE (info.ok) << "a NaN sample";
}

TEST_F (IrConverterTest, NamesAreCutTo31CharactersAndEmptyNamesBecomeEmpty)
{
    std::vector<float> samples (100, 0.0f);
    // A single sample other than zero is needed, because a silent source would be refused before
    // its name was stored.
    samples[3] = 1.0f;
    // The 40-character name fits the 64-byte field of the ".ir" image and is cut to 31 in the
    // cabinet. An empty name becomes EMPTY here, whereas buildCabWords by itself stores spaces.
    const struct
    {
        const char* name;
        const char* stored;
    } cases[] = {{"0123456789012345678901234567890123456789", "0123456789012345678901234567890"},
                 {"", "EMPTY                          "},
                 {"Short", "Short                          "}};
    for (const auto& c : cases)
    {
        const auto info = load (writeBytes ("named.ir", makeIrImage (c.name, samples, false)));
        ASSERT_TRUE (info.ok);
        juce::MemoryBlock out;
        ASSERT_TRUE (converter().convertToCab (info, 1, 1, out));
        EXPECT_EQ (nameOf (out), c.stored);
    }
}

TEST_F (IrConverterTest, SilentAndNonFiniteSourcesAreRefused)
{
    // Silence is readable and loads as ok. It is refused in the conversion, where it leaves
    // nothing to scale, so callers must check that result as well.
    auto silent = load (wav ("silent.wav", 48000.0, 1, 2000, [] (int, int) { return 0.0f; }));
    ASSERT_TRUE (silent.ok);
    juce::MemoryBlock out;
    for (int format : {1, 2, 3})
        EXPECT_FALSE (converter().convertToCab (silent, 3, format, out)) << format;

    // One NaN among 100 frames is enough for the load to fail.
    const auto nanWav =
        load (wav ("nan.wav", 48000.0, 1, 100,
                   [] (int, int i) { return i == 50 ? std::numeric_limits<float>::quiet_NaN() : 0.5f; }));
    EXPECT_FALSE (nanWav.ok);
    EXPECT_FALSE (converter().convertToCab (nanWav, 1, 1, out));

    const auto silentIr = load (writeBytes ("silent.ir", makeIrImage ("Quiet", std::vector<float> (500, 0.0f), false)));
    ASSERT_TRUE (silentIr.ok);
    EXPECT_FALSE (converter().convertToCab (silentIr, 1, 1, out));

    const auto nanIr =
        load (writeBytes ("nan.ir", makeIrImage ("NaN", {0.5f, std::numeric_limits<float>::infinity()}, false)));
    EXPECT_FALSE (nanIr.ok);
    // A failed load falls back to the file's name with its extension, not the name stored in the
    // image.
    EXPECT_EQ (nanIr.name, "nan.ir");
    // The same block went through each refused conversion above, so none of them left partial
    // words behind.
    EXPECT_TRUE (out.isEmpty());
}

TEST_F (IrConverterTest, UnreadableSourcesGetTheirResultCodes)
{
    // A folder whose name ends like a WAV file exists on disk but must count as no file.
    temp.file ("folder.wav").createDirectory();
    // A complete message with the start of a cab dump but another function, next to a text that is
    // no SysEx at all. Both get the same code.
    const auto notCab = writeBytes ("other.syx", juce::MemoryBlock ("\xF0\x00\x5E\x21\x15\x01\x00\xF7", 8));
    const auto notSysEx = writeBytes ("text.syx", juce::MemoryBlock ("hello there", 11));
    const auto garbage = writeBytes ("garbage.wav", juce::MemoryBlock ("RIFF....WAVEjunkjunk", 20));
    const auto text = writeBytes ("notes.txt", juce::MemoryBlock ("notes", 5));

    // A missing file is reported before its type matters, so the text file has to exist to reach
    // unknownType. The names keep their extension, unlike those of WAV files that were read.
    const struct
    {
        juce::String path;
        int code;
        juce::String name;
    } cases[] = {{"", IrFileInfo::noFile, ""},
                 {temp.file ("folder.wav").getFullPathName(), IrFileInfo::noFile, "folder.wav"},
                 {temp.file ("missing.wav").getFullPathName(), IrFileInfo::noFile, "missing.wav"},
                 {text.getFullPathName(), IrFileInfo::unknownType, "notes.txt"},
                 {notCab.getFullPathName(), IrFileInfo::notCabSysEx, "other.syx"},
                 {notSysEx.getFullPathName(), IrFileInfo::notCabSysEx, "text.syx"},
                 {garbage.getFullPathName(), IrFileInfo::unreadableWav, "garbage.wav"}};
    for (const auto& c : cases)
    {
        const auto info = load (c.path);
        EXPECT_FALSE (info.ok) << c.path;
        EXPECT_EQ (info.resultCode, c.code) << c.path;
        EXPECT_EQ (info.name, c.name) << c.path;
        juce::MemoryBlock out;
        EXPECT_FALSE (converter().convertToCab (info, 3, 2, out)) << c.path;
    }

    // A broken cab dump: a failed parse, no code.
    juce::MemoryBlock dump;
    ASSERT_TRUE (buildCabDump7A (makeCabWords ("x", 0x80, 2048), cabDestinationFile, 0, zq3(), nullptr, dump));
    // One bit is changed and no checksum is adjusted, so the dump still looks like a cabinet at
    // its start but fails when parsed.
    static_cast<juce::uint8*> (dump.getData())[20] ^= 1;
    auto info = load (writeBytes ("broken.syx", dump));
    EXPECT_FALSE (info.ok);
    // Code 0 with examined set tells this case from a file that is no cabinet at all: the file was
    // recognised and looked into, but its contents did not hold.
    EXPECT_EQ (info.resultCode, 0);
    EXPECT_TRUE (info.examined);

    // Files past the size cap are not loaded at all.
    juce::MemoryBlock huge (static_cast<size_t> (IrConverter::maxLoadedFileBytes) + 1, true);
    // The block is one byte over the cap. Both the ".ir" and the ".syx" path are tried, as each
    // has to respect the limit.
    info = load (writeBytes ("huge.ir", huge));
    EXPECT_FALSE (info.ok);
    info = load (writeBytes ("huge.syx", huge));
    EXPECT_FALSE (info.ok);
}

TEST_F (IrConverterTest, WavWithoutAUsableSampleRateCannotBeRead)
{
    // 0 would lead to a division by zero when the rate ratio is formed, and 0x80000000 is negative
    // as a signed 32-bit number.
    for (juce::uint32 rate : {0u, 0x80000000u})
    {
        // A valid file is written first and then patched, so the rate is the one thing wrong with
        // it.
        const auto file = wav ("rate.wav", 48000.0, 1, 1000, impulse);
        juce::MemoryBlock data;
        ASSERT_TRUE (file.loadFileAsData (data));
        auto* bytes = static_cast<juce::uint8*> (data.getData());
        int at = -1;
        // The search starts after the 12 bytes of the RIFF header and finds the chunk by its id,
        // since other chunks may come before it. The limit leaves room for the four bytes patched
        // below.
        for (int i = 12; i + 16 < static_cast<int> (data.getSize()); ++i)
            if (std::memcmp (bytes + i, "fmt ", 4) == 0)
            {
                at = i;
                break;
            }
        ASSERT_GE (at, 0);
        for (int i = 0; i < 4; ++i)
            bytes[at + 12 + i] = static_cast<juce::uint8> (rate >> (8 * i));
        ASSERT_TRUE (file.replaceWithData (data.getData(), data.getSize()));

        IrFileInfo info;
        converter().readWavFile (file.getFullPathName(), info);
        EXPECT_FALSE (info.ok) << rate;
        EXPECT_EQ (info.resultCode, IrFileInfo::unreadableWav) << rate;
        // Calling readWavFile directly gives the name without its extension even on failure, while
        // a failed load through the file list reports the full file name. readFlag is set as well,
        // so it does not mean success.
        EXPECT_EQ (info.name, "rate");
        EXPECT_TRUE (info.readFlag);
    }
}

TEST_F (IrConverterTest, WavWithMoreThanTwoChannelsIsRefused)
{
    IrFileInfo info;
    // Three channels are one more than the converter takes. The file itself is well formed, so the
    // code differs from unreadableWav.
    converter().readWavFile (wav ("surround.wav", 48000.0, 3, 100, impulse).getFullPathName(), info);
    EXPECT_FALSE (info.ok);
    EXPECT_EQ (info.resultCode, IrFileInfo::badChannelCount);
}

TEST_F (IrConverterTest, AllListedFilesAreKeptAsResults)
{
    const auto a = wav ("a.wav", 48000.0, 1, 100, impulse);
    converter().setFile (a.getFullPathName());
    // Loads the whole list and keeps the results in the converter, in contrast to loadNextFile,
    // which fills an object of the caller. It has to run after setFile and before getResults.
    converter().loadAllFiles();
    juce::Array<IrFileInfo*> results;
    converter().getResults (results);
    ASSERT_EQ (results.size(), 1);
    EXPECT_TRUE (results[0]->ok);
    EXPECT_EQ (results[0]->path, a.getFullPathName());

    // The array still holds a pointer to a result that setFile has deleted, so it must not be used
    // until getResults has filled it again. Nothing has been loaded for the new path, so it comes
    // back empty.
    converter().setFile (temp.file ("none.wav").getFullPathName());
    converter().getResults (results);
    EXPECT_TRUE (results.isEmpty()) << "setFile deletes earlier results";
}
