/*
 * Lets the user pick three import options from drop-down menus and keeps each choice as a small
 * number in the shared settings. The tables below tie those numbers to their menu texts and serve
 * both directions: refreshFromSettings turns a stored number into a button caption, while a click
 * goes through buttonClicked and a choose method to showOptionMenu, and the picked number is
 * written back. The buttons are read from the skin in the constructor and may be null, so
 * refreshing and enabling test them first.
 */
#include "PrefsCabImport.h"

#include "PreferencesDialog.h"
#include "controls/buttons/ORBDrawableButton.h"
#include "controls/buttons/SkinButtonFactories.h"
#include "model/settings/ZQ3GlobalConfiguration.h"
#include "skin/SkinManager.h"
#include "skin/widgets/ORBLabelComponent.h"

// The number is what the settings store and the text is what the user sees, so renumbering a row
// changes the meaning of settings already stored. The row with -1 and a null text ends the table,
// and 0 must stay unused because choose takes it as no choice.
const OptionItem PrefsCabImport::irProcessingTable[] = {
    {1, "None"},
    {2, "Auto Trim"},
    {3, "Min Phase"},
    {-1, nullptr},
};

const OptionItem PrefsCabImport::irOutputTable[] = {
    {1, "Normal"},
    {2, "Lumora"},
    {-1, nullptr},
};

const OptionItem PrefsCabImport::wavImportTable[] = {
    {1, "Left Only"},
    {2, "Right Only"},
    {3, "Both Left and Right (default)"},
    {-1, nullptr},
};

PrefsCabImport::PrefsCabImport (const juce::String& name, PreferencesDialog& ownerDialog)
    : PreferencesCategory (name, ownerDialog)
{
    buildFromSkin();
}

// Defined here because the header only forward-declares the widget classes, and unique_ptr needs
// their full types to delete them.
PrefsCabImport::~PrefsCabImport() = default;

void PrefsCabImport::buildFromSkin()
{
    readSkinWidgets (sectionName, {
                                      {"labelCabImport", labelReader (labelCabImport)},
                                      {"labelIrProcessing", labelReader (labelIrProcessing)},
                                      {"btnIrProcessing", dropDownReader (btnIrProcessing, this)},
                                      {"notesIrProcessing", labelReader (notesIrProcessing, true)},
                                      {"labelIrOutput", labelReader (labelIrOutput)},
                                      {"btnIrOutput", dropDownReader (btnIrOutput, this)},
                                      {"notesIrOutput", labelReader (notesIrOutput, true)},
                                      {"labelWavImport", labelReader (labelWavImport)},
                                      {"btnWavImport", dropDownReader (btnWavImport, this)},
                                      {"notesWavImport", labelReader (notesWavImport, true)},
                                  });
}

void PrefsCabImport::refreshFromSettings()
{
    auto* settings = &owner.getContext().settings;
    if (settings == nullptr)
        return;

    const struct
    {
        ORBDrawableButton* button;
        const OptionItem* table;
        juce::int32 value;
    } dropDowns[] = {{btnIrProcessing.get(), irProcessingTable, settings->irProcessingMode},
                     {btnIrOutput.get(), irOutputTable, settings->irOutputFormat},
                     {btnWavImport.get(), wavImportTable, settings->wavImportFormat}};
    for (const auto& d : dropDowns)
    {
        // A stored irProcessingMode of 2 gives "Auto Trim". An empty text, or one equal to the
        // present name, leaves the button untouched.
        const auto text = findOptionText (d.table, d.value);
        if (d.button != nullptr && text.isNotEmpty() && text != d.button->ORBEffectParam::getName())
            d.button->ORBEffectParam::setName (text);
    }
}

void PrefsCabImport::setControlsEnabled (bool enabled)
{
    for (auto* button : {btnIrProcessing.get(), btnIrOutput.get(), btnWavImport.get()})
        if (button != nullptr)
            button->setEnabled (enabled);
}

// The setting comes in by reference, so one method serves all three options. A result of 0 means
// nothing was picked and keeps the old value.
void PrefsCabImport::choose (ORBDrawableButton* button, const OptionItem* table, juce::int32& setting)
{
    const int id = showOptionMenu (button, table, &owner.getContext().settings);
    if (id != 0)
        setting = id;
}

void PrefsCabImport::chooseIrProcessingMode()
{
    if (auto* settings = &owner.getContext().settings)
        choose (btnIrProcessing.get(), irProcessingTable, settings->irProcessingMode);
}

void PrefsCabImport::chooseIrOutputFormat()
{
    if (auto* settings = &owner.getContext().settings)
        choose (btnIrOutput.get(), irOutputTable, settings->irOutputFormat);
}

void PrefsCabImport::chooseWavImportFormat()
{
    if (auto* settings = &owner.getContext().settings)
        choose (btnWavImport.get(), wavImportTable, settings->wavImportFormat);
}

void PrefsCabImport::buttonClicked (juce::Button* button)
{
    // A button that was not built is a null pointer too, so a null argument would otherwise match
    // it in the comparisons below.
    if (button == nullptr)
        return;
    if (button == btnIrProcessing.get())
        chooseIrProcessingMode();
    else if (button == btnIrOutput.get())
        chooseIrOutputFormat();
    else if (button == btnWavImport.get())
        chooseWavImportFormat();
}

void PrefsCabImport::rescale (bool apply)
{
    rescaleChildren (apply, {labelCabImport.get(), labelIrProcessing.get(), btnIrProcessing.get(),
                             notesIrProcessing.get(), labelIrOutput.get(), btnIrOutput.get(), notesIrOutput.get(),
                             labelWavImport.get(), btnWavImport.get(), notesWavImport.get()});
}
