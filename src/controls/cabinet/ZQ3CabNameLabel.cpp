#include "ZQ3CabNameLabel.h"

#include "controls/factory/ControlInput.h"
#include "controls/knobs/StepKeys.h"

#include "data/CabinetData.h"
#include "data/cabinets/IrConverter.h"
#include "device/manager/ZQ3DeviceManager.h"
#include "model/settings/GlobalConfiguration.h"
#include "model/texts/LocalisedTextStore.h"
#include "model/texts/StringHelpers.h"
#include "platform/UiServices.h"

namespace
{
constexpr int importTitleTextId = 24;

/** A remembered folder, the Documents folder when it is empty or gone. */
juce::File rememberedFolder (juce::String path)
{
    defaultToDocumentsFolder (path);
    return path.isNotEmpty() && juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
}
} // namespace

std::unique_ptr<ZQ3CabNameLabel> createZQ3CabNameLabel (const LabelProps& props)
{
    if (!props.valid)
        return nullptr;

    auto label = std::make_unique<ZQ3CabNameLabel>();
    label->applyProps (props);
    return label;
}

//==============================================================================
ZQ3CabNameLabel::ZQ3CabNameLabel()
{
    setWantsKeyboardFocus (true);
    enableEvents();
}

ZQ3CabNameLabel::~ZQ3CabNameLabel() { stopListening(); }

void ZQ3CabNameLabel::setDeviceManager (ZQ3DeviceManager* manager)
{
    if (manager != deviceManager)
        stopListening();
    deviceManager = manager;
}

void ZQ3CabNameLabel::setBank (int newBank)
{
    bank = newBank;
    updateCabName();
}

void ZQ3CabNameLabel::setSlot (int newSlot)
{
    slot = newSlot;
    updateCabName();
}

void ZQ3CabNameLabel::updateCabName()
{
    if (deviceManager == nullptr)
        return;

    juce::String cabName;
    juce::int32 kind = 255;
    if (deviceManager->getCabinetName (bank, slot, cabName, kind))
        setText (cabName.trim(), juce::dontSendNotification);
}

//==============================================================================
bool ZQ3CabNameLabel::isInterestedInFileDrag (const juce::StringArray& files) { return files.size() == 1; }

void ZQ3CabNameLabel::setDropHighlight (bool on)
{
    if (dropHighlight == on)
        return;

    dropHighlight = on;
    repaint();
}

void ZQ3CabNameLabel::fileDragEnter (const juce::StringArray&, int, int) { setDropHighlight (true); }

void ZQ3CabNameLabel::fileDragMove (const juce::StringArray&, int, int) {}

void ZQ3CabNameLabel::fileDragExit (const juce::StringArray&) { setDropHighlight (false); }

void ZQ3CabNameLabel::filesDropped (const juce::StringArray& files, int, int)
{
    juce::Component::SafePointer<ZQ3CabNameLabel> safeThis (this);
    if (files.size() == 1)
        importCabFromFile (files[0]);
    if (safeThis != nullptr)
        setDropHighlight (false);
}

//==============================================================================
IrConverter& ZQ3CabNameLabel::getConverter()
{
    if (converter == nullptr)
        converter = std::make_unique<IrConverter>();
    return *converter;
}

void ZQ3CabNameLabel::showWarning (const juce::String& text)
{
    UiServices::get().showMessageAsync (UiServices::Icon::warning, messageTitle, text, this);
}

bool ZQ3CabNameLabel::refuseImport (const juce::String& text)
{
    showWarning (text);
    return false;
}

