#pragma once

#include <cstdint>

namespace soak
{
/** What a soak run was asked for on its command line: `--seed N` (else one from the time)
    and `--minutes M` (fractional allowed; 5 when not given). Read once, before the test
    runner starts, and the seed printed at once so that any failure can be replayed. */
struct Options
{
    std::uint32_t seed = 0;
    double minutes = 5.0;
    bool seedGiven = false;
    bool verbose = false; // --verbose: says why an action was not possible
};

const Options& options();
} // namespace soak
