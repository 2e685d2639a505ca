#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** A small window that says a request to the update service is waiting ("Waiting for the
    service...") with Cancel. It is not modal: the editor, its menus and its other windows
    stay usable. Cancel, Escape and the close button call `onCancel` once; the owner then
    deletes the window. */
class ServiceWaitWindow : public juce::DialogWindow
{
public:
    static constexpr const char* waitingText = "Waiting for the service...";
    static constexpr const char* cancelText = "Cancel";
    static constexpr int windowWidth = 340;
    static constexpr int windowHeight = 110;

    /** Shown at once, centred on `centreAround` (the screen when null). */
    ServiceWaitWindow (const juce::String& title, juce::Component* centreAround, std::function<void()> onCancel);
    ~ServiceWaitWindow() override;

    juce::Button& getCancelButton() noexcept { return cancelButton; }

    void closeButtonPressed() override;
    bool escapeKeyPressed() override;

private:
    void cancel();

    juce::Component content;
    juce::Label waitingLabel{"waiting", waitingText};
    juce::TextButton cancelButton{cancelText};
    std::function<void()> onCancel;

    JUCE_DECLARE_NON_COPYABLE (ServiceWaitWindow)
};
