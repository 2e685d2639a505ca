/*
 * Turns skin XML elements into ready-made buttons and drawables. Each factory reads attributes
 * through the small helpers at the top, creates its control and applies the values with setters,
 * then hands ownership to the caller. Fonts, images and drawables come from the skin manager;
 * nothing is kept here between calls. Order matters where one value stands in for another: a
 * fallback is set first and then overwritten by the attribute that may replace it, and a button
 * gets its bounds before anything that defaults to its size.
 */
#include "SkinButtonFactories.h"

#include "ORBCheckBox.h"
#include "ORBDrawableButton.h"
#include "ORBPaintedButton.h"
#include "ORBToggleButton.h"
#include "RectTextButton.h"
#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"

namespace
{
// "buttonNormal" 0, "buttonOver" 1, "buttonDown" 2; -1 for none, which means all three.
int readButtonState (const juce::XmlElement& e)
{
    // The comparisons below are exact, so a misspelt word falls through to -1 just as a missing
    // attribute does.
    const auto s = e.getStringAttribute ("btnState");
    if (s == "buttonNormal")
        return RectTextButton::stateNormal;
    if (s == "buttonOver")
        return RectTextButton::stateOver;
    if (s == "buttonDown")
        return RectTextButton::stateDown;
    return -1;
}

// Lets callers loop over states without knowing about -1: "buttonOver" gives one entry, while an
// element without btnState gives three, so its shape, label or image is added to each state.
juce::Array<int> statesOf (const juce::XmlElement& e)
{
    const int state = readButtonState (e);
    if (state < 0)
        return {RectTextButton::stateNormal, RectTextButton::stateOver, RectTextButton::stateDown};
    return {state};
}

// Returns the word's position in the table as the shape type, for example "ellipse_fill" gives 3
// and "down_arrow" gives 5. The table's order must therefore match the numbering of the
// RectTextButtonShape types. A missing or unknown word gives a filled rectangle.
int readShapeType (const juce::String& text)
{
    static const char* const names[] = {"rect_fill",    "rect_line",    "rect_path",
                                        "ellipse_fill", "ellipse_line", "down_arrow"};
    // The limit is the length of the table above; change both together.
    for (int i = 0; i < 6; ++i)
        if (text == names[i])
            return i;
    return RectTextButtonShape::rectFill;
}

// A label's rectangle: the whole button when its width or height is not positive.
juce::Rectangle<float> labelBounds (const juce::XmlElement& e, const juce::Component& button)
{
    const auto r = parseSkinRectangleF (e.getStringAttribute ("bounds"));
    if (r.getWidth() <= 0.0f || r.getHeight() <= 0.0f)
        return button.getLocalBounds().toFloat();
    return r;
}

juce::Font fontFromSkin (const SkinManager& skin, const juce::String& path, float height)
{
    return skin.getFont (path, height);
}

// The colour of an attribute read "if given": parsed only when its text is not empty.
bool readColourIfGiven (const juce::XmlElement& e, juce::StringRef name, juce::uint32& target)
{
    const auto text = e.getStringAttribute (name);
    // Leaving the target untouched lets callers preload it with a default. The result tells them
    // whether the skin named a colour at all, which a colour value alone could not show.
    if (text.isEmpty())
        return false;
    target = parseSkinColour (text);
    return true;
}

// Wraps a skin image in a drawable with shared ownership, so that readDrawableButtonImages can put
// the same one into several slots.
std::shared_ptr<juce::Drawable> imageDrawable (const SkinManager& skin, const juce::String& path)
{
    auto d = std::make_shared<juce::DrawableImage>();
    d->setImage (skin.getImage (SkinManager::imageKey (path)));
    return d;
}
} // namespace

