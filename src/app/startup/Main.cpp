#include "ZQ3EditApplication.h"

#if ZQ3_HAVE_SIMULATOR
#include "sim/SimulatorSession.h"

/** The switch's device answers at once: trying the editor should not wait on a modelled USB
    latency (a first connection reads some 7,000 definitions). */
inline std::unique_ptr<SimulatorSession> startSession()
{
    auto session = std::make_unique<SimulatorSession>();
    session->getDevice().setLatencyMs (0);
    return session;
}

/** Attaches the simulated device before the application object exists: the link takes the
    process's MIDI back end when the context builds it, which the application's constructor
    does. */
struct SimulatedDeviceAtStart
{
    SimulatedDeviceAtStart()
    {
        if (ZQ3EditApplication::wantsSimulator (juce::JUCEApplicationBase::getCommandLineParameters()))
            session = startSession();
    }

    std::unique_ptr<SimulatorSession> session;
};

/** The editor with the simulated device behind its --simulate switch. The simulator is
    built into the program, not the core library, so the switch is wired here. */
class ZQ3EditProgram final : private SimulatedDeviceAtStart, public ZQ3EditApplication
{
protected:
    void startSimulatedDevice() override
    {
        if (session == nullptr)
            session = startSession();
    }
    void stopSimulatedDevice() override { session.reset(); }
};

START_JUCE_APPLICATION (ZQ3EditProgram)
#else
START_JUCE_APPLICATION (ZQ3EditApplication)
#endif
