/*
 * Owns the image sets and colour menu entries in two lists filled through unique pointers, and
 * finds a set by asking each in turn whether it lists a block id.
 */
#include "ImageDepot.h"

ImageDepot::ImageDepot() = default;

ImageDepot::~ImageDepot() = default;

bool ImageDepot::addImageSet (std::unique_ptr<BLOCK_IMAGES> set)
{
    if (set == nullptr)
        return false;

    imageSets.add (set.release());
    return true;
}

// Deletes the sets, so pointers obtained from findBlockImages or getImageSet dangle afterwards.
void ImageDepot::clearImageSets() { imageSets.clear(); }

void ImageDepot::clearColorFilterItems() { colourMenuEntries.clear(); }

void ImageDepot::addColorFilterItem (std::unique_ptr<ColourMenuEntry> item)
{
    if (item != nullptr)
        colourMenuEntries.add (item.release());
}

BLOCK_IMAGES* ImageDepot::findBlockImages (juce::int16 blockId) const
{
    for (auto* set : imageSets)
        if (containsBlockId (set, blockId))
            return set;

    return nullptr;
}

bool ImageDepot::containsBlockId (const BLOCK_IMAGES* set, juce::int16 blockId)
{
    return set != nullptr && set->blockIds.contains (blockId);
}
