// The library save dialog, built from the editor's own skin and hosted in a real window as
// the main content hosts it: modes, the name, the channel choice, keys, buttons, painting.

#include "app/startup/EmbeddedResources.h"
#include "controls/buttons/ORBCheckBox.h"
#include "controls/buttons/ORBPaintedButton.h"
#include "controls/buttons/ZQ3RectTextBtn.h"
#include "data/ZQ3BlockLibraryManager.h"
#include "editors/library/ZQ3BlockLibrarySaveDlg.h"
#include "skin/SkinManager.h"
#include "skin/widgets/ORBLabelComponent.h"
#include "support/skin/EmbeddedEditorSkin.h"
#include "support/windows/PaintHelpers.h"
#include "support/windows/WindowTestSupport.h"

#include <gtest/gtest.h>

namespace
{
/** The editor's skin as the program embeds it. */
struct EditorSkin
{
    // The loader returns its error text, which is kept so that the owner can report it; an empty
    // string means the skin loaded.
    EditorSkin() { error = loadEmbeddedEditorSkin (skin); }

    SkinManager skin;
    juce::String error;
};

struct RecordingListener : BlockLibrarySaveDlg::Listener
{
    void saveRequested() override { ++saves; }
    void cancelRequested() override { ++cancels; }
    int saves = 0, cancels = 0;
};

/** A top-level window of the main content's size holding the dialog, hidden as the main
    content keeps it. */
template <typename Dialog>
struct DialogHost
{
    // Sets up the dialog as a hidden child of a real, focused window. Showing it is left to
    // setBlock, so the tests take the same path from hidden to shown. The library may be null;
    // otherwise it is only pointed to and has to outlive this object.
    explicit DialogHost (const BlockLibraryManager* library)
        : dialog (&editorSkin.skin, library)
    {
        // GoogleTest's ASSERT macros contain a return that a constructor does not allow, hence
        // EXPECT.
        EXPECT_EQ (editorSkin.error, "");
        window.setSize (BlockLibrarySaveDlg::dialogWidth, BlockLibrarySaveDlg::dialogHeight);
        dialog.setVisible (false);
        window.addChildComponent (dialog);
        // The window needs a native peer and the focus, or press could not deliver keys.
        EXPECT_TRUE (showFocusedTestWindow (window));
    }

    // Takes the window off the desktop first, while the dialog and the skin still exist.
    ~DialogHost() { window.removeFromDesktop(); }

    /** A key as the window system delivers it: to the focused component, then its parents. */
    bool press (int code, juce::juce_wchar text = 0)
    {
        // The result tells whether a component consumed the key. The peer exists only while the
        // window is on the desktop.
        return window.getPeer()->handleKeyPress (juce::KeyPress (code, {}, text));
    }

    bool type (juce::juce_wchar c) { return press (0, c); }

    // Declared first and so destroyed last, because the dialog is given the address of this skin.
    EditorSkin editorSkin;
    juce::Component window;
    Dialog dialog;
};

juce::Rectangle<int> panel() { return BlockLibrarySaveDlg::getPanelBounds(); }

} // namespace

