/*
 * Walks the visible component trees of the desktop and reads from them the name, value and
 * visibility a user would perceive. findAll does the walk for the other searches: findNamed
 * filters it through visibleNameOf and sorts by rankOf, find takes the first result, and readoutIn
 * uses it to locate the readout that shownTextOf reads. Nothing is cached, so each call reflects
 * the screen at that moment, and the raw pointers returned last no longer than the components
 * themselves.
 */
#include "journeys/JourneyScreen.h"

#include "controls/blocks/BlockComponent.h"
#include "controls/dropdowns/ZQ3DropDownCtrl.h"
#include "controls/readouts/VekFxReadout.h"
#include "model/definitions/ORBEffectParam.h"
#include "skin/celllist/ScrollableListCell.h"
#include "skin/widgets/ORBLabelComponent.h"

namespace journey::screen
{
namespace
{
void collect (juce::Component& c, const std::function<bool (juce::Component&)>& accept,
              std::vector<juce::Component*>& out)
{
    // Ends the walk for the whole branch: a child of an invisible parent cannot show, whatever its
    // own flag says.
    if (!c.isVisible())
        return;
    // A parent goes in ahead of its children, and accepting it does not stop the descent, so
    // nested matches are all collected.
    if (accept (c))
        out.push_back (&c);
    // Front children (painted last) first.
    for (int i = c.getNumChildComponents(); --i >= 0;)
        collect (*c.getChildComponent (i), accept, out);
}

bool isLabel (juce::Component& c)
{
    return dynamic_cast<juce::Label*> (&c) != nullptr || dynamic_cast<ORBLabelComponent*> (&c) != nullptr;
}

/** Controls a user works (knobs, sliders, drop-downs), then buttons, then the rest, labels last. */
int rankOf (juce::Component& c)
{
    // Tested first so that a label which is also an ORBEffectParam still ranks last. With a knob
    // and a label both named "Gain", the knob gets 0 and the label 3, so find returns the knob.
    if (isLabel (c))
        return 3;
    if (dynamic_cast<juce::Button*> (&c) != nullptr)
        return 1;
    if (dynamic_cast<ORBEffectParam*> (&c) != nullptr)
        return 0;
    return 2;
}
} // namespace

juce::String visibleNameOf (juce::Component& c)
{
    // A grid cell is named for its slot and block ("FX2: Cab").
    if (dynamic_cast<BlockComponent*> (&c) != nullptr)
        return c.getName().trim();
    // A list's cell by the name it shows ("Preset C3").
    if (auto* cell = dynamic_cast<ScrollableListCell*> (&c))
        return cell->getItem().nameText.trim();
    if (auto* button = dynamic_cast<juce::Button*> (&c))
    {
        // A skinned button draws its control text; a plain one its button text.
        if (auto* control = dynamic_cast<ORBEffectParam*> (&c); control != nullptr && control->getText().isNotEmpty())
            return control->getText().trim();
        if (button->getButtonText().isNotEmpty())
            return button->getButtonText().trim();
    }
    // A button whose texts are both empty falls through to here, so it can still be found by its
    // name.
    if (auto* control = dynamic_cast<ORBEffectParam*> (&c); control != nullptr && control->getName().isNotEmpty())
        return control->getName().trim();
    if (auto* label = dynamic_cast<juce::Label*> (&c))
        return label->getText().trim();
    if (c.getTitle().isNotEmpty())
        return c.getTitle();
    return c.getName();
}

// Matches by screen area, not by parentage, so a readout that is a sibling of the knob counts as
// long as it lies wholly within the knob's bounds.
juce::Component* readoutIn (juce::Component& c)
{
    const auto area = c.getScreenBounds();
    for (auto* r : findAll ([&] (juce::Component& x)
                            { return &x != &c && x.isShowing() && dynamic_cast<VekFxReadout*> (&x) != nullptr; }))
        if (area.contains (r->getScreenBounds()))
            return r;
    return nullptr;
}

// The order of the tests matters, as one component can pass several of them. The recursion through
// readoutIn is one level deep, because a readout returns at the first test.
juce::String shownTextOf (juce::Component& c)
{
    if (dynamic_cast<VekFxReadout*> (&c) != nullptr)
        return dynamic_cast<ORBEffectParam&> (c).getName().trim();
    if (auto* dropDown = dynamic_cast<ZQ3DropDownCtrl*> (&c))
        return dropDown->getDisplayedText().trim();
    if (auto* readout = readoutIn (c))
        return shownTextOf (*readout);
    // This branch always returns, so the plain toolkit tests further down apply just to components
    // that are not parameter controls.
    if (auto* control = dynamic_cast<ORBEffectParam*> (&c))
    {
        if (control->getText().isNotEmpty())
            return control->getText().trim();
        if (control->getValueText().isNotEmpty())
            return control->getValueText().trim();
        if (isLabel (c))
            return control->getName().trim();
        if (auto* button = dynamic_cast<juce::Button*> (&c))
            return button->getButtonText().trim();
        return {};
    }
    if (auto* label = dynamic_cast<juce::Label*> (&c))
        return label->getText();
    if (auto* box = dynamic_cast<juce::TextEditor*> (&c))
        return box->getText();
    if (auto* combo = dynamic_cast<juce::ComboBox*> (&c))
        return combo->getText();
    if (auto* button = dynamic_cast<juce::Button*> (&c))
        return button->getButtonText();
    return {};
}

std::vector<juce::Component*> findAll (const std::function<bool (juce::Component&)>& accept)
{
    std::vector<juce::Component*> out;
    auto& desktop = juce::Desktop::getInstance();
    // The desktop keeps its front window at the highest index, hence the backward loop.
    for (int i = desktop.getNumComponents(); --i >= 0;)
        if (auto* top = desktop.getComponent (i); top != nullptr && top->isShowing())
            collect (*top, accept, out);
    return out;
}

std::vector<juce::Component*> findNamed (const juce::String& name)
{
    auto found = findAll ([&] (juce::Component& c) { return c.isShowing() && visibleNameOf (c) == name; });
    // The sort must be stable: among components of equal rank it keeps the front-first order of
    // findAll.
    std::stable_sort (found.begin(), found.end(),
                      [] (juce::Component* a, juce::Component* b) { return rankOf (*a) < rankOf (*b); });
    return found;
}

juce::Component* find (const juce::String& name)
{
    const auto found = findNamed (name);
    return found.empty() ? nullptr : found.front();
}

juce::Point<int> centreOf (const juce::Component& c) { return c.getScreenBounds().getCentre(); }

// `why` is written on failure and left untouched on success.
bool isSeenByUser (juce::Component& c, juce::String* why)
{
    const auto say = [why] (const juce::String& text)
    {
        if (why != nullptr)
            *why = text;
        return false;
    };
    if (!c.isShowing())
        return say ("not showing");
    auto* top = c.getTopLevelComponent();
    const auto bounds = c.getScreenBounds();
    const auto window = top->getScreenBounds();
    if (bounds.isEmpty())
        return say ("no size");
    // The whole component must fit: in a window 800 wide at x 0, one at x 780 with width 40 ends
    // at 820 and fails.
    if (!window.contains (bounds))
        return say ("at " + bounds.toString() + ", outside the window " + window.toString());
    const auto centre = top->getLocalPoint (nullptr, bounds.getCentre());
    auto* hit = top->getComponentAt (centre);
    // A hit on a child still shows the component. A hit on a parent is accepted too, since a
    // component that lets clicks through is skipped by getComponentAt, which then reports what
    // lies behind it.
    if (hit != nullptr && hit != &c && !c.isParentOf (hit) && !hit->isParentOf (&c))
        return say ("covered at its centre by \"" + visibleNameOf (*hit) + "\" (" + hit->getComponentID() + " " +
                    typeid (*hit).name() + ")");
    return true;
}
} // namespace journey::screen
