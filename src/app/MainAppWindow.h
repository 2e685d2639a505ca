#pragma once

#include "app/MainContentComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

class ApplicationContext;
class SkinManager;

/** The resizable main window titled "ZQ3-Edit"; it keeps the design's aspect ratio. */
class MainAppWindow : public juce::DocumentWindow
{
public:
    MainAppWindow (const juce::String& title, SkinManager& skin, ApplicationContext* context = nullptr);

    void closeButtonPressed() override;

    MainContentComponent* getContent() const noexcept { return content; }

private:
    MainContentComponent* content = nullptr; // owned as the window's content
};
