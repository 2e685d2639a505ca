#pragma once

#include "controls/factory/ControlModeListener.h"
#include "editors/PanelContext.h"
#include "editors/ScreenHost.h"
#include "skin/ORBResizableComponent.h"
#include "skin/widgets/CircleProps.h"
#include "skin/widgets/FieldBoxProps.h"
#include "skin/widgets/LabelProps.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class ZQ3DeviceManager;
class ZQ3GlobalConfiguration;
class SkinManager;
class MidiProcessing;
class LocalisedTextStore;
class ORBEffectParam;
class ORBLabelComponent;
class ORBDrawableButton;
class PreferencesCategory;
class PrefsGeneralContent;

/** The settings overlay of the main window: covers the 1538 x 922 main content, dims it and
    shows a panel with a column of categories and the chosen category's page. Pages write the
    settings at once; there is no OK or Cancel. Built from the skin on its first opening.
    Listens to the device manager and disables the pages while a job reads the device.
    Message thread only. */
class PreferencesDialog : public juce::Component,
                          public juce::ChangeListener,
                          public juce::Button::Listener,
                          public ORBResizableComponent,
                          public ControlModeTarget
{
public:
    /** Hears that the knob or mouse-wheel mode changed; answers by handing its controls to
        applyKnobTracking or applyMouseScrolling. The editors below this folder derive from it. */
    using Listener = ControlModeListener;

    static constexpr int dialogWidth = 1538;
    static constexpr int dialogHeight = 922;
    static constexpr int numRows = 5;

    /** `link` is the ports' link, which the General page lists and reopens; null for none. */
    PreferencesDialog (const PanelContext& context, ScreenHost& host, MidiProcessing* link);
    ~PreferencesDialog() override;

    const PanelContext& getContext() const noexcept { return context; }
    ScreenHost& getScreen() const noexcept { return screen; }
    MidiProcessing* getLink() const noexcept { return link; }

    /** Builds on the first call, refreshes every page, shows the port status and shows the
        dialog with the keyboard focus. */
    void open();
    /** Hides the dialog when visible. */
    void close();

    void addListener (Listener* listener);
    void removeListener (Listener* listener);
    void notifyKnobTrackingChanged();
    void notifyMouseScrollingChanged();

    /** Port check marks of the General page; the Refresh page enabled only while both
        ports are open. Called on every tick of the main window. */
    void updateMidiPortStatus();

    /** KNOB_TRACKING to the rotary knobs among the controls. */
    void applyKnobTracking (juce::Array<ORBEffectParam*> controls) override;
    /** MOUSE_SCROLLING to the wheel flags of the controls. */
    void applyMouseScrolling (juce::Array<ORBEffectParam*> controls) override;

    void setControlsEnabled (bool enabled);
    void refreshAllPages();
    void highlightCategory (int index);
    void selectAdjacentCategory (bool next);
    /** Builds title, category column, close button and pages from the skin; nothing when
        the skin or its section is missing. */
    void layoutFromSkin();

    /** The General page; a subclass may make another. */
    virtual std::unique_ptr<PreferencesCategory> createGeneralPage (const juce::String& categoryName,
                                                                    PreferencesDialog& dialog);

    // Geometry, in the dialog's coordinates.
    static juce::Rectangle<int> getPanelBounds() noexcept { return {340, 215, 858, 492}; }
    static juce::Rectangle<int> getInnerBounds() noexcept { return {340, 251, 858, 456}; }
    static juce::Rectangle<int> getPageBounds() noexcept { return {516, 289, 676, 412}; }

    // For the main window and tests.
    bool isBuilt() const noexcept { return !entries.empty(); }
    int getNumCategories() const noexcept { return static_cast<int> (entries.size()); }
    /** The index of the selected category, -1 for none. */
    int getSelectedCategory() const;
    ORBLabelComponent* getCategoryLabel (int index) const;
    PreferencesCategory* getPage (int index) const;
    PrefsGeneralContent* getGeneralPage() const noexcept { return generalPage; }
    PreferencesCategory* getRefreshPage() const noexcept { return refreshPage; }
    ORBLabelComponent* getTitleLabel() const noexcept { return titleLabel.get(); }
    ORBLabelComponent* getDescriptionLabel() const noexcept { return descriptionLabel.get(); }
    juce::Button* getCloseButton() const;
    const FieldBoxProps& getCategoryField() const noexcept { return categoryField; }
    const CircleProps& getCloseSlot() const noexcept { return closeSlot; }

    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override {}
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void buttonClicked (juce::Button* button) override;
    void buttonStateChanged (juce::Button*) override {}
    void rescale (bool apply) override;

private:
    struct CategoryEntry
    {
        ORBLabelComponent* label = nullptr;
        PreferencesCategory* page = nullptr;
    };

    std::unique_ptr<ORBLabelComponent> createCategoryLabel (const juce::String& name, int row);
    void addCategory (std::unique_ptr<ORBLabelComponent> label, std::unique_ptr<PreferencesCategory> page);
    void handleDeviceCode (int code);

    PanelContext context;
    ScreenHost& screen;
    MidiProcessing* link = nullptr;
    FieldBoxProps categoryField;
    LabelProps categoryLabelTemplate;
    CircleProps closeSlot;
    std::unique_ptr<ORBLabelComponent> titleLabel, descriptionLabel;
    std::unique_ptr<ORBDrawableButton> closeButton;
    std::vector<std::unique_ptr<PreferencesCategory>> pages;
    std::vector<std::unique_ptr<ORBLabelComponent>> categoryLabels;
    std::vector<CategoryEntry> entries;
    PrefsGeneralContent* generalPage = nullptr;
    PreferencesCategory* refreshPage = nullptr;
    using ListenerListType = juce::ListenerList<Listener, juce::Array<Listener*, juce::CriticalSection>>;
    // Shared so that a notification can finish safely when a listener deletes the dialog.
    std::shared_ptr<ListenerListType> listeners = std::make_shared<ListenerListType>();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PreferencesDialog)
};
