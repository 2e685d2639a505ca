/*
 * Shows the device's tuner readings in a dialog painted over the dimmed main view. Widgets come
 * from a skin section, and one the skin lacks leaves its pointer null, which is why later code
 * checks before use. pollDevice sends throttled requests; the answers arrive in onParameterValue
 * or onParameterIntValue, which free the throttle, store the value and refresh the display. The
 * scale, indicator and arrows are painted from the stored cents, while the other readings appear
 * in labels. showTuner and closeTuner must stay paired, because they switch the device mode and
 * the manager's polling in opposite directions.
 */
#include "TunerContent.h"

#include "controls/buttons/ORBDrawableButton.h"
#include "controls/buttons/ZQ3RectTextBtn.h"
#include "device/manager/ZQ3DeviceManager.h"
#include "editors/parameter/FixedBlockEditor.h"
#include "model/catalogues/BlockCatalogue.h"
#include "platform/Clock.h"
#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"
#include "skin/widgets/LabelProps.h"
#include "skin/widgets/ORBLabelComponent.h"

#include <cmath>
#include <limits>

namespace
{
constexpr const char* tunerSectionName = "TunerDialog";

/** A device reading that a whole number can be taken from: finite and within int range. */
bool isWholeReadable (float value) noexcept
{
    // Casting a float outside int's range is undefined, so this check must precede the cast. The
    // upper test is strict because int's maximum has no exact float and rounds up to 2147483648,
    // which is already too large; the minimum is exact and may be included.
    return std::isfinite (value) && value >= static_cast<float> (std::numeric_limits<int>::min()) &&
           value < static_cast<float> (std::numeric_limits<int>::max());
}

// Reads a point written as "x,y". Without a comma the whole text becomes x and y is 0, so "12"
// gives (12, 0) and empty text gives (0, 0).
juce::Point<float> parseTunerPoint (const juce::String& text)
{
    const auto x = text.upToFirstOccurrenceOf (",", false, false).trim();
    const auto y = text.fromFirstOccurrenceOf (",", false, false).trim();
    return {x.getFloatValue(), y.getFloatValue()};
}
} // namespace

// These rectangles are in unscaled content coordinates. The header's dialogOrigin repeats the top
// left corner of dialogBounds, so moving the dialog means changing both along with the other three
// rectangles.
const juce::Rectangle<int> TunerContent::dialogBounds{397, 161, 744, 600};
const juce::Rectangle<int> TunerContent::innerPanelBounds{398, 206, 742, 554};
const juce::Rectangle<int> TunerContent::titleBounds{397, 161, 744, 46};
const juce::Rectangle<int> TunerContent::settingsBounds{401, 211, 736, 546};

// showNote indexes this as notation * 12 + note, so the order of the rows and the twelve entries
// in each must stay fixed.
const std::array<const char*, 36> TunerContent::noteNameTable{
    "A ", "Bb", "B ", "C ", "C#", "D ", "Eb", "E ", "F ", "F#", "G ", "Ab", // flats and sharps
    "A ", "Bb", "B ", "C ", "Db", "D ", "Eb", "E ", "F ", "Gb", "G ", "Ab", // flats
    "A ", "A#", "B ", "C ", "C#", "D ", "D#", "E ", "F ", "F#", "G ", "G#", // sharps
};

//==============================================================================
TunerContent::TunerContent (const PanelContext& context, ScreenHost& host)
    : ZQ3ComponentComm (context.comm)
    , skin (context.skin)
    , deviceManager (context.deviceManager)
{
    setName (tunerSectionName);
    setBounds (0, 0, contentWidth, contentHeight);
    setUnscaledBounds (0, 0, contentWidth, contentHeight);
    // claimRequest compares a request's age with this duration, so it has to be set before the
    // first poll.
    for (auto& flag : requests)
        flag.duration = requestHoldMs;

    buildFromSkin();

    settingsEditor = std::make_unique<FixedBlockEditor> (context, host, FixedBlockEditor::tunerStyle());
    settingsEditor->createPageButtons();
    settingsEditor->buildFromSkin();
    settingsEditor->setBounds (settingsBounds);
    settingsEditor->setViewBounds (settingsEditor->getLocalBounds());
    // Added hidden; the Settings button makes it visible later.
    addChildComponent (*settingsEditor);

    setVisible (false);
}

