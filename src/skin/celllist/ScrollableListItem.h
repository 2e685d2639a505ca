#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** One entry of a cell list, filled by the owner. Every cell keeps its own copy; copying
    makes a deep copy of the image. */
struct ScrollableListItem
{
    ScrollableListItem() = default;
    ScrollableListItem (const ScrollableListItem& other);
    ScrollableListItem& operator= (const ScrollableListItem& other);
    ScrollableListItem (ScrollableListItem&&) noexcept = default;
    ScrollableListItem& operator= (ScrollableListItem&&) noexcept = default;
    ~ScrollableListItem() = default;

    juce::String tag;
    juce::int32 id = 0;
    juce::String numberText;
    juce::int32 numberJustification = juce::Justification::centredLeft;
    juce::String nameText;
    juce::int32 nameJustification = juce::Justification::centredLeft;
    bool italic = false;
    bool bold = false;
    bool favorite = false;
    std::unique_ptr<juce::Drawable> image;
    juce::int32 imageColumnWidth = -1; // negative: the list's image column width
    juce::int32 imageSize = -1;        // negative: the image's own width
    bool draggable = true;
    bool allowsPlainDrop = true;
    bool allowsShiftDrop = true;
    bool allowsCtrlDrop = true;
    bool insertDrop = false;
    bool flag = true;           // the owner's; only copied
    bool hasBackground = false; // the colour tag; it covers the band
    juce::uint32 backgroundColour = 0;
    bool banded = false; // a stripe behind the cell, e.g. every other group of entries
    juce::uint32 bandColour = 0;
    bool numberBox = false;
    juce::uint32 numberBoxColour = 0;
    float numberBoxCorner = 4.0f;
    bool nameBox = false;
    juce::uint32 nameBoxColour = 0;
    float nameBoxCorner = 4.0f;
    bool hasNumberColour = false;
    juce::uint32 numberColour = 0;
    bool hasNameColour = false;
    juce::uint32 nameColour = 0;
    juce::int32 value = 0; // the owner's; only copied
    bool hasRenameLimits = false;
    bool renamable = false;
    juce::int32 renameMaxLength = 0;
    juce::String renameAllowedCharacters;
};
