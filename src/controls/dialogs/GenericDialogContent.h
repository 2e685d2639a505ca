#pragma once

#include "GenericDialogProps.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class ORBToggleButton;

/** The body of a skinned information dialog: an optional icon on the left, an optional
    logo above the centred message, an optional hyperlink and a Close button. It sizes
    itself to its content and closes the dialog window holding it on Enter, Escape, Space
    or the Close button. Message thread only. */
class GenericDialogContent : public juce::Component, public juce::ChangeListener
{
public:
    explicit GenericDialogContent (const GenericDialogProps& dialogProps);
    ~GenericDialogContent() override;

    void setMessage (const juce::String& text);
    /** An empty link text hides the hyperlink. Clicking it opens the URL through the shell. */
    void setHyperlink (const juce::String& linkText, const juce::String& urlText);
    void showLogo();
    void clearIcon();
    void setButtonText (const juce::String& text);
    void updateLayout();
    /** The image of iconType 1-6 (stop, small stop, question, small question, warning,
        small warning); a null image otherwise or without a loaded skin. */
    juce::Image getIconImage() const;
    /** The widest message line in the text font, or -1 without a skin or message. */
    int getWidestLineWidth() const;
    /** Closes the first dialog window among the parents. */
    void closeDialog();

    bool showLogoFlag = false;
    int iconType = 0;

    juce::Rectangle<int> getLogoArea() const noexcept { return logoArea; }
    juce::Rectangle<int> getIconArea() const noexcept { return iconArea; }
    juce::Rectangle<int> getTextArea() const noexcept { return textArea; }
    juce::Rectangle<int> getLinkArea() const noexcept { return linkArea; }
    juce::Rectangle<int> getButtonArea() const noexcept { return buttonArea; }
    ORBToggleButton* getCloseButton() const noexcept { return closeButton.get(); }
    juce::HyperlinkButton* getLinkButton() const noexcept { return linkButton.get(); }
    const juce::String& getButtonText() const noexcept { return buttonText; }

    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

private:
    juce::String message;
    juce::String linkText;
    juce::String buttonText{"Close"};
    GenericDialogProps props;
    juce::Rectangle<int> logoArea, iconArea, textArea, linkArea, buttonArea;
    std::unique_ptr<ORBToggleButton> closeButton;
    std::unique_ptr<juce::HyperlinkButton> linkButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GenericDialogContent)
};
