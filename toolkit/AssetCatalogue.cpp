#include "toolkit/AssetCatalogue.h"

#include "toolkit/EmbeddedResources.h"

AssetCatalogue& AssetCatalogue::getInstance()
{
    static AssetCatalogue instance;
    return instance;
}

AssetCatalogue::AssetCatalogue()
{
    for (int i = 0; i < EmbeddedResources::resourceCount; ++i)
    {
        AssetData entry;
        entry.data = EmbeddedResources::getNamedResource(EmbeddedResources::identifiers[i], entry.size);
        entries[EmbeddedResources::fileNames[i]] = entry;
    }
}

bool AssetCatalogue::contains(const std::string& fileName) const
{
    return entries.find(fileName) != entries.end();
}

AssetData AssetCatalogue::get(const std::string& fileName) const
{
    const auto found = entries.find(fileName);
    return found != entries.end() ? found->second : AssetData{};
}

namespace
{
// Build the catalogue while the module loads, so no editor ever pays for it. The resource tables it
// reads are initialised statically (no constructor), so they are ready whatever the order of static
// construction.
[[maybe_unused]] const AssetCatalogue& catalogueAtLoad = AssetCatalogue::getInstance();
} // namespace
