/*
 * Loads impulse responses from cabinet SysEx dumps, ".ir" images and WAV files into records, and
 * turns a record into cabinet words in one of the output formats. A path is queued first; loading
 * then moves one index through the queue, and each record says for itself whether it loaded.
 * High-resolution dumps are not decoded: their record is marked not ok but keeps the raw dump,
 * which conversion unpacks and passes on. Conversions share one word buffer, so a converter
 * handles one at a time.
 */
#include "data/cabinets/IrConverter.h"

#include "data/CabinetData.h"
#include "data/cabinets/CabinetDumps.h"
#include "data/cabinets/CabinetWords.h"
#include "data/dsp/ResponseShaping.h"
#include "link/messages/CabinetDumpMessages.h"
#include "platform/RegularFile.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <cstring>

namespace
{
constexpr int irNameBytes = 64;
constexpr int irCountOffset = 64;
constexpr int irFlagsOffset = 112;
constexpr int irSamplesOffset = 176;
constexpr int imageWords = 8192;
constexpr int nameLength = 32;

bool hasCabSysExHeader (const juce::MemoryBlock& blob)
{
    const auto* b = static_cast<const juce::uint8*> (blob.getData());
    // Six bytes are asked for although four are compared, because functionOf reads byte 5 of a
    // blob that passed.
    return blob.getSize() >= 6 && b[0] == 0xF0 && b[1] == 0x00 && b[2] == 0x5E && b[3] == 0x21;
}

int functionOf (const juce::MemoryBlock& blob) { return static_cast<const juce::uint8*> (blob.getData())[5]; }

/** 8-bit text up to the first zero byte or `limit` bytes. */
juce::String eightBitText (const juce::uint8* bytes, size_t limit)
{
    juce::String text;
    for (size_t i = 0; i < limit && bytes[i] != 0; ++i)
        text += juce::String::charToString (static_cast<juce::juce_wchar> (bytes[i]));
    return text;
}

bool loadWhole (const juce::File& file, juce::MemoryBlock& data)
{
    // An empty file counts as not loaded, and the size limit keeps a huge one from being read into
    // memory.
    return RegularFile::read (file, data, IrConverter::maxLoadedFileBytes) == RegularFile::ReadResult::ok &&
           !data.isEmpty();
}
} // namespace

//==============================================================================
int classifyIrFile (const juce::String& path)
{
    // The extension alone decides, without regard to case; the contents are checked later by the
    // loader chosen here.
    const auto extension = juce::File::createFileWithoutCheckingPath (path).getFileExtension();
    if (extension.equalsIgnoreCase (".syx"))
        return IrFileInfo::sysExFile;
    if (extension.equalsIgnoreCase (".ir"))
        return IrFileInfo::irFile;
    if (extension.equalsIgnoreCase (".wav"))
        return IrFileInfo::wavFile;
    return IrFileInfo::otherFile;
}

bool readIrFile (const juce::MemoryBlock& blob, std::vector<double>& samples, int& count, bool& processed,
                 juce::String& name, const CabinetCipher::Key& key)
{
    // On failure the samples are empty and the count is 0, while `processed` and `name` keep the
    // values they came with.
    samples.clear();
    count = 0;
    const auto size = blob.getSize();
    // More than 112 bytes guarantee that both the count at 64 and the flag byte at 112 can be
    // read.
    if (size <= static_cast<size_t> (irFlagsOffset))
        return false;

    const auto* bytes = static_cast<const juce::uint8*> (blob.getData());
    // Read as signed, so a count with its top bit set is negative and refused. 2048 samples need
    // 176 + 8192 = 8368 bytes; bytes after them are ignored.
    const auto n = static_cast<juce::int32> (juce::ByteOrder::littleEndianInt (bytes + irCountOffset));
    // In 64 bits: a huge count must not wrap past the size test.
    if (n < 0 || static_cast<juce::uint64> (irSamplesOffset) + 4u * static_cast<juce::uint64> (n) > size)
        return false;

    // The blob is const and deciphering works in place, so the words are copied first. The copy
    // also gives them the alignment that their offset in the file does not promise.
    std::vector<juce::uint32> words (static_cast<size_t> (n));
    if (n > 0)
        std::memcpy (words.data(), bytes + irSamplesOffset, static_cast<size_t> (n) * 4);
    // Must precede the conversion to doubles. A key that does not match yields arbitrary bits,
    // noticed below only if one of the words is no finite float.
    CabinetCipher::decipherWords (words.data(), words.size(), key);
    if (!floatWordsToSamples (words.data(), words.size(), samples))
    {
        samples.clear();
        return false;
    }

    name = eightBitText (bytes, static_cast<size_t> (irNameBytes)).trimEnd();
    // Bit 0 marks a response that is already processed; convertToCab then leaves out trimming and
    // the minimum phase step.
    processed = (bytes[irFlagsOffset] & 1) != 0;
    count = n;
    return true;
}