TunerContent::~TunerContent()
{
    // Requests are cancelled first, while the labels and throttles that an answer would touch
    // still exist. The settings page goes next, before the members declared ahead of it.
    cancelPendingRequests();
    settingsEditor.reset();
    for (auto& flag : requests)
        flag.clear();
}

//==============================================================================
void TunerContent::buildFromSkin()
{
    // With no such section the overlay has no widgets, but it can still be shown and closed with
    // Escape or a click outside the dialog.
    const auto* section = skin.getSection (tunerSectionName);
    if (section == nullptr)
        return;

    readWidgets (*section);
}

// Builds one label from the skin and adds it as a child. The caller must keep the returned
// pointer, since adding a child does not transfer ownership. Null is passed on when no label could
// be created.
std::unique_ptr<ORBLabelComponent> TunerContent::makeLabel (const juce::XmlElement& widget, bool visible)
{
    LabelProps props;
    readLabelProps (&skin, &widget, props);
    auto label = createLabel (props);
    if (label == nullptr)
        return label;
    // Skin positions are relative to the dialog, while children are placed in content coordinates.
    label->setBounds (label->getBounds() + dialogOrigin);
    // Clicks on a label fall through to the overlay, so mouseDown decides what they do.
    label->setInterceptsMouseClicks (false, false);
    if (visible)
        addAndMakeVisible (*label);
    else
        addChildComponent (*label);
    return label;
}

void TunerContent::readArrow (const juce::XmlElement& widget, Arrow& arrow) const
{
    const char* names[] = {"pt1", "pt2", "pt3"};
    // A skin point "12, 30" becomes (409, 191) once the origin (397, 161) is added.
    for (size_t i = 0; i < 3; ++i)
        arrow.points[i] = parseTunerPoint (widget.getStringAttribute (names[i])) + dialogOrigin.toFloat();
    arrow.colourOn = parseSkinColour (widget.getStringAttribute ("colorOn"));
    arrow.colourOff = parseSkinColour (widget.getStringAttribute ("colorOff"));
}

