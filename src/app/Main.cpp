#include "app/ZQ3EditApplication.h"

#if ZQ3_HAVE_SIMULATOR
#include "sim/SimulatorSession.h"

/** The editor with the simulated device behind its --simulate switch. The simulator is
    built into the program, not the core library, so the switch is wired here. */
class ZQ3EditProgram final : public ZQ3EditApplication
{
protected:
    void startSimulatedDevice() override { session = std::make_unique<SimulatorSession>(); }
    void stopSimulatedDevice() override { session.reset(); }

private:
    std::unique_ptr<SimulatorSession> session;
};

START_JUCE_APPLICATION (ZQ3EditProgram)
#else
START_JUCE_APPLICATION (ZQ3EditApplication)
#endif
