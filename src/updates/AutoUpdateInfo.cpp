/*
 * Compares three-part versions and picks the result of an update check, testing the program's
 * version before the device firmware.
 */
#include "updates/AutoUpdateInfo.h"

#include <tuple>

bool UpdateVersion::isNewerThan (const UpdateVersion& other) const noexcept
{
    // Compares major first, then minor, then revision, so 2.0.0 is newer than 1.9.9.
    return std::tie (major, minor, revision) > std::tie (other.major, other.minor, other.revision);
}

bool UpdateVersion::operator== (const UpdateVersion& other) const noexcept
{
    return std::tie (major, minor, revision) == std::tie (other.major, other.minor, other.revision);
}

int compareUpdateVersions (const AutoUpdateInfo& info, const UpdateVersion& running,
                           const UpdateVersion& deviceFirmware)
{
    if (!info.version.isNewerThan (running))
        return UpdateCheckResult::none;
    if (!info.compatibility)
        return UpdateCheckResult::installByHand;
    // Unknown firmware cannot be compared, so the update is offered.
    if (deviceFirmware.major == unknownFirmwareMajor)
        return UpdateCheckResult::offerUpdate;
    // Firmware equal to the required version is enough.
    return info.requiredFirmware.isNewerThan (deviceFirmware) ? UpdateCheckResult::firmwareTooOld
                                                              : UpdateCheckResult::offerUpdate;
}
