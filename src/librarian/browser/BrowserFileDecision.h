#pragma once

#include "librarian/browser/BrowserEntry.h"
#include "link/messages/DeviceModels.h"

#include <memory>
#include <vector>

class PresetTranslator;

/** What one scanned file gives the browser, decided from its bytes, its extension and the
    scan's settings alone: no file is touched here, so the scan, its tests and the fuzzer
    share one verdict. */
class BrowserFileDecision
{
public:
    /** Whole-file reads stop here: real preset, bank and cabinet files are far smaller. */
    static constexpr juce::int64 maxFileSize = 64 * 1024 * 1024;

    struct Options
    {
        int mode = browserModePresets;
        int deviceModel = 0;
        bool bankFiles = true;
        int wavImportFormat = 3; // 1 left only, 2 right only, 3 both
    };

    /** One entry to be: the worker adds path, id and the list fields. */
    struct Found
    {
        juce::String name;
        juce::int32 kind = browserEntryPreset;
        juce::MemoryBlock data;
    };

    /** The file pattern of a mode; empty for a mode that walks no folders. */
    static juce::String filePatternForMode (int mode);

    /** True for extensions whose files are read whole in this mode (".syx" always, ".ir" in
        the cab modes). WAV files are opened as streams instead. */
    static bool readsWholeFile (const juce::String& extension, int mode);
    static bool readsWavFile (const juce::String& extension, int mode);

    /** The extension of a file name: from its last dot, with the dot; empty without one. */
    static juce::String extensionOf (const juce::String& fileName);

    /** The entries of a ".syx" or ".ir" file image (anything else gives none). The
        translator parses presets and belongs to the caller's thread. */
    static void decide (const juce::MemoryBlock& bytes, const juce::String& extension, const Options& options,
                        PresetTranslator& translator, std::vector<Found>& found);

    /** The entries of a WAV file read from `stream` (in the cab modes only); `fileName` gives
        the entries' names. */
    static void decideWav (std::unique_ptr<juce::InputStream> stream, const juce::String& fileName,
                           const Options& options, std::vector<Found>& found);

    /** Reads a whole file of at most `maxFileSize` bytes; false, with `data` empty, when it
        cannot be read or is larger. */
    static bool readWholeFile (const juce::File& file, juce::MemoryBlock& data);

    //==============================================================================
    /** Byte 4 of a blob that starts F0 00 5E 21 with at least 6 bytes; 0 otherwise. */
    static int fileModelOf (const juce::MemoryBlock& blob) noexcept;

    /** The Omnira mark of a cab blob: function 0x5A of a SysEx blob, or the sample count
        0x10000 at byte 64 of an image of at least 68 bytes. `known` is cleared when the blob
        is neither. */
    static bool hasOmniraMark (const juce::MemoryBlock& blob, bool& known) noexcept;

    /** True when a device of one model lists preset files of the other. */
    static bool isWantedPresetModel (int deviceModel, int fileModel) noexcept;

    /** Whether a classified SysEx blob fits the scan. */
    static bool isWantedSysExFile (const juce::MemoryBlock& blob, const Options& options);

private:
    static bool isWantedKind (const juce::MemoryBlock& blob, SysExFileKind kind, const Options& options);
    static void addCab (const juce::MemoryBlock& blob, std::vector<Found>& found);
    static void addPreset (const juce::MemoryBlock& blob, int model, PresetTranslator& translator,
                           std::vector<Found>& found);
    static void decideSysEx (const juce::MemoryBlock& bytes, const Options& options, PresetTranslator& translator,
                             std::vector<Found>& found);
    static void decideIr (const juce::MemoryBlock& bytes, std::vector<Found>& found);
};
