#pragma once

#include "skin/ORBResizableComponent.h"
#include "skin/SkinParsers.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class PreferencesDialog;
class ORBDrawableButton;
class ORBLabelComponent;
class ORBPaintedButton;
class SkinManager;

/** One page of the preferences dialog. It shows the settings in its controls and writes
    every change into the settings at once; the dialog enables and disables its controls
    while a job reads the device. */
class PreferencesCategory : public juce::Component, public ORBResizableComponent
{
public:
    PreferencesCategory (const juce::String& categoryName, PreferencesDialog& owner);
    ~PreferencesCategory() override = default;

    /** Shows the current settings in the page's controls. */
    virtual void refreshFromSettings() = 0;
    /** Enables or disables the page's interactive controls. */
    virtual void setControlsEnabled (bool enabled) = 0;

    /** A label read from a skin widget; null without skin or widget. */
    static std::unique_ptr<ORBLabelComponent> makeSkinLabel (const SkinManager* skin, const juce::XmlElement* widget);

    const juce::String& getCategoryName() const noexcept { return categoryName; }
    PreferencesDialog& getOwner() const noexcept { return owner; }

protected:
    /** Puts a newly made child in the slot, replacing the one built before, and shows it. */
    template <typename ChildType, typename MadeType>
    void placeChild (std::unique_ptr<ChildType>& slot, std::unique_ptr<MadeType> made)
    {
        if (slot != nullptr)
            removeChildComponent (slot.get());
        slot = std::move (made);
        if (slot != nullptr)
            addAndMakeVisible (*slot);
    }

    /** Calls `visit` with each "Widget" of the page's skin section and its name; nothing
        without the skin or the section. */
    void forEachSkinWidget (
        const char* sectionName,
        const std::function<void (SkinManager* skin, const juce::XmlElement* widget, const juce::String& name)>& visit);

    /** Reads the page's skin section through one reader per widget name (readNamedWidgets);
        nothing without the section. */
    void readSkinWidgets (const char* sectionName, std::initializer_list<NamedWidgetReader> readers);

    /** Readers for readSkinWidgets: a label in `slot` (with the widget's "string" as its text
        when asked), a drop-down button heard by `listener`, a painted button heard by `listener`. */
    std::function<void (const juce::XmlElement&)> labelReader (std::unique_ptr<ORBLabelComponent>& slot,
                                                               bool textFromString = false);
    std::function<void (const juce::XmlElement&)> dropDownReader (std::unique_ptr<ORBDrawableButton>& slot,
                                                                  juce::Button::Listener* listener);
    std::function<void (const juce::XmlElement&)> listenedButtonReader (std::unique_ptr<ORBPaintedButton>& slot,
                                                                        juce::ChangeListener* listener);

    /** A painted button from the skin in `slot`, heard by `listener`; the button it
        replaces is heard no more. */
    void placeListenedButton (std::unique_ptr<ORBPaintedButton>& slot, const juce::XmlElement* widget,
                              juce::ChangeListener* listener);

    /** Zooms the page and hands its factor to each zoomable child. */
    void rescaleChildren (bool apply, std::initializer_list<ORBResizableComponent*> children);

    juce::String categoryName;
    PreferencesDialog& owner;

private:
    JUCE_DECLARE_NON_COPYABLE (PreferencesCategory)
};
