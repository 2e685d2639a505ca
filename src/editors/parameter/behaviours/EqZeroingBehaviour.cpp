/*
 * Takes value actions from the page's first editor-side control up and resets the bands for one of
 * them.
 */
#include "EqZeroingBehaviour.h"

#include "editors/parameter/ParameterEditor.h"

EqZeroingBehaviour::EqZeroingBehaviour (ParameterEditor& owner, Bands pageBands)
    : BlockBehaviour (owner)
    , bands (pageBands)
{
}

bool EqZeroingBehaviour::takeValue (ORBEffectParam&, juce::uint16 parameterId)
{
    if (parameterId < bands.firstPageControl)
        return false;

    // Other page controls are still taken, just without a message.
    if (parameterId == zeroAllParameter)
        sendDefaults (editor.getBlockId(), bands.firstBand, bands.lastBand, 1.0f);
    return true;
}
