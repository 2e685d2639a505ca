#pragma once

#include "model/catalogues/CommandIds.h"
#include "skin/ORBResizableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

class SkinManager;

/** Covers the main screen while communication with the device is paused: a large and a
    small text on a dimmed background. A click on it or the space bar invokes the pause
    command again, which resumes. Message thread only. */
class PausedCommContent : public juce::Component, public ORBResizableComponent
{
public:
    PausedCommContent (SkinManager* skin, const juce::String& largeText, const juce::String& smallText);
    ~PausedCommContent() override;

    void setCommandManager (juce::ApplicationCommandManager* manager) noexcept { commandManager = manager; }
    juce::Rectangle<int> getBackgroundBounds() const noexcept { return backgroundBounds; }
    juce::Rectangle<int> getDialogBounds() const noexcept { return dialogBounds; }
    float getLargeFontSize() const noexcept { return largeFontSize; }
    float getSmallFontSize() const noexcept { return smallFontSize; }
    const juce::String& getLargeText() const noexcept { return largeText; }
    const juce::String& getSmallText() const noexcept { return smallText; }

    /** Asks the command manager, when there is one, to invoke the pause command. */
    void invokeCommand();
    void showPanel (bool show);
    /** A lost connection while the panel shows ends the pause. */
    void connectionChanged (bool connected);

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void rescale (bool apply) override { applyScaleTo (*this, apply); }

private:
    void readSkin (SkinManager* skin);

    juce::ApplicationCommandManager* commandManager = nullptr;
    juce::String largeText, smallText;
    int commandId = CommandIds::pauseCommunications;
    bool pausedState = true;
    juce::uint32 backgroundColour = 0xFF000000;
    juce::Rectangle<int> backgroundBounds;
    juce::Rectangle<int> dialogBounds;
    juce::uint32 dialogColour = 0xFF808080;
    float cornerRadius = 6.0f;
    juce::Font font;
    juce::uint32 textColour = 0xFFFFFF00;
    float largeFontSize = 18.0f;
    float smallFontSize = 15.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PausedCommContent)
};
