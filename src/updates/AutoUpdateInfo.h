#pragma once

#include <juce_core/juce_core.h>

/** A version as three unsigned numbers, compared major first. */
struct UpdateVersion
{
    juce::uint32 major = 0;
    juce::uint32 minor = 0;
    juce::uint32 revision = 0;

    /** Strictly greater, comparing unsigned. */
    bool isNewerThan (const UpdateVersion& other) const noexcept;
    bool operator== (const UpdateVersion& other) const noexcept;
};

/** One read of the software-update feed; everything empty until a read fills it. */
struct AutoUpdateInfo
{
    UpdateVersion version;
    UpdateVersion requiredFirmware;
    bool eol = false;
    bool encrypted = false;
    bool compatibility = false;
    juce::String downloadUrl;
    /** Hex SHA-256 of the installer as served, when the feed names one. */
    juce::String sha256;
    juce::String releaseNotes;
    juce::String eolNotes;
    juce::String installerExtension;
};

/** Results of a quiet check. */
namespace UpdateCheckResult
{
inline constexpr int none = 0;
inline constexpr int offerUpdate = 1;
inline constexpr int installByHand = 3;
inline constexpr int firmwareTooOld = 4;
} // namespace UpdateCheckResult

/** A device firmware major with every bit set: the device's version is not known. */
inline constexpr juce::uint32 unknownFirmwareMajor = 4294967295u;

/** The quiet check's verdict on a feed that was read: none when the offer is not newer
    than `running`; installByHand when it is newer without the compatibility flag;
    offerUpdate when compatible and the device firmware is unknown or at least the
    required one; otherwise firmwareTooOld. */
int compareUpdateVersions (const AutoUpdateInfo& info, const UpdateVersion& running,
                           const UpdateVersion& deviceFirmware);
