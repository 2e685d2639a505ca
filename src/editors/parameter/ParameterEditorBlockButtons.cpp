// The editor-side buttons, menus and fields of particular blocks: the cabinet page's pickers,
// alignment switch and copy menus, the Patch Control block's scene MIDI page, the output
// page's levels help and EQ zeroing, "Zero All", tap learning, the pitch scales, the
// sequencer's "Set All" and "Grid Highlight", and the Control block's Modifiers list.

#include "editors/parameter/ParameterEditor.h"

#include "controls/dropdowns/ZQ3DropDownCtrl.h"
#include "controls/sliders/ORBSliderComponent.h"
#include "editors/pages/EditorValueScaling.h"
#include "model/catalogues/BlockCatalogue.h"
#include "model/definitions/EffectManager.h"
#include "model/definitions/ORBEffectParam.h"
#include "model/definitions/ParameterDefinition.h"
#include "platform/Clock.h"
#include "platform/ModalGuard.h"
#include "platform/UiServices.h"
#include "skin/SkinManager.h"
#include "skin/widgets/ORBLabelComponent.h"

#include <cmath>
#include <limits>

namespace
{
namespace buttons
{
// Short names for the message kinds, so that each `setParameter` call below uses the same codes as
// `EditorValueScaling`.
constexpr juce::int32 set = EditorValueScaling::messageSet;
constexpr juce::int32 setNorm = EditorValueScaling::messageSetNorm;
constexpr juce::int32 toDefault = EditorValueScaling::messageDefault;

// `handleCabinetControl` tests 0xFF00 to 0xFF03 as one range, so 0xFF02 is accepted there although
// it has no constant of its own. Moving either end changes which ids open a picker.
constexpr juce::uint16 cabinetPicker1 = 0xFF00;
constexpr juce::uint16 cabinetPicker2 = 0xFF01;
constexpr juce::uint16 cabinetPicker4 = 0xFF03;
constexpr juce::uint16 cabinetName1 = 0xFF04;
constexpr juce::uint16 cabinetName2 = 0xFF05;
constexpr juce::uint16 cabinetCopyMenu1 = 0xFF0F;
constexpr juce::uint16 cabinetCopyMenu2 = 0xFF10;

/** Cabinet 1 and cabinet 2 parameters that "Copy to/from Cab" carry over: first the
    normalised ones, then the integer ones (bank before type). */
struct CabinetPair
{
    // `first` belongs to cabinet 1 and `second` to cabinet 2. The direction of a copy is chosen in
    // `showCabinetCopyMenu`, so a pair must keep this order.
    juce::uint16 first, second;
};
// Copied through `floatValue` with the normalised message kind. A pair moved to the other table
// would be sent from the wrong field of the stored value.
constexpr CabinetPair normalisedPairs[] = {{75, 76}, {20, 21}, {41, 42}, {69, 70}, {71, 72}, {22, 23},
                                           {16, 17}, {59, 60}, {61, 62}, {53, 54}, {55, 56}};
// Copied through `intValue` with the plain set message, in the order listed here.
constexpr CabinetPair integerPairs[] = {{10, 11}, {12, 13}, {65, 66}, {67, 68}};

// The parameter that triggers sending; its value encodes the scene and the message, as worked out
// in `handleSceneMidiButton`.
constexpr int sceneMidiExecute = 112;

// `outputHelpLevel` and `zeroAll` share the value 0xFFF0. An id of this kind has a meaning only
// within the handler that tests it, so a control must reach the handler for its own block.
constexpr juce::uint16 outputZeroEq = 0xFFF1;
constexpr juce::uint16 outputHelpLevel = 0xFFF0;
constexpr juce::uint16 zeroAll = 0xFFF0;

// Ten consecutive parameters, 27 to 36, each holding the time between two neighbouring taps.
constexpr int firstTapTime = 27;
constexpr int lastTapTime = 36;
// Serves twice: as the longest time after the first tap in which a sequence may go on, and as the
// upper limit of a single interval.
constexpr double maxTapSeconds = 10.0;

constexpr juce::uint16 sequencerSetAll = 0xFFF8;
constexpr juce::uint16 sequencerValueAll = 0xFFF9;
// The steps are consecutive, so step i is parameter 34 + i and the last one is 65.
constexpr int firstSequencerStep = 34;
constexpr int sequencerSteps = 32;
constexpr juce::uint32 highlightColour = 0xFF393939;

// Parameters of a modifier's block that `handleModifiersListFocus` reads: `modCtrlId` must be
// non-zero, and the other two name the target to open.
constexpr int modCtrlId = 10;
constexpr int modEffectId = 18;
constexpr int modParam = 19;

// Keeps the 16 bits and changes only the sign: 0xFF00 becomes -256, and a cast back to
// `juce::uint16` gives 0xFF00 again. Needed where the store takes signed ids.
juce::int16 asInt16 (juce::uint16 v) noexcept { return static_cast<juce::int16> (v); }

juce::Font helpFont (const SkinManager* skin, float height, bool bold)
{
    // Without a skin this falls back to JUCE's default typeface. The height is set again below, so
    // both routes end at the requested size.
    auto font = skin != nullptr ? skin->getFont ("Fonts/Roboto-Medium.ttf", height) : juce::Font (height);
    font.setHeight (height);
    font.setBold (bold);
    return font;
}
} // namespace buttons
} // namespace

