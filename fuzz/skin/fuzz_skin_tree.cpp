// The look and feel's skin loading and a message dialog body built from it, with
// "__components.xml" taken from the input and every other entry from the real skin archive.

#include "FuzzSupport.h"
#include "app/startup/EmbeddedResources.h"
#include "app/window/ZQ3LookAndFeel.h"
#include "controls/buttons/ORBDrawableButton.h"
#include "controls/dialogs/GenericDialogContent.h"
#include "skin/SkinManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    ensureJuceForFuzzing();

    const auto archiveBytes = EmbeddedResources::editorSkinArchive();
    juce::MemoryInputStream stream (archiveBytes.data, archiveBytes.size, false);
    juce::ZipFile archive (&stream, false);

    SkinManager skin;
    if (skin.loadSkinXml (juce::MemoryBlock (data, size), 2.0).isNotEmpty())
        return 0;
    skin.loadResources (archive);

    ZQ3LookAndFeel look;
    look.loadSkin (skin);
    look.loadSkin (skin); // replacing the title-bar buttons

    GenericDialogContent body (look.dialogProps);
    body.setMessage ("First line\nSecond, longer line of the message");
    body.setHyperlink ("Link", "https://example.com");
    body.showLogo();
    for (int icon = 0; icon <= 7; ++icon)
    {
        body.iconType = icon;
        body.updateLayout();
    }
    juce::Image image (juce::Image::ARGB, 64, 64, true);
    juce::Graphics g (image);
    body.paintEntireComponent (g, false);
    look.drawPopupMenuItem (g, {0, 0, 60, 13}, false, true, true, true, true, "Item", "shortcut: 'S'", nullptr,
                            nullptr);
    juce::TableHeaderComponent header;
    look.drawTableHeaderColumn (g, header, "Name", 1, 40, 20, false, false, juce::TableHeaderComponent::sortedForwards);
    return 0;
}
