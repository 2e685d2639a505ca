/*
 * Gives the update windows null-tolerant access to their widgets: a text getter returns an empty
 * string and a button getter null where the widget was not built. Progress goes one way, from the
 * caller's number to the bar and, at the end, to the label and Cancel button.
 */
#include "UpdateViewWidgets.h"

#include "UpdateDialogSupport.h"
#include "controls/buttons/ORBDrawableButton.h"
#include "skin/ORBProgressBar.h"
#include "skin/widgets/ORBLabelComponent.h"

// Defined here, where the widget headers are included, since unique_ptr cannot delete the header's
// forward-declared types.
UpdateViewWidgets::UpdateViewWidgets() = default;
UpdateViewWidgets::~UpdateViewWidgets() = default;

juce::String UpdateViewWidgets::getInfoText() const
{
    return infoLabel != nullptr ? infoLabel->getText() : juce::String();
}

juce::String UpdateViewWidgets::getNotesText() const
{
    return notesBox != nullptr ? notesBox->getText() : juce::String();
}

juce::String UpdateViewWidgets::getDownloadLabelText() const
{
    return downloadLabel != nullptr ? downloadLabel->getText() : juce::String();
}

juce::Button* UpdateViewWidgets::getOkButton() const noexcept { return okButton.get(); }
juce::Button* UpdateViewWidgets::getCancelButton() const noexcept { return cancelButton.get(); }
juce::Button* UpdateViewWidgets::getProgressCancelButton() const noexcept { return progressCancelButton.get(); }

void UpdateViewWidgets::showDownloadProgress (double progress)
{
    if (progressBar != nullptr)
        progressBar->progress = progress;
    // Exact comparison: 0.999 still counts as running.
    if (progress == 1.0)
    {
        if (downloadLabel != nullptr)
            downloadLabel->setText (processingText, juce::dontSendNotification);
        if (progressCancelButton != nullptr)
            UpdateDialogSupport::setDimmed (*progressCancelButton, true);
    }
}