//==============================================================================
void ParameterEditor::storeEditorSideValue (juce::uint16 forBlockId, juce::uint16 parameterId, int channel,
                                            const ParameterValueInfo& info)
{
    if (effectManager == nullptr)
        return;

    // Works on a copy because the two ids are overwritten; the caller can pass the same `info` for
    // several channels, as `toggleCabinetAlignment` does.
    auto stored = info;
    stored.effectId = static_cast<juce::int16> (resolveBlock (forBlockId));
    stored.parameterId = static_cast<juce::int16> (parameterId);
    // The store refuses block 0 and the shunts itself.
    effectManager->setParameterValue (juce::jlimit (0, BlockValueSet::numChannels - 1, channel), stored);
}

void ParameterEditor::sendDefaults (juce::uint16 forBlockId, int firstParameter, int lastParameter, float value)
{
    // Both ends are included. The messages carry no undo manager, unlike the label and sequencer
    // edits further down.
    for (int q = firstParameter; q <= lastParameter; ++q)
        setParameter ({static_cast<juce::int16> (forBlockId), static_cast<juce::uint16> (q), buttons::toDefault, value},
                      false, nullptr);
}

//==============================================================================
bool ParameterEditor::handleCabinetControl (ORBEffectParam* control)
{
    using namespace buttons;

    // The result tells the caller whether the control was one of the cabinet page's special ones;
    // null counts as not handled.
    if (control == nullptr)
        return false;

    const auto e = control->getBlockId();
    // Read as unsigned, because an id such as 0xFF04 held in a signed 16-bit value would be
    // negative and match none of the constants.
    const auto p = static_cast<juce::uint16> (control->getParameterId());

    const auto openPicker = [&] (juce::uint16 pickerParameter)
    {
        // The focus must be set before the picker opens. It records the control that was clicked,
        // which may differ from the picker's id: a click on parameter 12 focuses 12 but opens
        // 0xFF00.
        cabPicker.focusBlock = static_cast<juce::int16> (e);
        cabPicker.focusParameter = static_cast<juce::int16> (p);
        openCabPicker (static_cast<juce::int16> (e), asInt16 (pickerParameter));
    };

    // Parameters 12 and 13 and the two name fields lead to the picker of their own cabinet, while
    // the picker ids themselves are passed on unchanged.
    if (p == 12 || p == cabinetName1)
        openPicker (cabinetPicker1);
    else if (p == 13 || p == cabinetName2)
        openPicker (cabinetPicker2);
    else if (p >= cabinetPicker1 && p <= cabinetPicker4)
        openPicker (p);
    else if (p == cabAlignParameter)
        toggleCabinetAlignment (control);
    else if (p == cabinetCopyMenu1 || p == cabinetCopyMenu2)
        showCabinetCopyMenu (control, p == cabinetCopyMenu1);
    else
        return false;

    return true;
}

