#pragma once

#include "OptionItem.h"
#include "PreferencesCategory.h"

#include <memory>

class ORBDrawableButton;
class ORBLabelComponent;

/** The "Cabinet Import" preferences page: how impulse responses are processed on import,
    which cabinet format they become and which channels of a stereo WAV file are offered.
    It only stores the three settings; the importer reads them on each import. */
class PrefsCabImport : public PreferencesCategory, public juce::Button::Listener
{
public:
    static constexpr const char* sectionName = "PreferencesCabImport";

    static const OptionItem irProcessingTable[];
    static const OptionItem irOutputTable[];
    static const OptionItem wavImportTable[];

    PrefsCabImport (const juce::String& categoryName, PreferencesDialog& owner);
    ~PrefsCabImport() override;

    void refreshFromSettings() override;
    /** The three drop-downs. */
    void setControlsEnabled (bool enabled) override;
    void rescale (bool apply) override;
    void buttonClicked (juce::Button* button) override;

    void chooseIrProcessingMode();
    void chooseIrOutputFormat();
    void chooseWavImportFormat();

    ORBDrawableButton* getIrProcessingButton() const noexcept { return btnIrProcessing.get(); }
    ORBDrawableButton* getIrOutputButton() const noexcept { return btnIrOutput.get(); }
    ORBDrawableButton* getWavImportButton() const noexcept { return btnWavImport.get(); }
    ORBLabelComponent* getIrProcessingNotes() const noexcept { return notesIrProcessing.get(); }

private:
    void buildFromSkin();
    void choose (ORBDrawableButton* button, const OptionItem* table, juce::int32& setting);

    std::unique_ptr<ORBLabelComponent> labelCabImport, labelIrProcessing, notesIrProcessing, labelIrOutput,
        notesIrOutput, labelWavImport, notesWavImport;
    std::unique_ptr<ORBDrawableButton> btnIrProcessing, btnIrOutput, btnWavImport;

    JUCE_DECLARE_NON_COPYABLE (PrefsCabImport)
};