bool readIrFileName (const juce::MemoryBlock& blob, juce::String& name)
{
    name.clear();
    // Only the first 64 bytes matter for the name, so the head of a file is enough; neither count
    // nor samples are looked at.
    if (blob.getSize() < 17)
        return false;
    name = eightBitText (static_cast<const juce::uint8*> (blob.getData()),
                         juce::jmin (blob.getSize(), static_cast<size_t> (irNameBytes)))
               .trimEnd();
    return true;
}

//==============================================================================
IrConverter::IrConverter()
    : minimumPhaseStage (std::make_unique<MinimumPhaseStage>())
    , filterStage (std::make_unique<IrFilterStage>())
{
    cabWords.ensureSize (static_cast<size_t> (cabFullResolutionWords) * 4);
    initResampler();
}

IrConverter::~IrConverter() = default;

// The table serves each later call of resample, so it has to be built before the first WAV file is
// read.
void IrConverter::initResampler() { buildSincTable (0.8, sincTable); }

void IrConverter::setFile (const juce::String& path)
{
    // The queue is replaced, not extended: earlier paths and results go, and loading starts again
    // from the first entry.
    clearFiles();
    files.add (path);
    fileCount = files.size();
}

void IrConverter::clearFiles()
{
    // Drops the records too, so pointers obtained earlier through getResults must not be used
    // after this.
    files.clear();
    results.clear();
    nextFile = 0;
    fileCount = 0;
}

bool IrConverter::loadNextFile (IrFileInfo& info)
{
    // False means only that the queue is at its end. A file that fails to load still gives true,
    // with `info.ok` telling the outcome, so one bad file does not stop loadAllFiles.
    if (nextFile >= fileCount)
        return false;

    info.reset();
    info.path = files[nextFile];
    // A relative path becomes an empty File, which the next test reports as no file, instead of
    // being resolved against the working directory.
    const auto file = juce::File::isAbsolutePath (info.path) ? juce::File (info.path) : juce::File();

    if (info.path.isEmpty() || file == juce::File() || !file.existsAsFile())
    {
        info.ok = false;
        info.resultCode = IrFileInfo::noFile;
    }
    else
    {
        info.fileType = classifyIrFile (info.path);
        switch (info.fileType)
        {
            case IrFileInfo::sysExFile:
            {
                juce::MemoryBlock data;
                if (loadWhole (file, data))
                    loadSysExSource (data, info);
                info.fileType = IrFileInfo::sysExFile;
                info.examined = true;
                break;
            }
            case IrFileInfo::irFile:
            {
                juce::MemoryBlock data;
                // The samples go straight into the record; the flags that declare it usable are
                // set only when both reading and parsing succeeded.
                if (loadWhole (file, data) &&
                    readIrFile (data, info.samples1, info.sampleCount, info.processed, info.name, key))
                {
                    info.channelCount = 1;
                    info.readFlag = true;
                    info.ok = true;
                }
                info.examined = true;
                break;
            }
            case IrFileInfo::wavFile:
                readWavFile (info.path, info);
                break;
            default:
                info.ok = false;
                info.resultCode = IrFileInfo::unknownType;
                break;
        }
    }

    // A record that failed shows the file name with its extension, replacing any name its loader
    // had set.
    if (!info.ok)
        info.name = juce::File::createFileWithoutCheckingPath (info.path).getFileName();

    // The index moves on after failures as well; otherwise loadAllFiles would meet the same file
    // again without end.
    ++nextFile;
    return true;
}

void IrConverter::loadAllFiles()
{
    while (nextFile < fileCount)
    {
        // The record stays owned here until it is handed to the results, so leaving the loop early
        // frees it.
        auto info = std::make_unique<IrFileInfo>();
        if (!loadNextFile (*info))
            break;
        results.add (info.release());
    }
}

void IrConverter::getResults (juce::Array<IrFileInfo*>& list) const
{
    list.clear();
    // The list receives plain pointers; the records still belong to the converter.
    for (auto* info : results)
        list.add (info);
}