void TunerContent::readWidgets (const juce::XmlElement& section)
{
    // Returns a handler that fills the given slot. The slot is captured by reference, so it must
    // be a member and not a local of this method.
    const auto label = [this] (std::unique_ptr<ORBLabelComponent>& slot, bool visible)
    { return [this, &slot, visible] (const juce::XmlElement& widget) { slot = makeLabel (widget, visible); }; };
    const auto modeButton = [this] (std::unique_ptr<ZQ3RectTextBtn>& slot, bool toggles)
    {
        return [this, &slot, toggles] (const juce::XmlElement& widget)
        {
            ZQ3RectTextBtnProps props;
            readZQ3RectTextBtnProps (&skin, &widget, props);
            props.bounds += dialogOrigin;
            std::unique_ptr<ZQ3RectTextBtn> button (ZQ3RectTextBtn::createFromProps (props));
            if (button == nullptr)
                return;
            // The Settings button flips itself on a click and buttonClicked then reads its state.
            // The Mute button does not, because its light follows what the device reports.
            button->setClickingTogglesState (toggles);
            button->addListener (this);
            addAndMakeVisible (*button);
            button->repaint();
            slot = std::move (button);
        };
    };

    readNamedWidgets (section,
                      {
                          {"btnClose",
                           [&] (const juce::XmlElement& widget)
                           {
                               DrawableButtonProps props;
                               readDrawableButtonProps (&skin, &widget, props);
                               props.bounds += dialogOrigin;
                               btnClose = createDrawableButton (props);
                               if (btnClose != nullptr)
                               {
                                   btnClose->addListener (this);
                                   btnClose->setAlwaysOnTop (true);
                                   addAndMakeVisible (*btnClose);
                               }
                           }},
                          {"labelTitle",
                           [&] (const juce::XmlElement& widget)
                           {
                               labelTitle = makeLabel (widget, true);
                               // The fixed title bounds replace whatever position the skin gave.
                               if (labelTitle != nullptr)
                                   labelTitle->setBounds (titleBounds);
                           }},
                          {"btnSettings", modeButton (btnSettings, true)},
                          {"btnMute", modeButton (btnMute, false)},
                          {"fieldTuner",
                           [&] (const juce::XmlElement& widget)
                           {
                               readFieldBoxProps (&widget, tunerField);
                               // Only the position is rounded, so the field starts on a whole
                               // pixel: x 10.6 becomes 11 + 397 = 408. Width and height stay as
                               // read.
                               tunerField.bounds.setPosition (
                                   std::round (tunerField.bounds.getX()) + (float)dialogOrigin.x,
                                   std::round (tunerField.bounds.getY()) + (float)dialogOrigin.y);
                           }},
                          {"tunerMarkers",
                           [&] (const juce::XmlElement& widget)
                           {
                               centColour = parseSkinColour (widget.getStringAttribute ("centColor"));
                               centWidth = widget.getDoubleAttribute ("centWidth", 0.0);
                               indicatorColour = parseSkinColour (widget.getStringAttribute ("indicatorColor"));
                               indicatorWidth = widget.getDoubleAttribute ("idicatorWidth", 0.0);
                           }},
                          {"arrowFlat", [this] (const juce::XmlElement& widget) { readArrow (widget, arrowFlat); }},
                          {"arrowSharp", [this] (const juce::XmlElement& widget) { readArrow (widget, arrowSharp); }},
                          {"labelNote", label (labelNote, true)},
                          {"labelString", label (labelString, true)},
                          {"labelCentValue", label (labelCents, true)},
                          {"labelFNot", label (labelFrequency, true)},
                          {"labelUseOffsets", label (labelOffsets, false)},
                      });
}

//==============================================================================
void TunerContent::setStatePolling (bool enable)
{
    deviceManager.enablePresetStatePolling (enable);
    deviceManager.enableBlockStatePolling (enable);
}

// Stored readings are reset first so that the getters do not return values from an earlier
// session. Clearing the throttles as well lets the next pollDevice ask for all eight values at
// once instead of waiting for old requests to expire.
void TunerContent::showTuner()
{
    if (deviceManager.getConnectedModel() != 0)
        setCommandModel (deviceManager.getConnectedModel());

    note = 0;
    frequency = 0.0f;
    stringNumber = 0;
    cents = 0.0f;
    notation = 0;
    muteState = 0;
    muteType = 0;
    useOffsets = 0;
    for (auto& flag : requests)
        flag.clear();

    // The manager's polling stops before the device changes mode; closeTuner restores the two in
    // reverse order.
    setStatePolling (false);
    sendModeSelect (enterMode);

    setVisible (true);
    toFront (false);
    if (labelOffsets != nullptr)
        labelOffsets->setVisible (useOffsets != 0);
    // Focus must be wanted before it can be grabbed, and JUCE expects a component to be on screen
    // when it grabs focus. Without focus, Escape would not reach keyPressed.
    setWantsKeyboardFocus (true);
    if (isShowing())
        grabKeyboardFocus();
}

void TunerContent::closeTuner()
{
    // A repeated close must not send the exit mode again or turn polling on a second time.
    if (!isVisible())
        return;

    if (settingsEditor != nullptr)
    {
        // Popups are dismissed while the page is still visible, and effect 0 unbinds it from the
        // Tuner block. The button is then reset without notification, so the next showing starts
        // on the tuner display.
        settingsEditor->dismissPopups();
        settingsEditor->setVisible (false);
        settingsEditor->setEffect (0, false);
    }
    if (btnSettings != nullptr)
        btnSettings->setToggleState (false, juce::dontSendNotification);

    setVisible (false);
    setWantsKeyboardFocus (false);

    sendModeSelect (exitMode);
    setStatePolling (true);
}