void ParameterEditor::toggleCabinetAlignment (ORBEffectParam* control)
{
    // The alignment is kept on the editor's side: this method writes it to the store and to the
    // control, and sends nothing through `setParameter`.
    const auto block = resolveBlock (control->getBlockId());
    juce::int32 current = 0;
    getCachedInt (block, cabAlignParameter, current);

    ParameterValueInfo info;
    // Flips the lowest bit, so 0 becomes 1 and 1 becomes 0. The float is kept equal to the
    // integer, so that readers of either field agree.
    info.intValue = current ^ 1;
    info.floatValue = static_cast<float> (info.intValue);

    // The same alignment on every channel: it chooses the page, not a sound.
    for (int channel = 0; channel < BlockValueSet::numChannels; ++channel)
        storeEditorSideValue (block, cabAlignParameter, channel, info);

    // With no parameter message sent here, the control's hold state is brought up to date by hand.
    // The old value must be saved before the new one overwrites it.
    control->editHold.previousValue = control->editHold.currentValue;
    control->editHold.currentValue = info.intValue;
    ++control->editHold.replyCount;
    control->editHold.clear();

    // Only some bindings are buttons. The state is set without notification, so that this change
    // does not fire the button's listeners and start another toggle.
    if (auto* button = dynamic_cast<juce::Button*> (control))
        button->setToggleState (info.intValue != 0, juce::dontSendNotification);
}

void ParameterEditor::showCabinetCopyMenu (ORBEffectParam* control, bool firstCabinet)
{
    using namespace buttons;

    // Item 1 is "to" and item 2 is "from" in both versions of the menu; the direction worked out
    // below depends on these numbers.
    juce::PopupMenu menu;
    menu.addItem (1, firstCabinet ? "Copy to Cab 2" : "Copy to Cab 1");
    menu.addItem (2, firstCabinet ? "Copy from Cab 2" : "Copy from Cab 1");

    // The address is taken before the menu runs and is then only looked up, not followed, so the
    // guard can find out that the control has gone without touching it.
    const juce::ChangeBroadcaster* binding = control;
    const ModalGuard guard (*this, [this, binding] { return findKnownBinding (binding) != nullptr; });
    const int choice = UiServices::get().showPopupMenu (menu, dynamic_cast<juce::Component*> (control));

    // The menu runs a modal loop in which the page, or the editor, may go.
    if ((choice != 1 && choice != 2) || !guard.survived())
        return;

    // "Copy to Cab 2" and "Copy from Cab 1" go from the first cabinet to the second.
    const bool fromFirst = (choice == 1) == firstCabinet;
    // Block and channel are read after the guard's check, when `control` is known to exist still,
    // and so reflect the state at the moment of the choice.
    const auto e = resolveBlock (control->getBlockId());
    const int channel = getCurrentChannel (e);

    // Example with the pair {75, 76}: "Copy to Cab 1" is choice 1 with `firstCabinet` false, so
    // `fromFirst` is false and the value of 76 is sent to 75. "Copy from Cab 1" in the same menu
    // sends 75 to 76.
    const auto copy = [&] (const CabinetPair& pair, bool normalised)
    {
        const auto source = fromFirst ? pair.first : pair.second;
        const auto destination = fromFirst ? pair.second : pair.first;
        ParameterValueInfo info;

        // A value the page never read is skipped: sent as 0 it would change the other
        // cabinet (its bank and type among them) for no reason.
        if (effectManager == nullptr ||
            !effectManager->getParameterValue (static_cast<juce::int16> (e), asInt16 (source), channel, info))
            return;

        // The message value is a float in both cases; only its source field and the message kind
        // differ. The two must change together, or an integer such as a type number would be read
        // as a normalised value.
        setParameter ({static_cast<juce::int16> (e), destination, normalised ? setNorm : set,
                       normalised ? info.floatValue : static_cast<float> (info.intValue)},
                      false, nullptr);
    };

    for (const auto& pair : normalisedPairs)
        copy (pair, true);
    for (const auto& pair : integerPairs)
        copy (pair, false);
}