//==============================================================================
void IrConverter::readWavFile (const juce::String& path, IrFileInfo& info)
{
    // Set to ok in advance and withdrawn by the lambda below, which each failing exit goes
    // through.
    info.ok = true;
    info.fileType = IrFileInfo::wavFile;
    const auto file = juce::File::createFileWithoutCheckingPath (path);
    info.name = file.getFileNameWithoutExtension();
    info.readFlag = true;

    auto fail = [&info] (int code)
    {
        info.ok = false;
        info.resultCode = code;
        // Both channels are emptied, so a failure in the second channel also discards the first
        // one already stored.
        info.samples1.clear();
        info.samples2.clear();
    };

    std::unique_ptr<juce::AudioFormatReader> reader;
    if (juce::File::isAbsolutePath (path))
    {
        if (auto stream = RegularFile::openStream (file, IrConverter::maxWavFileBytes))
        {
            juce::WavAudioFormat format;
            // The reader takes over the stream; the true argument has the stream deleted when no
            // reader can be made.
            reader.reset (format.createReaderFor (stream.release(), true));
        }
    }
    if (reader == nullptr)
        return fail (IrFileInfo::unreadableWav);

    const auto channels = static_cast<int> (reader->numChannels);
    if (channels != 1 && channels != 2)
        return fail (IrFileInfo::badChannelCount);

    // The resampler's step would be zero or undefined.
    const double rate = reader->sampleRate;
    if (!std::isfinite (rate) || rate <= 0.0)
        return fail (IrFileInfo::unreadableWav);

    if (channels == 2)
    {
        info.stereo = true;
        info.channel = 3;
    }
    info.channelCount = channels;
    // The reader counts frames in 64 bits, so the length is limited to the int range before it is
    // narrowed. convertToCab later ends the taper by it.
    info.sourceLength =
        static_cast<int> (juce::jlimit<juce::int64> (0, std::numeric_limits<int>::max(), reader->lengthInSamples));
    info.sampleCount = wavSampleCount;

    // A fixed length is read whatever the file holds: longer files are cut, shorter ones end in
    // silence.
    juce::AudioBuffer<float> buffer (channels, wavSampleCount);
    buffer.clear();
    if (!reader->read (&buffer, 0, wavSampleCount, 0, true, channels > 1))
        return fail (IrFileInfo::unreadableWav);

    for (int c = 0; c < channels; ++c)
    {
        auto& samples = c == 0 ? info.samples1 : info.samples2;
        samples.resize (static_cast<size_t> (wavSampleCount));
        const auto* source = buffer.getReadPointer (c);
        for (int i = 0; i < wavSampleCount; ++i)
        {
            // A single NaN or infinity would spread through the resampler and the energy sum, so
            // the whole file is refused.
            if (!std::isfinite (source[i]))
                return fail (IrFileInfo::noCode);
            samples[static_cast<size_t> (i)] = static_cast<double> (source[i]);
        }

        if (rate != deviceRate)
        {
            // A source at twice the device rate fills only half of the output and the rest stays
            // zero. At half the device rate the result would be twice as long, so it is cut at
            // wavSampleCount.
            const int count =
                rate < deviceRate ? wavSampleCount : static_cast<int> (std::floor (deviceRate / rate * wavSampleCount));
            std::vector<double> resampled (static_cast<size_t> (wavSampleCount), 0.0);
            // The resampler takes one minus the step through the source: -1 at twice the device
            // rate, 0.5 at half of it. A count of 0 leaves the channel silent.
            if (count > 0 &&
                !resample (samples.data(), wavSampleCount, resampled.data(), 1.0 - rate / deviceRate, count, sincTable))
                return fail (IrFileInfo::unreadableWav);
            samples = std::move (resampled);
        }
    }
}

void IrConverter::loadFromSysEx (const juce::MemoryBlock& blob, IrFileInfo& info) { loadSysExSource (blob, info); }

void IrConverter::loadSysExSource (const juce::MemoryBlock& blob, IrFileInfo& info)
{
    // Stays false until the last line, so each early return leaves a record that is not ok.
    info.ok = false;
    info.fileType = IrFileInfo::sysExFile;
    if (!hasCabSysExHeader (blob))
    {
        info.resultCode = IrFileInfo::notCabSysEx;
        return;
    }

    juce::MemoryBlock words;
    const int function = functionOf (blob);
    bool parsed = false;
    if (function == CabinetFunction::imageHeader)
    {
        // Set by function before parsing, so the number is there even when the parse fails;
        // samples1 holds what was really read.
        info.sampleCount = 65536;
        parsed = parseCabDump (blob, words);
    }
    else if (function == CabinetFunction::header)
    {
        info.sampleCount = 2040;
        parsed = parseCabDump (blob, words);
    }
    else if (function == CabinetFunction::header67)
    {
        info.imageFlag = true;
        info.sampleCount = 2040;
        parsed = parseFn67Dump (blob, words, key);
    }
    else
    {
        info.resultCode = IrFileInfo::notCabSysEx;
        return;
    }
    // A dump that does not parse sets no result code of its own; the one already in the record
    // stays.
    if (!parsed)
        return;

    // An image holds samples only: its word 7 is no resolution byte.
    if (!info.imageFlag && getCabResolutionByte (words) == CabResolution::highResolution)
    {
        // These samples are enciphered and would not read as floats, so the dump itself is kept.
        // This result code together with `rawDump` is what convertToCab looks for in a record that
        // is not ok.
        info.resultCode = IrFileInfo::highResolution;
        info.rawDump = blob;
        return;
    }

    if (info.imageFlag)
    {
        // A short image keeps the words it has; the rest of the response is silence.
        std::vector<juce::uint32> samplesWords (static_cast<size_t> (imageWords), 0u);
        std::memcpy (samplesWords.data(), words.getData(), juce::jmin (words.getSize(), samplesWords.size() * 4));
        if (!floatWordsToSamples (samplesWords.data(), samplesWords.size(), info.samples1))
        {
            info.samples1.clear();
            return;
        }
        // An image carries no name; convertToCab writes "EMPTY" for it unless a name is filled in.
        info.name.clear();
    }
    else
    {
        if (!cabWordsToSamples (words, info.samples1))
        {
            info.samples1.clear();
            return;
        }
        unpackCabName (words, info.name);
    }

    info.channelCount = 1;
    info.ok = true;
}

