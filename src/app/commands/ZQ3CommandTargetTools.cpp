#include "ZQ3CommandTarget.h"
#include "app/content/MainContentComponent.h"

bool ZQ3CommandTarget::performToolCommand (int id)
{
    switch (id)
    {
        case CommandIds::showTuner:
            showTuner();
            return true;
        case CommandIds::manageScenes:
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
