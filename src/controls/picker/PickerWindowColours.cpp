// PickerWindow: the colour filter, colour assignment and multi-selection.

#include "PickerWindow.h"

#include "controls/buttons/RectTextButton.h"
#include "controls/menus/ColoredMenuItem.h"
#include "model/catalogues/ImageDepot.h"
#include "platform/UiServices.h"
#include "skin/celllist/OrbScrollableListCtrl.h"

namespace
{

/** Holds a colour row at the menu's common size. */
class ColourRowHolder final : public juce::PopupMenu::CustomComponent
{
public:
    // Takes over the row and a fixed size. rowToHold must not be null, because the row is used at
    // once and again in resized().
    ColourRowHolder (std::unique_ptr<ColoredMenuItem> rowToHold, int w, int h)
        : row (std::move (rowToHold))
        , width (w)
        , height (h)
    {
        // Uses the member, not rowToHold, which is empty after the move.
        addAndMakeVisible (*row);
    }

    void getIdealSize (int& idealWidth, int& idealHeight) override
    {
        idealWidth = width;
        idealHeight = height;
    }

    void resized() override { row->setBounds (getLocalBounds()); }

private:
    std::unique_ptr<ColoredMenuItem> row;
    int width, height;
};
} // namespace

void PickerWindow::setColourControlsVisible (bool visible)
{
    // Either button may be null when the skin did not supply it, so each is checked on its own.
    // Disabling as well as hiding keeps a hidden button from being triggered.
    for (auto* b : {labelFilterColor.get(), btnMultiSelection.get()})
    {
        if (b != nullptr)
        {
            b->setEnabled (visible);
            b->setVisible (visible);
        }
    }
}

// Paints shape 0 of the filter button in its normal, over and down states alike, so the shown
// colour does not change as the mouse passes. setFilterMode passes 0 to show that no filter is
// set.
void PickerWindow::setFilterColourIndicator (juce::uint32 colour)
{
    if (labelFilterColor == nullptr)
        return;
    for (int state : {RectTextButton::stateNormal, RectTextButton::stateOver, RectTextButton::stateDown})
        if (labelFilterColor->setStateShapeColour (state, 0, colour))
            labelFilterColor->repaint();
}

// Switches multi-selection, the pin and the arrow-key events together from one new value, so they
// cannot drift apart. If one of the needed controls is absent nothing changes, rather than part of
// the set.
void PickerWindow::toggleMultiSelect()
{
    if (!colourMode || list == nullptr || btnPushpin == nullptr || btnMultiSelection == nullptr)
        return;
    const bool m = !btnMultiSelection->getToggleState();
    // With a notification, the button would call buttonClicked again, which would come back here
    // and flip the state a second time.
    btnMultiSelection->setToggleState (m, juce::dontSendNotification);
    list->setMultiSelection (m);
    pinned = m;
    btnPushpin->setToggleState (m, juce::dontSendNotification);
    list->setArrowKeysSendEvent (m);
}

// Gives the depot's own array, not a copy, or null when there is no depot. Callers test for null
// before they use it.
const juce::OwnedArray<ColourMenuEntry>* PickerWindow::colourEntries() const
{
    return imageDepot != nullptr ? &imageDepot->getColorFilterItems() : nullptr;
}

void PickerWindow::showColourFilterMenu()
{
    const auto* entries = colourEntries();
    if (entries == nullptr || entries->isEmpty())
        return;

    juce::PopupMenu menu;
    for (int i = 0; i < entries->size(); ++i)
    {
        const auto& e = *entries->getUnchecked (i);
        // Ids start at 1 because a JUCE popup menu returns 0 when it is dismissed. The first entry
        // has id 1, so a result of 3 means index 2.
        menu.addCustomItem (
            i + 1,
            std::make_unique<ColourRowHolder> (
                ColoredMenuItem::fromEntry (e, imageDepot->colorFilterMenuWidth, imageDepot->colorFilterMenuHeight),
                imageDepot->colorFilterMenuWidth, imageDepot->colorFilterMenuHeight),
            nullptr, e.name);
    }

    // The window may be deleted while the menu is open, so safeThis is tested before any member is
    // touched.
    juce::Component::SafePointer<PickerWindow> safeThis (this);
    const int chosen = UiServices::get().showPopupMenu (menu, labelFilterColor.get());
    if (safeThis != nullptr && chosen >= 1 && chosen <= entries->size())
        chooseColourFilter (chosen - 1);
}

// Stores the entry's ARGB value as the filter. applyFilter compares it exactly with each item's
// backgroundColour, and reads 0 as no filter.
void PickerWindow::chooseColourFilter (int index)
{
    const auto* entries = colourEntries();
    if (entries == nullptr || !juce::isPositiveAndBelow (index, entries->size()))
        return;
    colourFilter = entries->getUnchecked (index)->colour.getARGB();
    setFilterColourIndicator (colourFilter);
    applyFilter (getSearchText(), colourFilter);
}

// Offers the colours in a submenu and hands the chosen one to assignColour, which applies it to
// every selected cell. Does nothing outside colour mode.
void PickerWindow::showAssignColourMenu()
{
    const auto* entries = colourEntries();
    if (!colourMode || entries == nullptr || entries->isEmpty())
        return;

    juce::PopupMenu sub;
    for (int i = 0; i < entries->size(); ++i)
    {
        const auto& e = *entries->getUnchecked (i);
        sub.addCustomItem (
            assignColourFirstId + i,
            ColoredMenuItem::fromEntry (e, imageDepot->colorFilterMenuWidth, imageDepot->colorFilterMenuHeight),
            nullptr, e.name);
    }
    juce::PopupMenu menu;
    menu.addSubMenu ("Assign Color", sub);

    juce::Component::SafePointer<PickerWindow> safeThis (this);
    const int chosen = UiServices::get().showPopupMenu (menu, nullptr);
    // Undoes the offset given to the ids above: the third entry has id assignColourFirstId + 2 and
    // gives index 2. Results outside the entries fail the range check below.
    const int index = chosen - assignColourFirstId;
    if (safeThis != nullptr && juce::isPositiveAndBelow (index, entries->size()))
        assignColour (entries->getUnchecked (index)->colour.getARGB());
}
