#pragma once

#include "MidiRemotePanel.h"
#include "editors/frame/RemoteAssignmentView.h"

/** The MIDI remote-assignment panel as the standard editor sees it: owns the panel and
    passes its tab notices on. Message thread only. */
class MidiRemotePanelView : public RemoteAssignmentView, private MidiRemotePanel::Listener
{
public:
    MidiRemotePanelView (const PanelContext& context, ScreenHost& host, juce::ChangeListener* widgetListener);
    ~MidiRemotePanelView() override;

    /** A maker for the standard editor; the host must outlive every panel it builds. */
    static RemoteAssignmentViewMaker makeMaker (const PanelContext& context, ScreenHost& host);

    juce::Component& getComponent() override { return panel; }
    void getCurrentTabControls (juce::Array<ORBEffectParam*>& list) override { panel.getCurrentTabControls (list); }
    ORBEffectParam* findControlOnCurrentTab (int blockId, int parameterId) override
    {
        return panel.findControlOnCurrentTab (blockId, parameterId);
    }
    void addListener (RemoteAssignmentView::Listener* listener) override { listeners.add (listener); }
    void removeListener (RemoteAssignmentView::Listener* listener) override { listeners.remove (listener); }

    MidiRemotePanel& getPanel() noexcept { return panel; }

private:
    void midiRemoteTabChanged() override;

    MidiRemotePanel panel;
    juce::ListenerList<RemoteAssignmentView::Listener> listeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiRemotePanelView)
};
