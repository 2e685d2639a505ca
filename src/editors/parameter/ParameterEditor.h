#pragma once

#include "controls/factory/ControlModeListener.h"
#include "controls/picker/PickerWindow.h"
#include "controls/picker/ZQ3ParamBatchSetter.h"
#include "device/comm/ZQ3ComponentComm.h"
#include "editors/PanelContext.h"
#include "editors/ScreenHost.h"
#include "editors/frame/UndoManagerClient.h"
#include "editors/pages/ParameterControlFactory.h"
#include "link/messages/DeviceInfoMessages.h"
#include "model/state/TimedFlag.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <map>
#include <memory>
#include <vector>

class BlockBehaviour;
class CabinetBehaviour;
class ControlTable;
class DependentControlRules;
class EditorControl;
class EffectLayout;
class EffectLayoutManager;
class EffectPage;
class EffectVariant;
class LocalisedTextStore;
class ORBEffectParam;
class PageLayout;
class RectTextButton;
class ParamValueBubble;
class SkinManager;
class ZQ3DeviceManager;
class ZQ3ImageDepot;
class VersionControl;

/** The panel that shows one block of the device as a page of skinned parameter controls
    and keeps them in step with the device: the base of every parameter page. It builds the
    page from the layout model and the skin's page geometry, admits items by the firmware's
    version gates, labels the page buttons and remembers the last page per effect type.
    Message thread only. */