// Sets the bounds first, then adds shapes, state labels, the master label and images from the
// child elements. A child with a btnState goes to that state, one without it to all three.
std::unique_ptr<RectTextButton> createRectTextButtonFromSkin (const SkinManager* skin, const juce::XmlElement* element)
{
    if (skin == nullptr || element == nullptr)
        return nullptr;

    const auto& e = *element;
    auto button = std::make_unique<RectTextButton> (e.getStringAttribute ("name"));
    // The skin may give fractions, which are rounded to whole pixels. Negative sizes are raised to
    // 0 while the position stays: a width of -3 becomes 0 at the same x.
    const auto bounds = parseSkinRectangleF (e.getStringAttribute ("bounds")).toNearestInt();
    button->setBounds (bounds.withSize (juce::jmax (0, bounds.getWidth()), juce::jmax (0, bounds.getHeight())));

    // The tooltip also serves as the description, until a non-empty accessibility_description
    // replaces it. The order of these calls is what gives the latter priority.
    const auto toolTip = e.getStringAttribute ("toolTip");
    button->setTooltip (toolTip);
    button->setDescription (toolTip);
    if (e.getStringAttribute ("accessibility_description").isNotEmpty())
        button->setDescription (e.getStringAttribute ("accessibility_description"));

    if (readSkinFlag (e, "isToggle"))
        button->setClickingTogglesState (true);

    // Children are visited in document order, so shapes reach each state in the order in which the
    // skin lists them.
    for (auto* child : e.getChildWithTagNameIterator ("shape"))
    {
        RectTextButtonShape shape;
        shape.bounds = parseSkinRectangleF (child->getStringAttribute ("bounds"));
        shape.colour = parseSkinColour (child->getStringAttribute ("color"));
        shape.opacity = readSkinFloat (*child, "opacity", 1.0f);
        shape.cornerRadius = readSkinFloat (*child, "radius");
        // Keeps the thickness within 0 to 1000: -2 becomes 0 and 5000 becomes 1000.
        shape.lineThickness = juce::jlimit (0.0f, 1000.0f, readSkinFloat (*child, "lineThickness"));
        shape.type = readShapeType (child->getStringAttribute ("type"));
        shape.mouseOver = readSkinFlag (*child, "mouseOver") ? 1 : 0;
        for (const int state : statesOf (*child))
            button->addStateShape (state, shape);
    }

    // Shared by "label" and "master_label". With full false the mouse-over and drop shadow
    // attributes are not read, and those fields keep the defaults of RectTextButtonLabel. It needs
    // the button's bounds to be set already, since labelBounds may fall back to them.
    const auto readLabel = [&] (const juce::XmlElement& l, bool full)
    {
        RectTextButtonLabel label;
        label.text = l.getStringAttribute ("text");
        label.rectangle = labelBounds (l, *button);
        label.colour = parseSkinColour (l.getStringAttribute ("color"));
        label.justification = juce::Justification (parseJustification (l.getStringAttribute ("textJustify")));
        // A named font is requested at the height of the label's default font; without a name that
        // default font stays.
        if (l.getStringAttribute ("font").isNotEmpty())
            label.font = fontFromSkin (*skin, l.getStringAttribute ("font"), label.font.getHeight());
        // An absent size keeps the label's own default; 12 is only the fallback handed to the
        // reader when the attribute has text.
        if (l.getStringAttribute ("fontSize").isNotEmpty())
            label.fontSize = readSkinFloat (l, "fontSize", 12.0f);
        if (full)
        {
            label.mouseOver = readSkinFlag (l, "mouseOver") ? 1 : 0;
            label.useDropShadow = readSkinFlag (l, "useDropshadow") ? 1 : 0;
            // The blur's cost grows with the radius: a skin cannot ask for more than the cap.
            label.dropShadowRadius =
                juce::jlimit (0, RectTextButtonLabel::maxDropShadowRadius, readSkinInt (l, "dropshadowRadius", 0));
            // The result can be ignored here: without the attribute the default shadow colour
            // simply stays.
            readColourIfGiven (l, "dropshadowColor", label.dropShadowColour);
            if (l.getStringAttribute ("dropshadowOffset").isNotEmpty())
            {
                // The offset is parsed as a rectangle of which only x and y are used. Limiting
                // comes before rounding, so the conversion to int cannot overflow: an x of 2500
                // gives 1000.
                const auto offset = parseSkinRectangleF (l.getStringAttribute ("dropshadowOffset"));
                label.dropShadowOffset = {juce::roundToInt (juce::jlimit (-1000.0f, 1000.0f, offset.getX())),
                                          juce::roundToInt (juce::jlimit (-1000.0f, 1000.0f, offset.getY()))};
            }
        }
        return label;
    };

    for (auto* child : e.getChildWithTagNameIterator ("label"))
    {
        const auto label = readLabel (*child, true);
        for (const int state : statesOf (*child))
            button->setStateLabel (state, label);
    }

    // Only the first master_label is used, as getChildByName returns the first match.
    if (auto* master = e.getChildByName ("master_label"))
        button->setButtonLabel (readLabel (*master, false));

    for (auto* child : e.getChildWithTagNameIterator ("image"))
    {
        // With false the pointer is not owned here and must not be deleted;
        // createImageDrawableFromSkin passes true and takes ownership. An image the skin does not
        // know is skipped, and the rest of the button is still built.
        const auto* drawable = skin->getDrawable (child->getStringAttribute ("image"), false);
        if (drawable == nullptr)
            continue;
        // The fallback to the whole button depends on the text being empty, not on the size as in
        // labelBounds. An imageBounds that is given with zero width is passed on as it is.
        auto where = parseSkinRectangleF (child->getStringAttribute ("imageBounds"));
        if (child->getStringAttribute ("imageBounds").isEmpty())
            where = button->getLocalBounds().toFloat();
        const float opacity = readSkinFloat (*child, "opacityNormal", 1.0f);
        const bool on = readSkinFlag (*child, "mouseOver");
        for (const int state : statesOf (*child))
            button->addStateImage (state, drawable, where, opacity, on);
    }

    return button;
}

