// The skin value parsers and the skin tree check on arbitrary text.

#include "FuzzSupport.h"
#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    ensureJuceForFuzzing();
    const auto text = fuzzText (data, size);

    (void)parseSkinColour (text);
    (void)parseJustification (text);
    (void)parseSkinRectangle (text);
    (void)parseSkinRectangleF (text);

    juce::XmlElement widget ("Widget");
    widget.setAttribute ("bounds", text);
    widget.setAttribute ("positionX", text);
    widget.setAttribute ("color", text);
    (void)readSkinBounds (widget);
    (void)readSkinColour (widget, "color", juce::Colours::black);
    (void)readSkinDouble (widget, "positionX", 1.0);

    SkinManager skin;
    (void)skin.loadSkinXml (juce::MemoryBlock (data, size), 2.0);
    if (skin.isLoaded() && skin.getSkinXml() == nullptr)
        __builtin_trap(); // a loaded skin always has a tree
    return 0;
}
