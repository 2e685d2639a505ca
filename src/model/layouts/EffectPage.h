#pragma once

#include "ControlTable.h"

/** A rectangle of the page, in pixels. */
struct LayoutRect
{
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

/** An image drawn on a page, optionally only for some values of a parameter. */
class EditorImage : public VersionControl
{
public:
    juce::String image; // skin entry name
    LayoutRect placement;
    bool hasControllingParameter = false;
    juce::int16 controllingParameterId = -1;
    std::vector<juce::String> controllingStrings;
    std::vector<juce::int16> controllingValues;
};

/** An outlined box drawn on a page. */
class EditorField : public VersionControl
{
public:
    LayoutRect placement;
    float radius = 0.0f;
    float strokeWidth = 0.0f;
    juce::uint32 strokeColour = 0;
    bool hasControllingParameter = false;
    juce::int16 controllingParameterId = -1;
    std::vector<juce::String> controllingStrings;
    std::vector<juce::int16> controllingValues;
};

/** One editor page: its controls in rows (parameter and mixer areas), tables, images and
    boxes, the page layout type that places them and the parameter values it applies to. */
class EffectPage : public VersionControl
{
public:
    /** For each table with a controlling parameter: (parameterId << 16) | blockId. */
    void collectTableParameters (std::vector<int>& out) const;

    /** The controlling-value rule of ControlTable, with the page's parameter and values. */
    bool matchesControllingValue (int value) const;

    juce::String name;
    int pageNum = 0;
    int layoutType = 0; // 0: no known layout
    juce::String typeContains;
    juce::int16 blockId = 0; // a block other than the editor's own
    juce::uint8 graphIndex = 0;

    std::vector<std::unique_ptr<EditorControl>> controls;      // placed directly on the page
    std::vector<std::unique_ptr<EditorControl>> parameterRows; // parameter area
    std::vector<std::unique_ptr<EditorControl>> mixerRows;     // mixer area
    std::vector<std::unique_ptr<ControlTable>> tables;         // both areas, file order
    std::vector<std::unique_ptr<EditorImage>> images;
    std::vector<std::unique_ptr<EditorField>> fields;

    juce::int16 parameterId = -1;    // the controlling parameter
    std::vector<juce::int16> values; // distinct
    bool showBlockLibrary = true;
};
