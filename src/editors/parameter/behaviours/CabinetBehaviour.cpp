/*
 * Lets the user choose cabinets from a picker window, switch the alignment and copy one cabinet's
 * settings to the other. Clicks, value actions and focuses meet in handleControl, which sorts them
 * by parameter number. openPicker notes in the shared state which block and parameters a choice is
 * meant for, and handlePickerResult later sends the choice to exactly those. The picker belongs to
 * the screen, so it is borrowed again before use and may be missing.
 */
#include "CabinetBehaviour.h"

#include "device/manager/ZQ3DeviceManager.h"
#include "editors/pages/EditorValueScaling.h"
#include "editors/parameter/ParameterEditor.h"
#include "model/catalogues/CommandIds.h"
#include "model/catalogues/EffectCatalogue.h"
#include "model/catalogues/ZQ3ImageDepot.h"
#include "model/definitions/EffectManager.h"
#include "model/definitions/ORBEffectParam.h"
#include "model/texts/StringHelpers.h"

namespace
{
// The numbers from 0xFF00 up are editor-side requests that pick an action; they are not sent as
// parameters.
constexpr juce::uint16 cabinetPicker1 = 0xFF00;
constexpr juce::uint16 cabinetPicker2 = 0xFF01;
constexpr juce::uint16 cabinetPicker4 = 0xFF03;
constexpr juce::uint16 cabinetCopyMenu1 = 0xFF0F;
constexpr juce::uint16 cabinetCopyMenu2 = 0xFF10;
// takeValue claims the parameters from here up; those that the copy menus carry over, up to 76,
// all lie below it.
constexpr juce::uint16 firstPageControl = 79;
constexpr juce::uint16 cabinetNumber1 = 12;
constexpr juce::uint16 cabinetNumber2 = 13;

constexpr int cabinetListKind = 11;
constexpr int userCabinetCount = 256;

/** Cabinet 1 and cabinet 2 parameters that "Copy to/from Cab" carry over: first the
    normalised ones, then the integer ones (bank before type). */
struct CabinetPair
{
    juce::uint16 first, second;
};
constexpr CabinetPair normalisedPairs[] = {{75, 76}, {20, 21}, {41, 42}, {69, 70}, {71, 72}, {22, 23},
                                           {16, 17}, {59, 60}, {61, 62}, {53, 54}, {55, 56}};
constexpr CabinetPair integerPairs[] = {{10, 11}, {12, 13}, {65, 66}, {67, 68}};

// Keeps the bits but changes the sign: 0xFF00 becomes -256. Masking with 0xFFFF gives 0xFF00
// again, as openPicker does.
juce::int16 asInt16 (juce::uint16 v) noexcept { return static_cast<juce::int16> (v); }

/** Bank and number parameters of the cabinet a picker request chooses; false for none. */
bool cabinetParameters (int type, int pseudoParameter, juce::int16& bank, juce::int16& number)
{
    // Cleared first, so that a request without a match leaves both at 0, which readCabNumber takes
    // as no cabinet.
    bank = 0;
    number = 0;

    if (type == EffectType::cabinet)
    {
        if (pseudoParameter == cabinetPicker1 || pseudoParameter == CabinetBehaviour::firstNameLabel)
        {
            bank = 10;
            number = 12;
        }
        else if (pseudoParameter == cabinetPicker2 || pseudoParameter == CabinetBehaviour::secondNameLabel)
        {
            bank = 11;
            number = 13;
        }
    }
    else if (type == EffectType::irPlayer)
    {
        // This block has a single cabinet, so the request number does not matter. Parameter 11 is
        // its cabinet number, while in the cabinet block 11 is the second cabinet's bank.
        bank = 10;
        number = 11;
    }

    return bank != 0 || number != 0;
}
} // namespace

//==============================================================================
CabinetBehaviour::CabinetBehaviour (ParameterEditor& owner)
    : BlockBehaviour (owner)
{
}

PickerWindow* CabinetBehaviour::lentPicker()
{
    getScreen().lendPicker (*this);
    // The safe pointer turns null when the window is deleted, so callers test this result before
    // each use.
    return picker.getComponent();
}

CabinetBehaviour::~CabinetBehaviour() = default;

// A click on a cabinet's type or name opens the picker instead of its own list.
bool CabinetBehaviour::takeClick (ORBEffectParam& control, juce::uint16) { return handleControl (control); }

bool CabinetBehaviour::takeValue (ORBEffectParam& control, juce::uint16 parameterId)
{
    // The cabinet numbers 12 and 13 fall below the limit, so they open the picker through a click
    // and keep their normal value action.
    if (parameterId < firstPageControl)
        return false;

    handleControl (control);
    // Taken even when handleControl knows no such control, so a page control's number never goes
    // out as a parameter.
    return true;
}

