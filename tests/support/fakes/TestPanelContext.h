#pragma once

// The panel context for tests: a default for every part (an empty skin, depot and texts, a
// device manager on a fake link, empty layouts, a factory that makes no controls, a
// queue-only link with its own effect cache), each of which a test may point at its own
// before the context is first taken.

#include "device/comm/ComponentCommTestSupport.h"
#include "device/manager/DeviceManagerTestSupport.h"
#include "editors/PanelContext.h"
#include "editors/pages/ParameterControlFactory.h"
#include "model/catalogues/ZQ3ImageDepot.h"
#include "model/layouts/LayoutTestSupport.h"
#include "model/texts/LocalisedTextStore.h"
#include "skin/SkinManager.h"

#include <memory>

#include <optional>

class TestPanelContext
{
public:
    /** A factory that makes nothing, for panels whose tests need no controls. */
    class NoControls : public ParameterControlFactory
    {
    public:
        std::unique_ptr<ORBEffectParam> createControl (juce::int16, EditorControl*, PageLayout*, bool) override
        {
            return nullptr;
        }
        bool getParameterValueList (juce::int16, juce::int16, juce::StringArray&, juce::StringArray&,
                                    juce::Array<juce::int16>&) const override
        {
            return false;
        }
    };

    /** The context on the parts chosen so far; built on the first call, the same after it. */
    const PanelContext& get()
    {
        if (!context)
            context.emplace (PanelContext{*skin, *imageDepot, *textStore, *settings, *deviceManager, *layouts,
                                          *expertLayouts, *controlFactory, comm, *commandManager, presetTranslator});
        return *context;
    }

    operator const PanelContext&() { return get(); }

    /** Points the requests at a test's own link, effect cache, settings and channel source. */
    void useComm (const ComponentCommServices& services) { comm = services; }

    // The defaults, first: the choices below point at them.
    SkinManager ownSkin;
    ZQ3ImageDepot ownImageDepot;
    LocalisedTextStore ownTextStore{juce::Array<juce::File>()};
    ZQ3GlobalConfiguration ownSettings{"in", "out", "colours.dat"};
    devicetest::FakeManagerLink ownManagerLink;
    ZQ3DeviceManager ownDeviceManager{ownManagerLink, ownSettings};
    TestLayoutManager ownLayouts, ownExpertLayouts;
    NoControls ownControlFactory;
    QueueOnlyLink ownLink;
    ZQ3EffectManager ownEffects;
    juce::ApplicationCommandManager ownCommandManager;

    // What the context refers to.
    SkinManager* skin = &ownSkin;
    ZQ3ImageDepot* imageDepot = &ownImageDepot;
    LocalisedTextStore* textStore = &ownTextStore;
    ZQ3GlobalConfiguration* settings = &ownSettings;
    ZQ3DeviceManager* deviceManager = &ownDeviceManager;
    EffectLayoutManager* layouts = &ownLayouts;
    EffectLayoutManager* expertLayouts = &ownExpertLayouts;
    ParameterControlFactory* controlFactory = &ownControlFactory;
    ComponentCommServices comm{&ownLink, &ownEffects, &ownSettings, nullptr};
    juce::ApplicationCommandManager* commandManager = &ownCommandManager;
    PresetTranslator* presetTranslator = nullptr;

private:
    std::optional<PanelContext> context;
};
