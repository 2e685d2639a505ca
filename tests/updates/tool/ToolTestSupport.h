#pragma once

// The backup tool's sample files (support/device/ToolFileSamples.h) and a device description whose
// dialogs are answered by a script pressing their own buttons.

#include "controls/dropdowns/ORBPaintedDropDown.h"
#include "support/device/ToolFileSamples.h"
#include "updates/tool/device/ZQ3Device.h"

#include <gtest/gtest.h>

#include <functional>

namespace ToolTest
{
/** A ZQ3 description connected to a ZQ3, whose dialogs run by a script: the script presses
    the dialog's own buttons; a dialog its script did not close counts as closed (0). */
class ScriptedZQ3Device : public ZQ3Device
{
public:
    using Script = std::function<void (ScriptedZQ3Device&, juce::Component& dialog)>;

    ScriptedZQ3Device()
    {
        setConnectedDevice (21, zq3Version(), zq3SystemInfo());
        loadToolSkin (skin);
        buildSendDialogs (&skin);
    }

    void press (Dialog which, const juce::String& name)
    {
        auto* b = dynamic_cast<juce::Button*> (findDialogWidget (which, name));
        ASSERT_NE (b, nullptr) << name;
        if (b->getRadioGroupId() != 0)
            b->setToggleState (true, juce::sendNotificationSync);
        buttonClicked (b);
    }

    ORBPaintedDropDown* dropDown (const juce::String& name)
    {
        return dynamic_cast<ORBPaintedDropDown*> (findDialogWidget (Dialog::cab, name));
    }

    bool hasClosedCode() const { return getClosedCode().has_value(); }

    juce::StringArray titles;
    std::vector<Script> scripts;
    SkinManager skin;

protected:
    int runDialog (juce::Component& dialog, const juce::String& title) override
    {
        titles.add (title);
        if (!scripts.empty())
        {
            auto script = scripts.front();
            scripts.erase (scripts.begin());
            script (*this, dialog);
        }
        return getClosedCode().value_or (0);
    }
};
} // namespace ToolTest