// Gathers all values before creating the button, because its constructor already needs the bounds,
// the button position and both images.
std::unique_ptr<ORBToggleButton> createToggleButtonFromSkin (const SkinManager* skin, const juce::XmlElement* element)
{
    if (skin == nullptr || element == nullptr)
        return nullptr;

    const auto& e = *element;
    const auto ctrlBounds = parseSkinRectangle (e.getStringAttribute ("ctrlBounds"));
    const int buttonX = readSkinInt (e, "positionBtnX");
    const int buttonY = readSkinInt (e, "positionBtnY");
    // An image whose attribute is empty stays a null juce::Image and is passed to the constructor
    // like that.
    juce::Image onImage, offImage;
    if (e.getStringAttribute ("imageOn").isNotEmpty())
        onImage = skin->getImage (SkinManager::imageKey (e.getStringAttribute ("imageOn")));
    if (e.getStringAttribute ("imageOff").isNotEmpty())
        offImage = skin->getImage (SkinManager::imageKey (e.getStringAttribute ("imageOff")));
    const auto labelFontPath = e.getStringAttribute ("labelFont");
    const juce::uint32 labelColour = parseSkinColour (e.getStringAttribute ("labelFontColor"));
    const float labelSize = readSkinFloat (e, "labelFontSize");
    const auto labelRect = parseSkinRectangle (e.getStringAttribute ("labelTextRect"));
    // 36 is horizontallyCentred (4) plus verticallyCentred (32), so the text is centred both ways
    // unless the skin says otherwise.
    const auto justification = readSkinJustification (e, "labelTextJustify", juce::Justification (36));
    const auto text = e.getStringAttribute ("text");

    // The "on" colour has to be read first, since the other three start as copies of it. With On
    // red and Over white, off and down become red too.
    juce::uint32 on = 0;
    bool anyStateColour = readColourIfGiven (e, "labelFontColorOn", on);
    juce::uint32 off = on, over = on, down = on;
    // The |= operator does not short-circuit, so each colour is read even when an earlier one was
    // found. Writing this with || would skip the later reads.
    anyStateColour |= readColourIfGiven (e, "labelFontColorOff", off);
    anyStateColour |= readColourIfGiven (e, "labelFontColorOver", over);
    anyStateColour |= readColourIfGiven (e, "labelFontColorDown", down);

    // The off image comes before the on image in this constructor.
    auto button = std::make_unique<ORBToggleButton> (ctrlBounds, buttonX, buttonY, offImage, onImage);

    // The label depends on its font: without labelFont neither the text nor its rectangle, colour
    // or size is applied. The font is a local of this block, so the pointer is valid only during
    // the call.
    if (labelFontPath.isNotEmpty())
    {
        const auto font = fontFromSkin (*skin, labelFontPath, 14.0f);
        button->setLabel (labelRect, justification, &font, juce::Colour (labelColour), labelSize, text);
    }

    // When none of the four state colours is given, this call is left out and only labelFontColor
    // has been handed to the button.
    if (anyStateColour)
        button->setLabelStateColours (juce::Colour (off), juce::Colour (over), juce::Colour (down), juce::Colour (on));

    button->setWantsKeyboardFocus (true);
    return button;
}