bool CabinetBehaviour::takeTypedEntry (ORBEffectParam&, juce::uint16 parameterId, float& typed)
{
    if (parameterId == cabinetNumber1 || parameterId == cabinetNumber2)
        typed -= 1.0f; // cabinets are typed from 1 and sent from 0
    // Not taken on purpose: the editor goes on with the changed number, so a typed 5 continues as
    // 4.
    return false;
}

bool CabinetBehaviour::takeFocus (ORBEffectParam& control, juce::uint16 parameterId)
{
    if (parameterId == cabinetCopyMenu1 || parameterId == cabinetCopyMenu2 || isNameLabel (parameterId))
        handleControl (control);
    // Every focus is taken, though only the copy menus and name labels act on it.
    return true;
}

// Unlike takeFocus it refuses everything but name labels, so it can be asked about controls of
// other blocks without swallowing their focus.
bool CabinetBehaviour::takeLabelFocus (ORBEffectParam& control, juce::uint16 parameterId)
{
    if (!isNameLabel (parameterId))
        return false;

    handleControl (control);
    return true;
}

// Returns false for a parameter it has no action for, which leaves a click to the control's own
// action.
bool CabinetBehaviour::handleControl (ORBEffectParam& control)
{
    const auto e = control.getBlockId();
    const auto p = static_cast<juce::uint16> (control.getParameterId());

    // The focus goes back to the control that was used, not to the picker request: a click on
    // label 0xFF04 remembers 0xFF04 but opens 0xFF00.
    const auto open = [&] (juce::uint16 pickerParameter)
    {
        setFocus (static_cast<juce::int16> (e), static_cast<juce::int16> (p));
        openPicker (static_cast<juce::int16> (e), asInt16 (pickerParameter));
    };

    if (p == cabinetNumber1 || p == CabinetBehaviour::firstNameLabel)
        open (cabinetPicker1);
    else if (p == cabinetNumber2 || p == CabinetBehaviour::secondNameLabel)
        open (cabinetPicker2);
    else if (p >= cabinetPicker1 && p <= cabinetPicker4)
        open (p);
    else if (p == ParameterEditor::cabAlignParameter)
        toggleAlignment (control);
    else if (p == cabinetCopyMenu1 || p == cabinetCopyMenu2)
        showCopyMenu (control, p == cabinetCopyMenu1);
    else
        return false;

    return true;
}

void CabinetBehaviour::toggleAlignment (ORBEffectParam& control)
{
    const auto block = resolveBlock (control.getBlockId());
    // The lookup's result is not checked: unless it writes another value, this stays 0 and the
    // switch goes to 1.
    juce::int32 current = 0;
    getCachedInt (block, ParameterEditor::cabAlignParameter, current);

    ParameterValueInfo info;
    // Flips the lowest bit, so 0 becomes 1 and 1 becomes 0. The float is kept equal to the integer
    // for readers of either.
    info.intValue = current ^ 1;
    info.floatValue = static_cast<float> (info.intValue);

    // The same alignment on every channel: it chooses the page, not a sound.
    for (int channel = 0; channel < BlockValueSet::numChannels; ++channel)
        storeEditorSideValue (block, ParameterEditor::cabAlignParameter, channel, info);

    // This method sends no message, so it moves the control's hold on by itself. The old value has
    // to be saved first, or both fields would hold the new one.
    control.editHold.previousValue = control.editHold.currentValue;
    control.editHold.currentValue = info.intValue;
    ++control.editHold.replyCount;
    control.editHold.clear();

    // Without dontSendNotification the button would tell its listeners, as if it had been clicked
    // again.
    if (auto* button = dynamic_cast<juce::Button*> (&control))
        button->setToggleState (info.intValue != 0, juce::dontSendNotification);
}

