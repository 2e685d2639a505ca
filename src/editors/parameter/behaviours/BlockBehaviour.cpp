/*
 * Maps an effect type to the object that handles its page's special controls, and gives such
 * objects their way into the parameter editor. A hook that returns false leaves the event to
 * whoever asked; the hooks here return false, so a subclass overrides just the events it wants.
 * The protected helpers mostly forward to the editor held by reference, which therefore has to
 * outlive the behaviour. Only the popup menu helper runs a modal loop, after which the behaviour
 * itself may be gone.
 */
#include "BlockBehaviour.h"

#include "EqZeroingBehaviour.h"
#include "ModifiersPageBehaviour.h"
#include "OutputLevelsBehaviour.h"
#include "PitchBehaviour.h"
#include "SceneMidiBehaviour.h"
#include "SequencerBehaviour.h"
#include "TapLearningBehaviour.h"
#include "editors/pages/EditorValueScaling.h"
#include "editors/parameter/ParameterEditor.h"
#include "model/catalogues/EffectCatalogue.h"
#include "model/definitions/EffectManager.h"
#include "model/definitions/ORBEffectParam.h"
#include "platform/ModalGuard.h"
#include "platform/UiServices.h"

namespace
{
/** A block whose parameters from a number on are the page's own labels: nothing to send. */
class PageLabelsBehaviour : public BlockBehaviour
{
public:
    PageLabelsBehaviour (ParameterEditor& owner, int firstLabelParameter)
        : BlockBehaviour (owner)
        , firstLabel (firstLabelParameter)
    {
    }

    // Returning true ends the value action before anything is sent; parameters below the limit go
    // on to the editor as usual.
    bool takeValue (ORBEffectParam&, juce::uint16 parameterId) override { return parameterId >= firstLabel; }

private:
    int firstLabel;
};

/** Two behaviours of one block, asked in turn. */
class BehaviourPair : public BlockBehaviour
{
public:
    // Takes ownership of both behaviours. Neither may be null, as the hooks call them without a
    // check.
    BehaviourPair (ParameterEditor& owner, std::unique_ptr<BlockBehaviour> firstOne,
                   std::unique_ptr<BlockBehaviour> secondOne)
        : BlockBehaviour (owner)
        , first (std::move (firstOne))
        , second (std::move (secondOne))
    {
    }

    bool takeClick (ORBEffectParam& c, juce::uint16 p) override
    {
        // The second is asked only when the first returns false, so the order given to the
        // constructor decides who wins an event both would take.
        return first->takeClick (c, p) || second->takeClick (c, p);
    }
    bool takeValue (ORBEffectParam& c, juce::uint16 p) override
    {
        return first->takeValue (c, p) || second->takeValue (c, p);
    }
    bool takeStep (ORBEffectParam& c, juce::uint16 p) override
    {
        return first->takeStep (c, p) || second->takeStep (c, p);
    }
    bool takeDoubleClick (ORBEffectParam& c, juce::uint16 p) override
    {
        return first->takeDoubleClick (c, p) || second->takeDoubleClick (c, p);
    }
    bool takeTypedEntry (ORBEffectParam& c, juce::uint16 p, float& typed) override
    {
        // The number is passed by reference: a change made by the first, if it returns false, is
        // seen by the second and then by the caller.
        return first->takeTypedEntry (c, p, typed) || second->takeTypedEntry (c, p, typed);
    }
    bool takeFocus (ORBEffectParam& c, juce::uint16 p) override
    {
        return first->takeFocus (c, p) || second->takeFocus (c, p);
    }
    bool takePageFocus (ORBEffectParam& c) override { return first->takePageFocus (c) || second->takePageFocus (c); }

private:
    std::unique_ptr<BlockBehaviour> first, second;
};

// The first label's number itself is taken: parameter 139 goes on to the editor, 140 does not.
constexpr int firstSceneMidiLabel = 140;
constexpr int firstIrPlayerLabel = 31;
} // namespace

//==============================================================================
BlockBehaviour::BlockBehaviour (ParameterEditor& owner)
    : editor (owner)
{
}

BlockBehaviour::~BlockBehaviour() = default;

// The caller owns a new object on each call and never gets null. A type without a case, the
// cabinet block among them, gets the plain behaviour.
std::unique_ptr<BlockBehaviour> BlockBehaviour::create (int effectType, ParameterEditor& owner)
{
    switch (effectType)
    {
        case EffectType::controllers:
            // The sequencer has to come first: the modifiers page takes every page focus, so in
            // front it would keep the sequencer from ever being asked about one.
            return std::make_unique<BehaviourPair> (owner, std::make_unique<SequencerBehaviour> (owner),
                                                    std::make_unique<ModifiersPageBehaviour> (owner));
        case EffectType::graphicEq:
            // One class serves both EQ pages; only the band numbers differ, 10 to 19 here and 62
            // to 69 for the amp.
            return std::make_unique<EqZeroingBehaviour> (owner, EqZeroingBehaviour::graphicEq);
        case EffectType::amp:
            return std::make_unique<EqZeroingBehaviour> (owner, EqZeroingBehaviour::ampEq);
        case EffectType::pitchShifter:
            return std::make_unique<PitchBehaviour> (owner);
        case EffectType::tenTapDelay:
            return std::make_unique<TapLearningBehaviour> (owner);
        case EffectType::output1:
            return std::make_unique<OutputLevelsBehaviour> (owner);
        case EffectType::patch:
            return std::make_unique<SceneMidiBehaviour> (owner);
        case EffectType::sceneMidi:
            return std::make_unique<PageLabelsBehaviour> (owner, firstSceneMidiLabel);
        case EffectType::irPlayer:
            return std::make_unique<PageLabelsBehaviour> (owner, firstIrPlayerLabel);
        default:
            return std::make_unique<BlockBehaviour> (owner);
    }
}