//==============================================================================
void ParameterEditor::handleSceneMidiButton (ORBEffectParam* control)
{
    using namespace buttons;

    if (control == nullptr)
        return;

    // The resolved block is used for everything sent from here, while `showSceneMidiMenu` starts
    // again from the control, as it also needs the unresolved id.
    const auto block = static_cast<juce::int16> (resolveBlock (control->getBlockId()));
    const int p = static_cast<juce::uint16> (control->getParameterId());

    const auto execute = [&] (int value)
    {
        // The value travels as a float, which is exact here: the largest code, 65283, is far below
        // the point where a float skips whole numbers.
        setParameter ({block, static_cast<juce::uint16> (sceneMidiExecute), set, static_cast<float> (value)}, false,
                      nullptr);
    };

    // The low byte is the scene and the high byte the message, with 255 standing for all four:
    // 65280 is 255 * 256. Buttons 122 to 137 count messages within a scene first, so 127 has
    // offset 5, which is message 1 of scene 1 and sends 256 + 1 = 257.
    if (p >= 118 && p <= 121)
        execute (65280 + (p - 118)); // all four messages of the scene
    else if (p >= 122 && p <= 137)
        execute (256 * ((p - 122) % 4) + (p - 122) / 4);
    else if (p >= 138 && p <= 141)
        showSceneMidiMenu (control);
    else if (p == 142)
        sendDefaults (static_cast<juce::uint16> (block), 64, 111, 0.0f);
}

void ParameterEditor::showSceneMidiMenu (ORBEffectParam* control)
{
    using namespace buttons;

    if (control == nullptr)
        return;

    const int p = static_cast<juce::uint16> (control->getParameterId());
    // Keeps `scene` within 0 to 3, so the ids computed below stay within 64 to 111.
    if (p < 138 || p > 141)
        return;

    const int scene = p - 138;
    // Both forms are needed: `findControl` is given the id as the control carries it, whereas
    // messages go to the resolved block.
    const auto block = control->getBlockId();
    const auto sendBlock = static_cast<juce::int16> (resolveBlock (block));

    // Types, channels and values of the scene's four messages.
    std::array<juce::uint16, 12> parameters{};
    // For button 140, scene 2, this gives types 72 to 75, channels 88 to 91 and values 104 to 107.
    // The layout is the same for each scene, which lets values copied from one scene be pasted
    // into another by position.
    for (int i = 0; i < 4; ++i)
    {
        parameters[(size_t)i] = static_cast<juce::uint16> (64 + 4 * scene + i);
        parameters[(size_t)(4 + i)] = static_cast<juce::uint16> (80 + 4 * scene + i);
        parameters[(size_t)(8 + i)] = static_cast<juce::uint16> (96 + 4 * scene + i);
    }

    juce::PopupMenu menu;
    menu.addItem (1, "Copy");
    // Paste is disabled until something has been copied. `copiedValues` belongs to the editor, so
    // it outlasts this menu and can be used from another scene's button.
    menu.addItem (2, "Paste", !copiedValues.isEmpty());
    menu.addSeparator();
    menu.addItem (3, "Clear");

    const juce::ChangeBroadcaster* binding = control;
    const ModalGuard guard (*this, [this, binding] { return findKnownBinding (binding) != nullptr; });
    const int choice = UiServices::get().showPopupMenu (menu, dynamic_cast<juce::Component*> (control));

    // The menu runs a modal loop in which the page, or the editor, may go.
    if (!guard.survived())
        return;

    switch (choice)
    {
        case 1:
            // The old copy is dropped first, since the loop only appends. Values come from the
            // controls on the page, not from the store.
            copiedValues.clearQuick();
            for (auto q : parameters)
                if (auto* source = findControl (block, q))
                    copiedValues.add (static_cast<float> (source->getValue()));
            break;

        case 2:
            // All twelve parameters are written, with 0 for positions past the end of the copy, so
            // nothing of the target scene's former settings is left.
            for (int i = 0; i < 12; ++i)
                setParameter ({sendBlock, parameters[(size_t)i], set, i < copiedValues.size() ? copiedValues[i] : 0.0f},
                              false, nullptr);
            break;

        case 3:
            // Asks for each parameter's default instead of setting 0, the same kind of message
            // that button 142 sends for all four scenes.
            for (auto q : parameters)
                setParameter ({sendBlock, q, toDefault, 0.0f}, false, nullptr);
            break;

        default:
            break;
    }
}

