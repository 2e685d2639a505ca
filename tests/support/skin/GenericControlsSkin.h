/*
 * Builds a SkinManager wholly in memory, with no files read. makeSkin wraps the XML from
 * genericControlsSection, or the caller's own section, in a SKIN root and loads it, then packs
 * three generated pictures into a ZIP and loads that as the skin's resources. The section is made
 * by plain string joining: small functions return the markup of one control shape for a given
 * name. The two halves meet only in the picture paths, so a path written in a template must match
 * an entry name added in makeSkin.
 */
#pragma once

// A small skin whose "GenericControls" section holds a template for every layout control
// type that has one. Header only, without the test framework, so that the benchmarks can
// build from it too.

#include "skin/SkinManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace GenericControlsSkin
{
// The name goes into the attribute unescaped, here and in the templates below, so it must hold no
// double quote, ampersand or less-than sign. Only the widget's bounds and the two picture
// rectangles follow the size: 48 gives 0,0,48,48, and the fixed arc, from 4,4 to 44,44, then keeps
// a margin of 4 all round.
inline juce::String knobTemplate (const juce::String& name, int size)
{
    const auto s = juce::String (size);
    return "<Widget name=\"" + name + "\" bounds=\"0,0," + s + "," + s +
           "\" knobBase=\"svg/white.svg\" knobBaseRect=\"0,0," + s + "," + s +
           "\" knobTop=\"svg/green.svg\" knobTopRect=\"0,0," + s + "," + s +
           "\" fieldRect=\"0,0,40,14\" fieldFontSize=\"11\" fieldFontColor=\"white\" labelTextRect=\"0,0,40,12\""
           " labelFontSize=\"10\" labelFontColor=\"white\" arcBounds=\"4,4,40,40\" arcWidth=\"3\""
           " arcValueColor=\"FFFF0000\" arcTrackColor=\"FF202020\" globalmix_up=\"svg/green.svg\""
           " globalmix_down=\"svg/white.svg\" globalmix_placement=\"30,0,10,10\"/>";
}

// Both orientations share one geometry and differ only in the vertical attribute. The numbers
// depend on each other: the fader rectangle starts at y 110, which is faderTravelMax, and with its
// height of 20 ends at 130, where the slot (10 + 120) ends too.
inline juce::String sliderTemplate (const juce::String& name, bool vertical)
{
    return "<Widget name=\"" + name +
           "\" bounds=\"0,0,40,140\" background=\"img/blue.png\" backgroundRect=\"0,0,40,140\""
           " imageSlot=\"svg/white.svg\" slotRect=\"18,10,4,120\" imageFader=\"svg/green.svg\""
           " faderRect=\"10,110,20,20\" faderTravelMin=\"10\" faderTravelMax=\"110\" vertical=\"" +
           (vertical ? "true" : "false") +
           "\" fieldRect=\"0,130,40,10\" fieldFontSize=\"9\" fieldFontColor=\"white\" labelTextRect=\"0,0,40,10\"/>";
}

// The outer widget carries the template's name, while the parts inside keep the same fixed names
// in every toggle.
inline juce::String toggleTemplate (const juce::String& name)
{
    return "<Widget name=\"" + name +
           "\" bounds=\"0,0,60,60\"><Widget name=\"svgButton\" bounds=\"10,10,40,30\" upImage=\"svg/green.svg\""
           " downImage=\"svg/white.svg\"/><Widget name=\"label\" bounds=\"0,44,60,14\" fontSize=\"11\""
           " fontColor=\"white\"/><Widget name=\"modifier\" bounds=\"48,2,10,10\"/></Widget>";
}

// The outer widget has no bounds, only its parts do. The button's text is the template's name, so
// the btnMute template reads "btnMute".
inline juce::String buttonTemplate (const juce::String& name)
{
    return "<Widget name=\"" + name + "\"><Widget name=\"btn\" bounds=\"0,0,80,26\" text=\"" + name +
           "\"/><Widget name=\"modifier\" bounds=\"70,2,6,6\"/></Widget>";
}

inline juce::String drawableButtonTemplate (const juce::String& name)
{
    return "<Widget name=\"" + name +
           "\" bounds=\"0,0,20,20\" imageNormal=\"svg/green.svg\" imageOver=\"svg/white.svg\""
           " imageDown=\"svg/white.svg\"/>";
}

inline juce::String dropDownTemplate (const juce::String& name)
{
    return "<Widget name=\"" + name +
           "\" bounds=\"0,0,120,50\"><Widget name=\"dropdown\" bounds=\"0,20,120,30\" drawArrow=\"true\"/>"
           "<Widget name=\"label\" bounds=\"0,0,120,18\"/><Widget name=\"modifier\" bounds=\"0,0,6,6\"/></Widget>";
}

inline juce::String labelTemplate (const juce::String& name)
{
    return "<Widget name=\"" + name + "\" bounds=\"0,0,90,18\" fontSize=\"12\" fontColor=\"white\"/>";
}

inline juce::String sliderBarTemplate (const juce::String& name)
{
    return "<Widget name=\"" + name +
           "\" bounds=\"0,0,300,20\"><Widget name=\"label\" bounds=\"0,0,100,20\"/>"
           "<Widget name=\"modifier\" bounds=\"102,7,6,6\"/><Widget name=\"slider\" bounds=\"110,0,180,20\""
           " boundsTextBox=\"0,0,0,20\" trackColour=\"ffff0000\" borderColour=\"ff0000ff\" textColour=\"ffffffff\""
           " fontSize=\"11\"/></Widget>";
}

// The travel area leaves 8 on both sides (8 + 184 = 192 of 200) and starts at y 59, below the
// speaker picture, which ends at 10 + 40 = 50.
inline juce::String micPadTemplate (const juce::String& name)
{
    return "<Widget name=\"" + name +
           "\" bounds=\"0,0,200,130\"><Widget name=\"imageSpeaker\" image=\"svg/green.svg\""
           " imagePlacement=\"10,10,50,40\"/><Widget name=\"mic\" travel_bounds=\"8,59,184,56\" color=\"ffff0000\""
           " diameter_ring=\"12\" diameter_center=\"7\" topIsZero=\"true\"/></Widget>";
}

inline juce::String meterTemplate (const juce::String& name)
{
    return "<Widget name=\"" + name +
           "\" bounds=\"0,0,30,150\"><Widget name=\"readout\" bounds=\"0,130,30,16\" fontColor=\"white\"/>"
           "<Widget name=\"meter\" bounds=\"10,10,10,110\" fillColorOn=\"ff00ff00\"/>"
           "<Widget name=\"label\" bounds=\"0,0,30,10\"/></Widget>";
}

// The parts are GraphProperties and Label elements here, not nested widgets. The graph leaves 10
// on each side (10 + 220 = 230 of 240, 10 + 100 = 110 of 120), and the label takes the strip below
// it.
inline juce::String graphTemplate (const juce::String& name)
{
    return "<Widget name=\"" + name +
           "\" bounds=\"0,0,240,120\"><GraphProperties graphBounds=\"10,10,220,100\" graphLineColor=\"ff00ff00\""
           " graphLineThickness=\"2\"/><Label bounds=\"0,110,40,10\" text=\"20\"/></Widget>";
}

/** The "GenericControls" section: one template per templated layout type. */
inline juce::String genericControlsSection()
{
    juce::String s = "<GenericControls>";
    s << knobTemplate ("knob", 48) << knobTemplate ("knobCompact", 44) << knobTemplate ("knobSmall", 40)
      << knobTemplate ("knobSmall2", 36) << knobTemplate ("knobMini", 28);
    s << sliderTemplate ("slider", true) << sliderTemplate ("sliderMiniA", true) << sliderTemplate ("sliderMiniB", true)
      << sliderTemplate ("hslider", false);
    // Names in one loop get the same markup apart from the name itself, so a new layout type goes
    // into the loop whose parts it needs.
    for (auto* n : {"toggle", "toggleCompact", "toggleHorz"})
        s << toggleTemplate (n);
    for (auto* n : {"btnRectangle", "btnRectangleToggle", "btnSquare", "btnMute", "btnBypass", "btnBypassExpert",
                    "btnBypassMix", "btnCabAlign", "btnKillDry"})
        s << buttonTemplate (n);
    for (auto* n : {"btnIconQuestion", "btnMidiTest"})
        s << drawableButtonTemplate (n);
    for (auto* n : {"dropdown1",          "dropdown1LFO",         "dropdown1LFO-Off",
                    "dropdown1Tight",     "dropdown1Tight1Line",  "dropdown1p5",
                    "dropdown1p5Mini",    "dropdown1p5Tight",     "dropdown2",
                    "dropdownCompact",    "dropdownSmall",        "dropdownTight",
                    "dropdownMini",       "dropdownMiniNoLabel",  "dropdownExpert",
                    "dropdownExpertMidi", "dropdownConfigurable", "dropdownCabBank",
                    "dropdownCabFlexi",   "dropdownLeftLabelLong"})
        s << dropDownTemplate (n);
    for (auto* n :
         {"sectionLabel", "sectionLabelMix", "labelBold", "labelConfigurable", "labelCabName", "labelCabMasterField",
          "labelModifier", "labelExpertHeader", "labelSeperator", "emptyControl", "labelQuestionIcon"})
        s << labelTemplate (n);
    for (auto* n : {"graph3", "graph4", "graph_eq", "graph_phaser", "graph_reverb", "graph_filter", "graph_megatap",
                    "graph_modifier", "graph_comp_studio", "graph_peq", "graph_lfo", "graph_adsr", "graph_adsr_marker",
                    "graph_cab", "graph_cabZoom", "graph_cabSpeaker"})
        s << graphTemplate (n);
    s << "<Widget name=\"readoutValueFloat\" bounds=\"0,0,60,20\" fontSize=\"12\" fontColor=\"white\"/>";
    s << "<Widget name=\"readoutCabNumber\" bounds=\"0,0,120,40\"><Widget name=\"label\" bounds=\"0,0,40,20\"/>"
         "<Widget name=\"readout\" bounds=\"40,0,60,20\" fontColor=\"ffffffff\"/></Widget>";
    for (auto* n : {"sliderExpert", "sliderExpertMidi", "sliderExpertLevel"})
        s << sliderBarTemplate (n);
    for (auto* n : {"flexiCabControl", "flexiCabControlSmall"})
        s << micPadTemplate (n);
    s << "</GenericControls>";
    return s;
}

// The length counts UTF-8 bytes, not characters, and leaves out the closing null. The block copies
// the bytes, so it outlives the temporary strings passed in below.
inline juce::MemoryBlock bytesOf (const juce::String& text)
{
    return juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8());
}

