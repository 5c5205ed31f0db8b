#pragma once
// Keeps one drawing helper per level type for the exposure-sheet grid items.
// Vector and page levels get a vector helper each, bitmap levels a bitmap
// helper, sound levels a sound helper and media levels a media helper; other
// level types have none. Each lookup binds the shared helper to the asking item.
//
// The exposure sheet instantiates it with its helper base (which offers
// SetGridItem(Item const*)) and a maker of the four helper kinds.
#include "AS_DopeSheetLevelType.h"

#include <functional>
#include <map>
#include <memory>

enum class GUT_GridHelperKind
{
    eVector,
    eBitmap,
    eSound,
    eMedia
};

template <class Helper, class Item> class GUT_HelperFactory
{
public:
    using Maker = std::function<std::unique_ptr<Helper>(GUT_GridHelperKind, Item const*)>;

    explicit GUT_HelperFactory(Maker maker) : m_maker(std::move(maker)) {}

    Helper* GetGridItemHelper(AS_DopeSheetLevelType const& type, Item const* item)
    {
        auto const found = m_helpers.find(type);
        if (found != m_helpers.end())
        {
            found->second->SetGridItem(item);
            return found->second.get();
        }
        GUT_GridHelperKind kind;
        switch (type.GetType())
        {
        case AS_DopeSheetLevelType::eVectorDrawing:
        case AS_DopeSheetLevelType::ePage:
            kind = GUT_GridHelperKind::eVector;
            break;
        case AS_DopeSheetLevelType::eBitmapDrawing:
            kind = GUT_GridHelperKind::eBitmap;
            break;
        case AS_DopeSheetLevelType::eSound:
            kind = GUT_GridHelperKind::eSound;
            break;
        case AS_DopeSheetLevelType::eMedia:
            kind = GUT_GridHelperKind::eMedia;
            break;
        default:
            return nullptr;
        }
        std::unique_ptr<Helper> helper = m_maker ? m_maker(kind, item) : nullptr;
        if (!helper)
            return nullptr;
        Helper* const made = helper.get();
        m_helpers.emplace(type, std::move(helper));
        return made;
    }

private:
    Maker m_maker;
    std::map<AS_DopeSheetLevelType, std::unique_ptr<Helper>> m_helpers;
};
