// CorvaneBotDialog as the host of its firmware offer: the offer's buttons, the firmware it
// hands over for sending, the package panel's rows.
#include "updates/tool/window/CorvaneBotDialog.h"

#include "controls/buttons/ORBPaintedButton.h"
#include "updates/panels/cbFirmwarePanel.h"
#include "updates/panels/cbMultiFirmwarePanel.h"

ToolFirmwareOffer* CorvaneBotDialog::getFirmwareOffer()
{
    // Made on first use, so that a derived window's offer is the one made.
    if (firmwareOffer == nullptr && !destroying)
        firmwareOffer = createFirmwareOffer (*this, getSettingsFile());
    return firmwareOffer.get();
}

std::unique_ptr<ToolFirmwareOffer> CorvaneBotDialog::createFirmwareOffer (ToolFirmwareOffer::Host& host,
                                                                          juce::PropertySet* toolSettings)
{
    return std::make_unique<ToolFirmwareOffer> (host, &skin, toolSettings, &editorSettings, &link, this);
}

void CorvaneBotDialog::loadFirmwareForSending (const juce::MemoryBlock& firmware)
{
    loadDataToSend (firmware, {}, true);
}

juce::File CorvaneBotDialog::getReceiveFolder() { return getWorkFolder (false); }

void CorvaneBotDialog::setReceiveFolder (const juce::File& folder) { setWorkFolder (false, folder); }

void CorvaneBotDialog::sendFirmwareData (juce::MemoryBlock& fileBytes)
{
    // A package row is sent only as firmware of the connected model.
    auto* offer = getFirmwareOffer();
    if (offer == nullptr || !offer->acceptFirmwareData (fileBytes))
        return;
    loadDataToSend (fileBytes, {}, true);
    beginTransfer();
}

void CorvaneBotDialog::updateFirmwareButtons()
{
    const auto* offer = firmwareOffer.get();
    const bool offered = offer != nullptr && sendMode && offer->isFirmwareOffered();
    const juce::String available = offer != nullptr ? offer->getAvailableText() : juce::String();
    const juce::String ready = offer != nullptr ? offer->getReadyText() : juce::String();
    setButtonLabel (btnFirmwareAvailable, available);
    setButtonLabel (btnFirmwareReady, ready);
    // A button without text has nothing to say: it stays hidden.
    setShown (btnFirmwareAvailable, offered && available.isNotEmpty() && !firmwareReady &&
                                        shownFirmwarePanel() == nullptr && multiFirmwarePanel == nullptr);
    setShown (btnFirmwareReady, offered && ready.isNotEmpty() && firmwareReady);
}
