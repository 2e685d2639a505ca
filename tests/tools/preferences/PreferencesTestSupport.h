#pragma once

// The preferences dialog on a context of its own: the shipped skin, the simulated device on
// a virtual back end behind the context's link, scripted menus, and a top-level window of
// the main content's size hosting the dialog hidden, as the main content keeps it.

#include "app/commands/ZQ3CommandTarget.h"
#include "app/content/MainContentTestSupport.h"
#include "controls/buttons/ORBDrawableButton.h"
#include "skin/widgets/ORBLabelComponent.h"
#include "support/fakes/ScriptedUiServices.h"
#include "support/fakes/TestScreenHost.h"
#include "support/windows/WindowTestSupport.h"
#include "tools/preferences/PreferencesDialog.h"
#include "tools/preferences/PrefsCabImport.h"
#include "tools/preferences/PrefsGeneralContent.h"

#include <gtest/gtest.h>

namespace prefs
{
/** The main screen as the dialog asks it: commands go to the context's command target. */
class TargetScreen : public TestScreenHost
{
public:
    explicit TargetScreen (ApplicationContext& c)
        : context (c)
    {
    }
    bool invokeCommand (int commandId) override
    {
        TestScreenHost::invokeCommand (commandId);
        return context.commandTarget != nullptr && context.commandTarget->invokeCommand (commandId);
    }
    ApplicationContext& context;
};

/** The dialog on the context's panel context, its ports' link and `screen`. */
inline std::unique_ptr<PreferencesDialog> makeDialog (ApplicationContext& context, ScreenHost& screen)
{
    return std::make_unique<PreferencesDialog> (*context.getPanelContext(), screen, context.midiProcessing);
}

/** A mouse event on `c` at `p`, in its own coordinates. */
inline juce::MouseEvent mouseAt (juce::Component& c, juce::Point<int> p)
{
    const auto now = juce::Time::getCurrentTime();
    const auto pf = p.toFloat();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), pf,
                             juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                             &c, &c, now, pf, now, 1, false);
}

class DialogHost
{
public:
    DialogHost()
        : dialog (*rig.context->getPanelContext(), screen, rig.context->midiProcessing)
    {
        EXPECT_EQ (rig.skinError, "");
        window.setSize (PreferencesDialog::dialogWidth, PreferencesDialog::dialogHeight);
        dialog.setVisible (false);
        window.addChildComponent (dialog);
        EXPECT_TRUE (showFocusedTestWindow (window));
    }

    ~DialogHost() { window.removeFromDesktop(); }

    /** A key as the window system delivers it: to the focused component, then its parents. */
    bool press (int code) { return window.getPeer()->handleKeyPress (juce::KeyPress (code)); }

    ZQ3GlobalConfiguration& settings() { return *rig.context->configuration; }

    ScriptedUiServices ui;
    maincontent::Rig rig{maincontent::shippedArchive()};
    TargetScreen screen{*rig.context};
    juce::Component window;
    PreferencesDialog dialog;
};

inline juce::String captionOf (ORBDrawableButton* button)
{
    return button != nullptr ? button->ORBEffectParam::getName() : juce::String ("<no button>");
}
} // namespace prefs
