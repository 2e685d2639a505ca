#pragma once

#include "app/startup/ContextDataHooks.h"
#include "link/messages/DeviceInfoMessages.h"

#include <juce_gui_basics/juce_gui_basics.h>

class PickerWindow;
class ControlUnitContent;
class PreferencesDialog;
class ZQ3ComponentComm;
class VekManageDialog;

/** What the command target reads of the main screen's panels (grid, effect editor, manager
    window and its browser, modal panels, the focused undo client). The main content answers
    for the panels it has; every answer defaults to "absent", as when a panel does not exist.
    Message thread. */
class CommandPanels
{
public:
    virtual ~CommandPanels() = default;

    virtual juce::Component* getMainContent() { return nullptr; }
    virtual bool isModalPanelVisible() const { return false; }
    virtual bool isManagerVisible() const { return false; }
    /** The preset and cabinet manager window; nullptr without one. */
    virtual VekManageDialog* getManager() const { return nullptr; }
    /** Closes every modal panel, the preferences and the device finder included; false when
        the user kept the manager window open. */
    virtual bool closeModalPanels() { return true; }
    /** The main content's list chooser (the preset list window); nullptr without one. */
    virtual PickerWindow* getPicker() const { return nullptr; }
    /** The settings overlay; nullptr without one. */
    virtual PreferencesDialog* getPreferencesDialog() const { return nullptr; }

    /** The selected grid cell: 0-3 an FX slot, -1 Input, -2 Output; false when none. */
    virtual bool getSelectedGridSlot (int& /*slot*/) const { return false; }
    /** The block of the selected grid cell; 0 for none. */
    virtual int getSelectedBlockId() const { return 0; }

    virtual bool hasEffectEditor() const { return false; }
    /** The block the effect editor shows; 0 for none. */
    virtual int getShownBlockId() const { return 0; }
    /** The effect editor's own name of a channel (0-3) of the block; empty for none. */
    virtual juce::String getChannelName (int /*blockId*/, int /*channel*/) const { return {}; }
    virtual bool hasLibrarySelection() const { return false; }
    virtual bool isLibraryEntryReadOnly() const { return false; }

    /** Places a block type in the grid's selected FX slot (0 empties it); false without one. */
    virtual bool placeBlockInSelectedSlot (int /*blockType*/) { return false; }
    /** Slot 1-3 of the grid in series (0) or parallel (1); false for another slot. */
    virtual bool setGridLinkType (int /*slot*/, int /*mode*/) { return false; }
    /** Has the grid select the block again at its next paint. */
    virtual void setPendingGridSelection (int /*blockId*/) {}
    /** The request mix-in that sends the edited block's resets; nullptr without one. */
    virtual ZQ3ComponentComm* getEditorRequests() { return nullptr; }
    /** The effect editor's library workflows: save (0) or save as (1), rename, delete and
        reveal the shown entry. */
    virtual bool startLibrarySave (int /*mode*/) { return false; }
    /** Runs a parameter import script on the shown block; false when nothing ran it. */
    virtual bool runParamImportScript (const juce::File& /*script*/) { return false; }
    virtual void renameLibraryBlock() {}
    virtual void deleteLibraryBlock() {}
    virtual void showLibraryFolder() {}

    /** The undo manager of the focused undo client; nullptr without one. */
    virtual juce::UndoManager* findFocusedUndoManager() const { return nullptr; }

    /** The control strip, whose edit boxes the rename and number-entry commands open; nullptr
        without one. */
    virtual ControlUnitContent* getControlStrip() const { return nullptr; }

    virtual int getNumSelectedBrowserCells() const { return 0; }

    /** Opens the preset-sharing window for the device with the product ids its menu offers;
        false without one. */
    virtual bool openPresetSharingWindow (const FirmwareVersionInfo& /*version*/, const DeviceSystemInfo& /*system*/,
                                          juce::uint16 /*presetNumberOffset*/, const juce::Array<int>& /*productIds*/)
    {
        return false;
    }
    virtual bool isShowingOnlyFavourites() const { return false; }
};

/** What the command target asks of the main window. */
class CommandWindow : public DeferredActionQueue
{
public:
    /** Pauses or resumes communication on a later tick (when the window has its link). */
    virtual void requestPauseToggle() = 0;
    /** While set the window treats the link as disconnected and leaves the ports alone. */
    virtual void setCommSuspended (bool suspended) = 0;
    /** "Full Screen": the window takes its monitor's user area. */
    virtual void fitToMonitorArea() = 0;
    /** "Normal Size": the window's design size at its position. */
    virtual void restoreNormalSize() = 0;
    /** Close one MIDI port and open the saved one. */
    virtual void reopenInputPort() {}
    virtual void reopenOutputPort() {}
    virtual void showAboutBox() {}
    /** Switches the running application's tooltips on or off. */
    virtual void applyTooltips (bool /*on*/) {}
};