class ParameterEditor : public juce::Component,
                        public juce::Button::Listener,
                        public juce::ChangeListener,
                        public ControlModeListener,
                        public UndoManagerClient,
                        public ZQ3ComponentComm
{
public:
    static constexpr int numPageButtons = 10;
    static constexpr int numEffectTypes = 64;
    static constexpr int maxWaitingRequests = 50;
    static constexpr juce::uint16 meterParameter = 0xFFF0;
    static constexpr juce::uint16 noParameter = 0xFFFF;
    static constexpr juce::uint16 cabAlignParameter = 0xFF0C;
    static constexpr juce::uint16 modifierSelectParameter = 0xFFFA;
    static constexpr int labelMenuArrowType = 65;
    static constexpr int growMargin = 10;
    static constexpr const char* paramViewName = "paramView";
    static constexpr const char* sequencerPageName = "Sequencer";

    /** A page button and the page it currently opens. */
    struct PageButtonEntry
    {
        std::unique_ptr<juce::Button> button; // the editor's child
        /** The same button when it is a text button whose text lives in its state labels,
            as the page-button makers record it; null for another button. */
        RectTextButton* labelledButton = nullptr;
        EffectPage* page = nullptr; // the layout manager's
    };

    /** The skin's mixer divider, with its skin x kept apart from the x it is drawn at. */
    struct MixerDivider
    {
        juce::Rectangle<int> bounds;
        int skinX = 0;
        float cornerRadius = 0.0f;
        juce::uint32 fillColour = 0;
    };

    /** The block and parameter of a control, (0, -1) for none. */
    struct Binding
    {
        juce::int16 blockId = 0;
        juce::int16 parameterId = -1;
    };

    ParameterEditor (const PanelContext& context, ScreenHost& host);
    ~ParameterEditor() override;

    //==============================================================================
    // Virtual operations, in slot order.
    virtual void setEffect (juce::uint16 newBlockId, bool refresh);
    virtual void getSpecialParameterIds (juce::uint16 forBlockId, juce::int16& typeParameter,
                                         juce::int16& variantParameter) = 0;
    virtual void updateFromDevice();
    virtual void setControlsEnabled (bool enabled);
    virtual void buildFromSkin();
    virtual void buildPage();
    virtual void clearControls (bool clearControlList, bool clearBindings);
    virtual void findControlsForParameter (juce::uint16 forBlockId, juce::uint16 parameterId,
                                           juce::Array<ORBEffectParam*>& list);
    virtual void hook (juce::Array<ORBEffectParam*>& list);
    virtual void selectVariant();
    virtual void updateDependentControls (ORBEffectParam* control, const ParameterValueInfo& info);
    virtual void createPageButtons() = 0;
    virtual void showControlInfo (ORBEffectParam* control);

    //==============================================================================
    // Framework and mix-in overrides.
    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void buttonClicked (juce::Button* button) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    /** The preferences changed the knob or wheel mode: the dialog applies it to a copy of
        this page's controls. */
    void knobTrackingChanged (ControlModeTarget* dialog) override;
    void mouseScrollingChanged (ControlModeTarget* dialog) override;

    //==============================================================================
    // Page building.
    void showLayoutPage (const juce::String& variantName, const juce::String& pageName);
    void createControlsForList (PageLayout* pageLayout, EffectPage* forPage, const std::vector<EditorControl*>& list,
                                bool isMixer);
    ORBEffectParam* findControl (juce::uint16 forBlockId, juce::uint16 parameterId);
    void watchParameter (juce::uint16 forBlockId, juce::uint16 parameterId);
    void watchLayoutParameters();
    void refreshControlsFromCache();
    void resetChangeTracking();
    void dismissPopups();
    void setViewBounds (juce::Rectangle<int> rect);
    /** Shows the page's value bubble over a control whose class has one (a knob), with the
        text it gives; hides it when `show` is false or the control has none. */
    void showValueBubble (bool show, ORBEffectParam* control);
    void cacheDeviceVersion();
    void collectBlockIds (juce::Array<juce::int16>& list) const;
    void dismissPopupsAndClear();
    juce::int16 getTypeParamId() const noexcept { return typeParamId; }

    /** Whether a layout item's version gates admit the cached firmware version. */
    bool isVersionAdmitted (const VersionControl& item) const noexcept;

    /** A device value written into a control, or into every control bound to its block
        and parameter when `control` is null. */
    void applyValueToControls (ORBEffectParam* control, const ParameterValueInfo& info);

    /** Asks the device for every value of the block (and of the modifier blocks for the
        Control block). */
    void requestPageValues();

    //==============================================================================
    // Page buttons and variants.
    void updatePageButtons();
    void checkPageButton (juce::Button* button);
    void selectPage (juce::Button* button);
    bool selectPageByIndex (int n);
    void stepPage (bool forward);
    int getLastPageIndex() const noexcept;
    int countVisiblePageButtons() const;
    bool isPageButton (const juce::Component* component) const;
    int findPageButtonByName (const juce::String& text) const;
    bool pageUsesParameter (juce::uint16 forBlockId, juce::uint16 parameterId) const;
    static juce::String getPageName (const EffectPage* item);
    void hidePageButtons();
    void deletePageButtons();
    /** Page buttons "Page 1" to "Page 10" made from one skin button, hidden until a page
        admits them: in a row one pixel apart, or in a column edge to edge. */
    void createSkinPageButtons (const juce::XmlElement* element, bool inARow);
    /** Plain hidden page buttons, for editors that show a single page. */
    void createHiddenPageButtons();
    /** The sequencer dialog that stood in for this editor's Sequencer page has closed: the
        page shown before it comes back. */
    void sequencerDialogClosed();

    //==============================================================================
    // State, for subclasses, the event hub and tests.
    juce::uint16 getBlockId() const noexcept { return blockId; }
    int getEffectType() const noexcept { return effectType; }
    EffectLayout* getEffectLayout() const noexcept { return effectLayout; }
    EffectVariant* getVariant() const noexcept { return variant; }
    EffectPage* getPage() const noexcept { return page; }
    EffectPage* getBuiltPage() const noexcept { return builtPage; }
    bool isPageBuilt() const noexcept { return pageBuilt; }
    const juce::OwnedArray<ORBEffectParam>& getControls() const noexcept { return controls; }
    const juce::OwnedArray<ORBEffectParam>& getWatchedBindings() const noexcept { return watchedBindings; }
    juce::Component* getParamView() const noexcept { return paramView; }
    juce::Viewport& getViewport() noexcept { return viewport; }
    const PageButtonEntry& getPageButton (int index) const { return pageButtons[static_cast<size_t> (index)]; }
    bool isMixerDividerVisible() const noexcept { return mixerDividerVisible; }
    const MixerDivider& getMixerDivider() const noexcept { return mixerDivider; }
    ParamValueBubble* getValueBubble() const noexcept { return valueBubble.get(); }

    /** The page index last chosen for an effect type; 0 for a type outside 0..63. */
    int getLastPageIndexForType (int type) const noexcept;

    //==============================================================================
    // Following the device: polling, replies and the dependent controls.
    void pollControls();
    void pollModifiers();
    void pollMeters();
    void pollGraphs();
    void updateControllingVisibility (ORBEffectParam* control);
    void updateGraphMarkers (const ParameterValueInfo& info);
    void updateCurveStatus (int forBlockId, int curve, juce::int32 status);
    void refreshDynamicDropDowns (juce::uint16 forBlockId, juce::uint16 parameterId);

    // Replies of the request mix-in.
    void onParameterValue (const ParameterValueInfo& info) override;
    void onParameterIntValue (const ParameterValueInfo& info) override;
    void onChannelStatus (int forBlockId, int curve, juce::int32 status) override;
    void onChannelData (int forBlockId, int curve, const juce::uint8* data, int size) override;
    void onModifierValue (int forBlockId, int parameterId, juce::int32 value) override;
    void onMeterValues (int forBlockId, float& a, float& b, float& c, float& d) override;

    //==============================================================================
    // Control actions. Each takes the reporting control; null does nothing.

    /** The value action of a click or a value change: what the control sends for its value
        (`ORBEffectParam::valueForDevice`) goes as a MIDI controller change, to the block's
        behaviour or to the device. */
    void sendControlValue (ORBEffectParam* control);
    /** A step of the device's own size; the device answers with the new value. */
    void stepControlValue (ORBEffectParam* control, bool up, bool coarse);
    /** A number typed into a readout. */
    void handleTypedEntry (ORBEffectParam* control);
    /** A control took the focus (a mouse-down on a label or a readout). */
    void handleControlFocus (ORBEffectParam* control);
    /** The context menu: "Set In Multiple Presets" (with Shift) and "Edit Modifier...". */
    void showControlMenu (ORBEffectParam* control);
    /** Hands the control's cached value to the batch setter for a channel (0..3, -1 all). */
    void setInMultiplePresets (ORBEffectParam* control, int channel);
    /** Both coordinates of a two-axis control (the microphone pad) on their own lanes, or
        both back to their defaults; nothing for a control with one axis. */
    void sendFlexiCabPosition (ORBEffectParam& control, bool reset);
    /** Sends a value typed in display units, undoably. */
    void sendTypedValue (juce::uint16 forBlockId, juce::uint16 parameterId, float typed);
    /** Opens the modifier dialog for a parameter, when the main window has one. */
    void openModifierEditor (juce::uint16 forBlockId, juce::uint16 parameterId, const juce::String& name);

    ZQ3ParamBatchSetter* getBatchSetter() const noexcept { return batchSetter.get(); }

    //==============================================================================
    // The behaviours of particular blocks.

    /** The behaviour of an effect type's page, made on first use. */
    BlockBehaviour& behaviourFor (int type);
    /** The cabinet pickers and the cabinet page's buttons: one per editor. */
    CabinetBehaviour& getCabinetBehaviour() noexcept { return *cabinet; }

protected:
    /** The current channel of a block, 0 when the device manager does not know it. */
    int getCurrentChannel (juce::uint16 forBlockId) const;

    /** The cached integer value of a parameter on the block's current channel; false when
        nothing is cached. Block 0 stands for the editor's block. */
    bool getCachedInt (juce::uint16 forBlockId, juce::uint16 parameterId, juce::int32& value) const;

    /** The event hub's halves: a control event of a binding known to the editor, and a
        message of a service the editor listens to. */
    virtual void handleControlEvent (ORBEffectParam& source);
    virtual void handleServiceChange (juce::ChangeBroadcaster* source);

    /** The binding of a change message's source when it is one of the editor's controls,
        watched bindings or hosted widgets; null for anything else. */
    ORBEffectParam* findKnownBinding (const juce::ChangeBroadcaster* source) const;
    /** The binding of a change message's source among the widgets of a panel the page hosts
        (they are neither controls nor watched bindings); null by default. */
    virtual ORBEffectParam* findHostedBinding (const juce::ChangeBroadcaster*) const { return nullptr; }

    /** The halves for the services the editor listens to: the device manager's job notices,
        the main window's pause notice and the picker's result while this editor opened it. */
    void handleDeviceNotice (juce::int32 code);
    /** Whether the editor and every component it lies in are visible: a minimised window
        still counts, a hidden editor or panel does not. */
    bool isOnView() const;
    void handleWindowNotice();
    void handlePickerResult();
    /** The link's waiting requests, 0 without a link. */
    int getWaitingRequestCount() const;

    /** The bypass parameter of a block's effect type, -1 for none (every type of the served
        device has none, so the bypass warning belongs to devices that do). */
    virtual juce::int32 bypassParameterOf (juce::uint16 forBlockId) const;

    //==============================================================================
    ParameterControlFactory* controlManager = nullptr;
    ZQ3DeviceManager* deviceManager = nullptr;
    EffectLayoutManager* layoutManager = nullptr;
    ZQ3ImageDepot* imageDepot = nullptr;
    LocalisedTextStore* textStore = nullptr;
    SkinManager* skin = nullptr;
    ScreenHost& screen;

    bool deviceKnown = false;
    FirmwareVersionInfo deviceVersion;
    int modelByte = 0;
    /** Whether the page's builds and edits tell the screen about the effect editor frame's
        library entry; a page that is no block page of the frame's (the tuner's) leaves it. */
    bool reportsLibraryEntry = true;

    juce::uint16 blockId = 0;
    int effectType = 0;
    juce::int16 typeParamId = -1;
    juce::int16 variantParamId = -1;
    juce::uint32 blockStateWord = 0;

    EffectLayout* effectLayout = nullptr;
    EffectVariant* variant = nullptr;
    EffectPage* page = nullptr;
    EffectPage* builtPage = nullptr;

    TimedFlag typeParamLatch;

    bool presetStateValid = false;
    PresetStateRecord presetState{};

    std::array<juce::uint32, 3> pollTimes{};
    bool pageBuilt = false;
    std::array<int, numEffectTypes> lastPageIndex{};
    EffectPage* pageBeforeSequencer = nullptr; // the last page built here, the Sequencer aside

    juce::Component* paramView = nullptr; // owned by the viewport
    juce::Viewport viewport;
    Binding focusBinding;

    juce::OwnedArray<ORBEffectParam> controls;
    juce::Array<juce::int32> watchedKeys;
    juce::OwnedArray<ORBEffectParam> watchedBindings;

    std::unique_ptr<ParamValueBubble> valueBubble;

    MixerDivider mixerDivider;
    bool mixerDividerVisible = false;

    std::array<PageButtonEntry, numPageButtons> pageButtons{};

    std::unique_ptr<ZQ3ParamBatchSetter> batchSetter;

private:
    void addControl (std::unique_ptr<ORBEffectParam> binding, const EditorControl& entry);
    void growParamView (const juce::Component& control);
    void bindEditorSideValue (ORBEffectParam& binding);
    /** Hands the Control block's "Sequencer" page to the owner window's sequencer dialog. */
    void showSequencerDialog();
    void createControlsOfPage (PageLayout* pageLayout, EffectPage& forPage, bool withTables);
    bool isTableAdmitted (const ControlTable& table);
    bool controllingValueChanged();
    void rememberFocus();
    juce::uint16 resolveBlock (juce::uint16 id) const noexcept { return id == 0 ? blockId : id; }
    static std::vector<EditorControl*> asList (const std::vector<std::unique_ptr<EditorControl>>& items);
    int effectTypeOf (juce::uint16 forBlockId) const;
    int channelCountOf (juce::uint16 forBlockId) const;

    // The behaviours reach the editor's state through their base.
    friend class BlockBehaviour;

    std::unique_ptr<CabinetBehaviour> cabinet;
    std::unique_ptr<DependentControlRules> dependentRules;
    std::map<int, std::unique_ptr<BlockBehaviour>> behaviours;

    JUCE_DECLARE_NON_COPYABLE (ParameterEditor)
};