void CabinetBehaviour::showCopyMenu (ORBEffectParam& control, bool firstCabinet)
{
    juce::PopupMenu menu;
    menu.addItem (1, firstCabinet ? "Copy to Cab 2" : "Copy to Cab 1");
    menu.addItem (2, firstCabinet ? "Copy from Cab 2" : "Copy from Cab 1");

    const int choice = showMenuOn (control, menu);
    // A 0 may mean that the control or this object is gone, so nothing of either is used before
    // this return.
    if (choice != 1 && choice != 2)
        return;

    // "Copy to Cab 2" and "Copy from Cab 1" go from the first cabinet to the second.
    const bool fromFirst = (choice == 1) == firstCabinet;
    // Block and channel are read after the menu closes, so the copy works on those current at the
    // moment of the choice.
    const auto e = resolveBlock (control.getBlockId());
    const int channel = getCurrentChannel (e);
    auto* effects = getEffectManager();

    const auto copy = [&] (const CabinetPair& pair, bool normalised)
    {
        // For the pair 75 and 76, copying from the first reads 75 and writes 76; the other way
        // round it reads 76 and writes 75.
        const auto source = fromFirst ? pair.first : pair.second;
        const auto destination = fromFirst ? pair.second : pair.first;
        ParameterValueInfo info;

        // A value the page never read is skipped: sent as 0 it would change the other
        // cabinet (its bank and type among them) for no reason.
        if (effects == nullptr ||
            !effects->getParameterValue (static_cast<juce::int16> (e), asInt16 (source), channel, info))
            return;

        // The message type has to match the field that is sent: setNorm with the normalised float,
        // set with the integer. None of these sends can be undone.
        send ({static_cast<juce::int16> (e), destination, normalised ? DeviceAction::setNorm : DeviceAction::set,
               normalised ? info.floatValue : static_cast<float> (info.intValue)},
              false);
    };

    for (const auto& pair : normalisedPairs)
        copy (pair, true);
    // Sent in table order, so the bank (10 or 11) goes out before the number (12 or 13) that
    // counts within it.
    for (const auto& pair : integerPairs)
        copy (pair, false);
}

//==============================================================================
void CabinetBehaviour::setFocus (juce::int16 blockId, juce::int16 parameterId) noexcept
{
    state.focusBlock = blockId;
    state.focusParameter = parameterId;
}

// Does nothing, and leaves the state as it was, when the screen lends no picker.
void CabinetBehaviour::openPicker (juce::int16 blockId, juce::int16 pseudoParameterId)
{
    if (lentPicker() == nullptr)
        return;

    // Choices go to the resolved block, while the request below keeps the id as it was passed in,
    // so that a reopened picker resolves it afresh.
    const auto block = resolveBlock (static_cast<juce::uint16> (blockId));
    const int type = effectTypeOf (block);
    juce::int16 bank = 0, number = 0;
    cabinetParameters (type, pseudoParameterId & 0xFFFF, bank, number);

    state.pickerBlock = static_cast<juce::int16> (block);
    state.bankParameter = bank;
    state.numberParameter = number;

    // Without a readable cabinet the list opens on number 0.
    int current = 0;
    if (!readCabNumber (current))
        current = 0;

    // The rows depend on the current number, so they are filled only once it is known and before
    // the list is shown.
    fillPickerList (current);

    picker->showList (&editor, items, banks, current, state.searchText);
    picker->setManageVisible (type == EffectType::cabinet);
    picker->setFilterMode (true, cabinetListKind);
    picker->enablePushpin();
    picker->setPinned (state.pinned);

    // From here on isPickerOpen returns true, as the request parameter is no longer -1.
    state.requestBlock = blockId;
    state.requestParameter = pseudoParameterId;
    // Handed over to the picker.
    state.pinned = false;
    // Cleared so that the next ordinary opening starts unpinned and without a search text;
    // reopenPicker puts them back when they should carry over.
    state.searchText = {};
}

bool CabinetBehaviour::readCabNumber (int& number) const
{
    // Both at 0 is what cabinetParameters leaves when it finds no cabinet. The output is written
    // only on success.
    if (state.bankParameter == 0 && state.numberParameter == 0)
        return false;

    const auto block = static_cast<juce::uint16> (state.pickerBlock);
    juce::int32 bank = 0, slot = 0;

    if (!getCachedInt (block, static_cast<juce::uint16> (state.bankParameter), bank) ||
        !getCachedInt (block, static_cast<juce::uint16> (state.numberParameter), slot))
        return false;

    // Bank 1 with slot 5 gives 261; handlePickerResult splits the number again with a shift and a
    // mask.
    number = bank * 256 + slot;
    return true;
}

