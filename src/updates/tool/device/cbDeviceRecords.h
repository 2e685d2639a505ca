#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

/** The records the backup tool's device descriptions share with the tool window. */

/** One model a description serves, as the tool's device list shows it. */
struct DeviceModelInfo
{
    static constexpr juce::uint8 noModel = 0xFE;

    juce::uint8 modelId = noModel;
    juce::String name;
    juce::String defaultInputPort;
    juce::String defaultOutputPort;
    juce::uint8 showsBufferDelay = 0;
    juce::int32 defaultBufferDelay = 0;
    juce::uint8 legacyDevice = 0;
};

/** What a .syx blob holds for a description. */
enum ToolFileKind : juce::int32
{
    toolFileNone = 0,
    toolFileCabBankTooLarge = 1,
    toolFileOtherModel = 2,
    toolFilePreset = 3,
    toolFilePresetBank = 4,
    toolFileAllPresetBanks = 5,
    toolFileFactoryBanks = 6,
    toolFileCab = 7,
    toolFileCabBank = 8,
    toolFileAllCabBanks = 9,
    toolFileSystem = 10,
    toolFileFirmware = 11,
    toolFileRebootKind = 12,
    toolFileFootController = 13,
    toolFileFlexiCab = 14,
    toolFileFirmware60 = 15,
    toolFileFirmware71 = 16
};

/** How the tool window sends a file. */
struct SendPlan
{
    struct Timeout
    {
        juce::uint8 functionId = 0;
        juce::uint32 timeoutMs = 0;
    };

    void reset()
    {
        data.reset();
        acknowledges = true;
        preamble = noMessage();
        preambleExpectsReply = false;
        pauseAfterPreambleMs = 0;
        firstMessage = noMessage();
        timeouts.clear();
    }

    /** F0 F7: no message. */
    static juce::MidiMessage noMessage()
    {
        const juce::uint8 bytes[] = {0xF0, 0xF7};
        return juce::MidiMessage (bytes, 2, 0.0);
    }

    /** A real message starts with F0 and is longer than 2 bytes. */
    static bool isRealMessage (const juce::MidiMessage& m)
    {
        return m.getRawDataSize() > 2 && m.getRawData()[0] == 0xF0;
    }

    juce::MemoryBlock data;
    bool acknowledges = true;
    juce::MidiMessage preamble = noMessage();
    bool preambleExpectsReply = false;
    juce::int32 pauseAfterPreambleMs = 0;
    juce::MidiMessage firstMessage = noMessage();
    juce::Array<Timeout> timeouts;
};

/** One item of a backup. */
enum BackupItem : juce::int32
{
    backupAllBanks = 1,
    backupOnePreset = 2,
    backupCurrentPreset = 3,
    backupSystem = 4,
    backupUserCabBank = 5,
    backupOneCab = 6
};

/** Where one cab goes: a 1-based user slot in a bank, or a scratchpad (0 or 1). */
struct CabDestination
{
    juce::int32 bank = 0;
    juce::int32 slot = 0;
    bool toUserLocation = false;
};

/** What the backup options panel asks for. */
struct BackupOptions
{
    bool allBanks = false;
    bool currentPreset = false;
    bool system = false;
    bool onePreset = false;
    juce::int32 presetIndex = 1; // 0 = A1 .. 103 = Z4
    bool oneCab = false;
    juce::int32 cabNumber = 1; // 1-based
    bool userCabBank = false;
};
