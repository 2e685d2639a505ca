#pragma once

#include "device/manager/DeviceStateRecords.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

/** What the command information reads of the editor, taken afresh for every request: the
    lock, the link, the main screen's panels, the device manager's records and the settings.
    A missing part leaves its defaults: ports open, nothing paused, shown or selected, no
    preset state and an empty block state. */
struct CommandState
{
    bool commandsLocked = false;
    bool portsOpen = true;
    bool paused = false;

    bool modal = false;          // a modal panel of the main content is visible
    bool managerVisible = false; // the preset and cabinet manager window
    bool gridSelected = false;
    int gridSlot = 0;   // 0-3 an FX slot, -1 Input, -2 Output
    int shownBlock = 0; // the effect editor's block, 0 for none

    bool hasDeviceManager = false;
    int modelId = 0;
    bool presetValid = false;
    PresetState preset;
    BlockState block; // the shown block's, else a selected FX slot's, else zeros
    /** With the Output block shown: the state of the slot holding the Amp block, which the
        channel items and Next Channel follow. */
    std::optional<BlockState> ampBlockForOutput;
    std::optional<int> routingValue;

    juce::int32 blockClipboardType = 0;
    juce::int32 channelClipboardType = 0;
    bool channelClipboardHasCab = false;

    bool hasUndoClient = false;
    bool canUndo = false;
    bool canRedo = false;

    bool hasEffectEditor = false;
    bool hasLibrarySelection = false;
    bool libraryEntryReadOnly = false;
    juce::StringArray channelNames; // the effect editor's names of the block's channels A-D

    int snapshotCount = 0;
    int selectedBrowserCells = 0;
    bool onlyFavourites = false;
    int irProcessingMode = 0;
    int irOutputFormat = 0;
    int wavImportFormat = 0;
};

/** The information of one command as the rules give it, before it is written into the
    framework's record. */
struct CommandDescription
{
    bool hasTexts = false;
    juce::String shortName, description, category;
    bool enabled = true;
    bool ticked = false;
    std::optional<juce::KeyPress> defaultKey;
};

namespace CommandInformation
{
/** Texts, default key, enabled and ticked state of a command (low 16 bits of the id) in the
    given state, with the lock, closed ports, pause and modal panels applied. */
CommandDescription describe (int commandId, const CommandState& state);

/** Whether the block's channels allow the copy or swap: it has the source channel and,
    unless the destination is All, the destination channel. False for other ids. */
bool channelPairAvailable (int commandId, const BlockState& block);

/** The copy or swap of a command: source and destination channel 0-3, destination -1 for
    All. False for ids that are none. */
bool getChannelPair (int commandId, int& source, int& destination);
} // namespace CommandInformation
