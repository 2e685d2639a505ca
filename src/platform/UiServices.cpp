#include "platform/UiServices.h"

#include "platform/ServiceSlot.h"

namespace
{
juce::MessageBoxIconType toJuce (UiServices::Icon icon)
{
    switch (icon)
    {
        case UiServices::Icon::info:
            return juce::MessageBoxIconType::InfoIcon;
        case UiServices::Icon::warning:
            return juce::MessageBoxIconType::WarningIcon;
        case UiServices::Icon::question:
            return juce::MessageBoxIconType::QuestionIcon;
        case UiServices::Icon::error:
            return juce::MessageBoxIconType::WarningIcon;
        case UiServices::Icon::none:
            break;
    }
    return juce::MessageBoxIconType::NoIcon;
}

/** A box's or menu's stay on the screen: the windows are painted now before it opens (what
    a menu or a wait window just left is not seen behind it) and again once it has gone, so
    the screen never keeps it: without a window manager nothing else redraws what it covered
    until the windows beneath paint for some other reason. */
class ScreenRepairAround
{
public:
    ScreenRepairAround() { UiServices::repaintWindowsNow(); }
    ~ScreenRepairAround() { UiServices::repaintWindowsNow(); }

    JUCE_DECLARE_NON_COPYABLE (ScreenRepairAround)
};

/** A modal box's focus given back: when the box goes, the X server hands the keyboard focus to
    the parent of the box's window, the root, unless a window manager gives it to the window
    beneath. Without one, the window the user was in would take the focus only with the next
    click, after that click's own focus change has run: the toolkit then moves the focus to the
    window itself, and a text box the click opened loses it at once. The window that held the
    focus (else the one the box belongs to) takes it back as the box goes. */
class FocusReturnAround
{
public:
    explicit FocusReturnAround (juce::Component* associated)
        : window (focusedWindow())
    {
        if (window == nullptr && associated != nullptr)
            window = associated->getTopLevelComponent();
    }

    ~FocusReturnAround()
    {
        if (window == nullptr || !window->isShowing() || focusedWindow() != nullptr)
            return;
        if (auto* peer = window->getPeer())
            peer->grabFocus();
    }

    JUCE_DECLARE_NON_COPYABLE (FocusReturnAround)

private:
    /** The window of ours whose peer has the keyboard focus, if any. */
    static juce::Component* focusedWindow()
    {
        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* c = desktop.getComponent (i);
                c != nullptr && c->getPeer() != nullptr && c->getPeer()->isFocused())
                return c;
        return nullptr;
    }

    juce::Component::SafePointer<juce::Component> window;
};

/** The folder chooser's browser: its button says what it does. */
class FolderBrowser final : public juce::FileBrowserComponent
{
public:
    using juce::FileBrowserComponent::FileBrowserComponent;
    juce::String getActionVerb() const override { return UiServices::chooseFolderButtonText; }
};
} // namespace

void UiServices::repaintWindowsNow()
{
    JUCE_ASSERT_MESSAGE_THREAD
    auto& desktop = juce::Desktop::getInstance();
    for (int i = desktop.getNumComponents(); --i >= 0;)
    {
        auto* window = desktop.getComponent (i);
        if (window == nullptr || !window->isVisible())
            continue;
        window->repaint();
        if (auto* peer = window->getPeer())
            peer->performAnyPendingRepaintsNow();
    }
}

UiServices& UiServices::get() { return ServiceSlot<UiServices, JuceUiServices>::get(); }

void UiServices::install (UiServices* services) noexcept
{
    ServiceSlot<UiServices, JuceUiServices>::install (services);
}

void JuceUiServices::showMessage (Icon icon, const juce::String& title, const juce::String& text,
                                  juce::Component* associated)
{
    JUCE_ASSERT_MESSAGE_THREAD
    juce::Logger::writeToLog ("Alert: " + title + ": " + text);
    const FocusReturnAround focusReturn (associated);
    const ScreenRepairAround repair;
    juce::AlertWindow::showMessageBox (toJuce (icon), title, text, {}, associated);
}

void JuceUiServices::showMessageAsync (Icon icon, const juce::String& title, const juce::String& text,
                                       juce::Component* associated)
{
    JUCE_ASSERT_MESSAGE_THREAD
    juce::Logger::writeToLog ("Alert: " + title + ": " + text);
    UiServices::repaintWindowsNow();
    // The box is deleted right after this callback: the windows paint once it has gone.
    juce::AlertWindow::showMessageBoxAsync (
        toJuce (icon), title, text, {}, associated,
        juce::ModalCallbackFunction::create ([] (int) { juce::MessageManager::callAsync (repaintWindowsNow); }));
}

