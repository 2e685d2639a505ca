#pragma once

#include <juce_core/juce_core.h>

/** One field of a message layout: its id within the message kind, the byte offset of its
    first septet (from the F0) and its septet count (for a data area, the most it holds).
    Tables end with {-1, -1, -1}. */
struct SysExFieldLayout
{
    juce::int32 fieldId;
    juce::int32 offset;
    juce::int32 septets;
};

/** Offset of the first entry with this field id, or -1 (also for a null table). */
int layoutFieldOffset (const SysExFieldLayout* table, int fieldId) noexcept;

/** Septet count of the first entry with this field id, or -1. */
int layoutFieldSeptets (const SysExFieldLayout* table, int fieldId) noexcept;

/** Sum of all septet counts; 0 for a null table. */
int layoutPayloadSize (const SysExFieldLayout* table) noexcept;

/** The layouts per message kind; where the generations differ, chosen by model id. */
namespace SysExLayouts
{
const SysExFieldLayout* presetRequest (int modelId) noexcept;     // 0x03
const SysExFieldLayout* bundleRequest() noexcept;                 // 0x46 request
const SysExFieldLayout* bundleHeader() noexcept;                  // 0x46 reply
const SysExFieldLayout* presetDumpHeader (int modelId) noexcept;  // 0x77
const SysExFieldLayout* presetDumpData (int modelId) noexcept;    // 0x78
const SysExFieldLayout* presetDumpFooter() noexcept;              // 0x79
const SysExFieldLayout* cabinetRequest (int modelId) noexcept;    // 0x19
const SysExFieldLayout* cabinetDumpHeader (int modelId) noexcept; // 0x7A
const SysExFieldLayout* cabinetDumpData (int modelId) noexcept;   // 0x7B
const SysExFieldLayout* cabinetDumpFooter() noexcept;             // 0x7C
const SysExFieldLayout* cabinetImageHeader() noexcept;            // 0x67 (older only)
const SysExFieldLayout* cabinetImageData (int modelId) noexcept;  // 0x68
const SysExFieldLayout* cabinetImageFooter() noexcept;            // 0x69
const SysExFieldLayout* blockDataRequest() noexcept;              // 0x1F
const SysExFieldLayout* blockDataHeader (int modelId) noexcept;   // 0x74
const SysExFieldLayout* blockDataValues (int modelId) noexcept;   // 0x75
const SysExFieldLayout* versionReply() noexcept;                  // 0x08, models without fixed positions
const SysExFieldLayout* systemInfoReply() noexcept;               // 0x47
const SysExFieldLayout* statusReply() noexcept;                   // 0x64
const SysExFieldLayout* transferStart() noexcept;                 // 0x51 / 0x61
const SysExFieldLayout* notification14() noexcept;
const SysExFieldLayout* notification0D() noexcept;
const SysExFieldLayout* notification32() noexcept;
const SysExFieldLayout* notification38() noexcept;
const SysExFieldLayout* notification39() noexcept;
const SysExFieldLayout* notification23() noexcept;
} // namespace SysExLayouts
