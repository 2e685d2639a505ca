#pragma once

#include "GridLayout.h"
#include "controls/blocks/ZQ3BlockComponent.h"
#include "device/comm/ZQ3ComponentComm.h"
#include "device/manager/DeviceStateRecords.h"
#include "editors/PanelContext.h"
#include "editors/ScreenHost.h"
#include "model/state/TimedFlag.h"
#include "skin/ORBResizableComponent.h"
#include "skin/widgets/FieldBoxProps.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

class ORBLabelComponent;
class RectTextButton;
class SkinManager;
class ZQ3DeviceManager;
class ZQ3ImageDepot;

/** The current preset's signal chain: Input, the four FX slots as block cells (a slot that
    runs parallel to the one before is stacked below it), an optional routing cell and
    Output, joined by signal lines. Selecting a cell shows its block in the effect editor;
    cells are dragged to move and swap blocks, Delete empties a slot, and each cell has a
    context menu. It follows the device manager's preset state and slot lists every main
    timer tick and asks the device for the routing cell's position. Message thread only. */
class GridUnitContent : public juce::Component,
                        public juce::Button::Listener,
                        public juce::ChangeListener,
                        public ZQ3BlockComponent::Listener,
                        public ORBResizableComponent,
                        public ZQ3ComponentComm
{
public:
    static constexpr int numCells = GridLayout::numCells;
    static constexpr int numSlots = GridLayout::numSlots;
    static constexpr int radioGroup = 2;
    static constexpr int inputColumn = -1;
    static constexpr int outputColumn = -2;
    static constexpr int routingColumn = -3;
    static constexpr int routingParameterId = 63;
    static constexpr int routingPollingInterval = 6;
    static constexpr juce::uint32 routingHoldMs = 3000;
    static constexpr float expertScale = 0.58f;
    static constexpr const char* skinSection = "GridUnitSkin";

    static const juce::Rectangle<int>& normalBounds();
    static const juce::Point<int>& expertPosition();

    GridUnitContent (const PanelContext& context, ScreenHost& host);
    ~GridUnitContent() override;

    //==============================================================================
    /** The update cycle, once per main timer tick while connected. */
    void updateFromDevice();
    void setConnected (bool isConnected);
    bool isConnected() const noexcept { return connected; }
    void setExpertMode (bool on);
    bool isExpertMode() const noexcept { return expertMode; }

    /** The main window's notice: code 1 enables the cells unless communication is paused. */
    void mainWindowNotification (int code, bool paused);
    /** A device manager notice: jobs disable the cells while they run; the end of a block
        move selects or edits the block that was moved. */
    void handleDeviceNotification (int code);

    //==============================================================================
    // Selection
    bool getSelectedSlot (int& column) const;
    juce::uint16 getSelectedBlockId() const;
    juce::uint16 getBlockIdAtColumn (int column) const;
    void selectColumn (int column, bool notify);
    bool selectBlock (juce::uint16 blockId);
    void deselectAllCells();
    void clearSelection();
    /** Selects the block again once the panel that took the focus closes: the block's cell
        when it is still in the preset, else the column. */
    void reselect (juce::uint16 blockId, int column);
    void setCellsEnabled (bool enabled);
    void setPendingColumnSelection (int column);
    void setPendingBlockSelection (juce::uint16 blockId);
    void showSelectionInEditor();

    //==============================================================================
    // Device
    /** Places a block type in the selected FX slot; 0 empties it. False, sending nothing,
        without an FX slot selected. */
    bool placeBlockInSelectedSlot (int blockType);
    /** Slot 1 to 3 series (0) or parallel (1); false for another slot. */
    bool setLinkType (int slot, int value);
    void refreshCells();
    void layoutCells (bool full);

    int getRoutingPosition() const noexcept { return routingPosition; }
    const std::array<juce::int32, numSlots>& getParallelFlags() const noexcept { return parallel; }
    const std::array<juce::int32, numSlots>& getBypassFlags() const noexcept { return bypass; }

    //==============================================================================
    // Parts, for the owner and tests
    ZQ3BlockComponent* getCell (int index) const noexcept;
    RectTextButton* getInputButton() const noexcept { return inputButton.get(); }
    RectTextButton* getOutputButton() const noexcept { return outputButton.get(); }
    ORBLabelComponent* getLabel() const noexcept { return label.get(); }
    const FieldBoxProps& getGridBox() const noexcept { return gridBox; }

    //==============================================================================
    // ZQ3BlockComponent::Listener
    juce::uint16 getHoverBlockId() override { return hoverBlockId; }
    void setHoverBlockId (juce::uint16 blockId) override { hoverBlockId = blockId; }
    void selectBlock (juce::uint16 blockId, bool later) override;
    void selectSlot (int row, int column, bool later) override;
    void blockMoved (int fromColumn, int toColumn, bool replace) override;
    void blockDropped (int row, int column, juce::uint16 draggedBlockId, bool fromPalette) override;
    void cellContextMenu (ZQ3BlockComponent* cell) override;

    //==============================================================================
    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDoubleClick (const juce::MouseEvent& event) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void buttonClicked (juce::Button* button) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void onParameterValue (const ParameterValueInfo& answer) override;
    void rescale (bool apply) override;

private:
    void readSkin();
    void readCursors (const juce::XmlElement& cursors);
    void createCells();
    void paintLinks (juce::Graphics& g);
    void applyPendingSelection();
    bool isCell (const juce::Component* component) const noexcept;
    const GridGeometry& geometry() const noexcept { return GridGeometry::forRoutingPosition (routingPosition); }

    ScreenHost& screen;
    SkinManager* skin = nullptr;
    ZQ3ImageDepot* imageDepot = nullptr;
    ZQ3DeviceManager* deviceManager = nullptr;
    juce::ApplicationCommandManager* commandManager = nullptr;
    std::array<std::unique_ptr<ZQ3BlockComponent>, numCells> cells;
    std::unique_ptr<RectTextButton> inputButton, outputButton;
    std::unique_ptr<ORBLabelComponent> label;
    FieldBoxProps gridBox;

    bool connected = false;
    bool expertMode = false;

    // The device's picture, and that of the cycle before, for change detection.
    struct Picture
    {
        bool valid = false;
        PresetState state;
        std::array<juce::int32, numSlots> parallel{};
        std::array<juce::int32, numSlots> bypass{};
        std::array<BlockState, numSlots> records{}; // what the slots' cells show
    };
    Picture previous;
    bool stateValid = false;
    PresetState state;
    std::array<juce::int32, numSlots> parallel{};
    std::array<juce::int32, numSlots> bypass{};

    int routingPosition = 0;
    TimedFlag routingRequest; // its reply count and previous value follow the answers
    juce::uint32 lastPoll = 0;

    juce::uint16 hoverBlockId = 0;
    bool pendingColumnSet = false;
    int pendingColumn = 0;
    bool pendingBlockSet = false;
    juce::uint16 pendingBlock = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GridUnitContent)
};
