#pragma once

#include "MixRoutingPanel.h"
#include "editors/frame/MixRoutingView.h"

/** The mix and routing panel as the effect editor frame sees it: owns the panel and passes
    the frame's calls on. Message thread only. */
class MixRoutingPanelView : public MixRoutingView
{
public:
    MixRoutingPanelView (const PanelContext& context, ScreenHost& host)
        : panel (context, host)
    {
    }

    /** A maker for the frame; the host must outlive every panel it builds. */
    static MixRoutingViewMaker makeMaker (const PanelContext& context, ScreenHost& host)
    {
        return [context, &host] { return std::make_unique<MixRoutingPanelView> (context, host); };
    }

    juce::Component& getComponent() override { return panel; }
    void layoutFromSkin() override { panel.layoutFromSkin(); }
    void setPresetState (bool valid, const PresetState& state) override { panel.setPresetState (valid, state); }
    bool showPage (int page) override { return panel.showPage (page); }
    int getCurrentPage() const override { return panel.getCurrentPage(); }
    void stepPage (bool next) override { panel.stepPage (next); }
    void getControls (juce::Array<ORBEffectParam*>& controls) const override { panel.getControls (controls); }
    int getContextBlockId() const override { return panel.getContextBlockId(); }
    void pollRequests() override { panel.poll(); }

    MixRoutingPanel& getPanel() noexcept { return panel; }

private:
    MixRoutingPanel panel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MixRoutingPanelView)
};
