#include "MixColumn.h"

#include "model/definitions/ORBEffectParam.h"
#include "skin/widgets/ORBControlField.h"

MixColumn::MixColumn() { meterRequest.duration = TimedFlag::defaultDurationMs; }

MixColumn::~MixColumn()
{
    clearWidgets();
    // The channel buttons live inside the field: they go first.
    channelButtons.clear();
    channelField.reset();
    arrowButton.reset();
}

void MixColumn::clearWidgets()
{
    for (auto& widget : widgets)
        if (widget.component != nullptr)
            if (auto* parent = widget.component->getParentComponent())
                parent->removeChildComponent (widget.component.get());
    widgets.clear();
}
