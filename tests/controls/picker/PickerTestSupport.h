#pragma once

// Shared by the picker tests: the picker built from the shipped skin section, with a
// configuration, the image depot's colour entries, a manual clock and scripted UI services.

#include "app/startup/EmbeddedResources.h"
#include "controls/picker/PickerWindow.h"
#include "model/catalogues/ImageDepot.h"
#include "model/catalogues/ZQ3ImageDepot.h"
#include "model/settings/ZQ3GlobalConfiguration.h"
#include "platform/Clock.h"
#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"
#include "skin/celllist/OrbScrollableListCtrl.h"
#include "support/fakes/ScriptedUiServices.h"
#include "support/skin/EmbeddedEditorSkin.h"
#include "support/skin/ShippedEditorSkin.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace PickerTest
{
constexpr juce::uint32 none = 0x00000000u, red = 0xfff29cc1u, blue = 0xff76aeddu;
constexpr int overlayWidth = 1538, overlayHeight = 922;

/** The depot's colour entries as the main screen reads them from "ColorFilterMenu". */
inline void fillColourEntries (ImageDepot& depot, const SkinManager& skin)
{
    const auto* menu = skin.getSkinXml()->getChildByName ("ColorFilterMenu");
    ASSERT_NE (menu, nullptr);
    depot.colorFilterMenuWidth = menu->getIntAttribute ("width");
    depot.colorFilterMenuHeight = menu->getIntAttribute ("height");
    depot.clearColorFilterItems();
    for (const auto* w : menu->getChildWithTagNameIterator ("Widget"))
    {
        auto entry = std::make_unique<ColourMenuEntry>();
        entry->name = w->getStringAttribute ("name");
        entry->colour = juce::Colour (parseSkinColour (w->getStringAttribute ("color")));
        entry->font = juce::Font (14.0f);
        entry->fontColour = juce::Colours::black;
        depot.addColorFilterItem (std::move (entry));
    }
}

/** An item numbered like the device's lists ("001") with a name and an id. */
inline ScrollableListItem item (int id, const juce::String& number, const juce::String& name)
{
    ScrollableListItem i;
    i.id = id;
    i.numberText = number;
    i.nameText = name;
    return i;
}

/** Items with ids 1..names.size(), numbered 001, 002, ... */
inline std::vector<ScrollableListItem> numberedItems (const juce::StringArray& names)
{
    std::vector<ScrollableListItem> out;
    for (int i = 0; i < names.size(); ++i)
        out.push_back (item (i + 1, juce::String (i + 1).paddedLeft ('0', 3), names[i]));
    return out;
}

/** The ids of the list's cells, in cell order (filled cells only). */
inline std::vector<int> visibleIds (const PickerWindow& picker)
{
    std::vector<int> ids;
    auto* list = picker.getList();
    for (int i = 0; list != nullptr && i < list->getNumCells(); ++i)
        if (list->getCell (i)->isFilled())
            ids.push_back (list->getCell (i)->getId());
    return ids;
}

/** Selects the cells of these ids only (multi-selection on), without events. */
inline void selectIds (PickerWindow& picker, const std::vector<int>& ids)
{
    auto* list = picker.getList();
    list->setMultiSelection (true);
    for (int i = 0; i < list->getNumCells(); ++i)
    {
        const bool wanted = std::find (ids.begin(), ids.end(), list->getCell (i)->getId()) != ids.end();
        list->setCellSelected (i, wanted && list->getCell (i)->isFilled(), false, false);
    }
}

/** Counts the change messages the picker delivers and reads the result in each. */
class ResultListener final : public juce::ChangeListener
{
public:
    explicit ResultListener (PickerWindow& p)
        : picker (p)
    {
    }

    void changeListenerCallback (juce::ChangeBroadcaster*) override
    {
        ++calls;
        lastCode = picker.getSelectedIds (lastIds);
    }

    PickerWindow& picker;
    int calls = 0;
    int lastCode = 0;
    juce::Array<int> lastIds;
};

/** A picker of the overlay's size on the shipped "PickerWindow" section. */
struct Rig
{
    explicit Rig (bool withConfiguration = true)
        : configuration (withConfiguration ? std::make_unique<ZQ3GlobalConfiguration> ("in", "out", "colours.dat")
                                           : nullptr)
        , picker (makePicker())
        , listener (*picker)
    {
    }

    std::unique_ptr<PickerWindow> makePicker()
    {
        fillColourEntries (depot, shippedEditorSkin());
        return std::make_unique<PickerWindow> (overlayWidth, overlayHeight, "PickerWindow", configuration.get(),
                                               &shippedEditorSkin(), &depot);
    }

    /** Opens the picker and lets the opening guard pass. */
    void open (const std::vector<ScrollableListItem>& items, const std::vector<PickerBank>& banks = {},
               int currentId = 0, const juce::String& search = {})
    {
        picker->showList (&listener, items, banks, currentId, search);
        clock.advance (PickerWindow::openingGuardMs + 1);
    }

    /** Delivers the list's and the picker's pending change messages. */
    void deliver()
    {
        picker->getList()->dispatchPendingMessages();
        picker->dispatchPendingMessages();
    }

    ManualClock clock{5000};
    ScopedClock scopedClock{clock};
    ScriptedUiServices ui;
    std::unique_ptr<ZQ3GlobalConfiguration> configuration;
    ZQ3ImageDepot depot;
    std::unique_ptr<PickerWindow> picker;
    ResultListener listener;
};
} // namespace PickerTest
