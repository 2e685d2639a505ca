#pragma once

#include "skin/ORBResizableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class ORBCheckBox;
class ORBLabelComponent;
class ORBPaintedButton;
class RectTextButton;
class SkinManager;
struct VekChangeResult;

/** The details of the selected sharing result below the result table, with the position
    text and the action buttons. The pane performs no action: each press becomes a pane
    event that the browser reads under the event lock after a change message. For cabinets
    it also keeps the chosen audition scratchpad (0-based), picked from a menu. Built from
    the skin section "VekChangeDetailsComponent"; a widget the skin leaves out is absent and
    every operation skips it. Message thread only. */
class VekChangeDetailsComponent : public juce::Component,
                                  public juce::ChangeBroadcaster,
                                  private juce::ChangeListener,
                                  private juce::Button::Listener,
                                  public ORBResizableComponent
{
public:
    enum Event : juce::int32
    {
        noEvent = 0,
        previousResult = 1,
        nextResult = 2,
        audition = 3,
        saveToDisk = 4,
        saveToDevice = 5
    };

    /** What showDetails shows: the browser's tab index. */
    enum DetailsKind
    {
        presetDetails = 0,
        cabDetails = 1
    };

    static constexpr int defaultNumScratchpads = 4;
    static constexpr juce::uint32 defaultRectColour = 0xFF808080;

    explicit VekChangeDetailsComponent (const SkinManager& skin);
    ~VekChangeDetailsComponent() override;

    /** Builds the widgets and reads the rectangles of the skin section. */
    void applySkin();

    /** Fills the detail labels and the description for a preset or a cabinet; another kind
        or no record changes nothing. */
    void showDetails (const VekChangeResult* result, int kind);
    void clearDetails();
    void setItemIndexText (const juce::String& text);

    juce::int32 getEventCode() const;
    bool isAutoAudition() const;

    int getScratchpadIndex() const noexcept { return scratchpadIndex; }
    /** Entries of the scratchpad menu; an index chosen earlier stays. */
    void setNumScratchpads (int count) noexcept { numScratchpads = count; }
    int getNumScratchpads() const noexcept { return numScratchpads; }

    void setAuditionTargetVisible (bool visible);
    void setControlsEnabled (bool enabled);

    /** Moves and sizes the pane: the bottom rectangle takes the height and the description
        grows or shrinks with it, keeping its bottom margin. */
    void setPaneBounds (int x, int y, int width, int height);

    /** Labels the audition-target controls for scratchpad n (1-based). */
    void setAuditionTarget (int n);
    /** The scratchpad menu, attached to btnAuditionTo or else ddAuditionTo; a chosen entry
        becomes the audition target. */
    void showAuditionMenu();

    int getDescriptionMargin() const noexcept { return descriptionMargin; }
    juce::Rectangle<int> getBottomRect() const noexcept { return bottomRect; }

    // juce::Component
    void paint (juce::Graphics& g) override;

    // ORBResizableComponent
    void rescale (bool apply) override;

private:
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void buttonClicked (juce::Button* button) override;
    void postEvent (juce::int32 code);

    std::unique_ptr<ORBPaintedButton> makePaintedButton (const juce::XmlElement& widget);
    std::unique_ptr<ORBLabelComponent> makeLabel (const juce::XmlElement& widget);
    void addWidget (juce::Component& widget, const juce::String& name);

    const SkinManager& skin;

    juce::uint32 topColour = defaultRectColour;
    juce::uint32 bottomColour = defaultRectColour;
    juce::uint32 dividerColour = defaultRectColour;
    juce::Rectangle<int> dividerRect, topRect, bottomRect;
    float cornerSize = 0.0f;
    float outlineThickness = 0.0f;
    int descriptionMargin = 0;

    std::unique_ptr<ORBPaintedButton> btnPreviousPreset, btnNextPreset, btnAuditionTo, btnAudition, btnSaveToDisk,
        btnSaveToDevice;
    std::unique_ptr<RectTextButton> ddAuditionTo;
    std::unique_ptr<ORBCheckBox> autoAuditionCheckbox;
    std::unique_ptr<ORBLabelComponent> labelSelectedItemIndex, labelAuditionTo, labelName, labelAuthor, labelArtist,
        labelSong, labelInstrument;
    std::unique_ptr<juce::TextEditor> descriptionText;

    juce::CriticalSection eventLock;
    juce::int32 eventCode = noEvent;
    juce::uint16 scratchpadIndex = 0;
    int numScratchpads = defaultNumScratchpads;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VekChangeDetailsComponent)
};
