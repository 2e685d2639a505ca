#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** Taken just before a modal call (a UiServices menu, question or chooser runs a modal loop,
    in which the main window's tick goes on and may rebuild or delete panels). Afterwards
    `survived` says whether the panel still exists and its own check still holds (say, the
    layout the anchor belonged to is still the one shown); only then may the panel go on with
    what it held before the call. The check runs only while the panel exists, so it may use
    the panel. Message thread only. */
class ModalGuard
{
public:
    explicit ModalGuard (juce::Component& guardedPanel, std::function<bool()> stillValid = {})
        : panel (&guardedPanel)
        , check (std::move (stillValid))
    {
    }

    /** The panel was deleted during the call. */
    bool panelDeleted() const noexcept { return panel == nullptr; }

    /** The panel exists and its check holds. */
    bool survived() const { return panel != nullptr && (check == nullptr || check()); }

private:
    juce::Component::SafePointer<juce::Component> panel;
    std::function<bool()> check;
};
