// The backup tool's file handling on arbitrary bytes: kind detection, the sending check and
// the send plan (its dialogs answered through the seam by pressing their own buttons), and
// the backup reply check on arbitrary reply lists. A plan that is made must pass the check
// as it will be sent, and a bank may never reach past Z4.

#include "FuzzSupport.h"
#include "app/startup/EmbeddedResources.h"
#include "link/messages/PresetDumpMessages.h"
#include "link/transport/SysExTransaction.h"
#include "platform/UiServices.h"
#include "skin/SkinManager.h"
#include "updates/tool/ZQ3Device.h"

namespace
{
/** Answers every question from the input's first bytes and shows nothing. */
class FuzzUi final : public UiServices
{
public:
    // Masked to 0 to 63 from the input's first byte before a plan is built. JUCE menus give 0 when
    // dismissed, so that case comes up too.
    int menuAnswer = 0;
    void showMessage (Icon, const juce::String&, const juce::String&, juce::Component*) override {}
    void showMessageAsync (Icon, const juce::String&, const juce::String&, juce::Component*) override {}
    bool askOkCancel (Icon, const juce::String&, const juce::String&, const juce::String&, const juce::String&,
                      juce::Component*) override
    {
        return false;
    }
    bool askYesNo (Icon, const juce::String&, const juce::String&, juce::Component*) override { return false; }
    Choice askYesNoCancel (Icon, const juce::String&, const juce::String&, juce::Component*) override
    {
        return Choice::cancel;
    }
    int showPopupMenu (const juce::PopupMenu&, juce::Component*) override { return menuAnswer; }
    juce::File chooseFileToOpen (const juce::String&, const juce::File&, const juce::String&) override { return {}; }
    juce::Array<juce::File> chooseFilesToOpen (const juce::String&, const juce::File&, const juce::String&) override
    {
        return {};
    }
    juce::File chooseFileToSave (const juce::String&, const juce::File&, const juce::String&) override { return {}; }
    juce::File chooseFolder (const juce::String&, const juce::File&) override { return {}; }
    std::optional<juce::String> promptForText (const juce::String&, const juce::String&, const juce::String&) override
    {
        return std::nullopt;
    }
};

class FuzzDevice final : public ZQ3Device
{
public:
    // Shares the input's first byte with the menu answer. Only bit 7 counts here and the menu
    // takes the low six bits, so cancelling and the menu choice vary independently.
    std::uint8_t choice = 0;

protected:
    // Replaces the modal run of a dialog: the component's name picks the dialog, with system as
    // the fallback, and its buttons are clicked by direct calls, so nothing waits for a user.
    int runDialog (juce::Component& dialog, const juce::String&) override
    {
        const auto which = dialog.getName() == "Bank Dialog"       ? Dialog::bank
                           : dialog.getName() == "Cab File Dialog" ? Dialog::cab
                                                                   : Dialog::system;
        auto press = [&] (const char* name)
        {
            // A widget that is missing or not a button gives a null cast, and the press does
            // nothing.
            if (auto* b = dynamic_cast<juce::Button*> (findDialogWidget (which, name)))
                buttonClicked (b);
        };
        if ((choice & 0x80) != 0)
        {
            press ("btnCancel");
        }
        else
        {
            // Only the bank dialog gets this extra press. It must precede btnSend, the last press
            // before the closed code is read.
            if (which == Dialog::bank)
                press ("btnBank");
            press ("btnSend");
        }
        // If no press closed the dialog there is no code, and 0 is returned.
        return getClosedCode().value_or (0);
    }
};

SkinManager& toolSkin()
{
    static SkinManager skin;
    static bool loaded = false;
    if (!loaded)
    {
        loaded = true;
        const auto bytes = EmbeddedResources::toolSkinArchive();
        // Neither the stream nor the zip copies or owns what it is given, so both have to stay in
        // scope until loadArchive returns.
        juce::MemoryInputStream stream (bytes.data, bytes.size, false);
        juce::ZipFile zip (&stream, false);
        skin.loadArchive (zip, "__components.xml", 2.0);
    }
    return skin;
}

// Cuts at each 0xF0: F0 01 F7 F0 02 F7 gives two messages of three bytes. Bytes before the first
// 0xF0 are dropped, and no closing F7 is required, so a message may be cut short or carry trailing
// bytes.
std::vector<juce::MidiMessage> cutMessages (const juce::MemoryBlock& blob)
{
    std::vector<juce::MidiMessage> out;
    const auto* b = static_cast<const juce::uint8*> (blob.getData());
    size_t start = 0;
    // Runs one step past the last byte to close the final message. The size test comes first, so
    // b[size] is never read, and an empty blob skips the loop.
    for (size_t i = 1; i <= blob.getSize(); ++i)
        if (i == blob.getSize() || b[i] == 0xF0)
        {
            if (i > start && b[start] == 0xF0)
                out.emplace_back (b + start, (int)(i - start), 0.0);
            start = i;
        }
    return out;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    ensureJuceForFuzzing();
    // Byte 0 steers the answers, byte 1 picks the request function and the rest is the file.
    // Exactly two bytes still test an empty file.
    if (size < 2)
        return 0;

    static FuzzUi ui;
    UiServices::install (&ui);
    ui.menuAnswer = data[0] & 0x3F;

    // Built once and never deleted, so one device serves all inputs and state left by one plan can
    // be met by the next.
    static FuzzDevice* device = []
    {
        auto* d = new FuzzDevice();
        d->buildSendDialogs (&toolSkin());
        FirmwareVersionInfo version;
        version.modelId = 21;
        version.major = 5;
        DeviceSystemInfo info;
        info.presetCount = 104;
        d->setConnectedDevice (21, version, info);
        return d;
    }();
    device->choice = data[0];

    const juce::MemoryBlock blob (data + 2, size - 2);
    juce::String error, why;
    const auto kind = device->detectFileKind (blob, error);
    device->checkFileForSending (blob, kind, why);

    SendPlan plan;
    if (device->buildSendPlan ("fuzz.syx", blob, plan))
    {
        if (!device->checkFileForSending (plan.data, kind, why))
            __builtin_trap(); // a plan goes out only as a whole file of its kind
        for (const auto& m : cutMessages (plan.data))
        {
            PresetDumpHeader header;
            // The preset number is bank * 128 + slot, so bank 1, slot 3 is 131. The header is read
            // only after a successful parse, and single preset files are exempt.
            if (parsePresetDumpHeader (m, header) && kind != toolFilePreset &&
                header.bank * 128 + header.slot >= ZQ3Device::numPresets)
                __builtin_trap(); // no preset past Z4
        }
    }

    // The same bytes as the replies of a backup request.
    static const int functions[] = {0x03, 0x19, 0x43, 0x08};
    SysExTransaction request (3000u);
    // The mask keeps the index within the four functions: a byte of 6 gives index 2, function
    // 0x43.
    buildSysExMessage (request.request, functions[data[1] & 3], nullptr, 0, 21);
    const auto replies = cutMessages (blob);
    // Set to the actual number of messages, so the reply count matches what the request expects.
    // It is 0 when the blob holds no 0xF0.
    request.setExpectedReplyCount ((int)replies.size());
    for (const auto& m : replies)
        request.addReply (m);
    ZQ3Device::checkBackupReplies (request, &why);

    UiServices::install (nullptr);
    return 0;
}
