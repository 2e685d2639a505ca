#pragma once

#include "MeterBar.h"
#include "controls/buttons/RectTextButton.h"
#include "model/state/TimedFlag.h"

#include <array>
#include <memory>
#include <vector>

class ORBControlField;
class ORBEffectParam;

/** One slot's column of the mix page: its widgets (bound to the slot's block, in creation
    order), the channel-menu arrow, the channel field with its four channel buttons, the
    four meters and the throttle of the slot's meter request. The panel owns the columns;
    each column owns what it lists. */
class MixColumn
{
public:
    enum Meter
    {
        inputLeft = 0,
        inputRight,
        outputLeft,
        outputRight,
        numMeters
    };

    /** A widget of the column: the component the factory built and its binding. */
    struct Widget
    {
        std::unique_ptr<juce::Component> component;
        ORBEffectParam* binding = nullptr; // the same object, seen as a binding
        int layoutType = 0;
    };

    MixColumn();
    ~MixColumn();

    /** Removes every widget from its parent and deletes it. */
    void clearWidgets();

    std::vector<Widget> widgets;
    std::unique_ptr<RectTextButton> arrowButton;
    std::unique_ptr<ORBControlField> channelField;
    juce::OwnedArray<RectTextButton> channelButtons;
    std::array<MeterBar, numMeters> meters;
    TimedFlag meterRequest;

    JUCE_DECLARE_NON_COPYABLE (MixColumn)
};
