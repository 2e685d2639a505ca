#pragma once

// Helpers for cell list tests: items, synthetic mouse events and an event recorder.

#include "skin/celllist/OrbScrollableListCtrl.h"

#include <gtest/gtest.h>

#include <vector>

namespace CellListTest
{
/** `n` filled items: number "1".."n", name "Preset k", id 100 + k. */
inline std::vector<ScrollableListItem> makeItems (int n)
{
    std::vector<ScrollableListItem> items ((size_t)n);
    for (int i = 0; i < n; ++i)
    {
        items[(size_t)i].numberText = juce::String (i + 1);
        items[(size_t)i].nameText = "Preset " + juce::String (i);
        items[(size_t)i].id = 100 + i;
    }
    return items;
}

inline juce::Array<const ScrollableListItem*> pointers (const std::vector<ScrollableListItem>& items)
{
    juce::Array<const ScrollableListItem*> out;
    for (const auto& item : items)
        out.add (&item);
    return out;
}

/** A list whose view fits exactly `visibleRows` rows of 20-pixel cells, 120 pixels wide. */
inline std::unique_ptr<OrbScrollableListCtrl> makeList (int visibleRows, int width = 400)
{
    auto list = std::make_unique<OrbScrollableListCtrl> (0, 0, width, 100);
    const auto thickness = list->getViewport().getScrollBarThickness();
    list->setSize (width, visibleRows * 20 + thickness);
    list->setCellSize (120, 20);
    return list;
}

inline juce::MouseEvent mouseEvent (juce::Component& c, juce::Point<float> at, juce::ModifierKeys mods, int clicks = 1,
                                    bool dragged = false)
{
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                             &c, &c, juce::Time(), at, juce::Time(), clicks, dragged);
}

/** Records every code the owner would see, one per delivered change message. */
struct EventRecorder : public juce::ChangeListener
{
    explicit EventRecorder (OrbScrollableListCtrl& l)
        : list (l)
    {
        list.addChangeListener (this);
    }
    ~EventRecorder() override { list.removeChangeListener (this); }

    void changeListenerCallback (juce::ChangeBroadcaster*) override { codes.push_back (list.getEventCode()); }

    OrbScrollableListCtrl& list;
    std::vector<int> codes;
};

/** Delivers the pending cell events to the list, then the list's own event. */
inline void deliver (OrbScrollableListCtrl& list)
{
    for (int i = 0; i < list.getNumCells(); ++i)
        list.getCell (i)->dispatchPendingMessages();
    list.dispatchPendingMessages();
}

enum Button
{
    left,
    right
};

inline juce::ModifierKeys buttonMods (Button b, int keys = 0)
{
    return juce::ModifierKeys (
        (b == left ? juce::ModifierKeys::leftButtonModifier : juce::ModifierKeys::rightButtonModifier) | keys);
}

/** Presses on cell `index` and delivers; returns the codes seen. */
inline std::vector<int> press (OrbScrollableListCtrl& list, EventRecorder& rec, int index, Button b = left,
                               int keys = 0, int clicks = 1, juce::Point<float> at = {60.0f, 10.0f})
{
    rec.codes.clear();
    auto* cell = list.getCell (index);
    cell->mouseDown (mouseEvent (*cell, at, buttonMods (b, keys), clicks));
    deliver (list);
    return rec.codes;
}

inline std::vector<int> release (OrbScrollableListCtrl& list, EventRecorder& rec, int index, Button b = left,
                                 int keys = 0, int clicks = 1, juce::Point<float> at = {60.0f, 10.0f})
{
    rec.codes.clear();
    auto* cell = list.getCell (index);
    cell->mouseUp (mouseEvent (*cell, at, buttonMods (b, keys), clicks));
    deliver (list);
    return rec.codes;
}

inline std::vector<int> selectedIndices (const OrbScrollableListCtrl& list)
{
    std::vector<int> out;
    for (int i = 0; i < list.getNumCells(); ++i)
        if (list.getCell (i)->isSelected())
            out.push_back (i);
    return out;
}
} // namespace CellListTest
