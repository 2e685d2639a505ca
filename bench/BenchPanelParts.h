#pragma once

// The panel context a benchmark builds its panel on: the benchmark's own skin, settings,
// device manager and requests, and for what it does not give an empty depot, texts and
// layouts, a factory that makes no controls and a command manager without commands.

#include "editors/PanelContext.h"
#include "editors/pages/ParameterControlFactory.h"
#include "model/catalogues/ZQ3ImageDepot.h"
#include "model/layouts/ZQ3EffectLayoutManager.h"
#include "model/texts/LocalisedTextStore.h"
#include "skin/SkinManager.h"

#include "skin/SkinParsers.h"
#include <memory>

class BenchPanelParts
{
public:
    /** What a benchmark may give besides the parts every context takes. */
    struct Given
    {
        EffectLayoutManager* layouts = nullptr;
        EffectLayoutManager* expertLayouts = nullptr; // the standard ones when null
        ParameterControlFactory* controlFactory = nullptr;
        ZQ3ImageDepot* imageDepot = nullptr;
    };

    PanelContext make (SkinManager& skin, ZQ3GlobalConfiguration& settings, ZQ3DeviceManager& device,
                       const ComponentCommServices& comm)
    {
        return make (skin, settings, device, comm, Given());
    }

    PanelContext make (SkinManager& skin, ZQ3GlobalConfiguration& settings, ZQ3DeviceManager& device,
                       const ComponentCommServices& comm, const Given& given)
    {
        auto& layouts = given.layouts != nullptr ? *given.layouts : ownLayouts;
        return PanelContext{skin,
                            given.imageDepot != nullptr ? *given.imageDepot : ownDepot,
                            texts,
                            settings,
                            device,
                            layouts,
                            given.expertLayouts != nullptr ? *given.expertLayouts : layouts,
                            given.controlFactory != nullptr ? *given.controlFactory : noControls,
                            comm,
                            commands,
                            nullptr};
    }

private:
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

    static int noEffectType (int) { return 0; }

    ZQ3ImageDepot ownDepot;
    LocalisedTextStore texts{juce::Array<juce::File>()};
    ZQ3EffectLayoutManager ownLayouts{noEffectType, parseSkinColour};
    NoControls noControls;
    juce::ApplicationCommandManager commands;
};
