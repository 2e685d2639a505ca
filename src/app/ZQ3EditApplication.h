#pragma once

#include "app/MainAppWindow.h"
#include "skin/SkinManager.h"

#include <juce_gui_extra/juce_gui_extra.h>

/** The program's application object: loads the embedded skin and opens the main window. */
class ZQ3EditApplication : public juce::JUCEApplication
{
public:
    ZQ3EditApplication() = default;

    const juce::String getApplicationName() override { return "ZQ3-Edit"; }
    const juce::String getApplicationVersion() override { return "1.0.9"; }
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise (const juce::String& commandLine) override;
    void shutdown() override;
    void systemRequestedQuit() override;
    void anotherInstanceStarted (const juce::String& commandLine) override;

    /** Reads the skin tree from the archive into `skin` and loads its resources. On
        failure shows "Unable to load application resources." and returns false. */
    static bool loadSkinResources (SkinManager& skin, juce::ZipFile& archive, const juce::String& entryName,
                                   double expectedVersion);

    /** True when the command line asks for the simulated device. */
    static bool wantsSimulator (const juce::String& commandLine);

protected:
    /** Attach and detach the simulated device (the program that carries it overrides
        these); attaching installs its ports as the process's MIDI back end. */
    virtual void startSimulatedDevice() {}
    virtual void stopSimulatedDevice() {}

private:
    SkinManager skinManager;
    std::unique_ptr<MainAppWindow> mainWindow;
    bool simulate = false;
};
