/*
 * Takes the seed and length of the run from the process's own command line and keeps them for the
 * whole process. The initializer at the end calls options() before main, which parses the
 * arguments and prints the seed; later callers get the same object. Arguments it does not know are
 * passed over, and a length under 0.05 minutes (3 seconds) is raised to that.
 */
#include "soak/SoakOptions.h"

#include "soak/SoakFigures.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace soak
{
namespace
{
/** The process's own arguments, read before main (which the shared test entry owns). */
std::vector<std::string> commandLine()
{
    // Linux ends each argument here with a null byte, so an argument may itself hold spaces.
    std::ifstream in ("/proc/self/cmdline", std::ios::binary);
    const std::string all ((std::istreambuf_iterator<char> (in)), std::istreambuf_iterator<char>());
    std::vector<std::string> out;
    std::string current;
    for (char c : all)
    {
        if (c == '\0')
        {
            out.push_back (current);
            current.clear();
        }
        else
            current += c;
    }
    if (!current.empty())
        out.push_back (current);
    return out;
}

Options parse()
{
    Options o;
    const auto args = commandLine();
    for (size_t i = 1; i < args.size(); ++i)
    {
        const auto& a = args[i];
        const auto valueOf = [&] (const std::string& name, std::string& value)
        {
            // Takes "--seed 7" as well as "--seed=7". The first form moves i on, so the 7 is not
            // read as an option of its own.
            if (a == name && i + 1 < args.size())
            {
                value = args[++i];
                return true;
            }
            if (a.rfind (name + "=", 0) == 0)
            {
                value = a.substr (name.size() + 1);
                return true;
            }
            return false;
        };
        std::string value;
        if (a == "--verbose")
            o.verbose = true;
        else if (valueOf ("--seed", value))
        {
            o.seed = static_cast<std::uint32_t> (std::strtoul (value.c_str(), nullptr, 10));
            o.seedGiven = true;
        }
        else if (valueOf ("--minutes", value))
            o.minutes = std::max (0.05, std::strtod (value.c_str(), nullptr));
    }
    // The remainder stays below 2^32, so the cast loses nothing and the printed seed can be passed
    // back as it is.
    if (!o.seedGiven)
        o.seed =
            static_cast<std::uint32_t> (std::chrono::steady_clock::now().time_since_epoch().count() % 4000000000ULL);
    return o;
}
} // namespace

const Options& options()
{
    // Built at the first call, so it is ready even for a static initializer.
    static const Options o = parse();
    return o;
}

namespace
{
// Printed before anything else runs, so that a crash still leaves the seed to replay.
const bool printed = []
{
    const auto& o = options();
    std::cout << "soak seed " << o.seed << " minutes " << o.minutes << " (replay: zq3_soak --seed " << o.seed
              << " --minutes " << o.minutes << ")" << std::endl;
    std::cout << "limits: a tick " << longestTickAllowedMs << " ms, a reconnect " << reconnectAllowedMs << " ms"
              << std::endl;
    return true;
}();
} // namespace
} // namespace soak
