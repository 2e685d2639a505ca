#pragma once

#include "model/layouts/ZQ3EffectLayoutManager.h"
#include "skin/SkinParsers.h"

#include <gtest/gtest.h>

/** A stand-in for the block catalogue: the few blocks the layout tests name. */
inline int testEffectTypeOfBlock (int blockId)
{
    struct Range
    {
        int first, last, effectType;
    };
    static constexpr Range ranges[] = {
        {1, 1, 1},     // global
        {2, 2, 2},     // controllers
        {46, 49, 7},   // compressors
        {58, 61, 10},  // amps
        {62, 65, 11},  // cabinets
        {66, 69, 12},  // reverbs
        {210, 999, 6}, // shunts
    };
    for (const auto& r : ranges)
        if (blockId >= r.first && blockId <= r.last)
            return r.effectType;
    return 0;
}

/** The device's layout manager with the test block catalogue, the skin's colour names
    and the vocabulary registered. */
class TestLayoutManager : public ZQ3EffectLayoutManager
{
public:
    TestLayoutManager()
        : ZQ3EffectLayoutManager (testEffectTypeOfBlock, parseSkinColour)
    {
        registerVocabulary();
    }
};

inline std::unique_ptr<juce::XmlElement> parseFixture (const juce::String& text)
{
    auto e = juce::parseXML (text);
    EXPECT_NE (e, nullptr) << text;
    return e;
}

/** A checked layout file around the given EffectLayouts content. */
inline juce::String layoutFile (const juce::String& effectLayouts, const juce::String& more = {})
{
    return "<CONFIG name=\"ZQ3-Edit\" version=\"1\"><Device model=\"21\" majorVersion=\"0\"/><EffectLayouts>" +
           effectLayouts + "</EffectLayouts>" + more + "</CONFIG>";
}

/** One effect type with one variant holding one page of the given content. */
inline juce::String onePage (const juce::String& type, const juce::String& pageAttributes, const juce::String& content)
{
    return "<EditorControls name=\"" + type + "\"><EffectVariants><EffectVariant><Page " + pageAttributes + ">" +
           content + "</Page></EffectVariant></EffectVariants></EditorControls>";
}

/** The geometry of LAYOUT_MIXER2 that the editor's pages are drawn for. */
inline void expectMixer2Geometry (const V3PageLayout& layout)
{
    EXPECT_EQ (layout.layoutType, 3);
    EXPECT_EQ (layout.parametersX, 140);
    EXPECT_EQ (layout.parametersY, 28);
    EXPECT_EQ (layout.parametersSpacingX, 110);
    EXPECT_EQ (layout.parametersSpacingY, 174);
    EXPECT_EQ (layout.mixerX, 949);
    EXPECT_EQ (layout.mixerY, 20);
    EXPECT_EQ (layout.mixerSpacingX, 110);
    EXPECT_EQ (layout.mixerSpacingY, 180);
    EXPECT_EQ (std::make_pair (layout.bypassButtonX, layout.bypassButtonY), std::make_pair (1059, 290));
}
