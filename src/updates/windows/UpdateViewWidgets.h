#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class ORBDrawableButton;
class ORBLabelComponent;
class ORBProgressBar;

/** What the software update dialog and the firmware notice share: the info component with
    its texts and buttons, and the download's progress view. A widget the skin does not
    name is not built and every use of it is skipped. */
class UpdateViewWidgets
{
public:
    static constexpr const char* downloadingText = "Downloading update...";
    static constexpr const char* processingText = "Processing...";

    UpdateViewWidgets();
    virtual ~UpdateViewWidgets();

    juce::Component& getInfoComponent() noexcept { return infoComponent; }
    juce::String getInfoText() const;
    juce::String getNotesText() const;
    juce::String getDownloadLabelText() const;
    juce::Button* getOkButton() const noexcept;
    juce::Button* getCancelButton() const noexcept;
    juce::Button* getProgressCancelButton() const noexcept;
    ORBProgressBar* getProgressBar() const noexcept { return progressBar.get(); }

protected:
    /** A running download's progress: "Processing..." with Cancel dimmed once it is full. */
    void showDownloadProgress (double progress);

    juce::Component infoComponent{"Update Info"};
    std::unique_ptr<ORBLabelComponent> infoLabel, buttonLabel, downloadLabel;
    std::unique_ptr<juce::TextEditor> notesBox;
    std::unique_ptr<ORBDrawableButton> okButton, cancelButton, progressCancelButton;
    std::unique_ptr<ORBProgressBar> progressBar;

private:
    JUCE_DECLARE_NON_COPYABLE (UpdateViewWidgets)
};