//==============================================================================
bool TunerContent::claimRequest (Value value)
{
    // A throttle is free when it is unset or older than its duration. At exactly 3000 ms it still
    // blocks; at 3001 ms the request counts as lost and may be sent again.
    auto& flag = requests[static_cast<size_t> (value)];
    // Signed difference: a start time just across the counter's wrap still ages.
    if (flag.set && Clock::elapsedSince (flag.startMs) <= flag.duration)
        return false;
    flag.start();
    return true;
}

bool TunerContent::isRequestOutstanding (Value value)
{
    const auto& flag = requests[static_cast<size_t> (value)];
    return flag.set && Clock::elapsedSince (flag.startMs) <= flag.duration;
}

// A value is asked for again on the tick after its answer, so the refresh rate follows the
// device's replies. While the settings page covers the display, no tuner values are requested, but
// the page and the Mute light are still updated.
void TunerContent::pollDevice()
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (isVisible() && (settingsEditor == nullptr || !settingsEditor->isVisible()))
    {
        // The first four enumerators are 0 to 3 and the tuner's parameter ids are 1 to 4, hence n
        // + 1. Reordering the enum would request the wrong values.
        for (int n = noteValue; n <= stringValue; ++n)
            if (claimRequest (static_cast<Value> (n)))
                requestKnobValue (ID_TUNER, n + 1);
        if (claimRequest (useOffsetsValue))
            requestKnobValue (ID_GLOBAL, useOffsetsParameter);
        if (claimRequest (notationValue))
            requestKnobValue (ID_GLOBAL, notationParameter);
        if (claimRequest (muteStateValue))
            requestParameter (ID_GLOBAL, muteStateParameter);
        if (claimRequest (muteTypeValue))
            requestParameter (ID_GLOBAL, muteTypeParameter);
    }

    if (settingsEditor != nullptr)
        settingsEditor->updateFromDevice();

    updateMuteButton();
    poll();
}

void TunerContent::poll()
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (settingsEditor != nullptr)
        settingsEditor->poll();
    ZQ3ComponentComm::poll();
}

// With mute state 0 the button lights for types 0 and 1; with any other state it lights for types
// 2 and 3. So state 0 with type 1 is lit, state 1 with type 1 is dark, and type 5 is dark either
// way.
void TunerContent::updateMuteButton()
{
    if (btnMute == nullptr)
        return;
    // As unsigned, a negative type becomes a huge number and fails type <= 1.
    const auto type = static_cast<juce::uint32> (muteType);
    const bool lit = muteState == 0 ? type <= 1 : (type == 2 || type == 3);
    btnMute->setToggleState (lit, juce::dontSendNotification);
}

//==============================================================================
void TunerContent::setLabelText (ORBLabelComponent* label, const juce::String& text)
{
    if (label != nullptr)
        label->setText (text, juce::dontSendNotification);
}

