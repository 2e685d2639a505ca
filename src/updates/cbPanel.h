#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The base of every page the backup and firmware tool shows in its panel area. A panel
    asks onAccept / onDismiss before it tells its listener; false keeps it open and tells
    nobody. A panel never deletes itself nor leaves its parent: its host does both. */
class cbPanel : public juce::Component
{
public:
    /** The tool's main dialog. */
    class Listener
    {
    public:
        virtual ~Listener() = default;

        /** The accepting button (Download, Close, OK) was pressed and onAccept allowed it. */
        virtual void panelAccepted (cbPanel* panel) = 0;
        /** The dismissing button (Cancel) was pressed and onDismiss allowed it. */
        virtual void panelDismissed (cbPanel* panel) = 0;
        /** A firmware row asks for its file to be sent. */
        virtual void sendFirmwareData (juce::MemoryBlock& fileBytes) { juce::ignoreUnused (fileBytes); }
        /** The row being sent is cancelled. */
        virtual void cancelTransfer (int row) { juce::ignoreUnused (row); }
    };

    static constexpr int panelX = 250;
    static constexpr int panelY = 50;
    static constexpr int panelWidth = 550;
    static constexpr int panelHeight = 465;
    static constexpr juce::uint32 backgroundArgb = 0xFFD2D2D2;

    cbPanel();
    ~cbPanel() override;

    void paint (juce::Graphics& g) override;

    /** Asked before the listener hears of the accepting button. */
    virtual bool onAccept() = 0;
    /** Asked before the listener hears of the dismissing button. */
    virtual bool onDismiss() = 0;

    void setListener (Listener* newListener) noexcept { listener = newListener; }
    void clearListener() noexcept { listener = nullptr; }
    Listener* getListener() const noexcept { return listener; }

    /** What the accepting button does: onAccept, then the listener. True when it was
        accepted. The host may remove or delete the panel in the listener's call, so
        nothing of the panel is touched after it. */
    bool accept();
    /** What the dismissing button does: onDismiss, then the listener. */
    bool dismiss();

private:
    Listener* listener = nullptr;

    JUCE_DECLARE_NON_COPYABLE (cbPanel)
};
