#include "DS_GridItemHelpers.h"

#include "AS_DrawingLevelObj.h"
#include "AS_MediaLinkLevelObj.h"
#include "AS_SoundLevel.h"
#include "DS_DopeSheetGrid.h"
#include "DS_DopeSheetGridItem.h"
#include "GUT_HelperFactory.h"

#include <QMenu>

QMenu* DS_GridItemElementHelperImpl::ShowTopContextMenu(AS_DopeSheetLevelObj const*)
{
    return m_item->GetTopElementMenu();
}

void DS_GridItemDrawingHelperImpl::PaintLevel(QPainter* painter, QRect const& rect,
                                              AS_DopeSheetLevelObj const* level, int frame)
{
    if (auto const* const drawing = dynamic_cast<AS_DrawingLevelObj const*>(level))
        m_item->PaintDrawingLevel(painter, rect, drawing, frame);
}

QWidget* DS_GridItemDrawingHelperImpl::CreateEditor(QWidget* parent, AS_DopeSheetLevelObj const* level,
                                                    int frame)
{
    auto const* const drawing = dynamic_cast<AS_DrawingLevelObj const*>(level);
    return drawing ? m_item->CreateLineEditor(parent, m_item->GetEditableDrawingText(drawing, frame))
                   : nullptr;
}

QMenu* DS_GridItemVectorHelperImpl::ShowContextMenu(AS_DopeSheetLevelObj const*, int, QList<QAction*> const&)
{
    return m_item->GetDrawingMenu();
}

QMenu* DS_GridItemBitmapHelperImpl::ShowContextMenu(AS_DopeSheetLevelObj const*, int, QList<QAction*> const&)
{
    return m_item->GetImageMenu();
}

void DS_GridItemMediaHelperImpl::PaintLevel(QPainter* painter, QRect const& rect,
                                            AS_DopeSheetLevelObj const* level, int frame)
{
    if (auto const* const media = dynamic_cast<AS_MediaLinkLevelObj const*>(level))
        m_item->PaintMediaLevel(painter, rect, media, frame);
}

QWidget* DS_GridItemMediaHelperImpl::CreateEditor(QWidget* parent, AS_DopeSheetLevelObj const* level,
                                                  int frame)
{
    auto const* const media = dynamic_cast<AS_MediaLinkLevelObj const*>(level);
    if (!media)
        return nullptr;
    AS_MediaName name;
    media->GetCellName(frame, name);
    return m_item->CreateLineEditor(parent, name.m_name.ToQString());
}

QMenu* DS_GridItemMediaHelperImpl::ShowContextMenu(AS_DopeSheetLevelObj const*, int, QList<QAction*> const&)
{
    return m_item->GetMediaMenu();
}

void DS_GridItemSoundHelperImpl::PaintLevel(QPainter* painter, QRect const& rect,
                                            AS_DopeSheetLevelObj const* level, int frame)
{
    if (auto const* const sound = dynamic_cast<AS_SoundLevel const*>(level))
        m_item->PaintSoundLevel(painter, rect, sound, frame);
}

QWidget* DS_GridItemSoundHelperImpl::CreateEditor(QWidget* parent, AS_DopeSheetLevelObj const* level,
                                                  int frame)
{
    auto const* const sound = dynamic_cast<AS_SoundLevel const*>(level);
    if (!sound || sound->GetSoundCellType(frame) != 0)
        return nullptr;
    return m_item->CreateLineEditor(parent, m_item->GetEditableSoundText(sound, frame));
}

QMenu* DS_GridItemSoundHelperImpl::ShowContextMenu(AS_DopeSheetLevelObj const* level, int,
                                                   QList<QAction*> const&)
{
    auto const* const sound = dynamic_cast<AS_SoundLevel const*>(level);
    // The sound menu lists no recent sounds: nothing is added to it or taken from it here.
    return sound && sound->ContainLipSync() ? m_item->GetLipSyncMenu() : m_item->GetSoundMenu();
}

QMenu* DS_GridItemSoundHelperImpl::ShowTopContextMenu(AS_DopeSheetLevelObj const* level)
{
    auto const* const sound = dynamic_cast<AS_SoundLevel const*>(level);
    return sound && sound->ContainLipSync() ? m_item->GetTopLipSyncMenu() : m_item->GetTopSoundMenu();
}

DS_GridItemTypeHelperAbstract* DS_GetGridItemHelper(AS_DopeSheetLevelObj const* level,
                                                    DS_DopeSheetGridItem const* item)
{
    // One helper per level type for the life of the program, rebound to the asking item.
    static GUT_HelperFactory<DS_GridItemTypeHelperAbstract, DS_DopeSheetGridItem> factory(
        [](GUT_GridHelperKind kind,
           DS_DopeSheetGridItem const* owner) -> std::unique_ptr<DS_GridItemTypeHelperAbstract>
        {
            switch (kind)
            {
            case GUT_GridHelperKind::eVector:
                return std::make_unique<DS_GridItemVectorHelperImpl>(owner);
            case GUT_GridHelperKind::eBitmap:
                return std::make_unique<DS_GridItemBitmapHelperImpl>(owner);
            case GUT_GridHelperKind::eSound:
                return std::make_unique<DS_GridItemSoundHelperImpl>(owner);
            case GUT_GridHelperKind::eMedia:
                return std::make_unique<DS_GridItemMediaHelperImpl>(owner);
            }
            return nullptr;
        });
    return level ? factory.GetGridItemHelper(level->GetLevelType(), item) : nullptr;
}