//==============================================================================
void ParameterEditor::handleOutputButton (ORBEffectParam* control)
{
    using namespace buttons;

    if (control == nullptr)
        return;

    const auto p = static_cast<juce::uint16> (control->getParameterId());

    if (p == outputZeroEq)
    {
        // Parameters 28 to 37 are reset through default messages, not by setting a level directly.
        sendDefaults (blockId, 28, 37, 1.0f);
    }
    else if (p == outputHelpLevel)
    {
        FieldBoxProps box;
        juce::Array<ScreenHost::HelpText> texts;
        makeLevelsHelp (skin, box, texts);

        screen.showHelpTexts (box, texts);
    }
}

void ParameterEditor::makeLevelsHelp (const SkinManager* skinManager, FieldBoxProps& box,
                                      juce::Array<ScreenHost::HelpText>& texts)
{
    using namespace buttons;

    // Both output arguments are fully replaced: the box is reset here, and `texts` is emptied
    // before the two entries are added.
    box = {};
    box.radius = 20.0f;
    box.fillColour = 0xFF212121;
    box.strokeWidth = 2.0f;
    box.strokeColour = 0xFF545454;
    // Left, top, width and height. The position of the closing hint below is worked out from these
    // figures, so the two must be changed together.
    box.bounds = {346.0f, 208.0f, 846.0f, 506.0f};

    const juce::Colour colour (0xFFD9D9D9);
    const auto title = helpFont (skinManager, 36.0f, true);
    const auto bold = helpFont (skinManager, 20.0f, true);
    const auto plain = helpFont (skinManager, 20.0f, false);

    juce::AttributedString body;
    body.setJustification (juce::Justification::topLeft);
    body.setWordWrap (juce::AttributedString::byWord);
    body.append ("Setting Levels", title, colour);
    body.append ("\n\nINTERNAL LEVELS ", bold, colour);
    body.append (" are determined by the settings in your presets: amp, effects, and more. ", plain, colour);
    body.append ("The \"Internal Levels\" VU meter shows a white line at 0 dB - the sweet spot where levels are "
                 "strong but still have headroom. ",
                 plain, colour);
    body.append ("When setting levels, first enable anything that adds gain - like Out Boost or loud effects - so "
                 "you're checking under the hottest conditions. ",
                 plain, colour);
    body.append ("Play loud chords or \"chugs\" and adjust levels. ", plain, colour);
    body.append ("It's fine to push past the line, but there is a hard ceiling, and as you push farther you also "
                 "increase the chance of clipping the analog outs(see below).",
                 plain, colour);
    body.append ("\n\nTIP: If you need some sounds louder than others, begin by balancing your loudest sounds around "
                 "the 0 dB line, then reduce the levels of quieter sounds until they sit where you want them.",
                 plain, colour);
    body.append ("\n\nANALOG LEVELS: ", bold, colour);
    body.append ("The top - panel OUT LEVEL knob controls the volume of the analog outputs and headphones. ", plain,
                 colour);
    body.append ("Set it to your preferred level, but avoid overdriving the output stage. ", plain, colour);
    body.append ("If the OUT CLIP warning appears, lower the knob or reduce the levels inside your presets.", plain,
                 colour);

    // A separate text, because it is centred while the body is aligned to the top left.
    juce::AttributedString closeHint;
    closeHint.setJustification (juce::Justification::centred);
    closeHint.append ("(Click or ESC to close)", helpFont (skinManager, 15.0f, false), colour);

    texts.clearQuick();
    // The body gets the box less 50 on each side: left 396, top 258, 746 wide and 406 high, ending
    // at 664. The hint has the same left edge and width and takes the last 18 of that height, from
    // 646 to 664, so a longer body text would run into it.
    texts.add ({body, box.bounds.reduced (50.0f)});
    texts.add ({closeHint, {396.0f, 646.0f, 746.0f, 18.0f}});
}