bool JuceUiServices::askOkCancel (Icon icon, const juce::String& title, const juce::String& text,
                                  const juce::String& okText, const juce::String& cancelText,
                                  juce::Component* associated)
{
    JUCE_ASSERT_MESSAGE_THREAD
    const FocusReturnAround focusReturn (associated);
    const ScreenRepairAround repair;
    return juce::AlertWindow::showOkCancelBox (toJuce (icon), title, text, okText, cancelText, associated, nullptr);
}

bool JuceUiServices::askYesNo (Icon icon, const juce::String& title, const juce::String& text,
                               juce::Component* associated)
{
    JUCE_ASSERT_MESSAGE_THREAD
    const FocusReturnAround focusReturn (associated);
    const ScreenRepairAround repair;
    return juce::AlertWindow::showOkCancelBox (toJuce (icon), title, text, TRANS ("Yes"), TRANS ("No"), associated,
                                               nullptr);
}

UiServices::Choice JuceUiServices::askYesNoCancel (Icon icon, const juce::String& title, const juce::String& text,
                                                   juce::Component* associated)
{
    JUCE_ASSERT_MESSAGE_THREAD
    const FocusReturnAround focusReturn (associated);
    const ScreenRepairAround repair;
    const int r = juce::AlertWindow::showYesNoCancelBox (toJuce (icon), title, text, {}, {}, {}, associated, nullptr);
    return r == 1 ? Choice::yes : (r == 2 ? Choice::no : Choice::cancel);
}

juce::Component* UiServices::menuAnchorUnderMouse (juce::Component& area)
{
    auto* under = juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse();
    return under != nullptr && (under == &area || area.isParentOf (under)) ? under : &area;
}

int JuceUiServices::showPopupMenu (const juce::PopupMenu& menu, juce::Component* target)
{
    JUCE_ASSERT_MESSAGE_THREAD
    auto options = juce::PopupMenu::Options();
    if (target != nullptr)
        options = options.withTargetComponent (target);
    auto copy = menu;
    // What the user chose from the menu runs over the windows as they are under it.
    const int chosen = copy.showMenu (options);
    repaintWindowsNow();
    return chosen;
}

juce::File JuceUiServices::chooseFileToOpen (const juce::String& title, const juce::File& initial,
                                             const juce::String& patterns)
{
    JUCE_ASSERT_MESSAGE_THREAD
    juce::FileChooser chooser (title, initial, patterns);
    return chooser.browseForFileToOpen() ? chooser.getResult() : juce::File();
}

juce::Array<juce::File> JuceUiServices::chooseFilesToOpen (const juce::String& title, const juce::File& initial,
                                                           const juce::String& patterns)
{
    JUCE_ASSERT_MESSAGE_THREAD
    juce::FileChooser chooser (title, initial, patterns);
    return chooser.browseForMultipleFilesToOpen() ? chooser.getResults() : juce::Array<juce::File>();
}

juce::File JuceUiServices::chooseFileToSave (const juce::String& title, const juce::File& initial,
                                             const juce::String& patterns)
{
    JUCE_ASSERT_MESSAGE_THREAD
    juce::FileChooser chooser (title, initial, patterns);
    return chooser.browseForFileToSave (true) ? chooser.getResult() : juce::File();
}

juce::File JuceUiServices::chooseFolder (const juce::String& title, const juce::File& initial)
{
    JUCE_ASSERT_MESSAGE_THREAD
#if JUCE_MODAL_LOOPS_PERMITTED
    // The toolkit's own chooser, as it shows a folder chooser without a desktop dialog, but
    // with a button that does not say "Open".
    const FocusReturnAround focusReturn (nullptr);
    const ScreenRepairAround repair;
    const juce::WildcardFileFilter filter ({}, "*", {});
    FolderBrowser browser (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories,
                           initial, &filter, nullptr);
    juce::FileChooserDialogBox box (title, {}, browser, false,
                                    browser.findColour (juce::AlertWindow::backgroundColourId));
    return box.show() ? browser.getSelectedFile (0) : juce::File();
#else
    juce::ignoreUnused (title, initial);
    return {};
#endif
}

std::optional<juce::String> JuceUiServices::promptForText (const juce::String& title, const juce::String& message,
                                                           const juce::String& initialText)
{
    JUCE_ASSERT_MESSAGE_THREAD
    const FocusReturnAround focusReturn (nullptr);
    const ScreenRepairAround repair;
    juce::AlertWindow w (title, message, juce::MessageBoxIconType::NoIcon);
    w.addTextEditor ("text", initialText);
    w.addButton (TRANS ("OK"), 1, juce::KeyPress (juce::KeyPress::returnKey));
    w.addButton (TRANS ("Cancel"), 0, juce::KeyPress (juce::KeyPress::escapeKey));
    if (w.runModalLoop() != 1)
        return std::nullopt;
    return w.getTextEditorContents ("text");
}