inline juce::MemoryBlock svgRect (const juce::String& fill, int w, int h)
{
    return bytesOf ("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + juce::String (w) + "\" height=\"" +
                    juce::String (h) + "\"><rect x=\"0\" y=\"0\" width=\"" + juce::String (w) + "\" height=\"" +
                    juce::String (h) + "\" fill=\"" + fill + "\"/></svg>");
}

/** A loaded skin: the section above (or `section` instead) and the pictures it names. */
inline std::unique_ptr<SkinManager> makeSkin (const juce::String& section = genericControlsSection())
{
    auto skin = std::make_unique<SkinManager>();
    // The section is put in verbatim, so it must be well-formed XML by itself.
    skin->loadSkinXml (bytesOf ("<?xml version=\"1.0\"?>\n<SKIN skinEngineVersion=\"2.0\" skin=\"resources.zip\" "
                                "name=\"Test\">" +
                                section + "</SKIN>"),
                       2.0);

    // The three pictures differ in size as well as colour (8 by 6, 10 by 10 and 12 by 8), so a
    // test can tell them apart by either.
    juce::Image blue (juce::Image::ARGB, 8, 6, true);
    blue.clear (blue.getBounds(), juce::Colours::blue);
    juce::MemoryOutputStream png;
    juce::PNGImageFormat().writeImageToStream (blue, png);

    // The builder reads its streams only in writeToStream, when the temporary blocks passed to add
    // are gone, so each stream keeps its own copy (the true). The builder owns and deletes the
    // streams; level 0 stores the bytes uncompressed.
    juce::ZipFile::Builder builder;
    const auto add = [&builder] (const juce::MemoryBlock& bytes, const juce::String& path)
    { builder.addEntry (new juce::MemoryInputStream (bytes, true), 0, path, {}); };
    add (png.getMemoryBlock(), "img/blue.png");
    add (svgRect ("#00ff00", 10, 10), "svg/green.svg");
    add (svgRect ("#ffffff", 12, 8), "svg/white.svg");
    juce::MemoryOutputStream zipBytes;
    builder.writeToStream (zipBytes, nullptr);
    // Nothing is copied here: zip reads through in, and in reads zipBytes. All three end when this
    // function returns, so the skin can use the archive only during loadResources.
    juce::MemoryInputStream in (zipBytes.getData(), zipBytes.getDataSize(), false);
    juce::ZipFile zip (&in, false);
    skin->loadResources (zip);
    return skin;
}
} // namespace GenericControlsSkin