TEST (BlockLibrarySaveDlgWindow, ModesSetTheTitleAndTheChannelChoice)
{
    DialogHost<ZQ3BlockLibrarySaveDlg> host (nullptr);
    auto& dlg = host.dialog;
    ASSERT_NE (dlg.getTitleLabel(), nullptr);
    ASSERT_NE (dlg.getEntireBlockToggle(), nullptr);
    ASSERT_NE (dlg.getCurrentChannelToggle(), nullptr);
    EXPECT_EQ (dlg.getMode(), 0);

    // Of these modes, 3 alone hides the channel choice. An unknown mode such as 9 gets the bare
    // prefix as its title and still shows the choice. The repeated row for mode 1 checks that what
    // rename hid comes back.
    const struct
    {
        int mode;
        const char* title;
        bool channelChoice;
    } cases[] = {
        {1, "Library: Save", true}, {2, "Library: Save As", true}, {3, "Library: Rename", false},
        {9, "Library: ", true},     {1, "Library: Save", true}, // shown again after a rename
    };
    RecordingListener listener;
    for (const auto& c : cases)
    {
        // The user picked the entire block last time: each use starts on the current channel.
        dlg.getEntireBlockToggle()->setToggleState (true, juce::sendNotificationSync);
        // The two toggles share a radio group, so switching the entire block on has switched the
        // current channel off. The synchronous notification means this has happened by now.
        EXPECT_FALSE (dlg.isCurrentChannelSelected());

        dlg.setBlock (&listener, c.mode, juce::Uuid::null(), "Lead");
        EXPECT_EQ (dlg.getMode(), c.mode);
        EXPECT_EQ (dlg.getTitleLabel()->getText(), c.title) << c.mode;
        EXPECT_TRUE (dlg.isVisible()) << c.mode;
        EXPECT_TRUE (dlg.getWantsKeyboardFocus()) << c.mode;
        EXPECT_TRUE (dlg.getNameEditor()->hasKeyboardFocus (false)) << c.mode;
        EXPECT_TRUE (dlg.isCurrentChannelSelected()) << c.mode;
        EXPECT_FALSE (dlg.getEntireBlockToggle()->getToggleState()) << c.mode;
        for (auto* child : {static_cast<juce::Component*> (dlg.getEntireBlockToggle()),
                            static_cast<juce::Component*> (dlg.getCurrentChannelToggle()),
                            static_cast<juce::Component*> (dlg.getChannelImageLabel()),
                            static_cast<juce::Component*> (dlg.getBlockImageLabel())})
        {
            ASSERT_NE (child, nullptr);
            EXPECT_EQ (child->isVisible(), c.channelChoice) << c.mode;
        }
    }

    // Blocks without channels save whole.
    dlg.hideChannelOptions();
    // hideChannelOptions does more than hide the widgets: it also moves the choice to the entire
    // block, so that no hidden channel choice stays in force.
    EXPECT_FALSE (dlg.getEntireBlockToggle()->isVisible());
    EXPECT_FALSE (dlg.getChannelImageLabel()->isVisible());
    EXPECT_TRUE (dlg.getEntireBlockToggle()->getToggleState());
    EXPECT_FALSE (dlg.isCurrentChannelSelected());
}

TEST (BlockLibrarySaveDlgWindow, TheNameComesFromTheCallerOrTheLibraryEntry)
{
    ZQ3BlockLibraryManager library;
    auto entry = std::make_unique<LibraryBlock>();
    entry->effectType = 10;
    entry->name = "Crunch Deluxe";
    // Copied before the move below, after which entry is null.
    const auto stored = entry->uuid;
    library.addBlock (std::move (entry), false, false);
    DialogHost<ZQ3BlockLibrarySaveDlg> host (&library);
    auto& dlg = host.dialog;
    ASSERT_NE (dlg.getNameEditor(), nullptr);
    EXPECT_FALSE (dlg.getUuid().isNull()); // a fresh one before the first use

    // The library's name is used only when the given one is empty and the uuid matches an entry;
    // otherwise the given text stands. juce::Uuid() creates a random id, which the library cannot
    // know, whereas null() is the all-zero one.
    const struct
    {
        const char* what;
        juce::Uuid uuid;
        const char* name;
        const char* shown;
    } cases[] = {
        {"entry's name for an empty name", stored, "", "Crunch Deluxe"},
        {"a given name wins", stored, "Other", "Other"},
        {"no entry: the name as given, even empty", juce::Uuid::null(), "", ""},
        {"unknown uuid", juce::Uuid(), "", ""},
    };
    RecordingListener listener;
    for (const auto& c : cases)
    {
        dlg.setBlock (&listener, BlockLibrarySaveDlg::modeRename, c.uuid, c.name);
        EXPECT_EQ (dlg.getBlockName(), c.shown) << c.what;
        EXPECT_EQ (dlg.getUuid(), c.uuid) << c.what;
        const auto length = dlg.getNameEditor()->getTotalNumChars();
        // The whole name is selected with the caret behind it, so the first character typed
        // replaces it.
        EXPECT_EQ (dlg.getNameEditor()->getHighlightedRegion(), juce::Range<int> (0, length)) << c.what;
        EXPECT_EQ (dlg.getNameEditor()->getCaretPosition(), length) << c.what;
    }

    // selectNameText selects everything again after the user moved the caret.
    dlg.setBlock (&listener, BlockLibrarySaveDlg::modeSave, stored, "");
    // Moving the caret drops the selection, which gives selectNameText something to restore.
    // Crunch Deluxe has 6 + 1 + 6 = 13 characters, hence the range below.
    dlg.getNameEditor()->setCaretPosition (2);
    EXPECT_TRUE (dlg.getNameEditor()->getHighlightedRegion().isEmpty());
    dlg.selectNameText();
    EXPECT_EQ (dlg.getNameEditor()->getHighlightedRegion(), juce::Range<int> (0, 13));
    EXPECT_EQ (dlg.getNameEditor()->getCaretPosition(), 13);
    EXPECT_TRUE (dlg.getNameEditor()->hasKeyboardFocus (false));
}

