#pragma once

#include "ApplicationContext.h"
#include "EmbeddedResources.h"
#include "SingleInstanceChannel.h"
#include "app/window/MainAppWindow.h"
#include "skin/SkinManager.h"

#include <juce_gui_extra/juce_gui_extra.h>

/** The program's application object: one instance per user unless ALLOW_MORE_THAN_ONE is
    set, the start-up that loads the skin, the settings, the texts, the block library and
    the layouts before it opens the main window, and the shutdown that stops the link and
    saves the settings. Message thread. */
class ZQ3EditApplication : public juce::JUCEApplication
{
public:
    /** The program's object, on the process-wide context. */
    ZQ3EditApplication();
    ~ZQ3EditApplication() override;

    static constexpr const char* anotherInstanceText =
        "Another instance of ZQ3-Edit was trying to start.\nOnly one instance can execute at a time.";
    static constexpr int tooltipDelayMs = 1250;

    /** The models the device manager is given, then (with the second table) those whose
        blocks the library loads; each ends with model id -1. */
    static const SupportedBlockModel* const firstModelTable;
    static const SupportedBlockModel* const secondModelTable;

    const juce::String getApplicationName() override { return "ZQ3-Edit"; }
    const juce::String getApplicationVersion() override { return JUCE_APPLICATION_VERSION_STRING; }
    /** The setting ALLOW_MORE_THAN_ONE; false without a context or configuration. */
    bool moreThanOneInstanceAllowed() override;

    void initialise (const juce::String& commandLine) override;
    void shutdown() override;
    void systemRequestedQuit() override;
    void anotherInstanceStarted (const juce::String& commandLine) override;
    void memoryWarningReceived() override {}

    /** The single-instance check, then the framework's start-up. A refused start sends its
        command line to the running instance and ends without initialising. */
    bool initialiseApp() override;

    /** The blocks that can be inserted into the preset, added to `menu` ("No Effect" first). */
    virtual juce::PopupMenu& addInsertBlockMenuItems (juce::PopupMenu& menu);
    /** A new insert-block menu. */
    std::unique_ptr<juce::PopupMenu> createInsertBlockMenu();
    /** The block library's menu with its "Recall" submenu; null without a block library. */
    virtual std::unique_ptr<juce::PopupMenu> createLibraryRecallMenu();

    /** Creates the tooltip window (1250 ms) when on and there is none; deletes it when off. */
    void setTooltipsEnabled (bool on);

    /** Reads the skin tree from the archive into `skin` and loads its resources. On
        failure shows "Unable to load application resources." and returns false. */
    static bool loadSkinResources (SkinManager& skin, juce::ZipFile& archive, const juce::String& entryName,
                                   double expectedVersion);

    /** True when the command line asks for the simulated device. */
    static bool wantsSimulator (const juce::String& commandLine);

    ApplicationContext* getContext() const noexcept { return context; }
    MainAppWindow* getMainWindow() const noexcept { return mainWindow.get(); }
    juce::TooltipWindow* getTooltipWindow() const noexcept { return tooltipWindow.get(); }
    bool hasInitialised() const noexcept { return initialised; }

protected:
    /** On a context the caller keeps (tests): it is neither fetched nor deleted here. */
    explicit ZQ3EditApplication (ApplicationContext* contextToUse);

    /** Attach and detach the simulated device (the program that carries it overrides
        these); attaching installs its ports as the process's MIDI back end. */
    virtual void startSimulatedDevice() {}
    virtual void stopSimulatedDevice() {}

    /** The editor skin archive; the program's embedded one. */
    virtual EmbeddedResources::Bytes getSkinArchive() const { return EmbeddedResources::editorSkinArchive(); }

    /** The last step of start-up. */
    virtual std::unique_ptr<MainAppWindow> createMainWindow (SkinManager& skin)
    {
        juce::ignoreUnused (skin);
        return std::make_unique<MainAppWindow> (getApplicationName(), *context);
    }

    /** Ends the message loop. */
    virtual void requestQuit() { quit(); }

    /** The home folder that names the single-instance lock and pipe. */
    virtual juce::File getHomeFolder() const;

private:
    void loadLayouts (juce::ZipFile& archive);

    std::unique_ptr<MainAppWindow> mainWindow;
    ApplicationContext* context = nullptr;
    std::unique_ptr<juce::TooltipWindow> tooltipWindow;

    bool ownsProcessContext = true;
    bool initialised = false;
    bool simulate = false;
    bool answeringFrameworkCheck = false;
    std::unique_ptr<SingleInstanceChannel> instanceChannel;
};

/** Switches the running application's tooltips on or off (the preferences). */
void setApplicationTooltipsEnabled (bool on);
