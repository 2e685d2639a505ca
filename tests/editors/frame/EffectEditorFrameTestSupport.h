#pragma once

// The effect editor frame on the shipped skin, a device manager whose polled state the test
// publishes, a queue-only link and a manual clock.

#include "FollowTestSupport.h"

#include "controls/buttons/ZQ3RectTextBtn.h"
#include "controls/dropdowns/ZQ3DropDownCtrl.h"
#include "device/manager/DeviceManagerModelFixture.h"
#include "editors/frame/EffectEditorContent.h"
#include "editors/pages/EffectStandardEditor.h"
#include "model/catalogues/ZQ3ImageDepot.h"
#include "support/skin/ShippedEditorSkin.h"

namespace frametest
{
/** The main content as the frame sees it: records the palette, bubbles and commands. */
class RecordingFrameHost : public TestScreenHost, public juce::ChangeBroadcaster
{
public:
    juce::ChangeBroadcaster* getWindowBroadcaster() override { return this; }
};

/** A mix and routing panel that only holds the widgets the test gives it. */
class FakeMixRouting : public MixRoutingView
{
public:
    juce::Component& getComponent() override { return component; }
    void layoutFromSkin() override { ++layouts; }
    void setPresetState (bool, const PresetState&) override {}
    bool showPage (int p) override
    {
        page = p;
        return true;
    }
    int getCurrentPage() const override { return component.isVisible() ? page : -1; }
    void stepPage (bool next) override { page += next ? 1 : -1; }
    void getControls (juce::Array<ORBEffectParam*>& list) const override
    {
        for (auto* c : controls)
            list.add (c);
    }
    int getContextBlockId() const override { return contextBlock; }
    void pollRequests() override { ++polls; }

    juce::Component component;
    juce::Array<ORBEffectParam*> controls; // owned by the test
    int page = 0, layouts = 0, polls = 0, contextBlock = 0;
};

class FrameFixture
{
public:
    FrameFixture()
    {
        comm.configuration.globalRefreshRate = 1;
        comm.configuration.setPollingIntervals();
        manager.setEffectManager (&comm.effects);
        manager.startInitialization();
    }

    ~FrameFixture()
    {
        frame.reset();
        comm.link.releaseAll();
        ZQ3ComponentComm::purgeRetiredRequests();
    }

    EffectEditorContent& makeFrame()
    {
        panels.controlFactory = &factory;
        panels.deviceManager = &manager;
        panels.layouts = &layouts;
        panels.imageDepot = &depot;
        panels.skin = &shippedEditorSkin();
        panels.useComm (comm.services());
        EffectEditorContent::Parts parts;
        parts.makeMixRouting = [this]
        {
            auto view = std::make_unique<FakeMixRouting>();
            mix = view.get();
            return view;
        };
        frame = std::make_unique<EffectEditorContent> (panels.get(), host, std::move (parts));
        return *frame;
    }

    /** Publishes a preset with these FX-slot blocks and their block states. */
    void publish (std::initializer_list<juce::int32> slotIds, std::vector<BlockState> blocks = {},
                  juce::int32 preset = 7, juce::Array<juce::int32> ampColours = {})
    {
        auto& p = *manager.lastPoller;
        p.state = PresetState();
        p.state.setPresetNumber (preset);
        int slot = 0;
        for (auto id : slotIds)
            p.state.setBlockId (slot++, id);
        p.blocks = std::move (blocks);
        p.amp = ampColours;
        manager.copyPolledState();
    }

    static BlockState block (juce::int16 id, juce::uint16 channel, juce::uint16 channels)
    {
        BlockState b;
        b.setBlockId (id);
        b.setChannel (channel);
        b.setChannelCount (channels);
        return b;
    }

    /** Delivers a job code of the device manager to its listeners. */
    void announce (int code)
    {
        manager.postNotification (code);
        manager.takePendingNotification();
        manager.sendSynchronousChangeMessage();
    }

    /** The function-1 requests posted since `from`, as (block, parameter, action, value). */
    std::vector<std::array<float, 4>> requestsSince (size_t from) const
    {
        std::vector<std::array<float, 4>> out;
        for (size_t i = from; i < comm.link.sent.size(); ++i)
        {
            const auto f = comm.link.fieldsOf (i);
            const float value = f.dataLength >= 4 ? getCommandFloat (f) : 0.0f;
            out.push_back ({(float)f.effectId, (float)f.parameterId, (float)f.action, value});
        }
        return out;
    }

    ManualClock clock;
    ScopedClock scopedClock{clock};
    CommFixture comm;
    TestLayoutManager layouts;
    editortest::TestControlFactory factory;
    RecordingFrameHost host;
    devicetest::FakeManagerLink fakeLink;
    devicetest::TestManager manager{fakeLink, comm.configuration};
    ZQ3ImageDepot depot;
    FakeMixRouting* mix = nullptr;
    TestPanelContext panels;
    std::unique_ptr<EffectEditorContent> frame;
};
} // namespace frametest