// Passes the text and bounds to the constructor in a props record, then sets font, size, opacity
// and colours one by one.
std::unique_ptr<ORBCheckBox> createCheckBoxFromSkin (const SkinManager* skin, const juce::XmlElement* element)
{
    if (skin == nullptr || element == nullptr)
        return nullptr;

    const auto& e = *element;
    const auto bounds = readSkinBounds (e);
    const auto text = e.getStringAttribute ("text");
    const auto font = fontFromSkin (*skin, e.getStringAttribute ("font"), 14.0f);
    const int fontSize = readSkinInt (e, "fontSize");
    const float disabledOpacity = readSkinFloat (e, "disabledOpacity", 0.5f);

    CheckBoxProps props;
    props.text = text;
    props.bounds = bounds;
    auto box = std::make_unique<ORBCheckBox> (text, props);
    box->setFont (font);
    box->setFontSize (fontSize);
    box->setDisabledOpacity (disabledOpacity);
    // The record above carries the bounds as read; the component itself gets them with negative
    // sizes raised to 0.
    box->setBounds (bounds.withSize (juce::jmax (0, bounds.getWidth()), juce::jmax (0, bounds.getHeight())));

    // One variable serves four reads. It may still hold an earlier colour, so it must be used only
    // when its own read returned true. An absent attribute sets nothing and leaves the box's
    // colour alone.
    juce::uint32 c = 0;
    if (readColourIfGiven (e, "fontColor", c))
        box->setColour (juce::ToggleButton::textColourId, juce::Colour (c));
    if (readColourIfGiven (e, "focusedOutlineColor", c))
        box->setColour (ORBCheckBox::focusedOutlineColourId, juce::Colour (c));
    if (readColourIfGiven (e, "buttonColor", c))
        box->setColour (juce::TextButton::buttonColourId, juce::Colour (c));
    if (readColourIfGiven (e, "tickColor", c))
        box->setColour (juce::ToggleButton::tickColourId, juce::Colour (c));
    return box;
}

// Reads all attributes into locals, then creates the button and applies them. Colours come in
// families of normal, over and down, so that a skin can give just the normal one.
std::unique_ptr<ORBPaintedButton> createPaintedButtonFromSkin (const SkinManager* skin, const juce::XmlElement* element,
                                                               bool wantsKeyboardFocus)
{
    if (skin == nullptr || element == nullptr)
        return nullptr;

    const auto& e = *element;
    const auto toolTip = e.getStringAttribute ("toolTip");
    const auto bounds = readSkinBounds (e);
    const bool toggleMode = readSkinFlag (e, "toggleMode");
    const float cornerSize = readSkinFloat (e, "buttonCornerSize");
    const float borderThickness = readSkinFloat (e, "borderThickness");

    // Each family's first colour defaults to transparent black, the others to the first.
    struct Family
    {
        juce::uint32 normal = 0, over = 0, down = 0;
        // Tells a given over colour from one copied from normal; it decides whether over colours
        // are set at all.
        bool overGiven = false;
    };
    const auto readFamily = [&e] (const char* normalName, const char* overName, const char* downName)
    {
        Family f;
        readColourIfGiven (e, normalName, f.normal);
        // The copies must be made before the next two reads, which overwrite them only if given.
        // With normal blue and down green, over is blue and overGiven stays false.
        f.over = f.down = f.normal;
        f.overGiven = readColourIfGiven (e, overName, f.over);
        readColourIfGiven (e, downName, f.down);
        return f;
    };
    const auto border = readFamily ("borderNormalColor", "borderOverColor", "borderDownColor");
    const auto fill1 = readFamily ("fillNormalColor1", "fillOverColor1", "fillDownColor1");
    const auto fill2 = readFamily ("fillNormalColor2", "fillOverColor2", "fillDownColor2");
    const auto label = readFamily ("labelNormalColor", "labelOverColor", "labelDownColor");
    // One over colour in any family is enough. The families without one then pass their normal
    // colour, so they look the same under the mouse.
    const bool overColours = border.overGiven || fill1.overGiven || fill2.overGiven || label.overGiven;

    const bool normalGradient = readSkinFlag (e, "fillNormalGradient");
    const bool downGradient = readSkinFlag (e, "fillDownGradient");
    const bool overGradient = readSkinFlag (e, "fillOverGradient");
    const auto labelText = e.getStringAttribute ("labelText");
    // An attribute without a path gives the default juce font at height 14, so both label fonts
    // are usable even when the skin names none.
    const auto fontOf = [&] (juce::StringRef name)
    {
        const auto path = e.getStringAttribute (name);
        return path.isNotEmpty() ? fontFromSkin (*skin, path, 14.0f) : juce::Font (14.0f);
    };
    const auto primary = fontOf ("labelFont");
    const auto secondary = fontOf ("labelFontSecondary");
    const auto justification = readSkinJustification (e, "labelJustify", juce::Justification (36));
    const float labelFontSize = readSkinFloat (e, "labelFontSize");
    const bool useOpacity = readSkinFlag (e, "useOpacity");
    const float opacityNormal = readSkinFloat (e, "opacityNormal", 1.0f);
    const float opacityDown = readSkinFloat (e, "opacityDown", 1.0f);
    const float opacityOver = readSkinFloat (e, "opacityOver", 1.0f);
    const bool useAlpha = readSkinFlag (e, "useAlpha");
    const float alphaEnabled = readSkinFloat (e, "alphaEnabled");
    const float alphaDisabled = readSkinFloat (e, "alphaDisabled");
    const bool useFocusRect = readSkinFlag (e, "useFocusRect");

    // The control takes its position and size in the constructor, so there is no setBounds call
    // later.
    auto button =
        std::make_unique<ORBPaintedButton> (bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight());
    button->setClickingTogglesState (toggleMode);
    button->setOpacity (useOpacity, opacityNormal, opacityDown, opacityOver);
    button->setAlpha (useAlpha, alphaEnabled, alphaDisabled);
    button->setCornerSize (cornerSize);
    button->setBorderThickness (borderThickness);
    button->setBorderColours (border.normal, border.down);
    button->setFillColours (fill1.normal, fill1.down);
    button->setLabelColours (label.normal, label.down);
    // The fonts are passed as pointers to locals, valid only until this function returns.
    button->setLabelFont (&primary, labelFontSize, justification);
    button->setLabelLineCount (readSkinInt (e, "labelLineCount", 1));
    button->setPrimaryLabelFont (&primary);
    button->setSecondaryLabelFont (&secondary);
    // The qualified name picks the setName of ORBEffectParam, because a juce component has a
    // function of the same name. The label text thus becomes the parameter's name.
    button->ORBEffectParam::setName (labelText);
    if (overColours)
        button->setOverColours (border.over, fill1.over, label.over);
    // A gradient joins the first and second fill colours of its state. The second fill family is
    // passed on only in these three calls; otherwise just its over colour counts, towards
    // overColours.
    if (normalGradient)
        button->setNormalFillGradient (fill1.normal, fill2.normal);
    if (downGradient)
        button->setDownFillGradient (fill1.down, fill2.down);
    if (overGradient)
        button->setOverFillGradient (fill1.over, fill2.over);
    button->setUseFocusRect (useFocusRect);
    if (toolTip.isNotEmpty())
        button->setTooltip (toolTip);
    button->setWantsKeyboardFocus (wantsKeyboardFocus);
    return button;
}

