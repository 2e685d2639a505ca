#pragma once

#include "app/MainContentComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The resizable main window titled "ZQ3-Edit"; it keeps the design's aspect ratio. */
class MainAppWindow : public juce::DocumentWindow
{
public:
    MainAppWindow (const juce::String& title, SkinManager& skin);

    void closeButtonPressed() override;

private:
    class Holder : public juce::Component
    {
    public:
        explicit Holder (SkinManager& skin);
        void resized() override;
        MainContentComponent content;
    };

    Holder* holder = nullptr;
};
