#pragma once

/** A node of the layout model that firmware versions can switch on or off: shown only from
    one version on (`version_gtet`) and/or only below another (`version_lt`). */
class VersionControl
{
public:
    static constexpr int hasMinimumVersion = 2; // version_gtet
    static constexpr int hasVersionLimit = 1;   // version_lt

    virtual ~VersionControl() = default;

    /** True unless a gate excludes the version. Versions compare as pairs, major first,
        each part unsigned; callers pass the major number with the beta bit (64) cleared. */
    bool isValidFor (int major, int minor) const noexcept;

    void setMinimumVersion (int major, int minor) noexcept;
    void setVersionLimit (int major, int minor) noexcept;

    int flags = 0;
    int gtetMajor = 0;
    int gtetMinor = 0;
    int ltMajor = 0;
    int ltMinor = 0;
};
