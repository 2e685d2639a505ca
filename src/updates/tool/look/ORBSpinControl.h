#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class SkinManager;

/** A small text box with up and down buttons for a bounded number; its text may be a label
    other than the number (a listener converts). While inactive, transparent overlays catch
    every click: a click activates the control and reports change reason 0; Return or Escape
    in the text box reports reason 1. Message thread. */
class ORBSpinControl : public juce::Component,
                       public juce::ChangeBroadcaster,
                       public juce::TextEditor::Listener,
                       public juce::Button::Listener,
                       public juce::KeyListener
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual bool valueToText (ORBSpinControl* control, int value, juce::String& text) = 0;
        virtual bool textToValue (ORBSpinControl* control, const juce::String& text, int& value) = 0;
    };

    enum ChangeReason
    {
        noChangeYet = -1,
        overlayClicked = 0,
        returnOrEscape = 1
    };

    static constexpr int textHeight = 27;
    static constexpr int buttonWidth = 24;
    static constexpr int buttonHeight = 14;

    ORBSpinControl (const SkinManager* skin, int width, int minimum, int maximum, int initialValue,
                    const juce::String& allowedCharacters);
    ~ORBSpinControl() override;

    void setValue (int value);
    /** The text's leading digits as a number, 0 without any, -1 for an empty text. */
    int getValue() const;
    juce::String getText() const;
    void increment();
    void decrement();
    void setActive (bool active);
    bool isActive() const noexcept { return active; }
    void focusTextBox();
    void setListener (Listener* newListener) noexcept { listener = newListener; }
    int getMinimum() const noexcept { return minimum; }
    int getMaximum() const noexcept { return maximum; }
    int getChangeReason() const noexcept { return changeReason; }

    juce::TextEditor& getTextBox() noexcept { return *textBox; }
    juce::Button* getIncrementButton() const noexcept { return incrementButton.get(); }
    juce::Button* getDecrementButton() const noexcept { return decrementButton.get(); }

    void mouseDown (const juce::MouseEvent& e) override;
    void buttonClicked (juce::Button* button) override;
    bool keyPressed (const juce::KeyPress& key) override;
    bool keyPressed (const juce::KeyPress& key, juce::Component* origin) override;
    void textEditorReturnKeyPressed (juce::TextEditor&) override;
    void textEditorEscapeKeyPressed (juce::TextEditor&) override;

private:
    /** The text's value through the listener, else its leading digits. */
    int currentValue (int valueWhenEmpty) const;
    static int leadingNumber (const juce::String& text);
    void report (ChangeReason reason);

    std::unique_ptr<juce::ImageButton> incrementButton, decrementButton;
    std::unique_ptr<juce::TextEditor> textBox;
    std::unique_ptr<juce::Label> textOverlay, incrementOverlay, decrementOverlay;
    int textWidth = 0;
    int minimum = 0, maximum = 0;
    int initialValue = 0, rememberedValue = 0;
    int changeReason = noChangeYet;
    juce::String allowedCharacters;
    Listener* listener = nullptr;
    bool active = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ORBSpinControl)
};