void ParameterEditor::zeroGraphicEq (ORBEffectParam* control)
{
    // Resets ten parameters, 10 to 19. `zeroAmpEq` answers to the same button id, so the caller
    // has to pick the method that fits the block.
    if (control != nullptr && static_cast<juce::uint16> (control->getParameterId()) == buttons::zeroAll)
        sendDefaults (blockId, 10, 19, 1.0f);
}

void ParameterEditor::zeroAmpEq (ORBEffectParam* control)
{
    // The same request for eight parameters, 62 to 69.
    if (control != nullptr && static_cast<juce::uint16> (control->getParameterId()) == buttons::zeroAll)
        sendDefaults (blockId, 62, 69, 1.0f);
}

//==============================================================================
void ParameterEditor::learnTapTime (bool reset)
{
    using namespace buttons;

    // Each tap sends all ten times again: the intervals known so far, then zeros. The first tap
    // gives no interval and so clears them all; the second fills parameter 27 only.
    const auto block = static_cast<juce::int16> (blockId);
    const auto sendTime = [&] (int parameter, double seconds) {
        setParameter ({block, static_cast<juce::uint16> (parameter), set, static_cast<float> (seconds)}, false,
                      nullptr);
    };

    if (reset)
    {
        // Forgetting the taps as well as the sent times makes the next tap the first of a new
        // sequence.
        tapCount = 0;
        for (int q = firstTapTime; q <= lastTapTime; ++q)
            sendTime (q, 0.0);
        return;
    }

    // Intervals by the signed difference, so a sequence survives the counter's wrap.
    const auto now = Clock::nowMs();
    // Example: from 0xFFFFFF00 to 0x00000100 the unsigned difference is 0x200, so the result is
    // 0.512 seconds although the counter passed zero in between.
    const auto since = [] (juce::uint32 later, juce::uint32 earlier)
    { return static_cast<double> (static_cast<juce::int32> (later - earlier)) * 0.001; };

    // A new sequence starts when the array is full or when more than ten seconds have passed since
    // the first tap, not since the last one. The test must come before the store below, as it
    // keeps the index within `tapTimes`.
    if (tapCount >= maxTapTimes || (tapCount > 0 && since (now, tapTimes[0]) > maxTapSeconds))
        tapCount = 0;

    tapTimes[(size_t)tapCount] = now;
    // The number of taps before this one, which is also the number of intervals: with `now` stored
    // at index n, the loop can read up to `tapTimes[n]`.
    const int n = tapCount;

    for (int j = 0; j < n; ++j)
        sendTime (firstTapTime + j,
                  juce::jlimit (0.0, maxTapSeconds, since (tapTimes[(size_t)j + 1], tapTimes[(size_t)j])));

    // Clears what an earlier, longer sequence may have left behind.
    for (int q = firstTapTime + n; q <= lastTapTime; ++q)
        sendTime (q, 0.0);

    tapCount = n + 1;
}

