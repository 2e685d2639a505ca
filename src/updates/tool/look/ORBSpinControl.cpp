/*
 * Implements a number box with plus and minus buttons that can be switched between active and
 * inactive. The current value lives in the text box as text: increment and decrement read it
 * through currentValue and write it back through setValue, with the listener able to translate
 * both ways. While inactive, transparent overlays cover the parts, and a click on one activates
 * the control and carries out the click's action at once. Overlay clicks, Return and Escape are
 * announced by a change message, with the reason stored beforehand.
 */
#include "updates/tool/look/ORBSpinControl.h"

#include "skin/SkinManager.h"

namespace
{
std::unique_ptr<juce::ImageButton> makeStepButton (const SkinManager& skin, const char* name, const char* image,
                                                   const char* downImage)
{
    auto button = std::make_unique<juce::ImageButton> (name);
    const auto normal = skin.getImage (SkinManager::imageKey (image));
    const auto down = skin.getImage (SkinManager::imageKey (downImage));
    // The flags leave the button's size alone and stretch the images to its bounds without keeping
    // proportions. Hovering shows the normal image, and the empty colours add no tint.
    button->setImages (false, true, false, normal, 1.0f, {}, normal, 1.0f, {}, down, 1.0f, {});
    return button;
}

std::unique_ptr<juce::Label> makeOverlay()
{
    auto overlay = std::make_unique<juce::Label>();
    overlay->setColour (juce::Label::backgroundColourId, juce::Colour (0x00000000));
    // The label takes clicks itself, which keeps them from the component underneath.
    overlay->setInterceptsMouseClicks (true, false);
    return overlay;
}
} // namespace

ORBSpinControl::ORBSpinControl (const SkinManager* skin, int width, int minimumValue, int maximumValue, int initial,
                                const juce::String& allowed)
    : textWidth (width - 2)
    , minimum (minimumValue)
    , maximum (maximumValue)
    , initialValue (initial)
    , rememberedValue (initial)
    , allowedCharacters (allowed)
{
    textBox = std::make_unique<juce::TextEditor> ("Spin Control Text Editor");
    textBox->setBounds (0, 0, textWidth, textHeight);
    textBox->setColour (juce::TextEditor::outlineColourId, juce::Colour (0xFF000000));
    textBox->setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (0xFF000000));
    textBox->setColour (juce::TextEditor::highlightColourId, juce::Colour (0xFFD3D3D3));
    textBox->setSelectAllWhenFocused (true);
    // A maximum length of 0 means no limit on length.
    textBox->setInputRestrictions (0, allowedCharacters);
    textBox->addListener (this);
    textBox->addKeyListener (this);
    addAndMakeVisible (*textBox);
    setValue (initialValue);

    // Without a skin there are no step buttons, so both pointers stay null and later code has to
    // allow for that. The keys and overlays still work.
    if (skin != nullptr)
    {
        incrementButton = makeStepButton (*skin, "Increment Button", "plus.png", "plus-down.png");
        incrementButton->setBounds (textWidth, 0, buttonWidth, buttonHeight);
        decrementButton = makeStepButton (*skin, "Decrement Button", "minus.png", "minus-down.png");
        decrementButton->setBounds (textWidth, buttonHeight, buttonWidth, buttonHeight);
        for (auto* b : {incrementButton.get(), decrementButton.get()})
        {
            b->addListener (this);
            b->addKeyListener (this);
            addAndMakeVisible (*b);
        }
    }

    // The overlays are added last so that they lie in front of the text box and buttons; added
    // earlier, they wouldn't receive the clicks.
    textOverlay = makeOverlay();
    textOverlay->setBounds (0, 0, textWidth, textHeight);
    incrementOverlay = makeOverlay();
    incrementOverlay->setBounds (textWidth, 0, buttonWidth, textHeight);
    decrementOverlay = makeOverlay();
    decrementOverlay->setBounds (textWidth, buttonHeight, buttonWidth, textHeight);
    for (auto* o : {textOverlay.get(), incrementOverlay.get(), decrementOverlay.get()})
    {
        o->addMouseListener (this, false);
        addAndMakeVisible (*o);
    }
    setSize (textWidth + buttonWidth, textHeight);
}

ORBSpinControl::~ORBSpinControl()
{
    textBox->removeKeyListener (this);
    for (auto* o : {textOverlay.get(), incrementOverlay.get(), decrementOverlay.get()})
        o->removeMouseListener (this);
}

//==============================================================================
void ORBSpinControl::setValue (int value)
{
    // The listener may supply its own text for the value; if there is none, or it declines, the
    // plain decimal number is shown. The value isn't clamped here.
    juce::String text;
    if (listener == nullptr || !listener->valueToText (this, value, text))
        text = juce::String (value);
    // Passing false sets the text without a text-changed callback.
    textBox->setText (text, false);
}

