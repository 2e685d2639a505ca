#include "MidiRemotePanelView.h"

MidiRemotePanelView::MidiRemotePanelView (ParameterControlFactory& controlFactory,
                                          const ZQ3DeviceManager* deviceManager, PickerWindow* picker,
                                          juce::ChangeListener* widgetListener)
    : panel (controlFactory, deviceManager, picker, widgetListener)
{
    panel.addListener (this);
}

MidiRemotePanelView::~MidiRemotePanelView() { panel.removeListener (this); }

RemoteAssignmentViewMaker MidiRemotePanelView::makeMaker (ParameterControlFactory& controlFactory,
                                                          const ZQ3DeviceManager* deviceManager, PickerWindow* picker)
{
    return [&controlFactory, deviceManager, picker] (juce::ChangeListener* widgetListener)
    {
        return std::unique_ptr<RemoteAssignmentView> (
            std::make_unique<MidiRemotePanelView> (controlFactory, deviceManager, picker, widgetListener));
    };
}

void MidiRemotePanelView::midiRemoteTabChanged()
{
    // A listener may delete this view, and the panel with it: then no one else is called.
    juce::Component::BailOutChecker checker (&panel);
    listeners.callChecked (checker, [] (RemoteAssignmentView::Listener& l) { l.remoteTabChanged(); });
}
