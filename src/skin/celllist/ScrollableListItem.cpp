/*
 * Copies list items member by member, since the image sits in a unique_ptr and rules out a default
 * copy. The copy constructor goes through the assignment operator, so a new field must be added to
 * that one list or copies will silently miss it.
 */
#include "skin/celllist/ScrollableListItem.h"

// Members take their in-class defaults first, so the assignment starts with a null image.
ScrollableListItem::ScrollableListItem (const ScrollableListItem& other) { *this = other; }

ScrollableListItem& ScrollableListItem::operator= (const ScrollableListItem& other)
{
    // Without this check, self-assignment would replace the image with its own clone and
    // invalidate pointers to the old one.
    if (this == &other)
        return *this;

    tag = other.tag;
    id = other.id;
    numberText = other.numberText;
    numberJustification = other.numberJustification;
    nameText = other.nameText;
    nameJustification = other.nameJustification;
    italic = other.italic;
    bold = other.bold;
    favorite = other.favorite;
    // The clone is made before the old image is destroyed; a source without an image clears this
    // one.
    image = other.image != nullptr ? other.image->createCopy() : nullptr;
    imageColumnWidth = other.imageColumnWidth;
    imageSize = other.imageSize;
    draggable = other.draggable;
    allowsPlainDrop = other.allowsPlainDrop;
    allowsShiftDrop = other.allowsShiftDrop;
    allowsCtrlDrop = other.allowsCtrlDrop;
    insertDrop = other.insertDrop;
    flag = other.flag;
    hasBackground = other.hasBackground;
    backgroundColour = other.backgroundColour;
    banded = other.banded;
    bandColour = other.bandColour;
    numberBox = other.numberBox;
    numberBoxColour = other.numberBoxColour;
    numberBoxCorner = other.numberBoxCorner;
    nameBox = other.nameBox;
    nameBoxColour = other.nameBoxColour;
    nameBoxCorner = other.nameBoxCorner;
    hasNumberColour = other.hasNumberColour;
    numberColour = other.numberColour;
    hasNameColour = other.hasNameColour;
    nameColour = other.nameColour;
    value = other.value;
    hasRenameLimits = other.hasRenameLimits;
    renamable = other.renamable;
    renameMaxLength = other.renameMaxLength;
    renameAllowedCharacters = other.renameAllowedCharacters;
    return *this;
}