// Takes the answers to requestKnobValue. Each case frees its throttle before checking the value,
// so an unreadable reading is dropped and asked for again on the next tick instead of after the
// full hold time. The previous reading stays on display meanwhile.
void TunerContent::onParameterValue (const ParameterValueInfo& info)
{
    const auto value = info.floatValue;

    if (info.effectId == ID_TUNER)
    {
        switch (info.parameterId)
        {
            case 1:
                answered (noteValue);
                if (!isWholeReadable (value))
                    return;
                note = static_cast<int> (value);
                showNote();
                break;
            case 2:
                answered (frequencyValue);
                if (!std::isfinite (value))
                    return;
                frequency = value;
                setLabelText (labelFrequency.get(), juce::String::formatted ("%0.1f Hz", (double)frequency));
                showNote(); // a note appears or goes with the signal
                break;
            case 3:
                answered (centsValue);
                if (!std::isfinite (value))
                    return;
                cents = value;
                setLabelText (labelCents.get(), juce::String::formatted ("%0.1f C", (double)cents));
                // The indicator and both arrows are painted, not child components, so new cents
                // need a repaint of the overlay.
                repaint();
                break;
            case 4:
                answered (stringValue);
                // The number is counted from 0 and shown plus one, so there must be room to add 1.
                // The largest float that passes is 2147483520, well short of overflow.
                if (!isWholeReadable (value) || value >= static_cast<float> (std::numeric_limits<int>::max() - 1))
                    return;
                stringNumber = static_cast<int> (value);
                setLabelText (labelString.get(), juce::String::formatted ("%d String", stringNumber + 1));
                break;
            default:
                break;
        }
    }
    else if (info.effectId == ID_GLOBAL)
    {
        if (info.parameterId == useOffsetsParameter)
        {
            answered (useOffsetsValue);
            useOffsets = info.intValue;
            if (labelOffsets != nullptr)
                labelOffsets->setVisible (useOffsets != 0);
        }
        else if (info.parameterId == notationParameter)
        {
            answered (notationValue);
            notation = info.intValue;
            showNote();
        }
    }
}

// Takes the answers to requestParameter, which are the two mute values. They are only stored here;
// updateMuteButton applies them at the end of pollDevice.
void TunerContent::onParameterIntValue (const ParameterValueInfo& info)
{
    if (info.effectId != ID_GLOBAL)
        return;
    if (info.parameterId == muteTypeParameter)
    {
        answered (muteTypeValue);
        muteType = info.intValue;
    }
    else if (info.parameterId == muteStateParameter)
    {
        answered (muteStateValue);
        muteState = info.intValue;
    }
}

void TunerContent::showNote()
{
    // The remainder is stored back, so getNote returns it too: 14 becomes 2. A negative note keeps
    // its sign and is caught by the range check below. Notation 1 with note 4 reads entry 16,
    // "Db".
    note %= 12;
    // Without a signal the device reports frequency 0 and note 0, which is no A.
    const bool named = frequency > 0.0f && notation >= 0 && notation <= 2 && note >= 0 && note <= 11;
    setLabelText (labelNote.get(),
                  named ? juce::String (noteNameTable[static_cast<size_t> (notation * 12 + note)]) : juce::String());
}

//==============================================================================
void TunerContent::buttonClicked (juce::Button* button)
{
    if (button == nullptr)
        return;

    if (button == btnClose.get())
    {
        closeTuner();
    }
    else if (button == btnSettings.get())
    {
        // The button has already flipped when this runs, so its state is the wanted one. Showing
        // the page binds it to the Tuner block, and hiding it binds effect 0.
        const bool on = button->getToggleState();
        if (settingsEditor != nullptr)
        {
            settingsEditor->setVisible (on);
            settingsEditor->setEffect (static_cast<juce::uint16> (on ? ID_TUNER : 0), false);
        }
        button->setToggleState (on, juce::dontSendNotification);
    }
    else if (button == btnMute.get())
    {
        // Only asks the device to toggle. The stored muteState and the light change when a later
        // answer reports the new state.
        setParameter ({static_cast<juce::int16> (ID_GLOBAL), static_cast<juce::uint16> (muteStateParameter),
                       DeviceAction::toggle, 1.0f},
                      false, nullptr);
    }
}

bool TunerContent::keyPressed (const juce::KeyPress& key)
{
    if (key != juce::KeyPress::escapeKey)
        return false;
    closeTuner();
    return true;
}

// The overlay covers the whole content area, so a click on the dimmed part closes the tuner while
// one inside the dialog does nothing here.
void TunerContent::mouseDown (const juce::MouseEvent& event)
{
    const auto at = event.getPosition();
    if (!dialogBounds.contains (at))
        closeTuner();
}

void TunerContent::rescale (bool apply)
{
    rememberUnscaledBounds ({0, 0, contentWidth, contentHeight});
    if (apply)
        applyScaleTo (*this, true);
}

