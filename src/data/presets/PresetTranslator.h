#pragma once

#include "link/messages/PresetDumpMessages.h"
#include "link/wire/SysExBlobReader.h"

#include <juce_core/juce_core.h>

#include <vector>

/** Why the last parse, build or translation failed. */
enum PresetErrorKind
{
    presetErrorNone = 0,
    presetErrorNoData = 1,            // an empty dump or an unreadable message
    presetErrorUnexpectedMessage = 2, // too short, an unknown function, a second header or footer
    presetErrorChecksum = 3,          // of one message, or of the whole image at the footer
    presetErrorWrongModel = 4,        // another model's message, no data, or a pair of models not allowed
    presetErrorMalformed = 5,         // a header, data or footer message that cannot be read or built
    presetErrorSizeMismatch = 6,      // the words differ from the header's count, or exceed what it can carry
    presetErrorImageSize = 7,         // an image of the wrong size for a translation
    presetErrorOverflow = 8           // a compressed image that runs past its room
};

/** Where it failed. */
enum PresetErrorStage
{
    presetStageMessage = 0,
    presetStageHeader = 1,
    presetStageData = 2,
    presetStageFooter = 3,
    presetStageVerify = 4 // verification or translation
};

/** One preset as a source image and a target image, each a block of 16-bit little-endian
    words with its model id. A dump (0x77 header, 0x78 data, 0x79 footer) is read into the
    source image; the target image, made by a translation, is written out as a dump.

    Models below 16 are translated here (copies, and the expansion of compressed model-3
    images); the third generation overrides the three virtual operations. One thread at a
    time; every buffer, the expansion's work areas too, belongs to the object. */
class PresetTranslator
{
public:
    PresetTranslator();
    virtual ~PresetTranslator();

    /** Empties both images and zeroes the models, the header count, bank, slot, the error
        and the data message count. */
    void reset();

    /** Reads one dump for `modelId` into the source image (the source model becomes
        `modelId` whatever the outcome). A dump without header or footer is accepted; when
        a header was seen, its word count must be met. False with the error kind and stage
        set; the source image keeps the words read so far. A null blob fails without an
        error kind. */
    bool parsePresetDump (const juce::MemoryBlock* blob, int modelId);
    bool parsePresetDump (const juce::MemoryBlock& blob, int modelId) { return parsePresetDump (&blob, modelId); }

    /** Appends the dump of the target image for the target model, addressed to the bank and
        slot of the last parse. False without an error kind for an empty target image. */
    bool buildPresetDump (juce::MemoryBlock& out);

    /** The name held in the source image: "EMPTY" when there is none. */
    void getPresetName (juce::String& name) const;
    juce::String getPresetName() const;

    /** Replaces the target image with the source image in the given model's form. */
    virtual bool translatePreset (int targetModel);
    /** Replaces the source image with the model's blank preset. */
    virtual bool makeBlankPreset (int modelId);
    /** Appends the block positions of the source image; false when the model has none. */
    virtual bool getPresetBlockIds (std::vector<juce::uint32>& ids);

    //==============================================================================
    const juce::MemoryBlock& getSourceImage() const noexcept { return sourceImage; }
    int getSourceModel() const noexcept { return sourceModel; }
    /** Replaces the source image, as a file or another translator hands one over. */
    void setSourceImage (const juce::MemoryBlock& image, int modelId);

    const juce::MemoryBlock& getTargetImage() const noexcept { return targetImage; }
    int getTargetModel() const noexcept { return targetModel; }
    /** Replaces the target image, for an image that is sent as it is. */
    void setTargetImage (const juce::MemoryBlock& image, int modelId);

    int getErrorKind() const noexcept { return errorKind; }
    int getErrorStage() const noexcept { return errorStage; }
    int getDataMessageCount() const noexcept { return dataMessageCount; }
    juce::uint32 getHeaderWordCount() const noexcept { return headerWordCount; }
    int getBank() const noexcept { return bank; }
    int getSlot() const noexcept { return slot; }
    juce::uint32 getChecksum() const noexcept { return checksum; }

    /** Most words a dump for the model can announce in its header. */
    static juce::uint32 maxDumpWords (int modelId) noexcept;

    /** Word `index` of an image, 0 outside it. */
    static juce::uint16 wordAt (const juce::MemoryBlock& image, size_t index) noexcept;

protected:
    /** Sets the error and returns false. */
    bool fail (int kind, int stage) noexcept;

    /** The older models' translations and blanks. */
    bool translateOlderPreset (int target);
    bool makeOlderBlankPreset (int modelId);

    SysExBlobReader blobReader;
    juce::MemoryBlock sourceImage;
    juce::uint8 sourceModel = 0;
    juce::MemoryBlock targetImage;
    juce::uint8 targetModel = 0;
    juce::uint32 headerWordCount = 0;
    juce::uint16 bank = 0;
    juce::uint16 slot = 0;
    juce::int32 errorKind = presetErrorNone;
    juce::int32 errorStage = presetStageMessage;
    juce::int32 dataMessageCount = 0;
    PresetDumpHeader headerRecord;
    WordChunk dataChunk;
    juce::uint32 checksum = 0;

private:
    bool expandModel3 (int target);
    bool readMessage (const juce::MemoryBlock& message, int modelId, bool& headerSeen, bool& footerSeen);

    // The expansion's work areas, cleared at the start of each expansion.
    std::vector<juce::uint32> streamArea;
    std::vector<juce::uint32> symbolArea;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetTranslator)
};
