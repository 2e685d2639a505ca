#pragma once

#include "data/cabinets/CabinetCipher.h"
#include "data/cabinets/IrFileInfo.h"
#include "data/dsp/IrFilterStage.h"
#include "data/dsp/MinimumPhaseStage.h"
#include "data/dsp/Resampling.h"

#include <memory>

/** The file type of a path by its extension, without regard to case: 1 ".syx", 2 ".ir",
    3 ".wav", 4 anything else. */
int classifyIrFile (const juce::String& path);

/** Decodes an ".ir" image: the name (bytes 0..63), the sample count (bytes 64..67), the
    processed bit (bit 0 of byte 112) and the enciphered float samples from byte 176. False for
    a short image, a negative count, samples past the image's end or a sample that is not
    finite. */
bool readIrFile (const juce::MemoryBlock& blob, std::vector<double>& samples, int& count, bool& processed,
                 juce::String& name, const CabinetCipher::Key& key = CabinetCipher::getBuiltInKey());

/** Only the name of an ".ir" image, never reading past its end; false below 17 bytes. */
bool readIrFileName (const juce::MemoryBlock& blob, juce::String& name);

/** Turns WAV, ".ir" and cabinet SysEx sources into cabinet words: resampled to 48 kHz,
    faded out, scaled to unit energy and, by mode, trimmed or made minimum phase, in standard,
    high or full resolution. Its tables and stages are built once; one owner, one thread. */
class IrConverter
{
public:
    enum ProcessingMode
    {
        noProcessing = 1,
        autoTrimMode = 2,
        minimumPhaseMode = 3
    };

    enum OutputFormat
    {
        standardFormat = 1,
        highResolutionFormat = 2,
        fullResolutionFormat = 3
    };

    /** ".syx" and ".ir" files are loaded whole; larger ones are not ok. */
    static constexpr juce::int64 maxLoadedFileBytes = 8 * 1024 * 1024;
    /** WAV files are read as a stream, only as far as the samples taken. */
    static constexpr juce::int64 maxWavFileBytes = 1024 * 1024 * 1024;

    static constexpr int wavSampleCount = 65536;
    static constexpr double deviceRate = 48000.0;

    IrConverter();
    ~IrConverter();

    /** The base key of the cipher (from the CAB_CIPHER_KEY setting). */
    void setCipherKey (const CabinetCipher::Key& newKey) noexcept { key = newKey; }

    /** The file list becomes this one path; earlier results are deleted. */
    void setFile (const juce::String& path);
    void clearFiles();

    /** False when the list is done; else reads the next listed file into `info`. */
    bool loadNextFile (IrFileInfo& info);

    /** One record per listed file, appended to the results. */
    void loadAllFiles();
    void getResults (juce::Array<IrFileInfo*>& list) const;

    void readWavFile (const juce::String& path, IrFileInfo& info);

    /** Fills the record from cabinet SysEx (0x7A, 0x5A or 0x67 dumps) held in memory. */
    void loadFromSysEx (const juce::MemoryBlock& blob, IrFileInfo& info);

    /** Converts one read source and appends its cabinet words to `out`. False for a source
        that is not ok (unless it is high-resolution device data that parses), a silent source
        or one that cannot be made finite. */
    bool convertToCab (const IrFileInfo& info, int processingMode, int outputFormat, juce::MemoryBlock& out);

    /** The words of the last conversion. */
    const juce::MemoryBlock& getCabWords() const noexcept { return cabWords; }

private:
    void initResampler();
    void loadSysExSource (const juce::MemoryBlock& blob, IrFileInfo& info);

    juce::StringArray files;
    int nextFile = 0;
    int fileCount = 0;
    juce::OwnedArray<IrFileInfo> results;
    juce::MemoryBlock cabWords;
    SincTable sincTable;
    std::unique_ptr<MinimumPhaseStage> minimumPhaseStage;
    std::unique_ptr<IrFilterStage> filterStage;
    CabinetCipher::Key key = CabinetCipher::getBuiltInKey();
};