//==============================================================================
void ParameterEditor::setAllPitchScale (ORBEffectParam* control)
{
    if (control == nullptr)
        return;

    const auto p = static_cast<juce::uint16> (control->getParameterId());
    // Each button has its own value field and a run of twelve shifts: 0xFFF0 reads 0xFFF1 and
    // fills 115 to 126, while 0xFFF2 reads 0xFFF3 and fills 127 to 138.
    juce::uint16 valueParameter = 0;
    int first = 0;

    if (p == 0xFFF0)
    {
        valueParameter = 0xFFF1;
        first = 115;
    }
    else if (p == 0xFFF2)
    {
        valueParameter = 0xFFF3;
        first = 127;
    }
    else
    {
        return;
    }

    const auto block = control->getBlockId();
    auto* source = findControl (block, valueParameter);
    // If the value field is not found, the shifts are set to 0.
    const auto value = source != nullptr ? static_cast<float> (source->getFloatValue()) : 0.0f;
    const auto sendBlock = static_cast<juce::int16> (resolveBlock (block));

    // Only the custom shifts shown on the page.
    for (auto* target : controls)
    {
        const int q = target->getParameterId();
        if (q >= first && q < first + 12)
            setParameter ({sendBlock, static_cast<juce::uint16> (q), buttons::set, value}, false, nullptr);
    }
}

int ParameterEditor::leadingInteger (const juce::String& label) noexcept
{
    // Reads an optional sign and the digits directly after it, and ignores the rest: "-12 st"
    // gives -12. A label that starts with anything else, a space included, gives 0.
    auto text = label.getCharPointer();
    bool negative = false;

    if (*text == '-' || *text == '+')
        negative = text.getAndAdvance() == '-';

    // The limit is one above the largest int, so that the smallest int, whose magnitude is one
    // greater, can still be reached. A positive value at the limit is brought down by the final
    // clamp.
    juce::int64 value = 0;
    constexpr juce::int64 limit = static_cast<juce::int64> (std::numeric_limits<int>::max()) + 1;

    // Capping after each digit keeps the product small, so that even a very long run of digits
    // cannot overflow the 64-bit value.
    for (; juce::CharacterFunctions::isDigit (*text); ++text)
        value = juce::jmin (limit, value * 10 + (*text - '0'));

    const auto signedValue = negative ? -value : value;
    return static_cast<int> (
        juce::jlimit<juce::int64> (std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), signedValue));
}

void ParameterEditor::sendMatchingLabelIndex (ORBEffectParam* control)
{
    if (control == nullptr)
        return;

    const auto p = static_cast<juce::uint16> (control->getParameterId());

    // Held to the int range before truncation: a huge typed number is a huge label number.
    const auto typed = control->getFloatValue();
    // The fraction is cut off towards zero, so 12.7 looks for label 12. Infinity and NaN count as
    // 0, because converting them to int would be undefined.
    const int v = std::isfinite (typed)
                      ? static_cast<int> (juce::jlimit (static_cast<double> (std::numeric_limits<int>::min()),
                                                        static_cast<double> (std::numeric_limits<int>::max()), typed))
                      : 0;

    // Index 0 is sent if there is no definition, or if no label matches and the number is not
    // above the last one.
    int index = 0;
    EffectManager::DefinitionHandle definition;
    if (effectManager != nullptr)
        definition =
            effectManager->findParameterDefinition (static_cast<juce::int16> (blockId), static_cast<juce::int16> (p));

    if (definition != nullptr)
    {
        const int count = definition->getNumValueStrings();
        const auto labelNumber = [&definition] (int i)
        {
            juce::String label;
            definition->getValueString (i, label);
            return leadingInteger (label);
        };

        // The search stops at the first match, so the lowest index wins when several labels begin
        // with the same number.
        int found = -1;
        for (int i = 0; i < count && found < 0; ++i)
            if (labelNumber (i) == v)
                found = i;

        // With the labels "1", "2" and "4", typing 4 sends index 2, typing 9 also sends index 2
        // because it lies above the last label, and typing 3 sends index 0. The second case takes
        // the last label to be the largest.
        if (found >= 0)
            index = found;
        else if (count > 0 && v > labelNumber (count - 1))
            index = count - 1;
    }

    setParameter ({static_cast<juce::int16> (blockId), p, buttons::set, static_cast<float> (index)}, false,
                  &undoManager);
}

