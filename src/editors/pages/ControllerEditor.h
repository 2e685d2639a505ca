#pragma once

#include "controls/buttons/ORBDrawableButton.h"
#include "editors/parameter/FixedBlockEditor.h"
#include "skin/widgets/LabelProps.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

class ORBLabelComponent;

/** The overlay inside the modifier dialog that shows the page of a modifier's controller
    source (LFO, ADSR, Envelope or Sequencer) bound to the controllers block. It covers
    the whole dialog; the dialog gives it its title and close button from its own skin
    section and makes it visible. Message thread only. */
class ControllerEditor : public juce::Component, public juce::Button::Listener
{
public:
    /** Outer panel, inner panel and editor area. */
    using RectSet = std::array<juce::Rectangle<int>, 3>;

    ControllerEditor (const PanelContext& context, ScreenHost& host);
    ~ControllerEditor() override;

    void setTitleLabel (const LabelProps& props);
    void setCloseButton (const DrawableButtonProps& props);

    /** Fills the editor with a page of the controllers block's layout and places the title
        and the close button on the panel that fits the page. */
    void showPage (const juce::String& variantName, const juce::String& pageName);

    void paint (juce::Graphics& g) override;
    void buttonClicked (juce::Button* button) override;

    bool isShowingSequencerPage() const noexcept { return isSequencerPage; }
    const RectSet& getCurrentRects() const noexcept { return isSequencerPage ? sequencerRects : pageRects; }
    const RectSet& getPageRects() const noexcept { return pageRects; }
    const RectSet& getSequencerRects() const noexcept { return sequencerRects; }
    FixedBlockEditor& getEditor() noexcept { return *editor; }
    ORBLabelComponent* getTitleLabel() const noexcept { return titleLabel.get(); }
    ORBDrawableButton* getCloseButton() const noexcept { return closeButton.get(); }

private:
    RectSet pageRects;
    RectSet sequencerRects;
    bool isSequencerPage = false;
    std::unique_ptr<FixedBlockEditor> editor; // fixed on the controllers block
    std::unique_ptr<ORBDrawableButton> closeButton;
    std::unique_ptr<ORBLabelComponent> titleLabel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ControllerEditor)
};
