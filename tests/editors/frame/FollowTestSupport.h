#pragma once

// An editor that follows the device, with real control classes placed directly on its page.

#include "editors/parameter/ParameterEditorTestSupport.h"

#include "controls/graphs/V3MeterCtrl.h"
#include "controls/picker/PickerWindow.h"
#include "controls/readouts/ParamValueBubble.h"
#include "editors/parameter/behaviours/CabinetBehaviour.h"
#include "model/layouts/EffectPage.h"

namespace editortest
{
/** The test editor with hands on the state the hub, polls and rules read. */
class FollowEditor : public TestParameterEditor
{
public:
    using TestParameterEditor::TestParameterEditor;

    void setPageNumber (int number)
    {
        testPage.pageNum = number;
        page = &testPage;
    }

    void setScene (int scene)
    {
        presetStateValid = true;
        presetState.fill (0);
        presetState[8] = static_cast<juce::uint8> (scene);
    }

    ParamValueBubble& makeBubble()
    {
        valueBubble = std::make_unique<ParamValueBubble>();
        return *valueBubble;
    }

    void setTypeParameter (juce::int16 id) { typeParamId = id; }
    juce::uint32 getPollTime (int index) const { return pollTimes[(size_t)index]; }
    const CabinetBehaviour::PickerState& getCabPicker() { return getCabinetBehaviour().getPickerState(); }
    /** The control that gets keyboard focus back when the cabinet picker closes. */
    void setCabPickerFocus (juce::uint16 block, int parameter)
    {
        getCabinetBehaviour().setFocus (static_cast<juce::int16> (block), static_cast<juce::int16> (parameter));
    }

    EffectPage testPage;
};

/** A host with a picker and a window broadcaster whose code and pause state tests set. */
class FollowHost : public TestHost, public juce::ChangeBroadcaster
{
public:
    PickerWindow* pickerToLend() override { return picker.get(); }
    juce::ChangeBroadcaster* getWindowBroadcaster() override { return this; }
    bool showModifierDialog (int modelId, int blockId, int parameterId, const juce::String& title) override
    {
        modifierDialogs.add (juce::String (modelId) + "/" + juce::String (blockId) + "/" + juce::String (parameterId) +
                             " " + title);
        return hasModifierDialog;
    }

    std::unique_ptr<PickerWindow> picker;
    bool hasModifierDialog = true;
    juce::StringArray modifierDialogs;
};
/** A plain meter with its bar, whose level shows what it was given. */
inline std::unique_ptr<V3MeterCtrl> makeMeter()
{
    auto meter = std::make_unique<V3MeterCtrl>();
    meter->setupMeter (MeterProps(), CircleProps());
    return meter;
}

/** The editor fixture with the following editor and host. */
class FollowFixture : public EditorFixture
{
public:
    FollowFixture()
    {
        config.globalRefreshRate = 2;
        config.setPollingIntervals();
    }

    ~FollowFixture()
    {
        editor.reset();
        followHost.picker.reset();
    }

    FollowEditor& makeFollowEditor()
    {
        auto& parts = panelParts();
        parts.comm.configuration = &config;
        auto* made = new FollowEditor (parts.get(), followHost);
        editor.reset (made);
        made->createPageButtons();
        made->setViewBounds ({0, 0, 1200, 400});
        made->setVisible (true);
        return *made;
    }

    void openPicker()
    {
        followHost.picker = std::make_unique<PickerWindow> (1538, 922, "PickerWindow", &config, nullptr, nullptr);
    }

    /** The function-1 requests posted since `from`, as (block, parameter, action). */
    std::vector<std::array<int, 3>> requestsSince (size_t from) const
    {
        std::vector<std::array<int, 3>> out;
        const auto all = sentCommands();
        for (size_t i = from; i < all.size(); ++i)
            out.push_back ({all[i].effectId, all[i].parameterId, all[i].action});
        return out;
    }

    int countRequests (size_t from, int block, int parameter, int action) const
    {
        int n = 0;
        for (const auto& r : requestsSince (from))
            n += (r[0] == block && r[1] == parameter && r[2] == action) ? 1 : 0;
        return n;
    }

    FollowHost followHost;
};
} // namespace editortest
