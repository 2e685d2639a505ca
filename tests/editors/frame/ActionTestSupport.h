#pragma once

// An editor whose controls' events run the real control actions, on a queue-only link, with
// a device manager whose polled preset and block states the tests publish, a recording host
// and scripted menus and questions.

#include "editors/parameter/ParameterEditorTestSupport.h"

#include "device/manager/DeviceManagerModelFixture.h"
#include "editors/parameter/behaviours/CabinetBehaviour.h"
#include "editors/parameter/behaviours/SceneMidiBehaviour.h"
#include "model/catalogues/EffectCatalogue.h"
#include "model/definitions/EffectTestSupport.h"
#include "support/fakes/MenuLines.h"
#include "support/fakes/ScriptedUiServices.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace editortest
{
constexpr int messageSet = 1, messageSetNorm = 2, messageIncr = 3, messageIncrCoarse = 4, messageDecr = 5,
              messageDecrCoarse = 6, messageToggle = 7, messageDefault = 8, messageGet = 13;

inline juce::uint16 blockOfType (int type) { return static_cast<juce::uint16> (firstBlockIdOfType (type)); }

/** A control whose typed number the test sets. */
class TypedControl : public PlainControl
{
public:
    double getFloatValue() override { return typed; }
    double typed = 0.0;
};

/** The editor with its control events going to the actions, and hands on its state. */
class ActionEditor : public TestParameterEditor
{
public:
    using TestParameterEditor::TestParameterEditor;

    void handleControlEvent (ORBEffectParam& source) override { ParameterEditor::handleControlEvent (source); }

    /** A control reports an event, and the editor hears it as the message loop would. */
    void report (ORBEffectParam& control, int code) { control.notify (code, true, 0); }

    /** The bypass parameter of every block, for a device whose types have one. */
    juce::int32 bypassParameterOf (juce::uint16 forBlockId) const override
    {
        return bypassParameter >= 0 ? bypassParameter : ParameterEditor::bypassParameterOf (forBlockId);
    }
    juce::int32 bypassParameter = -1;

    void setLastPageIndex (int type, int index) { lastPageIndex[(size_t)type] = index; }
    const juce::Array<float>& getCopiedValues()
    {
        return dynamic_cast<SceneMidiBehaviour&> (behaviourFor (EffectType::patch)).getCopiedValues();
    }
    const CabinetBehaviour::PickerState& getCabPicker() { return getCabinetBehaviour().getPickerState(); }
};

/** A host that records the help overlay, the modifier dialogs and the frame's notices. */
class ActionHost : public TestHost
{
public:
    PickerWindow* pickerToLend() override { return picker.get(); }

    bool showModifierDialog (int, int blockId, int parameterId, const juce::String& title) override
    {
        modifierDialogs.add (juce::String (blockId) + "/" + juce::String (parameterId) + " " + title);
        return true;
    }

    void showHelpTexts (const FieldBoxProps& box, const juce::Array<HelpText>& texts) override
    {
        ++helpShown;
        helpBox = box;
        helpTexts = texts;
        // A window test shows it for real.
        if (onHelp)
            onHelp (box, texts);
    }

    void markLibraryEntryChanged() override { ++controlEvents; }

    std::unique_ptr<PickerWindow> picker;
    juce::StringArray modifierDialogs;
    int helpShown = 0;
    FieldBoxProps helpBox;
    juce::Array<HelpText> helpTexts;
    int controlEvents = 0;
};

/** One function-1 request as the device would read it. */
struct SentCommand
{
    int block = 0;
    int parameter = 0;
    int action = 0;
    float value = 0.0f;
};

class ActionFixture
{
public:
    ActionFixture()
    {
        manager.setEffectManager (&comm.effects);
        panels.controlFactory = &factory;
        panels.deviceManager = &manager;
        panels.useComm (comm.services());
        panels.comm.channels = &manager.getChannelSource();
        editor = std::make_unique<ActionEditor> (panels.get(), host);
        editor->createPageButtons();
        editor->setViewBounds ({0, 0, 1200, 400});
        editor->setVisible (true);
    }

    ~ActionFixture()
    {
        editor.reset();
        host.picker.reset();
        comm.link.releaseAll();
        ZQ3ComponentComm::purgeRetiredRequests();
    }

    /** The device reports a preset with these blocks in its slots, each with this many
        channels and on this channel, and its edited flag. */
    void publish (std::initializer_list<juce::int16> blocks, int channels, int channel = 0, bool edited = false)
    {
        if (manager.lastPoller == nullptr)
            manager.startInitialization();
        auto& p = *manager.lastPoller;
        p.state = PresetState();
        p.state.setPresetNumber (3);
        p.state.setEdited (edited ? 1 : 0);
        p.blocks.clear();
        int slot = 0;
        for (auto id : blocks)
        {
            p.state.setBlockId (slot++, id);
            auto record = devicetest::blockState (id, static_cast<juce::uint16> (channel));
            record.setChannelCount (static_cast<juce::uint16> (channels));
            p.blocks.push_back (record);
        }
        manager.copyPolledState();
    }

    /** Caches a value as the device would report it. */
    void cache (juce::uint16 block, int parameter, float normalised, int integer, int channel = 0)
    {
        ParameterValueInfo info;
        info.effectId = static_cast<juce::int16> (block);
        info.parameterId = static_cast<juce::int16> (parameter);
        info.floatValue = normalised;
        info.intValue = integer;
        comm.effects.setParameterValue (channel, info);
    }

    std::vector<SentCommand> sentSince (size_t from) const
    {
        std::vector<SentCommand> out;
        for (size_t i = from; i < comm.link.sent.size(); ++i)
        {
            const auto f = comm.link.fieldsOf (i);
            out.push_back ({f.effectId, f.parameterId, f.action, getCommandFloat (f)});
        }
        return out;
    }

    size_t mark() const { return comm.link.sent.size(); }

    /** Answers every request still in flight, so that held values go out. */
    void answerAll()
    {
        for (size_t i = 0; i < comm.link.numPosted(); ++i)
            if (comm.link.at (i) != nullptr)
            {
                const auto f = comm.link.fieldsOf (i);
                comm.link.complete (i, valueReply (f.effectId, f.parameterId, 0.0f, {}, f.action));
            }
        editor->poll();
    }

    ManualClock clock;
    ScopedClock scopedClock{clock};
    ScriptedUiServices ui;
    CommFixture comm;
    devicetest::FakeManagerLink managerLink;
    devicetest::TestManager manager{managerLink, comm.configuration};
    TestControlFactory factory;
    ActionHost host;
    TestPanelContext panels;
    std::unique_ptr<ActionEditor> editor;
};
} // namespace editortest
