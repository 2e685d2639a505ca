/*
 * Runs command 1301, which shows the tuner, and 2407, which toggles the scene manager, by
 * forwarding them to the main content. Both count as handled even when there is no such content;
 * other ids return false.
 */
#include "app/MainContentComponent.h"
#include "app/ZQ3CommandTarget.h"

bool ZQ3CommandTarget::performToolCommand (int id)
{
    switch (id)
    {
        case 1301:
            showTuner();
            return true;
        case 2407:
            toggleSceneManager();
            return true;
        default:
            return false;
    }
}

void ZQ3CommandTarget::showTuner()
{
    if (panels == nullptr)
        return;
    if (auto* content = dynamic_cast<MainContentComponent*> (panels->getMainContent()))
        content->showTuner();
}

void ZQ3CommandTarget::toggleSceneManager()
{
    if (panels == nullptr)
        return;
    if (auto* content = dynamic_cast<MainContentComponent*> (panels->getMainContent()))
        content->toggleSceneManager();
}
