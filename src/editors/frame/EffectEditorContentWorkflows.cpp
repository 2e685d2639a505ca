// The effect editor frame's block library workflows (save, save as, save all, rename,
// delete, show folder) and parameter import scripts, carried out by BlockLibraryWorkflows
// and ParamImportScript on the frame's shown block.
#include "EffectEditorContent.h"

#include "controls/dropdowns/ZQ3DropDownCtrl.h"
#include "data/BlockLibraryManager.h"
#include "device/manager/ZQ3DeviceManager.h"
#include "editors/pages/EffectStandardEditor.h"
#include "editors/pages/ParamImportScript.h"

namespace
{
/** What the workflows ask of the frame. */
struct FrameWorkflowHost final : BlockLibraryWorkflows::Host
{
    explicit FrameWorkflowHost (EffectEditorContent& f)
        : frame (f)
    {
    }

    juce::uint16 getShownBlockId() const override { return frame.getShownBlockId(); }
    int getCurrentChannel() const override { return frame.getCurrentChannel(); }
    int getShownLibraryId() const override
    {
        // Gives 0 without a list or a selection, so a value left behind in a list whose text was
        // cleared is not reported.
        auto* list = frame.getLibraryDropDown();
        return list != nullptr && frame.hasLibrarySelection() ? list->getValue() : 0;
    }
    void refreshLibraryList() override { frame.refreshLibraryList(); }
    void showBubbleMessage (const juce::String& text) override { bubble (text); }

    EffectEditorContent& frame;
    // Must be set before showBubbleMessage is called: an empty std::function throws
    // std::bad_function_call.
    std::function<void (const juce::String&)> bubble;
};
} // namespace

void EffectEditorContent::setLibrarySaveDialog (BlockLibrarySaveDlg* dialog)
{
    librarySaveDialog = dialog;
    // Dropping the workflows makes the next getLibraryWorkflows build them again with the new
    // dialog, which is handed over at construction.
    libraryWorkflows.reset();
}

// Builds the workflows on first use and keeps them until setLibrarySaveDialog drops them. Gives
// null without a library, which the forwarding methods take as nothing to do.
BlockLibraryWorkflows* EffectEditorContent::getLibraryWorkflows()
{
    if (parts.blockLibrary == nullptr)
        return nullptr;
    if (libraryWorkflows == nullptr)
    {
        auto frameHost = std::make_unique<FrameWorkflowHost> (*this);
        // The bubble is set while the pointer still has the concrete type, before the host moves
        // into workflowHost.
        frameHost->bubble = [this] (const juce::String& text) { host.showBubbleMessage (text, -1); };
        // The host has to be in place first, since the workflows are built on it. A former host is
        // destroyed here, when no workflows object is left that could use it.
        workflowHost = std::move (frameHost);
        libraryWorkflows = std::make_unique<BlockLibraryWorkflows> (*workflowHost, *parts.blockLibrary, deviceManager,
                                                                    librarySaveDialog, &context.textStore);
    }
    return libraryWorkflows.get();
}

// False without a library; otherwise the workflows' own answer.
bool EffectEditorContent::startLibrarySave (int mode)
{
    auto* workflows = getLibraryWorkflows();
    return workflows != nullptr && workflows->startLibrarySave (mode);
}

void EffectEditorContent::renameLibraryBlock()
{
    if (auto* workflows = getLibraryWorkflows())
        workflows->renameLibraryBlock();
}

void EffectEditorContent::deleteLibraryBlock()
{
    if (auto* workflows = getLibraryWorkflows())
        workflows->deleteLibraryBlock();
}

void EffectEditorContent::showLibraryFolder()
{
    if (auto* workflows = getLibraryWorkflows())
        workflows->showLibraryFolder();
}

void EffectEditorContent::onLibraryQueryDone()
{
    if (auto* workflows = getLibraryWorkflows())
        workflows->onLibraryQueryDone();
}

void EffectEditorContent::onSaveAllBlocksDone()
{
    if (auto* workflows = getLibraryWorkflows())
        workflows->onSaveAllBlocksDone();
}

// Needs the standard editor but, unlike the library operations above, no block library. False can
// mean a missing editor or come from the script run itself.
bool EffectEditorContent::runParamImportScript (const juce::File& file)
{
    if (standardEditor == nullptr)
        return false;
    return ParamImportScript::runThroughEditor (file, *standardEditor, deviceManager, &context.layouts,
                                                context.comm.effectManager);
}
