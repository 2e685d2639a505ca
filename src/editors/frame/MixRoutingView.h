#pragma once

#include "device/manager/DeviceStateRecords.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class ORBEffectParam;

/** What the effect editor frame needs of the mix and routing panel it shows in place of
    the standard editor: the panel's component and pages, its widgets, the preset state it
    follows and its own request poll. The panel lives with the tool windows, which provide
    it through a MixRoutingViewMaker. Message thread only. */
class MixRoutingView
{
public:
    virtual ~MixRoutingView() = default;

    /** The panel, owned by this view; it is deleted with the view. */
    virtual juce::Component& getComponent() = 0;

    /** Builds (again) the panel's pages and widgets from the skin. */
    virtual void layoutFromSkin() = 0;
    virtual void setPresetState (bool valid, const PresetState& state) = 0;
    /** Page 0 "Mix Overview", 1 "Routing"; false for another page. */
    virtual bool showPage (int page) = 0;
    /** The shown page, -1 for none. */
    virtual int getCurrentPage() const = 0;
    virtual void stepPage (bool next) = 0;
    /** Appends the widgets whose edits the frame sends. */
    virtual void getControls (juce::Array<ORBEffectParam*>& controls) const = 0;
    /** The block of the selected column on the first page, 0 for none. */
    virtual int getContextBlockId() const = 0;
    /** The panel's own request poll (meters, channel changes). */
    virtual void pollRequests() = 0;
};

/** Builds the panel; may return null. */
using MixRoutingViewMaker = std::function<std::unique_ptr<MixRoutingView>()>;
