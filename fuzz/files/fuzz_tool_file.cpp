// The backup tool's file handling on arbitrary bytes: kind detection, the sending check and
// the send plan (its dialogs answered through the seam by pressing their own buttons), and
// the backup reply check on arbitrary reply lists. A plan that is made must pass the check
// as it will be sent, and a bank may never reach past Z4.

#include "FuzzSupport.h"
#include "link/transport/SysExTransaction.h"
#include "support/device/ToolFileSamples.h"
#include "support/fakes/SilentUiServices.h"
#include "updates/tool/device/ZQ3Device.h"

namespace
{
class FuzzDevice final : public ZQ3Device
{
public:
    std::uint8_t choice = 0;

protected:
    int runDialog (juce::Component& dialog, const juce::String&) override
    {
        const auto which = dialog.getName() == "Bank Dialog"       ? Dialog::bank
                           : dialog.getName() == "Cab File Dialog" ? Dialog::cab
                                                                   : Dialog::system;
        auto press = [&] (const char* name)
        {
            if (auto* b = dynamic_cast<juce::Button*> (findDialogWidget (which, name)))
                buttonClicked (b);
        };
        if ((choice & 0x80) != 0)
        {
            press ("btnCancel");
        }
        else
        {
            if (which == Dialog::bank)
                press ("btnBank");
            press ("btnSend");
        }
        return getClosedCode().value_or (0);
    }
};

SkinManager& toolSkin()
{
    static SkinManager skin;
    static const bool loaded = (ToolTest::loadToolSkin (skin), true);
    (void)loaded;
    return skin;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    ensureJuceForFuzzing();
    if (size < 2)
        return 0;

    static SilentUiServices ui;
    UiServices::install (&ui);
    ui.menuAnswer = data[0] & 0x3F;

    static FuzzDevice* device = []
    {
        auto* d = new FuzzDevice();
        d->buildSendDialogs (&toolSkin());
        d->setConnectedDevice (21, ToolTest::zq3Version(), ToolTest::zq3SystemInfo());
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
        for (const auto& m : ToolTest::messagesOf (plan.data))
        {
            PresetDumpHeader header;
            if (parsePresetDumpHeader (m, header) && kind != toolFilePreset &&
                header.bank * 128 + header.slot >= ZQ3Device::numPresets)
                __builtin_trap(); // no preset past Z4
        }
    }

    // The same bytes as the replies of a backup request.
    static const int functions[] = {0x03, 0x19, 0x43, 0x08};
    SysExTransaction request (3000u);
    buildSysExMessage (request.request, functions[data[1] & 3], nullptr, 0, 21);
    const auto replies = ToolTest::messagesOf (blob);
    request.setExpectedReplyCount ((int)replies.size());
    for (const auto& m : replies)
        request.addReply (m);
    ZQ3Device::checkBackupReplies (request, &why);

    UiServices::install (nullptr);
    return 0;
}
