#pragma once

#include "editors/frame/RemoteAssignmentView.h"
#include "editors/parameter/ParameterEditor.h"

#include <array>
#include <memory>

class ORBControlField;
class ORBLabelComponent;
class RectTextButton;

/** The parameter editor of the standard view: the pages of the standard layout file, a
    column of ten page buttons, the amp channel selector on the Output block's first page and
    the MIDI remote-assignment panel on the Global block's "MIDI/Remote" page. The block
    editor frame creates it and forwards block selections and page steps to it. Message
    thread only. */
class EffectStandardEditor : public ParameterEditor, public RemoteAssignmentView::Listener
{
public:
    static constexpr juce::int16 plexDelayVariantParameter = 94;
    static constexpr int numChannels = 4;
    static constexpr const char* remotePageName = "MIDI/Remote";
    static constexpr int remotePanelX = 750, remotePanelY = 8;

    /** The amp's parameters that are usable only while the preset holds an amp. */
    static constexpr std::array<juce::uint16, 3> ampParameters{0, 150, 8};

    /** `makeRemoteView` builds the MIDI remote-assignment panel; without it the "MIDI/Remote"
        page shows only its layout controls. */
    EffectStandardEditor (const PanelContext& context, ScreenHost& host, RemoteAssignmentViewMaker makeRemoteView = {});
    ~EffectStandardEditor() override;

    //==============================================================================
    void getSpecialParameterIds (juce::uint16 forBlockId, juce::int16& typeParameter,
                                 juce::int16& variantParameter) override;
    void updateFromDevice() override;
    void buildFromSkin() override;
    void buildPage() override;
    void clearControls (bool clearControlList, bool clearBindings) override;
    void findControlsForParameter (juce::uint16 forBlockId, juce::uint16 parameterId,
                                   juce::Array<ORBEffectParam*>& list) override;
    void hook (juce::Array<ORBEffectParam*>& list) override;
    /** The remote panel's widgets on its current tab: their choices go to the device. */
    ORBEffectParam* findHostedBinding (const juce::ChangeBroadcaster* source) const override;
    void createPageButtons() override;
    void buttonClicked (juce::Button* button) override;
    void remoteTabChanged() override;
    /** The view fills the editor, behind the page-button column. */
    void resized() override;

    /** Builds the page-button column from one skin element. */

    //==============================================================================
    /** The amp's channel (0-3) in the preset state, or -1 without a valid state, without an
        amp in the preset or with a channel outside 0-3. */
    int findAmpChannel() const;

    RemoteAssignmentView* getRemoteView() const noexcept { return remoteView.get(); }
    ORBLabelComponent* getChannelLabel() const noexcept { return channelLabel.get(); }
    ORBControlField* getChannelField() const noexcept { return channelField.get(); }
    RectTextButton* getChannelButton (int index) const { return channelButtons[index]; }
    int getNumChannelButtons() const noexcept { return channelButtons.size(); }

private:
    void updateAmpChannelSelector();
    void deleteRemoteView();

    RemoteAssignmentViewMaker remoteViewMaker;
    std::unique_ptr<RemoteAssignmentView> remoteView;
    std::unique_ptr<ORBLabelComponent> channelLabel;
    std::unique_ptr<ORBControlField> channelField;
    juce::OwnedArray<RectTextButton> channelButtons;

    JUCE_DECLARE_NON_COPYABLE (EffectStandardEditor)
};
