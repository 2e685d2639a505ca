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
} // namespace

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
    juce::AlertWindow::showMessageBox (toJuce (icon), title, text, {}, associated);
}

void JuceUiServices::showMessageAsync (Icon icon, const juce::String& title, const juce::String& text,
                                       juce::Component* associated)
{
    JUCE_ASSERT_MESSAGE_THREAD
    juce::Logger::writeToLog ("Alert: " + title + ": " + text);
    juce::AlertWindow::showMessageBoxAsync (toJuce (icon), title, text, {}, associated);
}

bool JuceUiServices::askOkCancel (Icon icon, const juce::String& title, const juce::String& text,
                                  const juce::String& okText, const juce::String& cancelText,
                                  juce::Component* associated)
{
    JUCE_ASSERT_MESSAGE_THREAD
    return juce::AlertWindow::showOkCancelBox (toJuce (icon), title, text, okText, cancelText, associated, nullptr);
}

bool JuceUiServices::askYesNo (Icon icon, const juce::String& title, const juce::String& text,
                               juce::Component* associated)
{
    JUCE_ASSERT_MESSAGE_THREAD
    return juce::AlertWindow::showOkCancelBox (toJuce (icon), title, text, TRANS ("Yes"), TRANS ("No"), associated,
                                               nullptr);
}

UiServices::Choice JuceUiServices::askYesNoCancel (Icon icon, const juce::String& title, const juce::String& text,
                                                   juce::Component* associated)
{
    JUCE_ASSERT_MESSAGE_THREAD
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
    return copy.showMenu (options);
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
    juce::FileChooser chooser (title, initial);
    return chooser.browseForDirectory() ? chooser.getResult() : juce::File();
}

std::optional<juce::String> JuceUiServices::promptForText (const juce::String& title, const juce::String& message,
                                                           const juce::String& initialText)
{
    JUCE_ASSERT_MESSAGE_THREAD
    juce::AlertWindow w (title, message, juce::MessageBoxIconType::NoIcon);
    w.addTextEditor ("text", initialText);
    w.addButton (TRANS ("OK"), 1, juce::KeyPress (juce::KeyPress::returnKey));
    w.addButton (TRANS ("Cancel"), 0, juce::KeyPress (juce::KeyPress::escapeKey));
    if (w.runModalLoop() != 1)
        return std::nullopt;
    return w.getTextEditorContents ("text");
}
