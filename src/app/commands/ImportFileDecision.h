#pragma once

#include "link/messages/DeviceModels.h"

#include <vector>

/** What the file opener does with a dropped or chosen file, decided from its name and its
    contents alone: run it as a parameter script, paste its preset, offer its bank, hand it
    to the firmware tool, or refuse it with a text. Nothing here touches the device. */
class ImportFileDecision
{
public:
    /** Files above this are refused unread: real preset, bank and firmware files are far
        smaller. */
    static constexpr juce::int64 maxFileSize = 64 * 1024 * 1024;

    enum class Action
    {
        refuse,
        runScript,    // ".xml": a parameter import script for the effect editor
        pastePreset,  // one preset dump for the edit buffer
        showBank,     // several (or no) preset dumps to choose from
        offerFirmware // a firmware file for the device's model
    };

    /** Text ids of the refusals. */
    enum TextId
    {
        textNoMessage = 28, // also "not a valid preset file"
        textSystemBank = 25,
        textUserCab = 26,
        textWrongModel = 29,
        textNotSupported = 62
    };

    struct Result
    {
        Action action = Action::refuse;
        /** The refusal's text id; ignored when `fixedText` is set. */
        int textId = textNoMessage;
        /** A refusal that is no text of the store ("Unable to locate file: " + path). */
        juce::String fixedText;
        /** For text 29: the file model's name, empty when the model table lacks it. */
        juce::String modelName;

        SysExFileKind kind = SysExFileKind::none;
        int fileModel = 0;
        /** The preset dumps of a preset or bank file, each a copy of its part of the data. */
        std::vector<juce::MemoryBlock> dumps;
    };

    /** Decides for a file on disk: by extension, then size, then contents. */
    static Result decideForFile (const juce::File& file, int deviceModel);

    /** Decides for the contents of a file whose extension is neither ".xml" nor ".orbBundle". */
    static Result decideForData (const juce::MemoryBlock& data, int deviceModel);

    enum class ReadResult
    {
        ok,
        unreadable,
        tooLarge
    };

    /** Reads a whole file of at most `maxFileSize` bytes; `data` is empty unless ok. */
    static ReadResult readWholeFile (const juce::File& file, juce::MemoryBlock& data);

    /** Byte 4 of data that begins F0 00 5E 21 and has at least 6 bytes; 0 otherwise. */
    static int readFileModel (const juce::MemoryBlock& data) noexcept;

    /** True when a device of one model takes preset files of the other. */
    static bool isCompatibleModelPair (int deviceModel, int fileModel) noexcept;

    /** The pieces of the data that each begin with a preset dump header (function 0x77) of
        the model; bytes before the first header are no dump and are left out. */
    static void splitPresetDumps (const juce::MemoryBlock& data, int model, std::vector<juce::MemoryBlock>& dumps);
};