void CabinetBehaviour::fillPickerList (int current)
{
    // Rows are appended below, so the old ones have to go first or a reopened list would show them
    // twice.
    clearPickerLists();
    banks.push_back ({"User", userCabinetCount});

    juce::StringArray names;
    juce::Array<juce::int32> kinds, numbers;

    // Without a device manager the names stay empty and the list has no rows.
    if (auto* devices = getDeviceManager())
        devices->getCabinetNames (0, names, kinds, numbers);

    juce::StringArray numberTexts;
    makeNumberedNames (names.size(), " ", "  ", numberTexts);

    auto* shownIn = lentPicker();

    const auto* depot = static_cast<const ImageDepot*> (getImageDepot());

    for (int i = 0; i < names.size(); ++i)
    {
        ScrollableListItem item;
        // The row's index serves as cabinet number within the bank, which is why it can be
        // compared with the current one below.
        item.id = i;
        item.numberText = numberTexts[i];
        item.nameText = names[i].isEmpty() ? juce::String ("<EMPTY>") : names[i];

        // The text is compared, not the name, so a cabinet really called "<EMPTY>" counts as an
        // empty slot too.
        if (item.nameText != "<EMPTY>")
        {
            if (depot != nullptr)
            {
                const juce::Drawable* icon = nullptr;

                // A kind outside 0 to 2 gets no icon, and neither does a kind whose depot image is
                // missing.
                switch (kinds[i])
                {
                    case 0:
                        icon = depot->iconStandard.get();
                        break;
                    case 1:
                        icon = depot->iconLumora.get();
                        break;
                    case 2:
                        icon = depot->iconOmnira.get();
                        break;
                    default:
                        break;
                }

                if (icon != nullptr)
                    item.image = icon->createCopy();
            }
        }
        else if (i != current && shownIn != nullptr)
        {
            // Empty slots take the colour of the numbers, except the current one, which keeps the
            // normal name colour.
            item.hasNameColour = true;
            item.nameColour = shownIn->getNumbersColour();
        }

        items.push_back (std::move (item));
    }
}

void CabinetBehaviour::clearPickerLists()
{
    items.clear();
    banks.clear();
}

//==============================================================================
void CabinetBehaviour::handlePickerResult()
{
    if (lentPicker() == nullptr)
        return;

    int value = 0;
    const int result = picker->getResult (value);

    const auto closeAndRefocus = [this]
    {
        // Copied first, so that nothing dismissPopups does to the state can change where the focus
        // goes.
        const auto focusBlock = state.focusBlock;
        const auto focusParameter = state.focusParameter;
        editor.dismissPopups();

        // The page may have changed since the picker opened, so the control can be missing or
        // hidden; a component that is not showing cannot take the keyboard focus.
        if (auto* control =
                editor.findControl (static_cast<juce::uint16> (focusBlock), static_cast<juce::uint16> (focusParameter)))
            if (auto* component = dynamic_cast<juce::Component*> (control);
                component != nullptr && component->isShowing())
                component->grabKeyboardFocus();

        // Block 0 with parameter -1 stands for no control to return to.
        setFocus (0, -1);
    };

    switch (result)
    {
        case PickerWindow::resultClosed:
            closeAndRefocus();
            break;

        case PickerWindow::resultChosen:
        {
            // A cabinet choice is not undoable.
            const auto block = state.pickerBlock;
            // The bank is the high byte and goes out before the slot in the low byte: 261 sends
            // bank 1, then number 5.
            send ({block, static_cast<juce::uint16> (state.bankParameter), DeviceAction::set,
                   static_cast<float> ((value >> 8) & 0xFF)},
                  false);
            send ({block, static_cast<juce::uint16> (state.numberParameter), DeviceAction::set,
                   static_cast<float> (value & 0xFF)},
                  false);

            // A pinned picker stays open for further choices, and the focus stays remembered until
            // it closes.
            if (!picker->isPinned())
                closeAndRefocus();
            break;
        }

        case PickerWindow::resultRefresh:
            // Kept in the state before the names are asked for again, so that reopenPicker can
            // hand them to the refilled picker.
            state.pinned = picker->isPinned();
            state.searchText = picker->getSearchText();
            if (auto* devices = getDeviceManager())
                devices->refreshCabinetNames();
            break;

        case PickerWindow::resultManage:
            // The popups go before the command runs, and the focus is not given back here.
            editor.dismissPopups();
            getScreen().invokeCommandIfEnabled (CommandIds::manageCabs);
            break;

        default:
            break;
    }
}

void CabinetBehaviour::reopenPicker()
{
    if (!isPickerOpen())
        return;

    // A full copy, because dismissing the popups may reset the request that is needed for opening
    // again.
    const auto request = state;
    editor.dismissPopups();
    // openPicker passes these two to the picker and then clears them, so they have to be back in
    // the state before that call.
    state.pinned = request.pinned;
    state.searchText = request.searchText;
    openPicker (request.requestBlock, request.requestParameter);
}

void CabinetBehaviour::closePicker()
{
    // Both still at their defaults means this editor has no picker open, so the shared window is
    // left alone.
    if (state.requestBlock == 0 && state.requestParameter == -1)
        return;

    // Reset before the window closes, so that a call coming back here during closing ends at the
    // check above.
    state.requestBlock = 0;
    state.requestParameter = -1;

    if (lentPicker() != nullptr)
        picker->closePicker();
}