// Loads the images that are named, then fills some of the gaps from others. The slots' order is a
// contract with createDrawableButtonFromSkin, which passes them to setImages by index.
DrawableButtonImages readDrawableButtonImages (const SkinManager& skin, const juce::XmlElement& e)
{
    static const char* const names[] = {"upImage",   "overImage",   "downImage",   "disabledImage",
                                        "upImageOn", "overImageOn", "downImageOn", "disabledImageOn"};
    DrawableButtonImages images;
    for (size_t i = 0; i < images.size(); ++i)
        if (e.getStringAttribute (names[i]).isNotEmpty())
            images[i] = imageDrawable (skin, e.getStringAttribute (names[i]));

    enum
    {
        up,
        over,
        down,
        disabled,
        upOn,
        overOn,
        downOn
    };
    // Shares the source's drawable instead of copying it. If the source is null as well, the slot
    // stays null.
    const auto fallBack = [&images] (int slot, int source)
    {
        if (images[static_cast<size_t> (slot)] == nullptr)
            images[static_cast<size_t> (slot)] = images[static_cast<size_t> (source)];
    };
    // With only upImage and downImage given, disabled and down-on take the down image and up-on
    // takes the up image, while over and over-on stay null.
    fallBack (disabled, down);
    fallBack (upOn, up);
    fallBack (overOn, over);
    fallBack (downOn, down);
    return images;
}

