// The manager window's help text over the main screen, one per tab.
#include "librarian/VekManageDialog.h"

#include "editors/PanelContext.h"
#include "editors/ScreenHost.h"
#include "skin/SkinManager.h"

// Builds the help text for the current tab and hands it to the host to draw over the main screen.
// One attributed string is put together from regular and bold pieces, a second one holds the
// closing hint, and both go to showHelpTexts() with the box behind them. Nothing here waits for
// the click or key that closes it.
void VekManageDialog::showHelpOverlay()
{
    const juce::String face ("Fonts/Roboto-Medium.ttf");
    // If the skin has no such typeface, a plain 14 point font stands in for the 20 point one, so
    // the text still appears, only smaller.
    juce::Font regular =
        context.skin.getTypeface (face) != nullptr ? context.skin.getFont (face, 20.0f) : juce::Font (14.0f);
    // Derived from the regular font, so the fallback applies to the bold pieces too.
    juce::Font bold = regular.boldened();
    const juce::Colour colour (0xFFD9D9D9);

    juce::AttributedString text;
    text.setJustification (juce::Justification::topLeft);
    text.setWordWrap (juce::AttributedString::byWord);
    auto add = [&] (const juce::String& s, bool strong) { text.append (s, strong ? bold : regular, colour); };
    const juce::String gap ("\n\n");
    if (currentTab == cabinetsTab)
    {
        // The pieces run on without a break, so the blanks at their ends matter: "Use ", "Manage
        // Cabs" and " to install" read as one sentence. Line breaks come only from gap and word
        // wrap.
        add ("Use ", false);
        add ("Manage Cabs", true);
        add (" to install, organize, and manage the user cabs on your device. You can import, drag and drop, "
             "rename, copy/paste, clear, and more." +
                 gap + "The ",
             false);
        add ("Browser panel", true);
        add (" on the left is a staging area where you can view cabs from a folder or bank file on your computer. "
             "Use the Browser menu (top) to load cabs, or drag files or folders directly into this area to open them "
             "for staging." +
                 gap +
                 "Then, drag and drop cabs from the Browser panel into the user cab slots on the right to prepare "
                 "them for loading into your ZQ3." +
                 gap + "After making any changes, click the ",
             false);
        add ("Save", true);
        add (" button to make them permanent. Unsaved changes are shown in red with a dot." + gap +
                 "Use Shift or Ctrl/Cmd to select multiple entries in either the Browser or the main Cab Slot area." +
                 gap + "Ctrl-click or right-click any entry for additional options." + gap,
             false);
    }
    else
    {
        add ("Use ", false);
        add ("Manage Presets", true);
        add (" to view, organize, and manage the presets on your device. You can drag and drop, rename, copy/paste, "
             "clear presets, import, export, and more." +
                 gap + "The ",
             false);
        add ("Browser panel", true);
        add (" on the left is a staging area where you can view presets from a folder or bank file on your "
             "computer. Use the Browser menu (top) to load presets, or drag files or folders directly into this area "
             "to open them for staging." +
                 gap +
                 "Then, drag and drop presets from the Browser panel into the preset slots on the right to prepare "
                 "them for loading into your ZQ3." +
                 gap +
                 "After making any changes, click the Save button to make them permanent. Unsaved changes are shown "
                 "in red with a dot." +
                 gap +
                 "Use Shift or Ctrl/Cmd to select multiple entries in either the Browser or the main Presets area." +
                 gap + "Ctrl-click or right-click any entry for additional options." + gap,
             false);
    }

    // A separate string, because the hint is centred and the help text is aligned to the top left.
    juce::AttributedString hint;
    hint.setJustification (juce::Justification::centred);
    hint.append ("(Click or ESC to close)", regular.withHeight (15.0f), colour);

    FieldBoxProps box;
    box.radius = 20.0f;
    box.fillColour = 0xFF212121;
    box.strokeWidth = 2.0f;
    box.strokeColour = 0xFF545454;
    // The text area below is this box inset by 50 on each side: 346 + 50 = 396 and 846 - 100 = 746
    // across, 208 + 50 = 258 and 506 - 100 = 406 down. Change them together.
    box.bounds = {346.0f, 208.0f, 846.0f, 506.0f};

    juce::Array<ScreenHost::HelpText> texts;
    texts.add ({text, {396.0f, 258.0f, 746.0f, 406.0f}});
    // The hint takes the last 18 units of the text area, as 646 + 18 and 258 + 406 both give 664.
    // Help text that grows below 646 would run into it.
    texts.add ({hint, {396.0f, 646.0f, 746.0f, 18.0f}});
    host.showHelpTexts (box, texts);
}
