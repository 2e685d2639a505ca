#pragma once

#include "controls/buttons/ZQ3RectTextBtn.h"
#include "device/comm/ZQ3ComponentComm.h"
#include "editors/parameter/ParameterEditor.h"
#include "skin/ORBResizableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

class ControllerEditor;
class EffectLayoutManager;
class EffectPage;
class ORBDrawableButton;
class ORBEffectParam;
class ORBLabelComponent;
class V3GraphCtrl;

/** The overlay in which the user creates, edits and removes the modifier of one parameter:
    a dimmed cover over the main screen with a centred panel in a basic or an expert view,
    built from the modifier layout of the standard or the expert layout file. It learns the
    modifier from the device only (a source chosen for a parameter without one connects a
    new modifier first; the source "none" disconnects it) and opens the controller editor
    on the source's page. Result 1 after opening, 2 after closing, each announced with an
    asynchronous change message. Message thread only. */
class ModifierDialog : public juce::Component,
                       public juce::Button::Listener,
                       public juce::ChangeBroadcaster,
                       public juce::ChangeListener,
                       public ORBResizableComponent,
                       public ZQ3ComponentComm
{
public:
    static constexpr int dialogWidth = 1538;
    static constexpr int dialogHeight = 922;
    static constexpr int titleHeight = 28;
    static constexpr const char* sectionName = "ModifierDialog";

    static constexpr int sourceParameter = 10;   // MOD_CTRLID
    static constexpr int minimumParameter = 11;  // MOD_MIN
    static constexpr int maximumParameter = 12;  // MOD_MAX
    static constexpr int channelParameter = 27;  // MOD_CHANNEL
    static constexpr int positionParameter = 28; // MOD_XMARK
    static constexpr juce::uint16 noPendingSource = 0xFFFF;

    static constexpr int resultOpened = 1;
    static constexpr int resultClosed = 2;

    static constexpr const char* minMaxTooltip =
        "Min and Max can not be edited through direct entry.\nTheir range of values are determined by the parameter "
        "being modified.\n\nPlease use the knob below to change the value.";

    /** The basic view reads the context's standard layouts, the expert view its expert
        layouts; the controller editor is built on the same context and host. */
    ModifierDialog (const PanelContext& context, ScreenHost& host);
    ~ModifierDialog() override;

    //==============================================================================
    void showForParameter (int modelId, int effectId, int parameterId, const juce::String& title);
    void closeDialog();
    /** As closeDialog, but nothing happens while a control's text editor is open. */
    void closeIfAllowed();
    void setExpertView (bool expert);
    /** The per-tick service of the main window while connected. */
    void updateFromDevice();
    void sendResult (int code);
    int getResult() const;

    //==============================================================================
    // Request mix-in overrides.
    void poll() override;
    void onParameterValue (const ParameterValueInfo& info) override;
    void onParameterIntValue (const ParameterValueInfo& info) override;
    void onChannelStatus (int effectId, int curve, juce::int32 status) override;
    void onChannelData (int effectId, int curve, const juce::uint8* data, int size) override;
    void onModifierValue (int effectId, int parameterId, juce::int32 value) override;
    void setParameter (const ParameterMessage& message, bool coalesce, juce::UndoManager* undoManager) override;

    //==============================================================================
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void buttonClicked (juce::Button* button) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void rescale (bool apply) override;

    //==============================================================================
    // State, for the main content and tests.
    juce::int16 getTargetEffect() const noexcept { return targetEffect; }
    juce::int16 getTargetParameter() const noexcept { return targetParameter; }
    juce::int16 getModifierId() const noexcept { return modifierId; }
    int getSourceType() const noexcept { return sourceType; }
    bool isExpertView() const noexcept { return expertView; }
    bool isRefreshPending() const noexcept { return refreshPending; }
    const ParameterMessage& getPendingSource() const noexcept { return pendingSource; }
    const juce::OwnedArray<ORBEffectParam>& getControls() const noexcept { return controls; }
    /** The control bound to a modifier parameter, null for none. */
    ORBEffectParam* findControl (int parameterId) const;
    /** The outer (0) or inner (1) panel of the current view. */
    juce::Rectangle<int> getPanel (int which) const;
    ControllerEditor& getControllerEditor() const noexcept { return *controllerEditor; }
    ORBLabelComponent* getTitleLabel() const noexcept { return titleLabel.get(); }
    ORBDrawableButton* getCloseButton() const noexcept { return closeButton.get(); }
    ZQ3RectTextBtn* getExpertButton() const noexcept { return expertButton.get(); }
    ZQ3RectTextBtn* getSourceEditButton() const noexcept { return sourceEditButton.get(); }

    /** The variant and page of the controller editor a source opens; false for a source
        without a page of its own. */
    static bool sourcePage (int source, juce::String& variantName, juce::String& pageName);

private:
    void readSkin();
    void buildPage();
    void clearControls();
    void placeControl (std::unique_ptr<ORBEffectParam> binding, const EditorControl& entry, int focusOrder);
    EffectPage* findFirstPage (EffectLayoutManager& layouts) const;
    void applyParameterValue (const ParameterValueInfo& info);
    void requestGraphStatus (bool forced);
    void applyEnablement();
    void sendControlValue (ORBEffectParam& control);
    void openSourceEditor();
    void applyChannelMaximum();
    bool isVersionAdmitted (const VersionControl& item) const;
    V3GraphCtrl* findGraph (int curve) const;
    bool isControllerEditorShown() const;

    // Services.
    SkinManager* skin = nullptr;
    EffectLayoutManager* standardLayouts = nullptr;
    EffectLayoutManager* expertLayouts = nullptr;
    ParameterControlFactory* controlFactory = nullptr;
    ZQ3DeviceManager* deviceManager = nullptr;
    ScreenHost& host;

    juce::int16 targetEffect = 0;
    juce::int16 targetParameter = -1;
    juce::int16 modifierId = 0;
    int sourceType = 0;
    bool expertView = false;
    bool refreshPending = false;
    ParameterMessage pendingSource{0, noPendingSource, 0, 0.0f};
    juce::uint32 lastValuePoll = 0, lastGraphPoll = 0, lastModifierPoll = 0;

    mutable juce::CriticalSection resultLock;
    int result = 0;

    std::array<juce::Rectangle<int>, 2> expertRects;
    std::array<juce::Rectangle<int>, 2> basicRects;
    ZQ3RectTextBtnProps expertButtonProps, sourceEditButtonProps;

    std::unique_ptr<ORBLabelComponent> titleLabel;
    std::unique_ptr<ORBDrawableButton> closeButton;
    std::unique_ptr<ZQ3RectTextBtn> sourceEditButton;
    std::unique_ptr<ZQ3RectTextBtn> expertButton;
    juce::OwnedArray<ORBEffectParam> controls;
    std::unique_ptr<ControllerEditor> controllerEditor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModifierDialog)
};
