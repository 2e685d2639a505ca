#pragma once

#include "model/definitions/ParameterValueInfo.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class EffectLayoutManager;
class EffectManager;
class ORBEffectParam;
class ParameterEditor;
class ScreenHost;
class SkinManager;
class ZQ3DeviceManager;
class ZQ3ImageDepot;
struct ParameterMessage;

/** What the page of one effect type does beyond sending values: its editor-side buttons,
    menus and fields. The parameter editor asks the behaviour of a control's effect type
    first; a hook that returns true has taken the event. The plain behaviour takes nothing.
    Message thread only. */
class BlockBehaviour
{
public:
    explicit BlockBehaviour (ParameterEditor& owner);
    virtual ~BlockBehaviour();

    /** The behaviour of an effect type for an editor; the plain one for a type without any. */
    static std::unique_ptr<BlockBehaviour> create (int effectType, ParameterEditor& owner);

    /** A click or toggle, before the control's own value action. */
    virtual bool takeClick (ORBEffectParam& control, juce::uint16 parameterId);
    /** The value action of a control of the block. */
    virtual bool takeValue (ORBEffectParam& control, juce::uint16 parameterId);
    /** A step up or down. */
    virtual bool takeStep (ORBEffectParam& control, juce::uint16 parameterId);
    /** A double click, before the value goes back to its default. */
    virtual bool takeDoubleClick (ORBEffectParam& control, juce::uint16 parameterId);
    /** A number typed into a readout; a behaviour may change it and leave it to the editor. */
    virtual bool takeTypedEntry (ORBEffectParam& control, juce::uint16 parameterId, float& typed);
    /** A focus (a mouse-down on a label or a readout) of a control of the block. */
    virtual bool takeFocus (ORBEffectParam& control, juce::uint16 parameterId);
    /** A focus of any control on the page of the editor's own block. */
    virtual bool takePageFocus (ORBEffectParam& control);

protected:
    ParameterEditor& editor;

    // What behaviours reach of their editor.
    EffectManager* getEffectManager() const noexcept;
    ZQ3DeviceManager* getDeviceManager() const noexcept;
    ZQ3ImageDepot* getImageDepot() const noexcept;
    SkinManager* getSkin() const noexcept;
    ScreenHost& getScreen() const noexcept;
    EffectLayoutManager* getLayouts() const noexcept;
    /** The preset's current scene, 0 while the preset state is unknown. */
    int getCurrentScene() const noexcept;
    int effectTypeOf (juce::uint16 blockId) const;
    juce::uint16 resolveBlock (juce::uint16 blockId) const noexcept;
    int getCurrentChannel (juce::uint16 blockId) const;
    bool getCachedInt (juce::uint16 blockId, juce::uint16 parameterId, juce::int32& value) const;
    void send (const ParameterMessage& message, bool undoable);
    /** Every parameter from first to last back to its default. */
    void sendDefaults (juce::uint16 blockId, int firstParameter, int lastParameter, float value);
    /** The editor-side value of a pseudo parameter on a block's channel. */
    void storeEditorSideValue (juce::uint16 blockId, juce::uint16 parameterId, int channel,
                               const ParameterValueInfo& info);
    /** Whether a control is still one of the editor's after a modal loop. */
    bool isStillShown (const juce::ChangeBroadcaster* binding) const;
    /** A popup menu on a control, guarded against the editor or the control going in its
        modal loop: 0 when either went. */
    int showMenuOn (ORBEffectParam& control, const juce::PopupMenu& menu);

private:
    JUCE_DECLARE_NON_COPYABLE (BlockBehaviour)
};