TEST (BlockLibrarySaveDlgWindow, TheNameTakesAtMost31PrintableAsciiCharacters)
{
    DialogHost<ZQ3BlockLibrarySaveDlg> host (nullptr);
    auto& dlg = host.dialog;
    RecordingListener listener;
    dlg.setBlock (&listener, BlockLibrarySaveDlg::modeSave, juce::Uuid::null(), "");

    // Types a to z and then a to d, 30 characters, so the tilde is the 31st and last that fits.
    for (int i = 0; i < 30; ++i)
        host.type ('a' + (i % 26));
    host.type ('~'); // 126, the last printable
    EXPECT_EQ (dlg.getBlockName().length(), 31);
    host.type ('z'); // a 32nd
    EXPECT_EQ (dlg.getBlockName().length(), 31);
    EXPECT_TRUE (dlg.getBlockName().endsWithChar ('~'));

    dlg.setBlock (&listener, BlockLibrarySaveDlg::modeSave, juce::Uuid::null(), "");
    // Allowed codes run from 32 to 126: 0xE9 is 233, 0x7F is 127 and 0x20AC is 8364, while the
    // space is 32 and A is 65.
    for (const juce::juce_wchar c : {(juce::juce_wchar)0xE9, (juce::juce_wchar)0x7F, (juce::juce_wchar)0x20AC,
                                     (juce::juce_wchar)' ', (juce::juce_wchar)'A'})
        host.type (c);
    EXPECT_EQ (dlg.getBlockName(), " A"); // é, DEL and the euro sign refused

    // Pasted text is held to the same rule.
    dlg.getNameEditor()->insertTextAtCaret (juce::String::fromUTF8 ("B\xc3\xa9"
                                                                    "C") +
                                            juce::String::repeatedString ("x", 40));
    // The field already held two characters. The é is filtered out, B and C go in, and 27 of the
    // 40 x fit: 2 + 2 + 27 = 31. The literal is split after \xa9 because C is also a hex digit and
    // would be read as part of the escape.
    EXPECT_EQ (dlg.getBlockName(), " ABC" + juce::String::repeatedString ("x", 27));
    EXPECT_EQ (listener.saves + listener.cancels, 0);
}

TEST (BlockLibrarySaveDlgWindow, ReturnAndEscapeReachTheListenerAndAreConsumed)
{
    DialogHost<ZQ3BlockLibrarySaveDlg> host (nullptr);
    auto& dlg = host.dialog;
    RecordingListener listener;
    dlg.setBlock (&listener, BlockLibrarySaveDlg::modeSave, juce::Uuid::null(), "Lead");

    // From the name editor, where the focus is.
    EXPECT_TRUE (host.press (juce::KeyPress::returnKey));
    // The key went to the focused name editor, yet the dialog still has to see it and act on it
    // exactly once.
    EXPECT_EQ (listener.saves, 1);
    EXPECT_TRUE (host.press (juce::KeyPress::escapeKey));
    EXPECT_EQ (listener.cancels, 1);
    EXPECT_EQ (dlg.getBlockName(), "Lead");

    // The dialog stays until the listener closes it: keys keep arriving.
    EXPECT_TRUE (dlg.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_EQ (listener.saves, 2);
    // Keys the dialog has no use for return false, so they stay free for others, such as Tab for
    // moving the focus.
    EXPECT_FALSE (dlg.keyPressed (juce::KeyPress ('a', {}, 'a')));
    EXPECT_FALSE (dlg.keyPressed (juce::KeyPress (juce::KeyPress::tabKey)));

    dlg.closeDialog();
    EXPECT_FALSE (dlg.isVisible());
    EXPECT_FALSE (dlg.getWantsKeyboardFocus());
    // closeDialog forgets the listener, so each use has to pass one again through setBlock.
    EXPECT_FALSE (dlg.hasListener());

    // Without a listener the keys do nothing but are still consumed.
    EXPECT_TRUE (dlg.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_TRUE (dlg.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_EQ (listener.saves, 2);
    EXPECT_EQ (listener.cancels, 1);
}

// The dialog has to notice a deleted listener by itself, as nobody calls closeDialog here. Both
// the key path and a direct notifyCancel must then do nothing; a plain stored pointer would
// dangle.
TEST (BlockLibrarySaveDlgWindow, AListenerThatWentAwayIsNotCalled)
{
    DialogHost<ZQ3BlockLibrarySaveDlg> host (nullptr);
    auto listener = std::make_unique<RecordingListener>();
    host.dialog.setBlock (listener.get(), BlockLibrarySaveDlg::modeSave, juce::Uuid::null(), "Lead");
    listener.reset();
    EXPECT_FALSE (host.dialog.hasListener());
    EXPECT_TRUE (host.dialog.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    host.dialog.notifyCancel();
}

TEST (BlockLibrarySaveDlgWindow, ButtonsReachTheListener)
{
    DialogHost<ZQ3BlockLibrarySaveDlg> host (nullptr);
    auto& dlg = host.dialog;
    ASSERT_NE (dlg.getSaveButton(), nullptr);
    ASSERT_NE (dlg.getCancelButton(), nullptr);
    ASSERT_NE (dlg.getCloseButton(), nullptr);
    RecordingListener listener;
    dlg.setBlock (&listener, BlockLibrarySaveDlg::modeSaveAs, juce::Uuid::null(), "Lead");

    dlg.getSaveButton()->triggerClick();
    // triggerClick posts its click as a message, so the count changes only once the message loop
    // runs.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return listener.saves == 1; }));
    dlg.getCancelButton()->triggerClick();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return listener.cancels == 1; }));
    dlg.getCloseButton()->triggerClick();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return listener.cancels == 2; }));
    EXPECT_EQ (listener.saves, 1);

    // Toggles only choose; they tell nobody.
    dlg.getEntireBlockToggle()->triggerClick();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return dlg.getEntireBlockToggle()->getToggleState(); }));
    EXPECT_FALSE (dlg.isCurrentChannelSelected());
    EXPECT_EQ (listener.saves + listener.cancels, 3);
}

