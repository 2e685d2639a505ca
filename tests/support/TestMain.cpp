// Entry of every test runner: points HOME at a fresh folder, starts JUCE, runs the tests.

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace
{
/** ctest hands a display test one of the X servers that tests/support/run-on-displays.sh
    started, as "id:x<display number>,slots:1": the test and what it launches use that one. */
void useTheDisplayCtestGave()
{
    const char* given = std::getenv ("CTEST_RESOURCE_GROUP_0_DISPLAY");
    if (given == nullptr)
        return;
    const std::string text (given);
    const auto start = text.find ("id:x");
    if (start == std::string::npos)
        return;
    const auto number = text.substr (start + 4, text.find (',', start) - start - 4);
    if (number.empty() || number.find_first_not_of ("0123456789") != std::string::npos)
        return;
    setenv ("DISPLAY", (":" + number).c_str(), 1);
}
} // namespace

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    useTheDisplayCtestGave();

    // Settings, caches and work folders of the program under test go to a private home.
    char pattern[] = "/tmp/zq3-test-home-XXXXXX";
    const char* home = mkdtemp (pattern);
    if (home == nullptr)
        return 2;
    setenv ("HOME", home, 1);
    for (auto* var : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_DOCUMENTS_DIR"})
        unsetenv (var);

    // The device lock is machine-wide: runners side by side (ctest -j) each get their own, which
    // the processes they fork or launch share.
    setenv ("ZQ3_DEVICE_LOCK_SCOPE", ("test-" + std::to_string (::getpid())).c_str(), 1);

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        result = RUN_ALL_TESTS();
        juce::DeletedAtShutdown::deleteAll();
    }

    juce::File (home).deleteRecursively();
    return result;
}
