// A one-second 44.1 kHz WAV response turned into a high-resolution, minimum-phase cabinet:
// read, resampled, shaped, packed and enciphered, against the cost of four transforms.

#include "data/cabinets/IrConverter.h"
#include "data/dsp/FFT.h"

#include "CpuTime.h"

#include <benchmark/benchmark.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <random>
#include <vector>

namespace
{
/** A one-second decaying noise response at 44.1 kHz, as a 32-bit float WAV file. */
bool writeResponse (const juce::File& file)
{
    std::mt19937 random (5);
    std::normal_distribution<float> noise (0.0f, 1.0f);
    juce::AudioBuffer<float> buffer (1, 44100);
    // The noise fades by a factor of e every 2000 samples, about 45 ms at this rate.
    for (int i = 0; i < 44100; ++i)
        buffer.setSample (0, i, noise (random) * std::exp (-static_cast<float> (i) / 2000.0f));

    // JUCE's FileOutputStream appends to a file that already exists, so any old file has to go
    // first.
    file.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream> (file);
    if (!stream->openedOk())
        return false;
    juce::WavAudioFormat format;
    // On success the writer takes over the stream. On failure it does not, so the unique_ptr keeps
    // ownership until the null check has passed, and release() then prevents a double delete.
    std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (stream.get(), 44100.0, 1, 32, {}, 0));
    if (writer == nullptr)
        return false;
    stream.release();
    // Destroying the writer on return completes the WAV header and closes the file, so the caller
    // can read it straight away.
    return writer->writeFromAudioSampleBuffer (buffer, 0, 44100);
}
} // namespace

static void BM_IrToCabinet (benchmark::State& state)
{
    const auto file = juce::File::createTempFile (".wav");
    if (!writeResponse (file))
    {
        state.SkipWithError ("cannot write the WAV file");
        return;
    }

    IrConverter converter;
    juce::MemoryBlock out;
    // One whole conversion, reading the file included. If the read fails, the && skips the
    // conversion and the result is false.
    auto convertOnce = [&]
    {
        IrFileInfo info;
        converter.readWavFile (file.getFullPathName(), info);
        // The block is shared by all the calls, so it is emptied to start each conversion from
        // nothing.
        out.reset();
        return info.ok &&
               converter.convertToCab (info, IrConverter::minimumPhaseMode, IrConverter::highResolutionFormat, out);
    };

    for (auto _ : state)
        if (!convertOnce())
        {
            state.SkipWithError ("conversion failed");
            break;
        }
    state.SetItemsProcessed (static_cast<std::int64_t> (state.iterations()));

    // The ratio needs a time taken with threadSeconds(), like that of the transforms, so five more
    // conversions are timed here and the fastest is kept.
    double best = 1e300;
    for (int round = 0; round < 5; ++round)
    {
        const double start = threadSeconds();
        convertOnce();
        best = std::min (best, threadSeconds() - start);
    }
    // Each conversion reads the file again, so it can be deleted only after the last one.
    file.deleteFile();

    state.counters["ms_per_cab"] = best * 1000.0;
    state.counters["fft_floor_ratio"] = best / fourTransformsSeconds();
}
BENCHMARK (BM_IrToCabinet)->Unit (benchmark::kMillisecond);
