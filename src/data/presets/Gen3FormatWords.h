#pragma once

#include <juce_core/juce_core.h>

/** The preset format word of the third-generation models (word 0 of an image) and how it
    relates to firmware versions and to the other models. */

/** The format word a model's firmware writes; `major` without the beta bit 0x40. */
juce::uint16 formatWordForFirmware (int model, int major, int minor) noexcept;

/** The target model's format word matching a source model's format word. */
juce::uint16 mapFormatWord (int targetModel, int sourceModel, int sourceFormatWord) noexcept;

/** The firmware version (major in the high byte, minor in the low byte) that writes a format
    word on model 16, 17 or 18; 0 for other models. */
juce::uint16 firmwareRevisionOf (int model, int formatWord) noexcept;
