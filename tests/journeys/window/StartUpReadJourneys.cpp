// The first start against a device the editor has never seen: what the start-up read sends.

#include "journeys/JourneyEditor.h"

#include "app/window/MainAppWindow.h"
#include "controls/readouts/V3BubbleMessage.h"

#include "device/jobs/DeviceJobs.h"
#include "device/manager/ZQ3DeviceManager.h"
#include "model/catalogues/BlockCatalogue.h"
#include "model/settings/ZQ3GlobalConfiguration.h"
#include "sim/SimContent.h"
#include "sim/SimWire.h"
#include "support/device/StartUpRepeats.h"
#include "support/windows/WindowTestSupport.h"

#include <map>

namespace journey
{
namespace
{
/** Holds polling back from the start of the definitions read, the last start-up job, until
    its end is announced, as a value parked by a panel would, and notes how many requests the
    device had received by then: the poller would otherwise poll between the job's end and
    the tick that announces it. */
class StartUpReadLog final : public juce::ChangeListener
{
public:
    StartUpReadLog (ZQ3DeviceManager& m, ZQ3GlobalConfiguration& c, SimulatedZQ3& d)
        : manager (m)
        , configuration (c)
        , device (d)
    {
        manager.addChangeListener (this);
    }

    ~StartUpReadLog() override
    {
        manager.removeChangeListener (this);
        release();
    }

    void changeListenerCallback (juce::ChangeBroadcaster*) override
    {
        const auto code = manager.getNotificationCode();
        if (code == notifyAllDefinitionsStarted && !held && readEnd == 0)
            held = configuration.suspendPolling (false) > 0;
        if (code == notifyAllDefinitionsEnded && held)
        {
            readEnd = device.getRequestLog().size();
            release();
        }
    }

    void release()
    {
        if (held)
            configuration.suspendPolling (true);
        held = false;
    }

    ZQ3DeviceManager& manager;
    ZQ3GlobalConfiguration& configuration;
    SimulatedZQ3& device;
    bool held = false;
    size_t readEnd = 0;
};
} // namespace

// Each request goes out once, except where the device protocol asks for it again: a
// refused block-state read is made a second time, and the scratchpad cabinet names are read
// by the initialisation and again by the definitions read. The effect editor's two views,
// the standard one and the hidden expert one, used to ask for every value of the shown
// block (Input 1) each.
TEST (StartUpRead, SendsNoRequestTwice)
{
    JourneyEditor editor;
    auto& context = editor.getContext();
    StartUpReadLog read (*context.deviceManager, *context.configuration, editor.getDevice());
    ASSERT_TRUE (editor.waitUntilReady (6 * windowTimeoutMs));
    ASSERT_GT (read.readEnd, 1000u) << "the definitions were read";

    expectNoStartUpRequestRepeated (editor.getDevice().getRequestLog(), read.readEnd);
}

// A fresh home holds no saved definitions: the note on reading them says what happens, not
// that saved ones do not match.
TEST (StartUpRead, AFirstStartSaysItReadsTheDefinitionsWithoutAMismatch)
{
    JourneyEditor editor;
    auto& window = editor.getWindow();
    juce::String shown;
    ASSERT_TRUE (runMessageLoopUntil (
        [&]
        {
            auto* bubble = window.getContent() != nullptr ? window.getContent()->getBubble() : nullptr;
            if (bubble == nullptr || !bubble->isShowing())
                return false;
            shown = bubble->getText();
            return shown.startsWith ("Reading Block Definitions.");
        },
        windowTimeoutMs))
        << "no note on reading the definitions: " << editor.describeState();
    EXPECT_EQ (shown, juce::String ("Reading Block Definitions.\n"));
    EXPECT_TRUE (editor.waitUntilReady (6 * windowTimeoutMs));
}
} // namespace journey
