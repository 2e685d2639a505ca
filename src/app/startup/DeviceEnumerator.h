#pragma once

#include "link/transport/DeviceEnumeratorThread.h"
#include "skin/ORBResizableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class SkinManager;
class MidiProcessing;
class ORBLabelComponent;
class ORBPaintedButton;
class ORBProgressBar;

/** The device finder: a dialog over the dimmed main screen that scans the MIDI port pairs
    for the device, lists every pair that answers and lets the user test a row, connect to
    it or cancel. Its state goes to change listeners as a result code: 1 shown, 2 connect
    chosen (see getChosenPorts), 3 cancelled. Created once, hidden, and reused. Message
    thread; the search runs on the finder thread. A finder thread stopped while it still runs
    is retired, never waited for: the close's result goes out, and a new search starts, only
    once it has ended, so it cannot close the ports under whoever takes the link next. */
class DeviceEnumerator : public juce::Component,
                         public juce::Timer,
                         public juce::ChangeBroadcaster,
                         public juce::ChangeListener,
                         public ORBResizableComponent
{
public:
    enum Result
    {
        resultNone = 0,
        resultShown = 1,
        resultConnect = 2,
        resultCancelled = 3
    };

    /** The rows of the list: the devices found by the last scan. */
    class DeviceLBModel : public juce::ListBoxModel
    {
    public:
        explicit DeviceLBModel (DeviceEnumerator& owner);

        int getNumRows() override { return static_cast<int> (rows.size()); }
        void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected) override;
        void listBoxItemDoubleClicked (int row, const juce::MouseEvent& e) override;
        void returnKeyPressed (int lastRowSelected) override;

        juce::Font font{14.0f};
        DeviceEnumerator& owner;
        std::vector<FoundDevice> rows;
    };

    /** The search uses `link`, or the process's link when it is null. */
    explicit DeviceEnumerator (SkinManager* skin, MidiProcessing* link = nullptr);
    ~DeviceEnumerator() override;

    /** Stops the link, shows the dialog and scans for pairs whose names contain the two
        names. */
    void showForPorts (const juce::String& inputName, const juce::String& outputName);

    void setResult (int code);
    int getResult() const;
    void getChosenPorts (juce::String& inputName, int& inputIndex, juce::String& outputName, int& outputIndex) const;
    void closeWithResult (bool cancelled);
    void disallowTestButton() noexcept { testButtonAllowed = false; }
    void triggerConnect();

    juce::Rectangle<int> getBackgroundBounds() const noexcept { return backgroundBounds; }
    juce::Rectangle<int> getDialogBounds() const noexcept { return dialogBounds; }
    /** A search runs, or waits to start until a retired finder thread has ended. */
    bool isSearching() const;
    int getNumRetiredThreads() const noexcept { return static_cast<int> (retiredThreads.size()); }
    const std::vector<FoundDevice>& getRows() const noexcept { return listModel.rows; }
    const FoundDevice& getRequestedPorts() const noexcept { return requestedPorts; }

    juce::ListBox* getListBox() const noexcept { return listBox.get(); }
    ORBPaintedButton* getConnectButton() const noexcept { return connectButton.get(); }
    ORBPaintedButton* getCancelButton() const noexcept { return cancelButton.get(); }
    ORBPaintedButton* getScanButton() const noexcept { return scanButton.get(); }
    ORBPaintedButton* getTestButton() const noexcept { return testButton.get(); }
    ORBProgressBar* getProgressBar() const noexcept { return progressBar.get(); }
    ORBLabelComponent* getTitleLabel() const noexcept { return titleLabel.get(); }
    ORBLabelComponent* getDescriptionLabel() const noexcept { return descriptionLabel.get(); }

    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void timerCallback() override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void rescale (bool apply) override { applyScaleTo (*this, apply); }

protected:
    /** A new finder thread for the search. */
    virtual std::unique_ptr<DeviceEnumeratorThread> createEnumeratorThread();

    MidiProcessing* getLink() const noexcept { return link; }

private:
    void readSkin (SkinManager* skin);
    void place (juce::Component& child, juce::Rectangle<int> bounds);
    void hideDialog (int result);
    void connectClicked();
    void scanClicked();
    void testClicked();
    /** Asks the thread to stop and wakes its waits; deletes it at once when it has ended,
        else keeps it with the retired ones until a tick finds it ended. */
    void retireThread();
    void deleteEndedThreads();
    /** Starts the search on the finder thread, or after the retired threads have ended. */
    void startSearch (int mode, const juce::String& inputName, const juce::String& outputName);
    /** Once the retired threads have ended: the held result and the held search. */
    void finishRetirement();

    juce::uint32 backgroundColour = 0xFF000000;
    juce::Rectangle<int> backgroundBounds;
    juce::uint32 dialogColour = 0xFF808080;
    juce::Rectangle<int> dialogBounds;
    float cornerRadius = 6.0f;
    juce::Rectangle<int> innerBounds;
    juce::uint32 titleBarColour = 0;
    int titleBarHeight = 0;

    mutable juce::CriticalSection resultLock;
    int result = resultNone;

    FoundDevice requestedPorts;
    FoundDevice chosenDevice;
    DeviceLBModel listModel;
    bool testButtonAllowed = true;
    std::unique_ptr<DeviceEnumeratorThread> finderThread;
    std::vector<std::unique_ptr<DeviceEnumeratorThread>> retiredThreads;
    int heldResult = resultNone;
    struct HeldSearch
    {
        int mode = DeviceEnumeratorThread::none;
        juce::String inputName, outputName;
    } heldSearch;
    MidiProcessing* const link;

    std::unique_ptr<ORBLabelComponent> titleLabel, descriptionLabel;
    std::unique_ptr<juce::ListBox> listBox;
    std::unique_ptr<ORBPaintedButton> connectButton, cancelButton, scanButton, testButton;
    std::unique_ptr<ORBProgressBar> progressBar;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DeviceEnumerator)
};