bool BlockBehaviour::takeClick (ORBEffectParam&, juce::uint16) { return false; }
bool BlockBehaviour::takeValue (ORBEffectParam&, juce::uint16) { return false; }
bool BlockBehaviour::takeStep (ORBEffectParam&, juce::uint16) { return false; }
bool BlockBehaviour::takeDoubleClick (ORBEffectParam&, juce::uint16) { return false; }
bool BlockBehaviour::takeTypedEntry (ORBEffectParam&, juce::uint16, float&) { return false; }
bool BlockBehaviour::takeFocus (ORBEffectParam&, juce::uint16) { return false; }
bool BlockBehaviour::takePageFocus (ORBEffectParam&) { return false; }

//==============================================================================
EffectManager* BlockBehaviour::getEffectManager() const noexcept { return editor.effectManager; }
ZQ3DeviceManager* BlockBehaviour::getDeviceManager() const noexcept { return editor.deviceManager; }
ZQ3ImageDepot* BlockBehaviour::getImageDepot() const noexcept { return editor.imageDepot; }
SkinManager* BlockBehaviour::getSkin() const noexcept { return editor.skin; }
ScreenHost& BlockBehaviour::getScreen() const noexcept { return editor.screen; }
EffectLayoutManager* BlockBehaviour::getLayouts() const noexcept { return editor.layoutManager; }

int BlockBehaviour::getCurrentScene() const noexcept
{
    // The state is read only once it is valid. A caller cannot tell an unknown scene from scene 0.
    return editor.presetStateValid ? static_cast<int> (editor.presetState[8]) : 0;
}
int BlockBehaviour::effectTypeOf (juce::uint16 blockId) const { return editor.effectTypeOf (blockId); }

juce::uint16 BlockBehaviour::resolveBlock (juce::uint16 blockId) const noexcept
{
    return editor.resolveBlock (blockId);
}

int BlockBehaviour::getCurrentChannel (juce::uint16 blockId) const { return editor.getCurrentChannel (blockId); }

bool BlockBehaviour::getCachedInt (juce::uint16 blockId, juce::uint16 parameterId, juce::int32& value) const
{
    return editor.getCachedInt (blockId, parameterId, value);
}

void BlockBehaviour::send (const ParameterMessage& message, bool undoable)
{
    // A null undo manager is how a change is kept out of the undo history.
    editor.setParameter (message, false, undoable ? &editor.getUndoManager() : nullptr);
}

void BlockBehaviour::sendDefaults (juce::uint16 blockId, int firstParameter, int lastParameter, float value)
{
    // Both ends are included, so 10 to 19 sends ten messages, none of them undoable; a first
    // number above the last sends nothing.
    for (int q = firstParameter; q <= lastParameter; ++q)
        send ({static_cast<juce::int16> (blockId), static_cast<juce::uint16> (q), DeviceAction::setDefault, value},
              false);
}

// Writes to the effect manager's store and sends no message itself. Without an effect manager the
// value is dropped silently.
void BlockBehaviour::storeEditorSideValue (juce::uint16 blockId, juce::uint16 parameterId, int channel,
                                           const ParameterValueInfo& info)
{
    auto* effects = getEffectManager();
    if (effects == nullptr)
        return;

    // The ids in the copy are overwritten, so a caller fills in only the values. A channel out of
    // range is clamped to the nearest one, not refused.
    auto stored = info;
    stored.effectId = static_cast<juce::int16> (resolveBlock (blockId));
    stored.parameterId = static_cast<juce::int16> (parameterId);
    // The store refuses block 0 and the shunts itself.
    effects->setParameterValue (juce::jlimit (0, BlockValueSet::numChannels - 1, channel), stored);
}

bool BlockBehaviour::isStillShown (const juce::ChangeBroadcaster* binding) const
{
    // Only the pointer is handed on and nothing is read through it here, as the control may
    // already be deleted.
    return editor.findKnownBinding (binding) != nullptr;
}

int BlockBehaviour::showMenuOn (ORBEffectParam& control, const juce::PopupMenu& menu)
{
    // Taken before the menu opens, because the control must not be touched afterwards until it is
    // known to be there.
    const juce::ChangeBroadcaster* binding = &control;
    // The check captures the editor and the pointer, not this, which may be destroyed along with
    // the editor while the menu is open.
    auto& owner = editor;
    // Has to exist before the menu runs, to notice what goes during the modal loop.
    const ModalGuard guard (owner, [&owner, binding] { return owner.findKnownBinding (binding) != nullptr; });
    // A control that is no component gives a null target. A dismissed menu gives 0 as well, so
    // callers treat 0 as nothing chosen and leave at once.
    const int choice = UiServices::get().showPopupMenu (menu, dynamic_cast<juce::Component*> (&control));

    // The menu runs a modal loop in which the page, or the editor and this with it, may go.
    return guard.survived() ? choice : 0;
}
