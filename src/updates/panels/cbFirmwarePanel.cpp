/*
 * Builds the firmware notice from widgets described in the skin, and turns its buttons and the
 * Escape key into the base panel's accept() and dismiss(). The constructor creates the widgets,
 * setInfo() fills in the texts, and button clicks arrive through changeListenerCallback(). A
 * widget that could not be made stays null, so later code tests the pointer before using it.
 */
#include "updates/panels/cbFirmwarePanel.h"

#include "controls/buttons/ORBPaintedButton.h"
#include "controls/buttons/SkinButtonFactories.h"
#include "link/messages/DeviceInfoMessages.h"
#include "model/definitions/ORBEffectParam.h"
#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"
#include "skin/widgets/ORBLabelComponent.h"
#include "updates/windows/UpdateDialogSupport.h"

namespace
{
// The call fills both texts; the model is dropped because the sentence in setInfo() needs just the
// version.
juce::String versionTextOf (const FirmwareVersionInfo& version)
{
    juce::String model, text;
    version.getModelAndVersionText (model, text);
    return text;
}
} // namespace

cbFirmwarePanel::cbFirmwarePanel (const SkinManager* skin)
{
    setOpaque (true);
    setWantsKeyboardFocus (true);
    if (skin != nullptr && skin->isLoaded())
        buildFromSkin (*skin);
}

cbFirmwarePanel::~cbFirmwarePanel()
{
    // setLookAndFeel() takes no ownership, so the toggle lets go of toggleLook before either is
    // destroyed.
    if (skipToggle != nullptr)
        skipToggle->setLookAndFeel (nullptr);
    for (auto* b : {downloadButton.get(), cancelButton.get()})
        if (b != nullptr)
            b->removeChangeListener (this);
}

void cbFirmwarePanel::buildFromSkin (const SkinManager& skin)
{
    const auto* section = skin.getSection (skinSection);
    if (section == nullptr)
        return;
    const auto widget = [section] (const char* name) { return SkinManager::findWidget (section, name); };

    const auto label = [this, &skin, &widget] (const char* name)
    {
        auto made = UpdateDialogSupport::createLabel (&skin, widget (name));
        if (made != nullptr)
            addAndMakeVisible (*made);
        return made;
    };
    titleLabel = label ("labelTitle");
    versionLabel = label ("labelVersion");
    importantLabel = label ("labelImportant");
    description1Label = label ("labelDescription1");
    description2Label = label ("labelDescription2");

    const auto button = [this, &skin, &widget] (const char* name)
    {
        std::unique_ptr<ORBPaintedButton> made (createPaintedButtonFromSkin (&skin, widget (name), true));
        if (made != nullptr)
        {
            // Clicks are reported as change messages. The destructor undoes this registration, so
            // a button kept elsewhere than in the two members would need its own removal.
            made->addChangeListener (this);
            addAndMakeVisible (*made);
        }
        return made;
    };
    downloadButton = button ("btnDownload");
    cancelButton = button ("btnSkip");

    if (const auto* e = widget ("editorReleaseNotes"))
    {
        notesBox = UpdateDialogSupport::createNotesBox (readSkinBounds (*e));
        addAndMakeVisible (*notesBox);
    }
    if (const auto* e = widget ("checkSkip"))
    {
        skipToggle = std::make_unique<juce::ToggleButton> (e->getStringAttribute ("text"));
        skipToggle->setColour (juce::TextEditor::focusedOutlineColourId,
                               readSkinColour (*e, "focusedOutlineColor", juce::Colours::black));
        skipToggle->setColour (juce::ToggleButton::tickColourId,
                               readSkinColour (*e, "buttonColor", juce::Colours::black));
        skipToggle->setColour (juce::ToggleButton::textColourId,
                               readSkinColour (*e, "textColor", juce::Colours::black));
        skipToggle->setBounds (readSkinBounds (*e));
        // Without a font attribute the look keeps its own 14-point font. A named font without a
        // size is also taken at 14.
        if (e->getStringAttribute ("font").isNotEmpty())
            toggleLook.setToggleFont (skin.getFont (e->getStringAttribute ("font"),
                                                    static_cast<float> (e->getDoubleAttribute ("fontSize", 14.0))));
        skipToggle->setLookAndFeel (&toggleLook);
        addAndMakeVisible (*skipToggle);
    }
}

void cbFirmwarePanel::setInfo (const FirmwareVersionInfo& device, const FirmwareUpdateInfo& entry)
{
    FirmwareVersionInfo offered;
    // The entry's revision goes into the minor field, so that the offered and the installed
    // version are formatted by the same code.
    offered.major = entry.major;
    offered.minor = entry.revision;
    offered.modelId = static_cast<juce::uint8> (entry.modelId);
    if (versionLabel != nullptr)
        versionLabel->setText ("Firmware version " + versionTextOf (offered) + " is available. You have version " +
                                   versionTextOf (device) + " installed.",
                               juce::dontSendNotification);
    // The false keeps the editor from sending a text-changed message for a text set by the
    // program.
    if (notesBox != nullptr)
        notesBox->setText (entry.releaseNotes, false);
    // A tick left from an earlier offer must not count for this one.
    if (skipToggle != nullptr)
        skipToggle->setToggleState (false, juce::dontSendNotification);
}

bool cbFirmwarePanel::isSkipTicked() const { return skipToggle != nullptr && skipToggle->getToggleState(); }

bool cbFirmwarePanel::keyPressed (const juce::KeyPress& key)
{
    if (key != juce::KeyPress::escapeKey)
        return false;
    // The host may delete the panel during this call, so only a constant is returned after it.
    dismiss();
    return true;
}

void cbFirmwarePanel::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    const auto clicked = [source] (const std::unique_ptr<ORBPaintedButton>& b)
    {
        // The source alone is not enough: the button's event code must also say that the message
        // is about a click.
        return b != nullptr && source == static_cast<juce::ChangeBroadcaster*> (b.get()) &&
               b->getEventCode() == ORBEvent::clickOrToggle;
    };
    // At most one branch runs and it is the last step, because the panel may be gone when the call
    // returns.
    if (clicked (downloadButton))
        accept();
    else if (clicked (cancelButton))
        dismiss();
}

juce::String cbFirmwarePanel::getVersionText() const
{
    return versionLabel != nullptr ? versionLabel->getText() : juce::String();
}
juce::String cbFirmwarePanel::getNotesText() const
{
    return notesBox != nullptr ? notesBox->getText() : juce::String();
}
juce::Button* cbFirmwarePanel::getDownloadButton() const noexcept { return downloadButton.get(); }
juce::Button* cbFirmwarePanel::getCancelButton() const noexcept { return cancelButton.get(); }
