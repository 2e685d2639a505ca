#pragma once

#include "ImageDepot.h"

/** The image set of a ZQ3 block kind; the same data as any other. */
struct ZQ3BlockImages : public BLOCK_IMAGES
{
};

/** The ZQ3's image depot: knows which block ids each named image set serves. */
class ZQ3ImageDepot : public ImageDepot
{
public:
    ZQ3ImageDepot() = default;

    void assignBlockIds() override;
};