// Reads digits up to the first other character: "12ab" gives 12, while "ab" and "-5" give 0.
// Clamping after each digit keeps long input at the largest int, and the 64-bit type holds the
// step before the clamp.
int ORBSpinControl::leadingNumber (const juce::String& text)
{
    juce::int64 n = 0;
    for (auto c : text)
    {
        if (c < '0' || c > '9')
            break;
        n = juce::jmin<juce::int64> (n * 10 + (c - '0'), std::numeric_limits<int>::max());
    }
    return static_cast<int> (n);
}

// Returns -1 for an empty box. Unlike currentValue it doesn't ask the listener, so text in the
// listener's own format is read by its leading digits.
int ORBSpinControl::getValue() const
{
    const auto text = textBox->getText();
    return text.isEmpty() ? -1 : leadingNumber (text);
}

juce::String ORBSpinControl::getText() const { return textBox->getText(); }

int ORBSpinControl::currentValue (int valueWhenEmpty) const
{
    const auto text = textBox->getText();
    if (text.isEmpty())
        return valueWhenEmpty;
    int value = 0;
    // The callback takes a non-const pointer, hence the cast in this const method.
    if (listener != nullptr && listener->textToValue (const_cast<ORBSpinControl*> (this), text, value))
        return value;
    return leadingNumber (text);
}

void ORBSpinControl::increment()
{
    // An empty box counts as one below the minimum, so the first step up lands on the minimum:
    // with minimum 1, 0 becomes 1. At the maximum nothing happens, and there is no wrap.
    const int current = currentValue (minimum - 1);
    if (current < maximum)
        setValue (current + 1);
}

void ORBSpinControl::decrement()
{
    // Mirror case: empty counts as one above the minimum, so a step down also lands on the
    // minimum.
    const int current = currentValue (minimum + 1);
    if (current > minimum)
        setValue (current - 1);
}

void ORBSpinControl::setActive (bool shouldBeActive)
{
    active = shouldBeActive;
    textBox->setEnabled (active);
    for (auto* b : {incrementButton.get(), decrementButton.get()})
        if (b != nullptr)
            b->setEnabled (active);
    for (auto* o : {textOverlay.get(), incrementOverlay.get(), decrementOverlay.get()})
        o->setVisible (!active);

    // Activating leaves the text as it is; the rest handles deactivation.
    if (active)
        return;
    if (textBox->getText().isEmpty())
    {
        // An emptied box gets the last remembered value back. The limit is applied here because
        // the value was remembered as typed: with a range of 1 to 16, a remembered 20 returns as
        // 16.
        rememberedValue = juce::jlimit (minimum, maximum, rememberedValue);
        setValue (rememberedValue);
    }
    else
    {
        rememberedValue = currentValue (rememberedValue);
    }
}

void ORBSpinControl::focusTextBox()
{
    // Keyboard focus may only be requested for a component that is on screen.
    if (textBox->isShowing())
        textBox->grabKeyboardFocus();
}

void ORBSpinControl::report (ChangeReason reason)
{
    // The reason must be set before sending, because the message is delivered later. Two reports
    // before delivery can merge into one callback, which then sees the later reason.
    changeReason = reason;
    sendChangeMessage();
}

//==============================================================================
void ORBSpinControl::mouseDown (const juce::MouseEvent& e)
{
    auto* origin = e.originalComponent;
    // Clicks on the control itself arrive here too, and are ignored unless they began on an
    // overlay.
    if (origin != textOverlay.get() && origin != incrementOverlay.get() && origin != decrementOverlay.get())
        return;
    // Activation comes first because a disabled text box doesn't accept focus.
    setActive (true);
    if (origin == textOverlay.get())
        focusTextBox();
    else if (origin == incrementOverlay.get())
        increment();
    else
        decrement();
    report (overlayClicked);
}

// A step made here changes the text without sending a change message.
void ORBSpinControl::buttonClicked (juce::Button* button)
{
    if (button == incrementButton.get())
        increment();
    else if (button == decrementButton.get())
        decrement();
}

bool ORBSpinControl::keyPressed (const juce::KeyPress& key)
{
    // Comparing the typed character catches plus on any keyboard layout. Returning true consumes
    // the key, so "+" and "-" step the value and aren't typed into the box.
    if (key == juce::KeyPress::upKey || key.getKeyCode() == juce::KeyPress::numberPadAdd ||
        key.getTextCharacter() == '+')
    {
        increment();
        return true;
    }
    if (key == juce::KeyPress::downKey || key.getKeyCode() == juce::KeyPress::numberPadSubtract ||
        key.getTextCharacter() == '-')
    {
        decrement();
        return true;
    }
    return false;
}

// Keys pressed in the text box or on a step button arrive here first and share the handler above.
bool ORBSpinControl::keyPressed (const juce::KeyPress& key, juce::Component*) { return keyPressed (key); }

void ORBSpinControl::textEditorReturnKeyPressed (juce::TextEditor&) { report (returnOrEscape); }

// Escape reports the same reason as Return and doesn't restore the earlier text.
void ORBSpinControl::textEditorEscapeKeyPressed (juce::TextEditor&) { report (returnOrEscape); }
