#pragma once

#include "ContextDataHooks.h"
#include "app/commands/ZQ3CommandTarget.h"
#include "app/window/ZQ3LookAndFeel.h"
#include "data/ZQ3BlockLibraryManager.h"
#include "device/comm/MidiProcessingLink.h"
#include "device/manager/ZQ3DeviceManager.h"
#include "link/transport/DeviceLock.h"
#include "link/transport/MidiProcessing.h"
#include "model/catalogues/ZQ3ImageDepot.h"
#include "model/definitions/ZQ3EffectManager.h"
#include "model/layouts/ZQ3EffectLayoutManager.h"
#include "model/settings/ZQ3GlobalConfiguration.h"
#include "model/state/SnapshotList.h"
#include "model/texts/LocalisedTextStore.h"
#include "skin/SkinManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

#include "controls/factory/ZQ3ControlManager.h"
#include "editors/PanelContext.h"

class PresetTranslatorGen3;

/** The process-wide owner of the editor's managers: settings, skin, images, texts, effect
    definitions, layouts, block library, device manager, command manager, device lock
    holder and the look and feel. Panels read the members directly and own nothing they
    read here; every member may be null and readers check. Message thread, apart from the
    accessor. */
class ApplicationContext
{
public:
    /** The program's context, built on first use and once per run: null while it is being
        built (a call from one of its members' constructors) and after deleteInstance(). */
    static ApplicationContext* getInstance();
    /** Deletes the program's context for good (the application's destructor). */
    static void deleteInstance();

    /** A context of its own on a link of its own, not the program's: for tests and
        benchmarks, which build more than one per process. */
    static std::unique_ptr<ApplicationContext> createStandalone();

    ~ApplicationContext();

    MidiProcessing* getLink() const noexcept { return midiProcessing; }
    DeviceLockHolder& getDeviceLockHolder() noexcept { return *deviceLockHolder; }
    ContextDataHooks& getDataHooks() noexcept { return *dataHooks; }

    /** What every panel reads of the program, built on the first call, once the managers
        are final (a test may replace the skin before it): one link adapter and one control
        factory serve every panel. Null without a device manager (no link). */
    const PanelContext* getPanelContext();

    //==============================================================================
    MidiProcessing* midiProcessing = nullptr; // the process's link, or ownLink for a standalone context
    std::unique_ptr<ZQ3GlobalConfiguration> configuration;
    std::unique_ptr<SkinManager> skinManager;
    std::unique_ptr<ZQ3ImageDepot> imageDepot;
    std::unique_ptr<LocalisedTextStore> textStore;
    std::unique_ptr<ZQ3EffectManager> effectManager;
    std::unique_ptr<ZQ3EffectLayoutManager> layoutManager;       // "__block_layout.xml"
    std::unique_ptr<ZQ3EffectLayoutManager> expertLayoutManager; // "__block_layout_expert.xml"
    std::unique_ptr<SnapshotList> snapshotList;
    ZQ3ControlManager* controlManager = nullptr; // ownControlManager; reads its templates once the skin is loaded
    std::unique_ptr<ZQ3BlockLibraryManager> blockLibraryManager;
    std::unique_ptr<ZQ3DeviceManager> deviceManager;
    ZQ3CommandTarget* commandTarget = nullptr; // ownCommandTarget, built once the managers exist
    std::unique_ptr<juce::ApplicationCommandManager> commandManager;
    std::unique_ptr<DeviceLockHolder> deviceLockHolder;
    PresetTranslatorGen3* presetTranslator = nullptr; // ownPresetTranslator: the message thread's
    ZQ3LookAndFeel lookAndFeel;

private:
    explicit ApplicationContext (bool useProcessLink);

    std::unique_ptr<MidiProcessing> ownLink; // a standalone context's link
    bool usesProcessLink = true;
    std::unique_ptr<MidiProcessingLink> deviceLink;
    std::unique_ptr<ContextDataHooks> dataHooks;
    std::unique_ptr<ZQ3CommandTarget> ownCommandTarget;
    std::unique_ptr<ZQ3ControlManager> ownControlManager;
    std::unique_ptr<MidiProcessingLink> panelLink;
    std::unique_ptr<ParameterControlFactory> panelControlFactory;
    std::unique_ptr<PanelContext> panelContext;
    std::unique_ptr<PresetTranslatorGen3> ownPresetTranslator;

    JUCE_DECLARE_NON_COPYABLE (ApplicationContext)
};
