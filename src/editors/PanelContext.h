#pragma once

#include "device/comm/ComponentLink.h"

#include <juce_gui_basics/juce_gui_basics.h>

class EffectLayoutManager;
class LocalisedTextStore;
class PresetTranslator;
class ParameterControlFactory;
class SkinManager;
class ZQ3DeviceManager;
class ZQ3GlobalConfiguration;
class ZQ3ImageDepot;

/** What every panel reads of the program: the managers, the one control factory and the one
    link adapter with its channel source. The application context builds it once; everything
    it refers to outlives every panel. A panel takes it with a `ScreenHost` and its own few
    extras; tests build it from a fixture. */
struct PanelContext
{
    SkinManager& skin;
    ZQ3ImageDepot& imageDepot;
    LocalisedTextStore& textStore;
    ZQ3GlobalConfiguration& settings;
    ZQ3DeviceManager& deviceManager;
    /** The standard and the expert layout files. */
    EffectLayoutManager& layouts;
    EffectLayoutManager& expertLayouts;
    ParameterControlFactory& controlFactory;
    /** The panels' requests: the link adapter, the effect cache, the settings and the placed
        blocks' channels, all set. */
    ComponentCommServices comm;
    juce::ApplicationCommandManager& commandManager;
    /** The message thread's preset translator (blank presets, dump checks); may be null. */
    PresetTranslator* presetTranslator;
};
