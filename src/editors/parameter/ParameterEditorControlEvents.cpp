// The control-event table: what a page does with each event of its controls, and the
// modifier action.

#include "editors/parameter/ParameterEditor.h"

#include "editors/pages/EditorValueScaling.h"
#include "editors/parameter/behaviours/BlockBehaviour.h"
#include "model/definitions/ORBEffectParam.h"

// Turns an event reported by a control into an action: sending, stepping or resetting its value,
// opening a menu or opening the modifier editor. handleControlEvent resolves the block and
// parameter once, then picks the action by event code, giving the block's behaviour the first say
// on clicks and on most double clicks. Events it recognises can also mark the library entry as
// changed afterwards, provided the editor still exists.
void ParameterEditor::showControlInfo (ORBEffectParam* control)
{
    if (control == nullptr || !control->isTextEntryEnabled())
        return;

    // Characters are replaced one for one, so both strings need the same length. A label
    // "Low\nCut" becomes "Low Cut" and fits a single-line title.
    const auto name = control->getName().replaceCharacters ("\n\r", "  ");
    openModifierEditor (resolveBlock (control->getBlockId()), static_cast<juce::uint16> (control->getParameterId()),
                        name);
}

void ParameterEditor::handleControlEvent (ORBEffectParam& source)
{
    // Editor-side labels without a parameter report nothing.
    if (source.getParameterId() == -1)
        return;

    auto* control = &source;
    const auto block = resolveBlock (source.getBlockId());
    // An id of -1 has been turned away above; cast to unsigned it would pass for parameter 65535.
    const auto parameter = static_cast<juce::uint16> (source.getParameterId());
    // Becomes null if the editor is deleted during one of the actions below.
    const juce::Component::SafePointer<juce::Component> self (this);

    switch (source.getEventCode())
    {
        case ORBEvent::focus:
            handleControlFocus (control);
            break;

        case ORBEvent::clickOrToggle:
            // A click the behaviour takes is not sent as a value, but still counts as an event for
            // the library entry.
            if (behaviourFor (effectTypeOf (block)).takeClick (source, parameter))
                break;
            sendControlValue (control);
            break;

        case ORBEvent::modifierMenu:
            showControlInfo (control);
            break;

        case ORBEvent::valueChanged:
            sendControlValue (control);
            break;

        // The first flag gives the direction, the second chooses coarse steps.
        case ORBEvent::stepUpFine:
            stepControlValue (control, true, false);
            break;
        case ORBEvent::stepUpCoarse:
            stepControlValue (control, true, true);
            break;
        case ORBEvent::stepDownFine:
            stepControlValue (control, false, false);
            break;
        case ORBEvent::stepDownCoarse:
            stepControlValue (control, false, true);
            break;

        case ORBEvent::doubleClick:
            // A control that sends two values at once goes back to its default position as a pair.
            // For others the behaviour may take the double click, and only if it declines is the
            // parameter set to its default, with undo.
            if (const auto sent = source.valueForDevice(); sent.has_value() && sent->secondValue.has_value())
                sendFlexiCabPosition (source, true);
            else if (!behaviourFor (effectTypeOf (block)).takeDoubleClick (source, parameter))
                setParameter ({static_cast<juce::int16> (block), parameter, DeviceAction::setDefault, 0.0f}, false,
                              &undoManager);
            break;

        case ORBEvent::valueTyped:
            handleTypedEntry (control);
            break;

        case ORBEvent::secondaryValue:
            // The second value has its own parameter id within the same block. Without a second
            // value nothing is sent.
            if (const auto second = source.secondaryValueForDevice(); second.has_value())
                setParameter ({static_cast<juce::int16> (block),
                               static_cast<juce::uint16> (source.getSecondaryParameterId()), second->action,
                               second->value},
                              true, &undoManager);
            break;

        case ORBEvent::contextMenu:
            showControlMenu (control);
            break;

        default:
            // Unknown events return instead of breaking, so they never mark the library entry as
            // changed.
            return;
    }

    // A menu or question may have run a modal loop in which the editor went.
    if (self != nullptr && reportsLibraryEntry)
        screen.markLibraryEntryChanged();
}
