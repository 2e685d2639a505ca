#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

/** Every question and message the program puts to the user goes through here, so that
    tests can script the answers and see what was shown. Calls are synchronous (the
    flows wait for the answer) unless named otherwise, and come from the message thread. */
class UiServices
{
public:
    enum class Icon
    {
        none,
        info,
        warning,
        question,
        error
    };

    /** The answers of a three-way question. */
    enum class Choice
    {
        cancel = 0,
        yes = 1,
        no = 2
    };

    virtual ~UiServices() = default;

    /** A message with one button; waits until it is dismissed. */
    virtual void showMessage (Icon icon, const juce::String& title, const juce::String& text,
                              juce::Component* associated = nullptr) = 0;

    /** A message with one button; returns at once. */
    virtual void showMessageAsync (Icon icon, const juce::String& title, const juce::String& text,
                                   juce::Component* associated = nullptr) = 0;

    /** True for OK. */
    virtual bool askOkCancel (Icon icon, const juce::String& title, const juce::String& text,
                              const juce::String& okText = {}, const juce::String& cancelText = {},
                              juce::Component* associated = nullptr) = 0;

    /** True for Yes. */
    virtual bool askYesNo (Icon icon, const juce::String& title, const juce::String& text,
                           juce::Component* associated = nullptr) = 0;

    virtual Choice askYesNoCancel (Icon icon, const juce::String& title, const juce::String& text,
                                   juce::Component* associated = nullptr) = 0;

    /** Shows a popup menu and returns the chosen item id, 0 when dismissed. The menu opens
        beside `target`; without one, at the mouse. */
    virtual int showPopupMenu (const juce::PopupMenu& menu, juce::Component* target = nullptr) = 0;

    /** What a context menu of `area` (a list of cells) opens beside: the component under the
        mouse when it lies within `area`, else `area` itself. */
    static juce::Component* menuAnchorUnderMouse (juce::Component& area);

    /** File and folder choosers; an empty result (or juce::File()) means cancelled. */
    virtual juce::File chooseFileToOpen (const juce::String& title, const juce::File& initial,
                                         const juce::String& patterns) = 0;
    virtual juce::Array<juce::File> chooseFilesToOpen (const juce::String& title, const juce::File& initial,
                                                       const juce::String& patterns) = 0;
    virtual juce::File chooseFileToSave (const juce::String& title, const juce::File& initial,
                                         const juce::String& patterns) = 0;
    virtual juce::File chooseFolder (const juce::String& title, const juce::File& initial) = 0;

    /** Asks for a line of text; nothing when cancelled. */
    virtual std::optional<juce::String> promptForText (const juce::String& title, const juce::String& message,
                                                       const juce::String& initialText) = 0;

    /** The folder chooser's button. */
    static constexpr const char* chooseFolderButtonText = "Choose Folder";

    /** Paints every window of the program now: what a menu, box or window that has just
        gone covered is drawn again before anything else opens over it. */
    static void repaintWindowsNow();

    /** The services in use. Never null. */
    static UiServices& get();

    /** Installs services for the whole process; nullptr restores the JUCE ones.
        The caller keeps ownership. */
    static void install (UiServices* services) noexcept;
};

/** The production services, on JUCE's modal windows and choosers. */
class JuceUiServices final : public UiServices
{
public:
    void showMessage (Icon, const juce::String&, const juce::String&, juce::Component*) override;
    void showMessageAsync (Icon, const juce::String&, const juce::String&, juce::Component*) override;
    bool askOkCancel (Icon, const juce::String&, const juce::String&, const juce::String&, const juce::String&,
                      juce::Component*) override;
    bool askYesNo (Icon, const juce::String&, const juce::String&, juce::Component*) override;
    Choice askYesNoCancel (Icon, const juce::String&, const juce::String&, juce::Component*) override;
    int showPopupMenu (const juce::PopupMenu&, juce::Component*) override;
    juce::File chooseFileToOpen (const juce::String&, const juce::File&, const juce::String&) override;
    juce::Array<juce::File> chooseFilesToOpen (const juce::String&, const juce::File&, const juce::String&) override;
    juce::File chooseFileToSave (const juce::String&, const juce::File&, const juce::String&) override;
    juce::File chooseFolder (const juce::String&, const juce::File&) override;
    std::optional<juce::String> promptForText (const juce::String&, const juce::String&, const juce::String&) override;
};
