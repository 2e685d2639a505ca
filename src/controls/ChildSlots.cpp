/*
 * Swaps the label in a parent's slot for a fresh one; the old label is unhooked and deleted first,
 * so a raw pointer to it dangles afterwards.
 */
#include "controls/ChildSlots.h"

#include "skin/widgets/ORBLabelComponent.h"

void replaceChildLabel (juce::Component& parent, std::unique_ptr<ORBLabelComponent>& slot, const LabelProps& props,
                        juce::MouseListener* mouseListener)
{
    dropChild (parent, slot);

    slot = std::make_unique<ORBLabelComponent>();
    slot->applyProps (props);
    if (mouseListener != nullptr)
        slot->addMouseListener (mouseListener, true);
    else
        slot->setInterceptsMouseClicks (false, false);
    parent.addAndMakeVisible (*slot);
}