bool ZQ3CabNameLabel::importCabFromFile (const juce::String& path)
{
    // Without a known bank and cabinet there is nowhere to put it: refused before converting.
    if (deviceManager == nullptr || (bank != 0 && bank != 1) || slot < 0)
        return refuseImport (selectBankText);

    auto& conv = getConverter();
    if (settings != nullptr)
        conv.setCipherKey (CabinetCipher::keyFromText (settings->cabCipherKey));
    conv.setFile (path);
    conv.loadAllFiles();
    juce::Array<IrFileInfo*> results;
    conv.getResults (results);
    if (results.isEmpty())
        return refuseImport (invalidFileText);

    auto& info = *results.getFirst();
    const bool deviceFormatSource = info.fileType == IrFileInfo::sysExFile || info.fileType == IrFileInfo::irFile;
    if (deviceFormatSource && info.sampleCount == 65536)
        return refuseImport (omniraText);

    // Every WAV file converts its first channel, a stereo one too.
    if (info.fileType == IrFileInfo::wavFile)
        info.channel = 1;

    if (!info.ok && info.resultCode != IrFileInfo::highResolution)
        return refuseImport (invalidFileText);

    // Stored settings are held to their ranges when read; these are held here as well.
    int mode = settings != nullptr ? settings->irProcessingMode : IrConverter::minimumPhaseMode;
    if (mode < IrConverter::noProcessing || mode > IrConverter::minimumPhaseMode)
        mode = IrConverter::noProcessing;
    int format = settings != nullptr ? settings->irOutputFormat : IrConverter::highResolutionFormat;
    if (format != IrConverter::standardFormat)
        format = IrConverter::highResolutionFormat;

    juce::MemoryBlock cab;
    if (!conv.convertToCab (info, mode, format, cab))
        return refuseImport (invalidFileText);

    if (deviceManager->getJob (DeviceJob::importUserCab).isRunning())
        return refuseImport (importBusyText);
    if (!deviceManager->importUserCab (bank, slot, cab))
        return refuseImport (invalidFileText);
    return true;
}

//==============================================================================
void ZQ3CabNameLabel::showCabMenu()
{
    const bool enabled = deviceManager != nullptr && bank == 0;
    juce::PopupMenu menu;
    menu.addItem (importItemId, "Import Cab...", enabled);
    menu.addItem (exportItemId, "Export Cab...", enabled);

    juce::Component::SafePointer<ZQ3CabNameLabel> safeThis (this);
    const int chosen = UiServices::get().showPopupMenu (menu, this);
    if (safeThis == nullptr || !enabled)
        return;

    if (chosen == importItemId)
        chooseAndImportCab();
    else if (chosen == exportItemId)
        startExport();
}

void ZQ3CabNameLabel::chooseAndImportCab()
{
    juce::String title;
    if (textStore == nullptr || !textStore->getLocalisedText (importTitleTextId, title))
        title = defaultImportTitle;

    const auto folder = rememberedFolder (settings != nullptr ? settings->mruDirImport : juce::String());
    juce::Component::SafePointer<ZQ3CabNameLabel> safeThis (this);
    const auto chosen = UiServices::get().chooseFileToOpen (title, folder, "*.syx");
    if (safeThis == nullptr || chosen == juce::File())
        return;

    if (settings != nullptr)
        settings->mruDirImport = chosen.getParentDirectory().getFullPathName();
    importCabFromFile (chosen.getFullPathName());
}

//==============================================================================
bool ZQ3CabNameLabel::startExport()
{
    // Until the editor has set the slot there is no cabinet to ask for.
    if (deviceManager == nullptr || awaitingExport || slot < 0)
        return false;
    // A running export belongs to someone else: its end is not this label's to answer.
    if (deviceManager->getJob (DeviceJob::exportUserCab).isRunning())
        return false;
    if (!deviceManager->exportUserCab (bank, slot))
        return false;

    awaitingExport = true;
    deviceManager->addChangeListener (this);
    return true;
}

void ZQ3CabNameLabel::stopListening()
{
    if (awaitingExport && deviceManager != nullptr)
        deviceManager->removeChangeListener (this);
    awaitingExport = false;
}

void ZQ3CabNameLabel::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (!awaitingExport || deviceManager == nullptr || source != deviceManager)
        return;
    if (deviceManager->getNotificationCode() == notifyExportUserCabEnded)
    {
        exportCab();
        return;
    }

    // A failed or cancelled export ends without its end code: stop waiting for it, so that a
    // later export's end is not taken for this one's.
    const auto& job = deviceManager->getJob (DeviceJob::exportUserCab);
    if (!job.isRunning() && job.getResult() != OrbStateMachine::resultCompleted)
        stopListening();
}

