#pragma once

// UI services that show nothing and ask nobody, for benchmarks and fuzz targets: every question
// is declined, no menu item or file chosen, no text typed. No test framework.

#include "platform/UiServices.h"

/** Declines everything and counts the messages it was given; a popup menu answers
    `menuAnswer`. */
class SilentUiServices final : public UiServices
{
public:
    int messages = 0;
    int menuAnswer = 0;

    void showMessage (Icon, const juce::String&, const juce::String&, juce::Component*) override { ++messages; }
    void showMessageAsync (Icon, const juce::String&, const juce::String&, juce::Component*) override { ++messages; }
    bool askOkCancel (Icon, const juce::String&, const juce::String&, const juce::String&, const juce::String&,
                      juce::Component*) override
    {
        return false;
    }
    bool askYesNo (Icon, const juce::String&, const juce::String&, juce::Component*) override { return false; }
    Choice askYesNoCancel (Icon, const juce::String&, const juce::String&, juce::Component*) override
    {
        return Choice::cancel;
    }
    int showPopupMenu (const juce::PopupMenu&, juce::Component*) override { return menuAnswer; }
    juce::File chooseFileToOpen (const juce::String&, const juce::File&, const juce::String&) override { return {}; }
    juce::Array<juce::File> chooseFilesToOpen (const juce::String&, const juce::File&, const juce::String&) override
    {
        return {};
    }
    juce::File chooseFileToSave (const juce::String&, const juce::File&, const juce::String&) override { return {}; }
    juce::File chooseFolder (const juce::String&, const juce::File&) override { return {}; }
    std::optional<juce::String> promptForText (const juce::String&, const juce::String&, const juce::String&) override
    {
        return std::nullopt;
    }
};
