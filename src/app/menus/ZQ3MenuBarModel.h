#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>

class ApplicationContext;
class ZQ3CommandTarget;
class ZQ3DeviceManager;
class ZQ3LookAndFeel;

/** The editor's menu bar: "Preset", "Block", "Tools", "Settings" and "Help", each built
    afresh from its command table whenever it opens, so that texts, enabled and ticked state
    follow the command information. "Preset" ends with "Recent Presets"; "Block" gets
    "Insert" and "Library" when their makers give menus. Message thread. */
class ZQ3MenuBarModel : public juce::MenuBarModel
{
public:
    /** What the menus are built from; any may be null (its submenu or action is left out). */
    struct Sources
    {
        juce::ApplicationCommandManager* commandManager = nullptr;
        ZQ3DeviceManager* deviceManager = nullptr;
        ZQ3CommandTarget* commandTarget = nullptr;
        const ZQ3LookAndFeel* lookAndFeel = nullptr;
        int presetNumberOffset = 0;
        std::function<std::unique_ptr<juce::PopupMenu>()> createInsertBlockMenu;
        std::function<std::unique_ptr<juce::PopupMenu>()> createLibraryRecallMenu;

        static Sources fromContext (ApplicationContext* context);
    };

    static constexpr int numMenus = 5;

    explicit ZQ3MenuBarModel (Sources sources);
    ~ZQ3MenuBarModel() override;

    juce::StringArray getMenuBarNames() override;
    juce::PopupMenu getMenuForIndex (int topLevelMenuIndex, const juce::String& menuName) override;
    void menuItemSelected (int menuItemId, int topLevelMenuIndex) override;

    virtual void rebuildMenus();
    /** Replaces the menu of an index 0 to 4 with a newly built one. */
    virtual void rebuildMenu (int index);
    /** The bar's place from the skin's "MenuBarSkin"; `bounds` unchanged without a look and feel. */
    virtual void getMenuBarBounds (juce::Rectangle<int>& bounds) const;

    /** The menu last built for an index; nullptr before the first build or outside 0 to 4. */
    const juce::PopupMenu* getMenu (int index) const;

private:
    Sources sources;
    std::array<std::unique_ptr<juce::PopupMenu>, numMenus> menus; // Preset, Block, Tools, Settings, Help
    juce::PopupMenu emptyMenu;

    JUCE_DECLARE_NON_COPYABLE (ZQ3MenuBarModel)
};