juce::File ZQ3CabNameLabel::makeExportTarget (const juce::File& folder, const juce::String& cabName)
{
    // A name of dots alone would still name the folder itself or its parent.
    const auto legal = juce::File::createLegalFileName (cabName.trim());
    if (legal.isEmpty() || legal.containsOnly ("."))
        return folder;

    const auto target = folder.getChildFile (legal);
    return target.isAChildOf (folder) ? target : folder;
}

void ZQ3CabNameLabel::exportCab()
{
    if (!awaitingExport || deviceManager == nullptr)
        return;
    stopListening();

    // A failed export has been reported by the manager; whatever it collected is not saved.
    if (deviceManager->getJob (DeviceJob::exportUserCab).getResult() != OrbStateMachine::resultCompleted)
        return;

    juce::MemoryBlock dump, words;
    deviceManager->getCabDump (dump);
    if (dump.isEmpty() || !parseCabDump (dump, words))
    {
        showWarning (invalidExportText);
        return;
    }

    juce::String cabName;
    unpackCabName (words, cabName);

    // The user's choice is saved even when the page closed meanwhile: nothing of the label
    // is read after the chooser.
    auto* const config = settings;
    const auto folder = rememberedFolder (config != nullptr ? config->mruDirectory : juce::String());
    juce::Component::SafePointer<ZQ3CabNameLabel> safeThis (this);
    auto chosen = UiServices::get().chooseFileToSave (exportChooserTitle, makeExportTarget (folder, cabName), "*.syx");
    if (chosen == juce::File())
        return;

    if (config != nullptr)
        config->mruDirectory = chosen.getParentDirectory().getFullPathName();
    if (!chosen.hasFileExtension ("syx"))
        chosen = chosen.getSiblingFile (chosen.getFileName() + ".syx");

    juce::String error;
    if (!writeMemoryBlockToFile (error, chosen.getFullPathName(), dump))
    {
        if (error.isEmpty())
            error = "Unable to write \"" + chosen.getFullPathName() + "\".";
        UiServices::get().showMessageAsync (UiServices::Icon::warning, messageTitle, error, safeThis.getComponent());
    }
}

//==============================================================================
void ZQ3CabNameLabel::mouseDown (const juce::MouseEvent& e)
{
    if (isEnabled() && e.mods.isRightButtonDown())
    {
        juce::Component::SafePointer<ZQ3CabNameLabel> safeThis (this);
        showCabMenu();
        if (safeThis == nullptr)
            return;
    }
    ORBLabelComponent::mouseDown (e);
}

void ZQ3CabNameLabel::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // The first display flag is the wheel switch, the second reverses its direction.
    if (isEnabled() && getFirstDisplayFlag() && wheel.deltaY != 0.0f)
    {
        const bool up = (wheel.deltaY > 0.0f) != getSecondDisplayFlag();
        notify (getStepEventCode (up), false, 0);
    }
    ORBLabelComponent::mouseWheelMove (e, wheel);
}

bool ZQ3CabNameLabel::keyPressed (const juce::KeyPress& key)
{
    if (!isEnabled())
        return false;

    if (const int step = arrowKeyStepEvent (key); step != 0)
    {
        notify (step, false, 0);
        return true;
    }
    return false;
}

void ZQ3CabNameLabel::focusGained (FocusChangeType cause)
{
    // A right click gives the focus before its mouse-down opens the menu: the select event
    // then waits for the menu to close (mouseDown sends it), or the owner would act on it
    // while the menu is still open.
    const bool menuClick =
        cause == focusChangedByMouseClick && juce::ModifierKeys::currentModifiers.isRightButtonDown() && isEnabled();
    if (!menuClick)
        notifyFocusTaken (*this, cause);

    // Updates the mouse-over state and opens an editable label's editor on Tab.
    ORBLabelComponent::focusGained (cause);
}

void ZQ3CabNameLabel::paint (juce::Graphics& g)
{
    ORBLabelComponent::paint (g);

    if (dropHighlight)
        drawDashedRect (g, {1, 1, juce::jmax (0, getWidth() - 2), juce::jmax (0, getHeight() - 2)},
                        juce::Colour (highlightColour), 0.5f);
}
