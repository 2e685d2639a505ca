/*
 * Keeps the version gates and tests a version against them; each setter raises its flag bit
 * together with its numbers, and isValidFor ignores the numbers of a gate whose bit is clear.
 */
#include "VersionControl.h"

#include <cstdint>
#include <utility>

namespace
{
std::pair<std::uint32_t, std::uint32_t> asPair (int major, int minor) noexcept
{
    return {static_cast<std::uint32_t> (major), static_cast<std::uint32_t> (minor)};
}
} // namespace

bool VersionControl::isValidFor (int major, int minor) const noexcept
{
    const auto version = asPair (major, minor);

    if ((flags & hasMinimumVersion) != 0 && version < asPair (gtetMajor, gtetMinor))
        return false;

    // The limit itself is excluded: with a limit of 5.2, version 5.1 passes this test and 5.2
    // fails it.
    if ((flags & hasVersionLimit) != 0 && !(version < asPair (ltMajor, ltMinor)))
        return false;

    return true;
}

void VersionControl::setMinimumVersion (int major, int minor) noexcept
{
    flags |= hasMinimumVersion;
    gtetMajor = major;
    gtetMinor = minor;
}

void VersionControl::setVersionLimit (int major, int minor) noexcept
{
    flags |= hasVersionLimit;
    ltMajor = major;
    ltMinor = minor;
}
