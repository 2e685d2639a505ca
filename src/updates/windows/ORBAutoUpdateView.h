#pragma once

#include "UpdateViewWidgets.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class ORBAutoUpdate;
class ORBDrawableButton;
class ORBLabelComponent;
class ORBProgressBar;
class SkinManager;

/** The windows of a software update: the update dialog (its info component) and the
    installer download's progress view (this component), both from "AutoUpdateSkin". The
    update object keeps the feed, the settings and the download; this shows them. A widget
    the skin does not name is not built and every use of it is skipped. */
class ORBAutoUpdateView : public juce::Component,
                          public UpdateViewWidgets,
                          public juce::Button::Listener,
                          private juce::ChangeListener,
                          private juce::Timer
{
public:
    /** What showUpdateAvailable answers. */
    enum Answer
    {
        noUpdateShown = 0,
        acceptedAutomatic = 1,
        declined = 2,
        acceptedManual = 3
    };

    static constexpr const char* skinSection = "AutoUpdateSkin";
    static constexpr const char* dialogTitle = "Software Update";
    static constexpr const char* buttonLabelText = "Click OK to download and install the update.";
    static constexpr int refreshIntervalMs = 100;

    /** `skin` may be null or not loaded: then nothing is built. */
    ORBAutoUpdateView (const SkinManager* skin, ORBAutoUpdate& update);
    ~ORBAutoUpdateView() override;

    /** The interactive check: reads the feed on a worker (the window goes on meanwhile),
        then fills the dialog, runs it and hands `onAnswer` the Answer on the message thread.
        Not called when the view or its update object is gone, or the read was cancelled
        (ORBAutoUpdate::cancelRequests). */
    void showUpdateAvailable (const juce::String& urlKey, std::function<void (int answer)> onAnswer);

    /** Fills the dialog from the feed read last and runs it. See Answer; OK on an update
        without the compatibility flag, or without an installer for this system, answers
        acceptedManual. */
    int presentUpdate();

    /** Runs the filled dialog modally; true when it ended with OK. Headless tests answer
        it instead. */
    virtual bool runInfoDialog();

    /** True while the progress view or the dialog is on screen. */
    bool isWindowShowing() const;

    /** The watch of a running download: cancels it when no window of this shows any
        more, and shows "Processing..." with Cancel dimmed once the progress is full. */
    void watchDownload();

    juce::ToggleButton* getSkipToggle() const noexcept { return skipToggle.get(); }

    void buttonClicked (juce::Button* button) override;

private:
    void buildFromSkin (const SkinManager& skin);
    void storeSkipCheck();
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void timerCallback() override { watchDownload(); }

    ORBAutoUpdate& update;
    int okPositionX = 0;
    int okCentrePositionX = 0;

    std::unique_ptr<juce::ToggleButton> skipToggle;

    JUCE_DECLARE_NON_COPYABLE (ORBAutoUpdateView)
};
