/*
 * Keeps the one context in a OnceInstance and ends the MIDI link's life together with it.
 */
#include "app/ApplicationContext.h"

#include "platform/OnceInstance.h"

namespace
{
OnceInstance<ApplicationContext> context;
} // namespace

ApplicationContext* ApplicationContext::getInstance()
{
    return context.get ([] { return new ApplicationContext(); });
}

void ApplicationContext::deleteInstance() { context.destroy(); }

ApplicationContext::ApplicationContext()
    : link (MidiProcessing::getInstance())
{
}

ApplicationContext::~ApplicationContext()
{
    // Done by hand because the member would otherwise be destroyed after this body, when the link
    // is already deleted.
    destroyDeviceLockHolder (lockHolder);
    MidiProcessing::deleteInstance();
}
