/*
 * Shows a cabinet's name on a label and turns wheel, arrow key and focus input into events for its
 * listeners. Setting a bank or slot looks the name up again, but setting the device manager does
 * not, so set the manager first or call updateCabName afterwards. File drags only switch a
 * highlight flag, which paint turns into a dashed frame.
 */
#include "controls/ZQ3CabNameLabel.h"

#include "controls/StepKeys.h"

#include "device/manager/ZQ3DeviceManager.h"

ZQ3CabNameLabel* createZQ3CabNameLabel (const LabelProps& props)
{
    if (!props.valid)
        return nullptr;

    auto label = std::make_unique<ZQ3CabNameLabel>();
    label->applyProps (props);
    return label.release();
}

//==============================================================================
ZQ3CabNameLabel::ZQ3CabNameLabel()
{
    setWantsKeyboardFocus (true);
    enableEvents();
}

ZQ3CabNameLabel::~ZQ3CabNameLabel() = default;

void ZQ3CabNameLabel::setBank (int newBank)
{
    bank = newBank;
    updateCabName();
}

void ZQ3CabNameLabel::setSlot (int newSlot)
{
    slot = newSlot;
    updateCabName();
}

void ZQ3CabNameLabel::updateCabName()
{
    if (deviceManager == nullptr)
        return;

    juce::String cabName;
    juce::int32 kind = 255;
    // When the manager reports no name, the label keeps the text it had.
    if (deviceManager->getCabinetName (bank, slot, cabName, kind))
        setText (cabName.trim(), juce::dontSendNotification);
}

//==============================================================================
bool ZQ3CabNameLabel::isInterestedInFileDrag (const juce::StringArray& files) { return files.size() == 1; }

void ZQ3CabNameLabel::setDropHighlight (bool on)
{
    if (dropHighlight == on)
        return;

    dropHighlight = on;
    repaint();
}

void ZQ3CabNameLabel::fileDragEnter (const juce::StringArray&, int, int) { setDropHighlight (true); }

void ZQ3CabNameLabel::fileDragMove (const juce::StringArray&, int, int) {}

void ZQ3CabNameLabel::fileDragExit (const juce::StringArray&) { setDropHighlight (false); }

void ZQ3CabNameLabel::filesDropped (const juce::StringArray&, int, int)
{
    // The import of a dropped cabinet file comes with the cabinet converter.
    setDropHighlight (false);
}

//==============================================================================
void ZQ3CabNameLabel::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // The first display flag is the wheel switch, the second reverses its direction.
    if (isEnabled() && getFirstDisplayFlag() && wheel.deltaY != 0.0f)
    {
        // Only the direction counts, so one wheel event is one step however large its delta. A
        // positive delta with the reverse flag set gives true != true, which is a step down.
        const bool up = (wheel.deltaY > 0.0f) != getSecondDisplayFlag();
        notify (getStepEventCode (up), false, 0);
    }
    ORBLabelComponent::mouseWheelMove (e, wheel);
}

bool ZQ3CabNameLabel::keyPressed (const juce::KeyPress& key)
{
    if (!isEnabled())
        return false;

    // A step of 0 means the key is no arrow key; answering false lets it travel on to the parent.
    if (const int step = arrowKeyStepEvent (key); step != 0)
    {
        notify (step, false, 0);
        return true;
    }
    return false;
}

void ZQ3CabNameLabel::focusGained (FocusChangeType cause)
{
    // Focus given by code rather than by click or Tab is not reported.
    if (cause == focusChangedByMouseClick || cause == focusChangedByTabKey)
        notify (ORBEvent::focus, false, 0);

    // Updates the mouse-over state and opens an editable label's editor on Tab.
    ORBLabelComponent::focusGained (cause);
}

void ZQ3CabNameLabel::paint (juce::Graphics& g)
{
    ORBLabelComponent::paint (g);

    // The frame comes after the label so that it lies on top. It is inset by one pixel, and the
    // size is held at 0 for labels narrower or lower than 2 pixels.
    if (dropHighlight)
        drawDashedRect (g, {1, 1, juce::jmax (0, getWidth() - 2), juce::jmax (0, getHeight() - 2)},
                        juce::Colour (highlightColour), 0.5f);
}
