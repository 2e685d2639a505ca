#pragma once

#include "link/messages/DeviceInfoMessages.h"

/** One row of the model table. */
struct DeviceModelName
{
    juce::int32 modelId;
    const char* name;
};

/** The maker's models, ended by id -1. */
extern const DeviceModelName deviceModelTable[];

/** The display name of a model, or nullptr. */
const char* findDeviceModelName (int modelId) noexcept;

/** What a .syx file holds. */
enum class SysExFileKind
{
    none = 0,
    cabinet = 1,
    cabinetBank = 2,
    preset = 3,
    presetBank = 4,
    system = 5,
    presetWithCabinets = 6,
    presetBankWithCabinets = 7,
    firmware = 8
};

juce::String getSysExFileKindText (SysExFileKind kind);

/** True when a preset of one model can be used on the other; `translationNeeded` tells
    whether it must be converted first. */
bool canTranslatePresetModels (int sourceModel, int targetModel, bool& translationNeeded);

/** True for the same model or a close relative; `different` is set for a relative. */
bool isSameModelFamily (int firstModel, int secondModel, bool& different);

/** The kind of a file image, from the messages it holds. */
SysExFileKind classifySysExFile (const juce::MemoryBlock& blob);

/** Two lines naming the device and the file kind. */
void describeSysExFile (const juce::MemoryBlock& blob, juce::String& text);
