#pragma once

#include <string>
#include <unordered_map>

// One embedded file as the catalogue hands it out: a pointer into the constant resource data and
// its byte count. Null and 0 for a name that is not embedded.
struct AssetData
{
    const char* data = nullptr;
    int size = 0;
};

// File name (such as "knob_filmstrip_72x72.png") to embedded bytes, for the names a layout
// description uses. Built once, then only read; lookups never touch the disk.
class AssetCatalogue
{
public:
    static AssetCatalogue& getInstance();

    bool contains(const std::string& fileName) const;
    AssetData get(const std::string& fileName) const;

    AssetCatalogue(const AssetCatalogue&) = delete;
    AssetCatalogue& operator=(const AssetCatalogue&) = delete;

private:
    AssetCatalogue();

    std::unordered_map<std::string, AssetData> entries;
};