TEST (BlockLibrarySaveDlgWindow, TheSkinPlacesEveryWidgetInThePanel)
{
    DialogHost<ZQ3BlockLibrarySaveDlg> device (nullptr);
    // The base dialog is laid out next to the device one, so that the shared geometry is checked
    // on both and the differences in the buttons on each.
    DialogHost<BlockLibrarySaveDlg> plain (nullptr);

    for (auto* dlg : {static_cast<BlockLibrarySaveDlg*> (&device.dialog), &plain.dialog})
    {
        EXPECT_EQ (dlg->getBounds(), juce::Rectangle<int> (0, 0, 1538, 922));
        EXPECT_EQ (dlg->getUnscaledBounds(), juce::Rectangle<int> (0, 0, 1538, 922));
        EXPECT_TRUE (dlg->isKeyboardFocusContainer());
        EXPECT_EQ (dlg->getTitleLabel()->getBounds(), juce::Rectangle<int> (531, 342, 477, 28));

        for (auto* child : dlg->getChildren())
        {
            EXPECT_TRUE (panel().contains (child->getBounds()))
                << child->getName() << " " << child->getBounds().toString();
        }
        EXPECT_EQ (dlg->getNumChildComponents(), 10);
        // The shared radio group makes the two toggles exclusive: switching one on switches the
        // other off.
        EXPECT_EQ (dlg->getEntireBlockToggle()->getRadioGroupId(), 100);
        EXPECT_EQ (dlg->getCurrentChannelToggle()->getRadioGroupId(), 100);
        EXPECT_FALSE (dlg->getCloseButton()->getWantsKeyboardFocus());
        EXPECT_TRUE (dlg->getSaveButton()->getWantsKeyboardFocus());
        EXPECT_TRUE (dlg->getCancelButton()->getWantsKeyboardFocus());
        EXPECT_EQ (dlg->getNameEditor()->getName(), "editBox");
        // The slot shapes are read by the first layout and kept by the device layout.
        EXPECT_EQ (dlg->getSaveSlot().bounds, juce::Rectangle<float> (777.0f, 524.0f, 104.0f, 40.0f));
        EXPECT_EQ (dlg->getCancelSlot().bounds, juce::Rectangle<float> (889.0f, 524.0f, 104.0f, 40.0f));
        EXPECT_TRUE (dlg->getSaveSlot().bounds.contains (dlg->getSaveButton()->getBounds().toFloat()));
        EXPECT_TRUE (dlg->getCancelSlot().bounds.contains (dlg->getCancelButton()->getBounds().toFloat()));
    }

    EXPECT_NE (dynamic_cast<ZQ3RectTextBtn*> (device.dialog.getSaveButton()), nullptr);
    EXPECT_NE (dynamic_cast<ZQ3RectTextBtn*> (device.dialog.getCancelButton()), nullptr);
    EXPECT_NE (dynamic_cast<ORBPaintedButton*> (plain.dialog.getSaveButton()), nullptr);
    EXPECT_NE (dynamic_cast<ORBPaintedButton*> (plain.dialog.getCancelButton()), nullptr);
    // The device button sits 4 pixels inside its slot on each side: 777 + 4 = 781, 524 + 4 = 528,
    // 104 - 8 = 96 and 40 - 8 = 32.
    EXPECT_EQ (device.dialog.getSaveButton()->getBounds(), juce::Rectangle<int> (781, 528, 96, 32));
}

