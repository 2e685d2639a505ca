#pragma once

#include "model/layouts/VersionControl.h"

#include <juce_core/juce_core.h>

#include <vector>

/** One control of an editor page as the layout file describes it. */
class EditorControl : public VersionControl
{
public:
    juce::String name;
    juce::String nameLong;

    bool hasBlock = false;
    juce::int16 blockId = 0; // when the control binds to a block other than the page's

    bool hasParameter = false;
    juce::int16 parameterId = -1;

    bool hasModifierParameter = false;
    juce::int16 modifierParameterId = 0;

    bool sendsMidiCc = false;
    juce::int16 midiCcNumber = 0;

    bool showsDynamicInfo = false;

    int controlType = 0;
    int row = -1; // -1: not given
    int col = -1;

    bool hasOffsetX = false;
    int offsetX = 0;
    bool hasOffsetY = false;
    int offsetY = 0;

    bool hasPosition = false; // an exact position on the page
    int x = 0;
    int y = 0;

    bool hasControllingParameter = false;
    juce::int16 controllingParameterId = 0;
    std::vector<juce::String> controllingStrings;
    std::vector<juce::int16> controllingValues;
    bool controllingNot = false;

    std::vector<juce::int16> lockParameterIds;

    bool alwaysOnTop = false; // the control stays above its neighbours on the page
};

/** The control record of this device generation: graph, label, dropdown and knob details. */
class V3EditorControl : public EditorControl
{
public:
    std::vector<int> graphIndices;
    bool graphOScope = false;
    bool graphConcatenate = false;
    juce::int16 graphMarkerXParameterId = -1;
    juce::int16 graphMarkerYParameterId = -1;
    float minDb = 0.0f;
    float maxDb = 0.0f;
    bool useMarker = false;
    juce::uint32 markerColour = 0;

    int sectionLabelColumnCount = 0;
    int sectionLabelPixelCount = 0;
    float sectionLabelLineWidth = 0.0f;
    juce::uint32 sectionLabelLineColour = 0;

    juce::String labelFont;
    float labelFontSize = 0.0f;
    juce::uint32 labelFontColour = 0;
    int labelWidth = 0;

    int dropdownWidth = 0;
    int dropdownHeight = 0;
    bool dropdownEditable = false;
    int separatorHeight = 0;

    int knobDirection = 0; // 0 forward, -1 reverse, 1 bipolar
    juce::uint32 knobColour = 0;
    bool buttonToggles = false;

    juce::String disabledText;
    int messageCode = -1; // a device-command action code, -1 none

    bool hasSecondaryParameter = false;
    juce::int16 secondaryParameterId = 0;

    bool usesDynamicParameterId = false;
    juce::int16 dynamicParameterId = 0;

    juce::int16 parameterOffset = 0; // added to parameterId when the control is built

    bool hasLabelColour = false;
    juce::uint32 labelColour = 0;
};
