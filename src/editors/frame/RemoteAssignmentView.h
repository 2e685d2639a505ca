#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class ORBEffectParam;

/** What the standard editor needs of the MIDI remote-assignment panel it shows on the Global
    block's "MIDI/Remote" page: the panel's component, the widgets of its current tab and
    word that the tab changed. The panel itself lives with the tool windows, which provide it
    through a RemoteAssignmentViewMaker. Message thread only. */
class RemoteAssignmentView
{
public:
    /** Hears that the panel's visible tab changed. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void remoteTabChanged() = 0;
    };

    virtual ~RemoteAssignmentView() = default;

    /** The panel, owned by this view; it is deleted with the view. */
    virtual juce::Component& getComponent() = 0;

    /** Appends the widgets of the current tab. */
    virtual void getCurrentTabControls (juce::Array<ORBEffectParam*>& list) = 0;

    /** The first widget of the current tab bound to that block and parameter, else null. */
    virtual ORBEffectParam* findControlOnCurrentTab (int blockId, int parameterId) = 0;

    virtual void addListener (Listener* listener) = 0;
    virtual void removeListener (Listener* listener) = 0;
};

/** Builds the panel; `widgetListener` hears every widget's change messages. May return null. */
using RemoteAssignmentViewMaker =
    std::function<std::unique_ptr<RemoteAssignmentView> (juce::ChangeListener* widgetListener)>;
