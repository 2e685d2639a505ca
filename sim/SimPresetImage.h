#pragma once

#include "sim/SimWire.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

/** The container of the simulated device's preset images, in the model-21 form: 8192
    bytes with a format word, the marker 0xAA55, a CRC-16 of the whole image (seeded with
    the marker, taken with its own word as 0), the name in bytes 8 to 39, the body length
    and the compressed length at bytes 72 and 74, and the body compressed from byte 76.
    Written with a fixed full code tree (each byte coded as itself); read with any tree.
    The device's own code, apart from the editor's. */
namespace SimPresetImage
{
constexpr size_t imageBytes = 8192;
constexpr size_t imageWords = imageBytes / 2;
constexpr std::uint16_t marker = 0xAA55;
constexpr std::uint16_t formatWord = 0x0103;
constexpr size_t bodyStart = 76;

/** CRC-16, polynomial 0x1021, most significant bit first, no reflection or final XOR. */
std::uint16_t crc16 (std::uint16_t seed, const std::uint8_t* data, size_t size);

/** The image of a name and a body; empty when the body does not fit. */
std::vector<std::uint16_t> wrap (const juce::String& name, const SimWire::Bytes& body);

/** The blank preset an editor sends to empty a location: every word of the image 0xFFFF. */
bool isBlank (const std::vector<std::uint16_t>& words);

/** Checks size, marker, CRC and lengths and decodes the body; false for anything else. */
bool unwrap (const std::vector<std::uint16_t>& words, juce::String& name, SimWire::Bytes& body);
} // namespace SimPresetImage
