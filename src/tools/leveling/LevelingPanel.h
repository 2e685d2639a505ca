#pragma once

#include "device/manager/DeviceStateRecords.h"
#include "editors/parameter/FixedBlockEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class ORBLedComponent;
class ZQ3RectTextBtn;

/** The content of the preset leveling window: one fixed page of the first output block
    (the preset's output level, the amp's level and output boost, the output meters), a SAVE
    button whose LED lights while the preset has unsaved edits, and Ctrl+S to save. Built
    from the skin section "LevelingPanel". Message thread only. */
class LevelingPanel : public juce::Component, public juce::ChangeListener
{
public:
    static constexpr const char* variantName = "LevelingPanel";
    static constexpr const char* pageName = "Config";
    static constexpr juce::uint32 backgroundColour = 0xFF191919;

    LevelingPanel (const PanelContext& context, ScreenHost& host);
    ~LevelingPanel() override;

    /** The panel's half of showing: focus wish, visibility and the layout page. */
    void show();
    /** The panel's half of closing: no focus wish, hidden. */
    void hide();

    /** Every tick, connected or not: the preset state, the LED while showing, the editor. */
    void updateFromDevice();

    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    juce::Rectangle<int> getPanelBounds() const noexcept { return panelBounds; }
    FixedBlockEditor& getEditor() noexcept { return *editor; }
    ZQ3RectTextBtn* getSaveButton() const noexcept { return saveButton.get(); }
    ORBLedComponent* getSaveLed() const noexcept { return saveLed.get(); }
    bool isPresetStateValid() const noexcept { return presetStateValid; }

private:
    void buildFromSkin();
    void invokeSave();

    SkinManager* skin = nullptr;
    ZQ3DeviceManager* deviceManager = nullptr;
    ScreenHost& screen;
    juce::Rectangle<int> panelBounds;
    bool presetStateValid = false;
    PresetState presetState;
    // The LED is a child of the button: it goes first.
    std::unique_ptr<ZQ3RectTextBtn> saveButton;
    std::unique_ptr<ORBLedComponent> saveLed;
    std::unique_ptr<FixedBlockEditor> editor; // the first output's page, chosen only by showLayoutPage

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LevelingPanel)
};