TEST (BlockLibrarySaveDlgWindow, PaintsThePanelOverADimmedCover)
{
    DialogHost<ZQ3BlockLibrarySaveDlg> host (nullptr);
    auto& dlg = host.dialog;

    // Hidden, it paints nothing.
    const auto hidden = PaintHelpers::paintWith (1538, 922, [&dlg] (juce::Graphics& g) { dlg.paint (g); });
    // paint was called directly, because JUCE's normal painting skips hidden children and would
    // not show whether paint itself draws nothing.
    EXPECT_EQ (PaintHelpers::maxAlpha (hidden, hidden.getBounds()), 0);

    RecordingListener listener;
    dlg.setBlock (&listener, BlockLibrarySaveDlg::modeSave, juce::Uuid::null(), "Lead");
    const auto image = PaintHelpers::paintToImage (dlg);
    const auto argb = [&image] (int x, int y) { return image.getPixelAt (x, y).getARGB(); };

    EXPECT_EQ (argb (10, 10), 0x7F000000u);               // the cover
    EXPECT_EQ (argb (1500, 900), 0x7F000000u);            // the cover
    EXPECT_EQ (argb (531, 342 + 120), 0xFF444444u);       // the panel's left border
    // The panel is 477 wide, so its last column is 531 + 477 - 1 = 1007.
    EXPECT_EQ (argb (1007, 342 + 120), 0xFF444444u);      // and right
    EXPECT_EQ (argb (531 + 200, 342 + 237), 0xFF444444u); // and bottom
    EXPECT_EQ (argb (533, 369 + 1), 0xFF2D2D2Du);         // the inner area's top is square
    EXPECT_EQ (argb (540, 369 + 150), 0xFF2D2D2Du);
    // x = 779 lies in the 4 pixel rim, as the slot starts at 777 and the button at 781. The Cancel
    // slot starts at 889, so 891 is likewise 2 pixels in.
    EXPECT_EQ (argb (531 + 248, 342 + 200), 0xFF1C1E22u); // the Save slot beside its button
    EXPECT_EQ (argb (531 + 360, 342 + 200), 0xFF1C1E22u); // the Cancel slot
}

// Without a skin (or without the section) the dialog has no children but still works.
TEST (BlockLibrarySaveDlgWindow, WithoutASkinNothingBreaks)
{
    SkinManager empty;
    for (const SkinManager* skin :
         {static_cast<const SkinManager*> (nullptr), static_cast<const SkinManager*> (&empty)})
    {
        ZQ3BlockLibrarySaveDlg dlg (skin, nullptr);
        EXPECT_EQ (dlg.getNumChildComponents(), 0);
        RecordingListener listener;
        dlg.setBlock (&listener, BlockLibrarySaveDlg::modeSave, juce::Uuid(), "");
        EXPECT_EQ (dlg.getBlockName(), "");
        // With no toggles to ask, the answer is the entire block.
        EXPECT_FALSE (dlg.isCurrentChannelSelected());
        // This call and the next reach for widgets that do not exist here and must simply do
        // nothing.
        dlg.hideChannelOptions();
        dlg.selectNameText();
        EXPECT_TRUE (dlg.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
        EXPECT_EQ (listener.saves, 1);
        const auto image = PaintHelpers::paintToImage (dlg);
        // The dialog draws the panel's border itself rather than through a skin widget, so it is
        // there even now.
        EXPECT_EQ (image.getPixelAt (531, 342 + 120).getARGB(), 0xFF444444u);
        dlg.closeDialog();
        EXPECT_FALSE (dlg.isVisible());
    }
}
