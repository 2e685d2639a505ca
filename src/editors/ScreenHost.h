#pragma once

#include "controls/blocks/AmpChannelColorPalette.h"
#include "skin/widgets/FieldBoxProps.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class ParameterEditor;
class PickerUser;
struct MenuItemDefinition;

/** What any panel may ask of the main screen: the modal-panel state and the other panels'
    visibility, the window's notice and pause, commands, block editing, the bubble and the
    help overlay, the picker, the modifier and sequencer dialogs, the expert editor, the
    effect editor frame's library entry, and the grid and frame as the control strip reads
    them. It hands out no panel of its own: a panel asks it to do what it needs done. The
    main content implements it once; tests use a recording double. Message thread. */
class ScreenHost
{
public:
    virtual ~ScreenHost() = default;

    //==============================================================================
    // Panels of the screen
    /** True while the main content shows a modal panel (page keys are refused then). */
    virtual bool isModalPanelShowing() const = 0;
    virtual bool isSceneManagerVisible() const = 0;
    virtual bool isQuickBuildVisible() const = 0;
    /** True while the quick-build palette was opened for a drop on the grid. */
    virtual bool isQuickBuildActive() const = 0;
    /** Hides the quick-build palette and clears its active flag. */
    virtual void hideQuickBuild() = 0;
    /** Hides the quick-build and scene panels and the help overlay; true when one was open. */
    virtual bool hideQuickBuildAndScenePanels() = 0;
    virtual bool isExpertEditorVisible() const = 0;
    /** The scene manager has closed: the block grid selects a block again. */
    virtual void reselectGridBlock() = 0;

    //==============================================================================
    // The main window
    /** The window's change broadcaster, which panels listen to; null without a window. */
    virtual juce::ChangeBroadcaster* getWindowBroadcaster() = 0;
    /** The window's last notice: `pauseChangedNotice` when the pause state changed. */
    static constexpr int pauseChangedNotice = 1;
    virtual int getWindowNotificationCode() const = 0;
    /** True while communication with the device is paused. */
    virtual bool isCommunicationPaused() const = 0;

    //==============================================================================
    // Commands
    /** Performs a command as a menu does, enabled or not; false when nothing performed it. */
    virtual bool invokeCommand (int commandId) = 0;
    /** Performs a command as a button does: only while the command is enabled. */
    virtual bool invokeCommandIfEnabled (int commandId) = 0;
    /** A command's tooltip (description and keys); empty without one. */
    virtual juce::String getCommandTooltip (int commandId) = 0;
    /** Opens a dropped file; what happens depends on the file's type. */
    virtual bool openFile (const juce::String& path, bool rememberFolder) = 0;
    /** Rebuilds the menu bar's menus. */
    virtual void rebuildMenus() = 0;

    /** The command menus panels open. */
    enum class Menu
    {
        blockContext, // a grid cell's
        blockChannel, // a block's channel menu, every block but the amp
        ampChannel,   // the amp's (and cab's) channel menu
        blockLibrary,
        scenes,    // the control strip's scene arrow
        snapshots, // the control strip's snapshot arrow
        // The manager's "Browser" button, on the presets and on the cabinets tab
        browser,
        cabBrowser,
    };
    /** The rows of one of them; null for none. */
    virtual const MenuItemDefinition* getMenuTable (Menu menu) const = 0;

    //==============================================================================
    // Blocks
    /** Selects a block and shows its editor, as the edit-block command does; false when the
        block cannot be edited. */
    virtual bool invokeEditBlock (int blockId) = 0;
    /** Shows a block in the effect editor frame at once; false without a frame or block. */
    virtual bool showBlockInEditor (int blockId) = 0;
    /** Places a block type in the grid's selected slot (0 empties it), as the insert menu does. */
    virtual void invokeInsertBlock (int blockType) = 0;
    /** Inserts a block library entry, as the library menu does. */
    virtual void invokeLibraryInsert (int entry) = 0;
    /** The block library's menu for a cell's "Library" submenu; null for none. */
    virtual std::unique_ptr<juce::PopupMenu> createLibraryMenu (int selectedBlockId) = 0;
    /** Appends "No Effect" and the insertable blocks. */
    virtual void addInsertMenuItems (juce::PopupMenu& menu, int selectedBlockId) = 0;

    //==============================================================================
    // Overlays and dialogs
    /** A short message over the main screen; a negative time is the skin's. */
    virtual void showBubbleMessage (const juce::String& text, int ms) = 0;

    /** One formatted text of a help overlay and its place, in the main screen's design
        coordinates. */
    struct HelpText
    {
        juce::AttributedString text;
        juce::Rectangle<float> area;
    };
    /** Dims the main screen and shows the box with its texts until a click or Escape. */
    virtual void showHelpTexts (const FieldBoxProps& box, const juce::Array<HelpText>& texts) = 0;

    /** Lends the shared picker, in which long lists open, to a user of it; the user gets
        null without one. */
    virtual void lendPicker (PickerUser& user) = 0;
    /** Opens the modifier dialog for a parameter; false (nothing done) without one. */
    virtual bool showModifierDialog (int modelId, int blockId, int parameterId, const juce::String& title) = 0;
    /** Shows the Control block's "Sequencer" page in its dialog, which tells `opener` when it
        closes; false (nothing done) without the dialog. */
    virtual bool showSequencerDialog (const juce::String& variantName, const juce::String& pageName,
                                      ParameterEditor& opener) = 0;

    //==============================================================================
    // The expert view's editor (each does nothing and returns false without one)
    /** The expert editor follows the block; it asks for the block's values only when
        `requestValues` is set. */
    virtual bool setExpertEditorBlock (int blockId, bool requestValues) = 0;
    /** The expert editor asks for its page's values, as when it comes into view. */
    virtual bool requestExpertPageValues() = 0;
    /** The expert editor shows its next or previous page. */
    virtual bool stepExpertPage (bool forward) = 0;
    /** The amp channel colour palette: placed with its top left at `topLeft`, told the
        channel and index, listened to by `listener`, kept on top and shown. */
    virtual void showAmpChannelColorPalette (int channel, int colourIndex, juce::Point<int> topLeft,
                                             AmpChannelColorPalette::Listener* listener) = 0;
    virtual void hideAmpChannelColorPalette() = 0;

    //==============================================================================
    // The effect editor frame's library entry
    /** The frame updates its block-library controls for the block. */
    virtual void updateLibraryControls (int blockId) = 0;
    /** A user action on a control of the frame's page: its library entry has changed. */
    virtual void markLibraryEntryChanged() = 0;

    //==============================================================================
    // The effect editor frame and the block grid, as the control strip reads them
    virtual bool isMixRoutingShown() const = 0;
    /** While the mix and routing panel shows: 0 or 1 for its page that is on, -1 for none. */
    virtual int getMixRoutingPage() const = 0;
    /** The block the frame shows; 0 for none. */
    virtual int getEditorBlockId() const = 0;
    /** The standard editor's current page while it is shown, else 0. */
    virtual int getEditorPageIndex() const = 0;
    virtual bool hasGrid() const = 0;
    /** The selected cell's column (0-3 a slot, -1 Input, -2 Output, -3 routing); false for none. */
    virtual bool getSelectedGridColumn (int& column) const = 0;
    virtual void clearGridSelection() = 0;
    /** Selects a column with notification, so the grid shows its block in the editor. */
    virtual void selectGridColumn (int column) = 0;
    /** Moves and shrinks the grid for the expert editor (true) or restores it. */
    virtual void setGridExpertMode (bool expert) = 0;
};
