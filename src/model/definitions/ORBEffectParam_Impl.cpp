/*
 * Hit-tests a mouse event against the name label, falling back to the control's own component.
 */
#include "ORBEffectParam_Impl.h"

#include <juce_gui_basics/juce_gui_basics.h>

bool ORBEffectParam_Impl::hitTestLabel (const juce::MouseEvent& event)
{
    if (auto* label = getNameLabel())
        return event.eventComponent == label;

    // A binding that is no Component casts to null, which would equal a null eventComponent
    // without the first check.
    return event.eventComponent != nullptr && event.eventComponent == dynamic_cast<juce::Component*> (this);
}
