#include "EX_ExportComponents.h"

#include <algorithm>
#include <iterator>

struct EX_ExportComponentEntry
{
    OSType subtype;
    bool sound;
};

namespace
{
constexpr int kNoError = 0;
constexpr int kParameterError = -50;

// The catalogue's order is the order the export dialogs list the formats in.
constexpr EX_ExportComponentEntry kCatalogue[] = {
    {MMX_FourCC("MooV"), true}, {MMX_FourCC("dvc!"), true}, {MMX_FourCC("grex"), false},
    {MMX_FourCC("VfW "), true}, {MMX_FourCC("M4V "), true},
};

constexpr std::uint32_t kFlags = canMovieExportFromProcedures | movieExportHasUserInterface;

MMX_ExportComponentInfo const* InfoOf(OSType subtype)
{
    for (MMX_ExportComponentInfo const& info : MMX_GetExportComponents())
        if (info.subtype == subtype)
            return &info;
    return nullptr;
}

bool Matches(EX_ExportComponentEntry const& entry, ComponentDescription const& looking)
{
    if (looking.componentType != kMovieExportType)
        return false;
    if (looking.componentSubType != 0 && looking.componentSubType != entry.subtype)
        return false;
    if (looking.componentManufacturer != 0)
        return false;
    return (kFlags & looking.componentFlagsMask) == (looking.componentFlags & looking.componentFlagsMask);
}
} // namespace

Component FindNextComponent(Component previous, ComponentDescription const& looking)
{
    auto const* begin = std::begin(kCatalogue);
    auto const* end = std::end(kCatalogue);
    auto const* at = begin;
    if (previous)
    {
        if (previous < begin || previous >= end)
            return nullptr;
        at = previous + 1;
    }
    for (; at != end; ++at)
        if (Matches(*at, looking) && InfoOf(at->subtype))
            return at;
    return nullptr;
}

int GetComponentPublicResource(Component component, OSType resourceType, short resourceId,
                               auto_handle& resource)
{
    if (!component)
        return kParameterError;
    if (resourceType != MMX_FourCC("src#") || resourceId != 1)
        return resNotFound;
    std::vector<OSType> media = {MMX_FourCC("vide")};
    if (component->sound)
        media.push_back(MMX_FourCC("soun"));
    std::vector<unsigned char> bytes(8 + 12 * media.size(), 0);
    MMX_WriteBig32(bytes.data(), static_cast<std::uint32_t>(media.size()));
    for (std::size_t i = 0; i < media.size(); ++i)
        MMX_WriteBig32(bytes.data() + 8 + 12 * i, media[i]);
    resource.reset(auto_handle(bytes.data(), bytes.size()).release());
    return kNoError;
}

int GetComponentInfo(Component component, ComponentDescription& description, std::string& name)
{
    MMX_ExportComponentInfo const* info = component ? InfoOf(component->subtype) : nullptr;
    if (!info)
        return kParameterError;
    description.componentType = kMovieExportType;
    description.componentSubType = component->subtype;
    description.componentManufacturer = 0;
    description.componentFlags = kFlags;
    description.componentFlagsMask = 0;
    std::string const text = info->name;
    name.assign(1, static_cast<char>(std::min<std::size_t>(text.size(), 255)));
    name.append(text, 0, std::min<std::size_t>(text.size(), 255));
    return kNoError;
}

int OpenAComponent(Component component, ComponentInstance& instance)
{
    instance = component ? OpenMovieExportComponent(component->subtype) : nullptr;
    return instance ? kNoError : kParameterError;
}
