#pragma once

#include "journeys/JourneyFixture.h"
#include "soak/SoakFigures.h"

#include <map>
#include <random>
#include <set>

namespace soak
{
/** The whole editor in process against a simulated device that misbehaves now and then,
    used by a scripted user chosen with the seed, at a human pace and in bursts, while the
    invariants are watched. See tests/soak/README.md. Message thread. */
class SoakRun : public journey::Journey
{
protected:
    void SetUp() override;
    void TearDown() override;

    /** Runs the user, the device's faults and the watch for `minutes`, then the final checks. */
    void runFor (double minutes);

    //==============================================================================
    // The scripted user (SoakUser.cpp): each action is one thing a user does; it fails
    // when the screen did not offer it, which is no broken invariant.
    using Result = ::testing::AssertionResult;
    Result turnKnob();
    Result wheelKnob();
    Result stepKnobWithArrows();
    Result typeValue();
    Result doubleClickDefault();
    Result chooseBlock();
    Result changeChannel();
    Result changePreset();
    Result changeScene();
    Result renameScene();
    Result openAndClosePresetList();
    Result moveBlock();
    Result cutAndPasteBlock();
    Result undoOrRedo();
    Result openAndCloseTuner();
    Result openAndCloseSceneManager();
    Result openAndClosePreferences();
    Result pauseAndResume();
    Result takeSnapshot();
    Result savePreset();

    /** Runs one action chosen with the seed's generator. */
    void actOnce();
    /** Puts the screen back where a user can go on: no menu, no panel over the page, not paused. */
    void recover();
    /** A knob of the page that shows, chosen at random; null when none shows. */
    juce::Component* anyKnob();
    /** Runs the message loop for about `ms`, watching the device and the window meanwhile. */
    void pause (int ms);

    //==============================================================================
    // The failing device (SoakDevice.cpp)
    void maybeInjectFault();
    void unplugAndReplug();
    juce::uint32 nextFaultMs = 0, nextReplugMs = 0;

    //==============================================================================
    // The watch and the checks (SoakChecks.cpp)
    void startWatch();
    void noteMemory();
    void checkAtEnd();
    void checkPresetImages();
    void checkWrittenFiles();
    void report();
    /** Records a broken invariant and says so at once. */
    void broken (const juce::String& what);

    std::mt19937 random;
    int between (int low, int high) { return std::uniform_int_distribution<int> (low, high) (random); }
    bool chance (double p) { return std::uniform_real_distribution<double> (0, 1) (random) < p; }

    Figures figures;
    juce::uint32 startedMs = 0;
    std::map<int, std::vector<std::uint16_t>> presetsAtStart;
    std::set<int> touchedPresets;
    juce::StringArray brokenInvariants;
    std::unique_ptr<juce::Timer> tickWatch;
    juce::String lastAction;
};
} // namespace soak
