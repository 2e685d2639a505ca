#pragma once

#include "editors/parameter/FixedBlockEditor.h"
#include "skin/ORBResizableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class ORBDrawableButton;
class ORBLabelComponent;

/** The Control block's "Sequencer" page in a dialog of its own over the whole main screen:
    a dimmed backdrop, a box with the title and a close button, and a parameter editor that
    fills itself with the page of the variant it is given. ESC and the close button hide it.
    Built from the skin section "SequencerDialog". Message thread only. */
class SequencerDialog : public juce::Component, public juce::Button::Listener, public ORBResizableComponent
{
public:
    static constexpr int dialogWidth = 1538;
    static constexpr int dialogHeight = 922;
    static constexpr const char* pageName = "Sequencer";

    SequencerDialog (const PanelContext& context, ScreenHost& host);
    ~SequencerDialog() override;

    /** Shows the dialog with the keyboard focus and fills the editor with the page. The
        editor whose page the dialog stands in for, if any, is told when the dialog hides. */
    void show (const juce::String& variantName, const juce::String& pageName, ParameterEditor* opener = nullptr);
    void hide();

    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void buttonClicked (juce::Button* button) override;
    void rescale (bool apply) override;

    /** The tick's forwarders: the editor's update cycle while connected, its request poll
        while not. */
    void updateFromDevice();
    void pollDevice();

    // Geometry, in the dialog's coordinates.
    static juce::Rectangle<int> getFrameBox() noexcept { return {167, 224, 1204, 475}; }
    static juce::Rectangle<int> getInnerBox() noexcept { return {168, 251, 1202, 447}; }
    static juce::Rectangle<int> getEditorBounds() noexcept { return {169, 252, 1200, 445}; }

    FixedBlockEditor& getEditor() noexcept { return *editor; }
    juce::Button* getCloseButton() const noexcept;
    ORBLabelComponent* getTitle() const noexcept { return title.get(); }

private:
    void buildFromSkin (SkinManager* skin);

    std::unique_ptr<ORBLabelComponent> title;
    std::unique_ptr<ORBDrawableButton> closeButton;
    std::unique_ptr<FixedBlockEditor> editor; // the Control block's page, given by show()
    juce::Component::SafePointer<ParameterEditor> opener;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SequencerDialog)
};