//==============================================================================
int TunerContent::indicatorStep (float value) noexcept
{
    // A non-finite value counts as in tune, because neither the clamp nor the cast could handle
    // NaN.
    if (!std::isfinite (value))
        return 0;
    // Clamping first keeps the cast in range. Truncation is toward zero, so 73 gives 50, 12.9
    // gives 12 and -0.8 gives 0.
    return static_cast<int> (juce::jlimit (-50.0f, 50.0f, value));
}

void TunerContent::arrowStates (float value, bool& flatOn, bool& sharpOn) noexcept
{
    // The overlap of the two tests is the in-tune zone: 2.9 truncates to 2 and lights both arrows,
    // 3.0 lights only the sharp one, and -3.4 only the flat one.
    const int k = indicatorStep (value);
    flatOn = k <= 2;
    sharpOn = k >= -2;
}

float TunerContent::getIndicatorCentreX() const noexcept
{
    const auto half = tunerField.bounds.getWidth() / 2.0f;
    // Fifty cents span half the field. For a field at x 100 with width 500, 25.7 cents is step 25,
    // which gives 100 + 250 + 125 = 475.
    return tunerField.bounds.getX() + half + static_cast<float> (indicatorStep (cents)) * half / 50.0f;
}

void TunerContent::paint (juce::Graphics& g)
{
    if (!isVisible())
        return;

    g.fillAll (juce::Colour (0x7F000000));

    g.setColour (juce::Colour (0xFF444444));
    g.fillRoundedRectangle (dialogBounds.toFloat(), 6.0f);
    g.setColour (juce::Colour (0xFF2D2D2D));
    g.fillRoundedRectangle (innerPanelBounds.toFloat(), 6.0f);
    // Squares off the inner panel's two upper corners where it meets the title bar; the lower ones
    // stay rounded.
    g.fillRect (juce::Rectangle<int> (398, 206, 742, 100));

    paintFieldBox (g, tunerField);
    paintScale (g);
    paintArrows (g);
}

void TunerContent::paintScale (juce::Graphics& g) const
{
    const auto& r = tunerField.bounds;
    const auto half = r.getWidth() / 2.0f;
    const auto c = r.getX() + half;
    const auto bar = [&g, &r] (float centre, float width, float top, float height)
    { g.fillRect (juce::Rectangle<float> (centre - width / 2.0f, top, width, height)); };

    const auto cw = static_cast<float> (centWidth);
    g.setColour (juce::Colour (centColour));
    // Five bars on each side divide the 50 cents into steps of 10, so a field 500 wide has a bar
    // every 50 pixels.
    for (int i = 1; i <= 5; ++i)
    {
        const auto offset = static_cast<float> (i) * half / 5.0f;
        bar (c + offset, cw, r.getY(), r.getHeight());
        bar (c - offset, cw, r.getY(), r.getHeight());
    }
    // The zero mark stands out 4 pixels above and below the field.
    bar (c, cw, r.getY() - 4.0f, r.getHeight() + 8.0f);

    // Drawn last so that the indicator stays visible over the marks.
    g.setColour (juce::Colour (indicatorColour));
    bar (getIndicatorCentreX(), static_cast<float> (indicatorWidth), r.getY(), r.getHeight());
}

void TunerContent::paintArrows (juce::Graphics& g) const
{
    if (g.getClipBounds().isEmpty())
        return;

    bool flatOn = false, sharpOn = false;
    arrowStates (cents, flatOn, sharpOn);

    for (const auto* arrow : {&arrowFlat, &arrowSharp})
    {
        juce::Path triangle;
        triangle.addTriangle (arrow->points[0], arrow->points[1], arrow->points[2]);
        const bool on = arrow == &arrowFlat ? flatOn : sharpOn;
        g.setColour (juce::Colour (on ? arrow->colourOn : arrow->colourOff));
        g.fillPath (triangle);
    }
}
