#pragma once

#include "PreferencesCategory.h"
#include "controls/buttons/ORBCheckBox.h"

#include <memory>

class ORBLabelComponent;

/** The "Options" preferences page: check boxes that switch prompts and start-up behaviour.
    A click writes its setting at once; the tooltip setting is also applied at once through
    its command. Refreshing shows the settings without writing them. */
class PrefsPromptsContent : public PreferencesCategory, public juce::Button::Listener, public juce::ChangeListener
{
public:
    static constexpr const char* sectionName = "PreferencesPrompts";

    PrefsPromptsContent (const juce::String& categoryName, PreferencesDialog& owner);
    ~PrefsPromptsContent() override;

    void refreshFromSettings() override;
    /** The seven check boxes. */
    void setControlsEnabled (bool enabled) override;
    void rescale (bool apply) override;
    void buttonClicked (juce::Button* button) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    /** A check box by its skin name; null when the skin lacks it. */
    ORBCheckBox* getCheckBox (const juce::String& skinName) const;
    ORBLabelComponent* getGeneralNotes() const noexcept { return generalNotes.get(); }

private:
    struct Box
    {
        const char* skinName;
        int textId;
        std::unique_ptr<ORBCheckBox> box;
    };

    void buildFromSkin();
    /** The setting a box shows, or null without settings or for a box not in the table. */
    bool* settingOf (const Box& box) const;

    // In the order the page refreshes them.
    Box boxes[7] = {{"checkPromptVMLoad", 73, {}},
                    {"checkShowTooltips", 76, {}},
                    {"checkAllowMoreThanOneInstance", 80, {}},
                    {"checkSearchNumberAndName", 81, {}},
                    {"checkCheckForUpdate", 82, {}},
                    {"checkPromptEdited", 85, {}},
                    {"checkReadPresetsAtStartup", 90, {}}};
    std::unique_ptr<ORBLabelComponent> generalNotes;

    JUCE_DECLARE_NON_COPYABLE (PrefsPromptsContent)
};