//==============================================================================
void ParameterEditor::setAllSequencerSteps (juce::uint16 parameterId)
{
    using namespace buttons;

    // Other parameters are ignored, so a caller may pass any id.
    if (parameterId != sequencerSetAll)
        return;

    ParameterValueInfo info;
    if (effectManager != nullptr)
        effectManager->getParameterValue (static_cast<juce::int16> (blockId), asInt16 (sequencerValueAll),
                                          getCurrentChannel (blockId), info);

    // The value is kept as the typed number / 100. Each step takes the number as if it had
    // been typed into its own readout, so its scaling is the step's definition; without one,
    // the kept value goes as it is.
    for (int i = 0; i < sequencerSteps; ++i)
    {
        const auto step = static_cast<juce::uint16> (firstSequencerStep + i);
        EffectManager::DefinitionHandle definition;
        if (effectManager != nullptr)
            definition = effectManager->findParameterDefinition (static_cast<juce::int16> (blockId),
                                                                 static_cast<juce::int16> (step));

        // A kept value of 0.5 stands for a typed 50, so 50 is what the step's definition scales;
        // without a definition 0.5 itself is sent.
        auto message =
            definition != nullptr
                ? EditorValueScaling::typedValueMessage (blockId, step, info.floatValue * 100.0f, definition.get())
                : ParameterMessage{static_cast<juce::int16> (blockId), step, set, info.floatValue};
        setParameter (message, false, &undoManager);
    }
}

void ParameterEditor::applyGridHighlight (ORBEffectParam* control, bool reset)
{
    using namespace buttons;

    auto* dropDown = dynamic_cast<ZQ3DropDownCtrl*> (control);
    if (dropDown == nullptr)
        return;

    // The grid spacing in steps; a reset uses 0, which means no highlight.
    const juce::int16 g = reset ? 0 : dropDown->getPendingValue();
    dropDown->setValue (g);

    ParameterValueInfo info;
    info.intValue = g;
    info.floatValue = static_cast<float> (g);
    // Stored under the Control block on channel 0, not under the block being edited, so the choice
    // is not tied to that block's current channel.
    storeEditorSideValue (ID_CONTROL, modifierSelectParameter, 0, info);

    for (int i = 0; i < sequencerSteps; ++i)
    {
        // The cast gives null both for a step that is not on the page and for one shown by another
        // kind of control; such steps are passed over.
        auto* slider = dynamic_cast<ORBSliderComponent*> (
            findControl (blockId, static_cast<juce::uint16> (firstSequencerStep + i)));

        // With a spacing of 4, steps 0, 4, 8 and so on up to 28 are coloured. Testing `g > 0`
        // first avoids a remainder by zero. The others get colour 0, which is fully transparent,
        // so an earlier highlight is removed.
        if (slider != nullptr)
            slider->setBackgroundColour (juce::Colour (g > 0 && i % g == 0 ? highlightColour : 0u));
    }
}

//==============================================================================
void ParameterEditor::handleModifiersListFocus (ORBEffectParam* control)
{
    using namespace buttons;

    const int modifiersPage = findPageButtonByName ("Modifiers");
    // Acts only while the page remembered for this effect type is the Modifiers page; a negative
    // index means there is no such page.
    if (modifiersPage < 0 || getLastPageIndexForType (effectType) != modifiersPage)
        return;

    if (dynamic_cast<ORBLabelComponent*> (control) == nullptr || effectManager == nullptr)
        return;

    const auto b = static_cast<juce::int16> (control->getBlockId());
    ParameterValueInfo ctrl, modulated, parameter;

    // The reads stop at the first that fails, so the editor opens only for a modifier with a
    // source and a complete target. Parameter 0 is a valid target, which is why the last test
    // compares with `noParameter` while the first two reject 0.
    if (effectManager->getParameterValue (b, modCtrlId, 0, ctrl) && ctrl.intValue != 0 &&
        effectManager->getParameterValue (b, modEffectId, 0, modulated) && modulated.intValue != 0 &&
        effectManager->getParameterValue (b, modParam, 0, parameter) &&
        static_cast<juce::uint16> (parameter.intValue) != noParameter)
        openModifierEditor (static_cast<juce::uint16> (modulated.intValue),
                            static_cast<juce::uint16> (parameter.intValue), {});
}
