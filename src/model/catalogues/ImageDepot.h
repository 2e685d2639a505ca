#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** The pictures of one kind of block, shared by every cell that shows such a block. */
struct BLOCK_IMAGES
{
    virtual ~BLOCK_IMAGES() = default;

    /** The kind's alias in the skin ("Amp", "Cab", "Drive", ...). */
    juce::String name;
    /** The block ids this set serves. */
    juce::Array<juce::int16> blockIds;
    juce::Image iconMenu;
    std::unique_ptr<juce::Drawable> svgNormal;
    std::unique_ptr<juce::Drawable> svgBypassed;
    juce::Colour clrGradiant1;
    juce::Colour clrGradiant2;
    juce::Font font;
};

/** One entry of the colour-filter menu; the menu's row component is made from it when
    the menu is shown. */
struct ColourMenuEntry
{
    juce::String name;
    juce::Colour colour;
    juce::Font font;
    juce::Colour fontColour;
};

/** The store of skin pictures that belong to kinds of blocks rather than to one widget:
    image sets by block id, the cabinet-picker icons, the block-library menu icons and the
    colour-filter menu entries. Filled by whoever reads the skin; message thread only. */
class ImageDepot
{
public:
    ImageDepot();
    virtual ~ImageDepot();

    /** Gives each known set its block ids (appending, without clearing first). */
    virtual void assignBlockIds() = 0;

    /** Takes the set; a null set is refused. */
    bool addImageSet (std::unique_ptr<BLOCK_IMAGES> set);
    void clearImageSets();
    void clearColorFilterItems();
    void addColorFilterItem (std::unique_ptr<ColourMenuEntry> item);

    /** The first set, in list order, that serves the id; null when none does. */
    BLOCK_IMAGES* findBlockImages (juce::int16 blockId) const;
    static bool containsBlockId (const BLOCK_IMAGES* set, juce::int16 blockId);

    int getNumImageSets() const noexcept { return imageSets.size(); }
    BLOCK_IMAGES* getImageSet (int index) const noexcept { return imageSets[index]; }
    const juce::OwnedArray<ColourMenuEntry>& getColorFilterItems() const noexcept { return colourMenuEntries; }

    juce::MouseCursor cursors[4];
    juce::int32 iconWidth = -1;
    std::unique_ptr<juce::Drawable> iconStandard;
    std::unique_ptr<juce::Drawable> iconLumora;
    std::unique_ptr<juce::Drawable> iconOmnira;
    std::unique_ptr<juce::Drawable> menuBlockIcon;
    std::unique_ptr<juce::Drawable> menuChannelIcon;
    juce::int32 colorFilterMenuWidth = 0;
    juce::int32 colorFilterMenuHeight = 0;

protected:
    juce::OwnedArray<BLOCK_IMAGES> imageSets;

private:
    juce::OwnedArray<ColourMenuEntry> colourMenuEntries;

    JUCE_DECLARE_NON_COPYABLE (ImageDepot)
};