//==============================================================================
bool IrConverter::convertToCab (const IrFileInfo& info, int processingMode, int outputFormat, juce::MemoryBlock& out)
{
    if (!info.ok)
    {
        // The one kind of record accepted without being ok is the high-resolution dump. Its words
        // are appended as parsed, still enciphered in the case of a cab dump, and neither the
        // processing mode nor the output format has any effect.
        if (info.resultCode != IrFileInfo::highResolution || !hasCabSysExHeader (info.rawDump))
            return false;
        const int function = functionOf (info.rawDump);
        bool parsed = false;
        if (function == CabinetFunction::imageHeader || function == CabinetFunction::header)
            parsed = parseCabDump (info.rawDump, cabWords);
        else if (function == CabinetFunction::header67)
            parsed = parseFn67Dump (info.rawDump, cabWords, key);
        if (!parsed)
            return false;
        out.append (cabWords.getData(), cabWords.getSize());
        return true;
    }

    auto name = info.name.isEmpty() ? juce::String ("EMPTY") : info.name;
    const bool full = outputFormat == fullResolutionFormat;
    const int n = full ? 65536 : 8192;

    // A copy, because the stages below work in place and the const record may be converted again
    // with other settings.
    std::vector<double> samples = info.channel == 1 ? info.samples1 : info.samples2;
    // The stages get a bare pointer and work on fixed lengths, so a short response, such as the
    // 2040 samples of a cab dump, is first extended with zeros.
    const auto minimum = static_cast<size_t> (full ? 65536 : MinimumPhaseStage::size);
    if (samples.size() < minimum)
        samples.resize (minimum, 0.0);

    const bool wav = info.fileType == IrFileInfo::wavFile;
    const bool ir = info.fileType == IrFileInfo::irFile;

    if (!full && wav)
        minimumPhaseStage->applyTaper (samples.data(), juce::jmin (info.sourceLength, n));

    // A silent source has no energy to scale to one: refused rather than sent as NaN.
    if ((wav || ir) && !normaliseEnergy (samples.data(), n))
        return false;

    // Samples from dumps and ".ir" files marked as processed skip this step. Minimum phase is
    // passed over for the full-resolution format without an error, while auto trim applies to
    // every format.
    if (wav || (ir && !info.processed))
    {
        if (processingMode == autoTrimMode)
            autoTrim (samples.data());
        else if (processingMode == minimumPhaseMode && !full && !minimumPhaseStage->minimumPhase (samples.data()))
            return false;
    }

    if (outputFormat == highResolutionFormat)
    {
        // Runs for sources of all types, dumps included, and before the words are built, since the
        // enciphered words can no longer be filtered.
        minimumPhaseStage->applyTaper (samples.data(), MinimumPhaseStage::maxTaperEnd);
        if (!filterStage->apply (samples.data()))
            return false;
    }

    // Padded to 32 characters, of which the builder writes 31; the last byte belongs to the
    // resolution.
    while (name.length() < nameLength)
        name << " ";

    juce::uint8 resolution = CabResolution::standard;
    int wordCount = cabStandardWords;
    if (outputFormat == highResolutionFormat)
        resolution = CabResolution::highResolution;
    else if (full)
    {
        resolution = CabResolution::fullResolution;
        wordCount = cabFullResolutionWords;
    }

    // The word count limits what is stored: of 65536 samples the full format keeps 65528, and the
    // other two keep 2040.
    if (!buildCabWords (samples.data(), static_cast<int> (samples.size()), resolution, name, wordCount, cabWords))
        return false;
    // Comes after building because it works on finished words; it sets the resolution byte again
    // to the same value.
    if (outputFormat == highResolutionFormat && !encipherHighResCab (cabWords, key))
        return false;

    // The caller's block is first touched here, so a false result leaves it unchanged, and on
    // success the words follow whatever it already held.
    out.append (cabWords.getData(), cabWords.getSize());
    return true;
}