juce::DrawableButton::ButtonStyle drawableButtonStyleFromSkin (const juce::String& text)
{
    if (text.isEmpty())
        return juce::DrawableButton::ImageStretched;
    if (text == "ImageFitted")
        return juce::DrawableButton::ImageFitted;
    if (text == "ImageAboveTextLabel")
        return juce::DrawableButton::ImageAboveTextLabel;
    if (text == "ImageOnButtonBackground")
        return juce::DrawableButton::ImageOnButtonBackground;
    if (text == "ImageStretched")
        return juce::DrawableButton::ImageStretched;
    // Reached by "ImageRaw" itself and by words in another case, such as "imagefitted", since the
    // comparison is case-sensitive.
    return juce::DrawableButton::ImageRaw;
}

// Creates the button with its images, sizes it, connects the listener and adds a label if the skin
// has a rectangle for one.
std::unique_ptr<ORBDrawableButton> createDrawableButtonFromSkin (const SkinManager* skin,
                                                                 const juce::XmlElement* element,
                                                                 const juce::String& componentName,
                                                                 juce::Button::Listener* listener,
                                                                 bool anyMouseButtonClicks)
{
    if (skin == nullptr || element == nullptr)
        return nullptr;

    const auto& e = *element;
    const auto images = readDrawableButtonImages (*skin, e);
    const auto toolTip = e.getStringAttribute ("toolTip");
    const auto bounds = readSkinBounds (e);
    const auto buttonStyle = drawableButtonStyleFromSkin (e.getStringAttribute ("style"));

    auto button = std::make_unique<ORBDrawableButton> (componentName, buttonStyle);
    // The button gets bare pointers; the array keeps its ownership only until this function
    // returns.
    button->setImages (images[0].get(), images[1].get(), images[2].get(), images[3].get(), images[4].get(),
                       images[5].get(), images[6].get(), images[7].get());
    if (toolTip.isNotEmpty())
        button->setTooltip (toolTip);

    // A size of 0 means the natural size of the up image, for each axis on its own. With bounds 0
    // wide and 40 high and a 24 by 24 picture, the button becomes 24 by 40. Without an up image
    // the 0 stays, and negative sizes are not replaced but raised to 0 below.
    int w = bounds.getWidth();
    int h = bounds.getHeight();
    if (auto* up = images[0].get())
    {
        const auto content = up->getDrawableBounds();
        if (w == 0)
            w = juce::roundToInt (content.getWidth());
        if (h == 0)
            h = juce::roundToInt (content.getHeight());
    }
    button->setBounds (bounds.getX(), bounds.getY(), juce::jmax (0, w), juce::jmax (0, h));

    // A juce button does not own its listeners, so the listener must outlive the button or be
    // removed from it first.
    if (listener != nullptr)
        button->addListener (listener);

    // The rectangle decides whether there is a label; without it the other label attributes are
    // not read.
    if (e.getStringAttribute ("labelTextRect").isNotEmpty())
    {
        const auto rect = parseSkinRectangle (e.getStringAttribute ("labelTextRect"));
        const auto justification = readSkinJustification (e, "labelTextJustify", juce::Justification (0));
        const auto font = fontFromSkin (*skin, e.getStringAttribute ("labelFont"), 14.0f);
        const float size = readSkinFloat (e, "labelFontSize");
        const juce::uint32 colour = parseSkinColour (e.getStringAttribute ("labelFontColor"));
        // Over and down start as the normal colour, so a skin that gives only labelFontColor gets
        // the same text colour in all three.
        juce::uint32 over = colour, down = colour;
        readColourIfGiven (e, "labelFontColorOver", over);
        readColourIfGiven (e, "labelFontColorDown", down);
        button->setLabel (rect, justification, &font, juce::Colour (colour), size);
        button->setLabelColours (juce::Colour (colour), juce::Colour (over), juce::Colour (down));
    }

    button->setAnyMouseButtonClicks (anyMouseButtonClicks);
    return button;
}

std::unique_ptr<juce::Drawable> createImageDrawableFromSkin (const SkinManager* skin, const juce::XmlElement* element)
{
    if (skin == nullptr || element == nullptr)
        return nullptr;

    // With true the result is owned here, so the early return below also frees a drawable of the
    // wrong kind.
    std::unique_ptr<juce::Drawable> copy (skin->getDrawable (element->getStringAttribute ("image"), true));
    // The cast also yields null for a null pointer, so this one test covers both a missing
    // drawable and one that is not a composite.
    if (dynamic_cast<juce::DrawableComposite*> (copy.get()) == nullptr)
        return nullptr;

    // A drawable's component encloses its content: moving it moves the picture.
    copy->setTopLeftPosition (readSkinInt (*element, "positionX"), readSkinInt (*element, "positionY"));
    return copy;
}
