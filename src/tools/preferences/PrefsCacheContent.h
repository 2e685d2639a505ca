#pragma once

#include "PreferencesCategory.h"

#include <memory>

class ORBLabelComponent;
class ORBPaintedButton;
class V3BubbleMessage;

/** The "Refresh" preferences page: re-reads the preset names, the cabinet names or the
    block definitions from the device. Each button starts its device-manager job; when the
    job ends a bubble at the button says so. The dialog enables the buttons exactly while
    both ports are open. */
class PrefsCacheContent : public PreferencesCategory, public juce::ChangeListener
{
public:
    static constexpr const char* sectionName = "PreferencesCache";
    static constexpr float baseFontHeight = 12.0f;

    PrefsCacheContent (const juce::String& categoryName, PreferencesDialog& owner);
    ~PrefsCacheContent() override;

    void refreshFromSettings() override;
    /** The three Refresh buttons. */
    void setControlsEnabled (bool enabled) override;
    bool areControlsEnabled() const noexcept { return controlsEnabled; }
    void rescale (bool apply) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    /** Points the bubble with `text` at `target` for the skin's display time. */
    void showBubble (juce::Component* target, const juce::String& text);

    ORBPaintedButton* getPresetNamesButton() const noexcept { return presetNamesRefreshBtn.get(); }
    ORBPaintedButton* getCabNamesButton() const noexcept { return cabNamesRefreshBtn.get(); }
    ORBPaintedButton* getBlockDefsButton() const noexcept { return blockDefsRefreshBtn.get(); }
    ORBLabelComponent* getPresetNamesNotes() const noexcept { return presetNamesNotes.get(); }
    ORBLabelComponent* getCabNamesNotes() const noexcept { return cabNamesNotes.get(); }
    ORBLabelComponent* getBlockDefsNotes() const noexcept { return blockDefsNotes.get(); }
    V3BubbleMessage& getBubble() const noexcept { return *bubble; }
    const juce::Font& getBubbleFont() const noexcept { return bubbleFont; }
    juce::uint32 getBubbleTextColour() const noexcept { return bubbleTextColour; }
    juce::uint32 getBubbleBackgroundColour() const noexcept { return bubbleBackgroundColour; }
    int getBubbleDisplayTime() const noexcept { return bubbleDisplayTime; }

private:
    void buildFromSkin();
    void readBubbleStyle (const SkinManager& skin, const juce::XmlElement& widget);
    void handleDeviceCode (int code);
    void bubbleWithText (ORBPaintedButton* button, int textId);

    juce::Font bubbleFont;
    juce::uint32 bubbleTextColour = 0xFF000000;
    juce::uint32 bubbleBackgroundColour = 0xFFFFFFFF;
    int bubbleDisplayTime = 2000;
    std::unique_ptr<V3BubbleMessage> bubble;
    bool controlsEnabled = true;

    std::unique_ptr<ORBLabelComponent> presetNamesLabel, presetNamesNotes, cabNamesLabel, cabNamesNotes, blockDefsLabel,
        blockDefsNotes;
    std::unique_ptr<ORBPaintedButton> presetNamesRefreshBtn, cabNamesRefreshBtn, blockDefsRefreshBtn;

    JUCE_DECLARE_NON_COPYABLE (PrefsCacheContent)
};
