#include "MidiRemotePanelView.h"

#include "editors/PanelContext.h"

MidiRemotePanelView::MidiRemotePanelView (const PanelContext& context, ScreenHost& host,
                                          juce::ChangeListener* widgetListener)
    : panel (context, host, widgetListener)
{
    panel.addListener (this);
}

MidiRemotePanelView::~MidiRemotePanelView() { panel.removeListener (this); }

RemoteAssignmentViewMaker MidiRemotePanelView::makeMaker (const PanelContext& context, ScreenHost& host)
{
    // The context holds references only: the copy refers to what the original does.
    return [context, &host] (juce::ChangeListener* widgetListener)
    {
        return std::unique_ptr<RemoteAssignmentView> (
            std::make_unique<MidiRemotePanelView> (context, host, widgetListener));
    };
}

void MidiRemotePanelView::midiRemoteTabChanged()
{
    // A listener may delete this view, and the panel with it: then no one else is called.
    juce::Component::BailOutChecker checker (&panel);
    listeners.callChecked (checker, [] (RemoteAssignmentView::Listener& l) { l.remoteTabChanged(); });
}
