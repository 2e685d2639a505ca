// Entry of every test runner: points HOME at a fresh folder, starts JUCE, runs the tests.

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);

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
