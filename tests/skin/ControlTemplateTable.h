/*
 * Holds one fixed table that pairs families of template names with child names, and two lookups
 * that copy names out of it. Both lookups go through controlTemplateFamilies(), which owns the
 * single copy. The contact sheet tests walk the flattened list and build a control for each name,
 * so a name added to the table is built and painted there without further edits.
 */
#pragma once

// The control templates of "GenericControls", grouped by the reader that takes them, with the
// named children each reader looks up. The layout control types the factory builds from a
// template carry the template's name.

#include <juce_core/juce_core.h>

// One row of the table. An empty children array marks a family with no named children to look up.
struct ControlTemplateFamily
{
    const char* family;
    juce::StringArray names;
    /** `Widget` children (by "name") the reader looks up. */
    juce::StringArray children;
};

inline const std::vector<ControlTemplateFamily>& controlTemplateFamilies()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for callers. The contact sheet expects ink from all names but one, so "emptyControl"
    // has to stay in the table exactly once.
    static const std::vector<ControlTemplateFamily> families{
        {"knob", {"knob", "knobCompact", "knobSmall", "knobSmall2", "knobMini"}, {"modifier"}},
        {"slider", {"slider", "sliderMiniA", "sliderMiniB", "hslider"}, {"modifier"}},
        {"toggle", {"toggle", "toggleCompact", "toggleHorz"}, {"svgButton", "label", "modifier"}},
        {"deviceButton",
         {"btnRectangle", "btnRectangleToggle", "btnSquare", "btnMute", "btnBypass", "btnBypassExpert", "btnBypassMix",
          "btnKillDry", "btnCabAlign"},
         {"btn", "modifier"}},
        {"drawableButton", {"btnIconQuestion", "btnMidiTest"}, {}},
        {"meter",
         {"meterVuVert", "meterVuVertCabExpert", "meterOutputVuVert", "meterGainVert", "meterGainVertShort",
          "meterGainHeadroom", "meterGainHorz", "meterGainInput", "meterGainExpert", "meterVuExpert"},
         {"readout", "slotMeter", "meter", "label", "lineIndicator"}},
        {"meterNoReadout",
         {"meterRelVertNoReadout", "meterGainVertNoReadout", "meterRelHorzNoReadout"},
         {"slotMeter", "meter", "label", "lineIndicator"}},
        {"label",
         {"sectionLabel", "sectionLabelMix", "labelBold", "labelConfigurable", "labelCabName", "labelCabMasterField",
          "labelModifier", "labelExpertHeader", "labelSeperator", "emptyControl", "labelQuestionIcon"},
         {}},
        {"graph",
         {"graph3", "graph4", "graph_eq", "graph_phaser", "graph_reverb", "graph_filter", "graph_megatap",
          "graph_modifier", "graph_comp_studio", "graph_peq", "graph_lfo", "graph_adsr", "graph_adsr_marker",
          "graph_cab", "graph_cabZoom", "graph_cabSpeaker"},
         {}},
        {"readout", {"readoutValueFloat"}, {}},
        {"dropdown",
         {"dropdown1",          "dropdown1LFO",         "dropdown1LFO-Off",
          "dropdown1Tight",     "dropdown1Tight1Line",  "dropdown1p5",
          "dropdown1p5Mini",    "dropdown1p5Tight",     "dropdown2",
          "dropdownCompact",    "dropdownSmall",        "dropdownTight",
          "dropdownMini",       "dropdownMiniNoLabel",  "dropdownExpert",
          "dropdownExpertMidi", "dropdownConfigurable", "dropdownCabBank",
          "dropdownCabFlexi",   "dropdownLeftLabelLong"},
         {"dropdown", "label", "labelImage", "modifier"}},
        {"sliderBar", {"sliderExpert", "sliderExpertMidi", "sliderExpertLevel"}, {"label", "modifier", "slider"}},
        {"micPad", {"flexiCabControl", "flexiCabControlSmall"}, {"imageSpeaker", "mic"}},
        {"cabNumber", {"readoutCabNumber"}, {"label", "readout"}},
    };
    return families;
}

/** Every template name, in the families' order. */
inline juce::StringArray allControlTemplateNames()
{
    juce::StringArray names;
    // Names are appended without removing duplicates: one listed in two families would come out
    // twice and be built twice.
    for (const auto& f : controlTemplateFamilies())
        names.addArray (f.names);
    return names;
}

/** The template names of one family ("knob", "graph", ...). */
inline juce::StringArray controlTemplatesOf (const char* family)
{
    // Wrapping the key in a juce::String compares the characters; comparing two const char* would
    // compare addresses.
    for (const auto& f : controlTemplateFamilies())
        if (juce::String (f.family) == family)
            return f.names;
    // An unknown family gives an empty array, so a loop over a misspelt name runs zero times and
    // reports nothing.
    return {};
}
