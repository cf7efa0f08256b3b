// Layout::applyTo lives apart from the loader because it is the one place that
// knows the control classes it skins.

#include "toolkit/AssetCatalogue.h"
#include "toolkit/Layout.h"
#include "toolkit/QuirlImageButton.h"
#include "toolkit/TextureKnob.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
// Every knob filmstrip holds this many frames, stacked vertically.
constexpr int filmstripFrameCount = 91;

// Only embedded assets ever reach a component: a name the catalogue lacks (the
// empty name of an absent role included) is no image and never touches the disk.
juce::Image imageFromCatalogue(const std::string& fileName)
{
    auto& catalogue = AssetCatalogue::getInstance();

    if (!catalogue.contains(fileName))
        return {};

    const auto asset = catalogue.get(fileName);

    if (asset.data == nullptr || asset.size <= 0)
        return {};

    return juce::ImageCache::getFromMemory(asset.data, asset.size);
}

std::string fileForRole(const std::unordered_map<std::string, std::string>& roles, const std::string& role)
{
    const auto found = roles.find(role);
    return found != roles.end() ? found->second : std::string();
}

// Whether outer contains inner, edges included. Summed in 64 bits because the
// rectangles come from a user's layout file and may lie anywhere in the int range.
bool containsRectangle(const juce::Rectangle<int>& outer, const juce::Rectangle<int>& inner)
{
    using Wide = long long;
    return outer.getX() <= inner.getX() && outer.getY() <= inner.getY() &&
           Wide(outer.getX()) + outer.getWidth() >= Wide(inner.getX()) + inner.getWidth() &&
           Wide(outer.getY()) + outer.getHeight() >= Wide(inner.getY()) + inner.getHeight();
}

void applyFilmstrip(TextureKnob& knob, const LayoutTables& tables, const std::string& name)
{
    const auto assets = tables.assets.find(name);

    if (assets == tables.assets.end())
        return;

    auto image = imageFromCatalogue(fileForRole(assets->second, "filmstrip"));

    // A missing or undecodable filmstrip leaves the previous one in place.
    if (!image.isValid())
        return;

    knob.filmstrip = image;
    knob.frameCount = filmstripFrameCount;
    knob.frameWidth = image.getWidth();
    knob.frameHeight = image.getHeight() / filmstripFrameCount;
}

void applyButtonImages(QuirlImageButton& button, const LayoutTables& tables, const std::string& name)
{
    const auto assets = tables.assets.find(name);

    if (assets == tables.assets.end())
        return;

    const auto& roles = assets->second;
    const auto overFile = fileForRole(roles, "over");

    const auto normal = imageFromCatalogue(fileForRole(roles, "unset"));
    const auto down = imageFromCatalogue(fileForRole(roles, "set"));
    const auto over =
        AssetCatalogue::getInstance().contains(overFile) ? imageFromCatalogue(overFile) : normal;

    // All three are replaced, even by empty images, so a layout fully decides
    // what the button shows.
    button.setImages(true, false, true, normal, 1.0f, juce::Colours::transparentWhite, over, 1.0f,
                     juce::Colours::transparentWhite, down, 1.0f, juce::Colours::transparentWhite, 0.0f);
}

void applyPicture(juce::ImageComponent& picture, const LayoutTables& tables, const std::string& name)
{
    const auto assets = tables.assets.find(name);

    if (assets == tables.assets.end())
        return;

    const auto file = fileForRole(assets->second, "image");

    if (!AssetCatalogue::getInstance().contains(file))
        return;

    picture.setImage(imageFromCatalogue(file));
}
} // namespace

void Layout::applyTo(juce::Component* component, bool setSize, std::string prefix)
{
    if (component == nullptr)
        return;

    if (setSize)
        component->setSize(uiWidth, uiHeight);

    const auto childCount = component->getNumChildComponents();

    for (int index = 0; index < childCount; ++index)
    {
        auto* child = component->getChildComponent(index);

        if (child == nullptr)
            continue;

        const auto id = child->getComponentID().toStdString();
        const auto name = prefix.empty() ? id : joinComponentName(prefix, id);

        const auto boundsEntry = tables.bounds.find(name);
        const auto bounds = boundsEntry != tables.bounds.end() ? boundsEntry->second : child->getBounds();

        const auto hitboxEntry = tables.hitboxes.find(name);
        const auto hitbox = hitboxEntry != tables.hitboxes.end() ? hitboxEntry->second : bounds;

        // A hit box around the picture becomes the component's rectangle, and the
        // picture is drawn at its offset inside it.
        auto rectangle = bounds;
        juce::Point<int> drawOffset;

        if (containsRectangle(hitbox, bounds))
        {
            rectangle = hitbox;
            drawOffset = {static_cast<int>(static_cast<long long>(bounds.getX()) - hitbox.getX()),
                          static_cast<int>(static_cast<long long>(bounds.getY()) - hitbox.getY())};
        }

        child->setBounds(rectangle);

        if (auto* knob = dynamic_cast<TextureKnob*>(child))
        {
            knob->drawOffset = drawOffset;
            applyFilmstrip(*knob, tables, name);
        }
        else if (auto* button = dynamic_cast<QuirlImageButton*>(child))
        {
            button->setHitbox(hitbox.getX(), hitbox.getY(), hitbox.getWidth(), hitbox.getHeight());
            applyButtonImages(*button, tables, name);
        }
        else if (auto* picture = dynamic_cast<juce::ImageComponent*>(child))
        {
            applyPicture(*picture, tables, name);
        }

        if (child->getNumChildComponents() > 0)
            applyTo(child, false, name);
    }
}
