#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <type_traits>

class ORBLabelComponent;
struct LabelProps;

/** The parent stops hearing a child of its: its mouse, and its button or change messages
    where the child sends them and the parent listens for them. */
template <typename Child>
void unhookChild (juce::Component& parent, Child& child)
{
    child.removeMouseListener (&parent);

    if constexpr (std::is_base_of_v<juce::Button, Child>)
        if (auto* listener = dynamic_cast<juce::Button::Listener*> (&parent))
            child.removeListener (listener);

    if constexpr (std::is_base_of_v<juce::ChangeBroadcaster, Child>)
        if (auto* listener = dynamic_cast<juce::ChangeListener*> (&parent))
            child.removeChangeListener (listener);
}

/** Empties a slot of the parent's before its child is replaced: the child is unhooked,
    taken off the parent and deleted. Nothing for an empty slot. */
template <typename Child>
void dropChild (juce::Component& parent, std::unique_ptr<Child>& slot)
{
    if (slot == nullptr)
        return;

    unhookChild (parent, *slot);
    parent.removeChildComponent (slot.get());
    slot.reset();
}

/** A new label made from its skin record in a slot of the parent's, the old one dropped.
    With a mouse listener the label reports its mouse (its children's too) to it; without
    one, its clicks go through to the parent. */
void replaceChildLabel (juce::Component& parent, std::unique_ptr<ORBLabelComponent>& slot, const LabelProps& props,
                        juce::MouseListener* mouseListener);
