#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace journey
{
/** Reading the screen as a user reads it: components found by what they show (a control's
    label, a button's text, a label's text, an accessible title), what they show, and
    whether a user can see them. Searches every window of the process that shows. */
namespace screen
{
/** The name a user reads on or beside a component: a parameter control's label, a button's
    text, a label's or text box's text, else its accessible title or component name. */
juce::String visibleNameOf (juce::Component& c);

/** What a component shows as its value: the readout inside it (a knob's value below it),
    a parameter control's value text, a label's or text box's text, a drop-down's text, a
    button's text. */
juce::String shownTextOf (juce::Component& c);

/** The value readout shown inside a component's area (a knob's), or null. */
juce::Component* readoutIn (juce::Component& c);

/** Every showing component (in every window) the predicate accepts, front windows first. */
std::vector<juce::Component*> findAll (const std::function<bool (juce::Component&)>& accept);

/** The showing components whose visible name is `name`; parameter controls come before
    buttons, buttons before the rest. */
std::vector<juce::Component*> findNamed (const juce::String& name);

/** The first of findNamed, or null. */
juce::Component* find (const juce::String& name);

/** True when a user sees the component: showing, inside its window's visible area and, at
    its centre, not covered by another component of the window. */
bool isSeenByUser (juce::Component& c, juce::String* why = nullptr);

/** The centre of a component on the screen. */
juce::Point<int> centreOf (const juce::Component& c);
} // namespace screen
} // namespace journey
