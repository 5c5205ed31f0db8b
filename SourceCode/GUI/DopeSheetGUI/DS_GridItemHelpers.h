#pragma once
// What the exposure-sheet cell does differently per kind of level: paint its content, make its editor and
// choose the menus of its cells and of its header. One helper per level type, kept by the factory.
#include <QList>

class AS_DopeSheetLevelObj;
class DS_DopeSheetGridItem;
class QAction;
class QMenu;
class QPainter;
class QRect;
class QWidget;

class DS_GridItemTypeHelperAbstract
{
public:
    explicit DS_GridItemTypeHelperAbstract(DS_DopeSheetGridItem const* item) : m_item(item) {}
    virtual ~DS_GridItemTypeHelperAbstract() = default;

    void SetGridItem(DS_DopeSheetGridItem const* item) { m_item = item; }
    DS_DopeSheetGridItem const* GetGridItem() const { return m_item; }

    virtual void PaintLevel(QPainter*, QRect const&, AS_DopeSheetLevelObj const*, int) {}
    virtual QWidget* CreateEditor(QWidget*, AS_DopeSheetLevelObj const*, int) { return nullptr; }
    virtual QMenu* ShowContextMenu(AS_DopeSheetLevelObj const*, int, QList<QAction*> const&)
    {
        return nullptr;
    }
    virtual QMenu* ShowTopContextMenu(AS_DopeSheetLevelObj const*) { return nullptr; }

protected:
    DS_DopeSheetGridItem const* m_item;
};

class DS_GridItemElementHelperImpl : public DS_GridItemTypeHelperAbstract
{
public:
    using DS_GridItemTypeHelperAbstract::DS_GridItemTypeHelperAbstract;
    QMenu* ShowTopContextMenu(AS_DopeSheetLevelObj const* level) override;
};

class DS_GridItemDrawingHelperImpl : public DS_GridItemElementHelperImpl
{
public:
    using DS_GridItemElementHelperImpl::DS_GridItemElementHelperImpl;
    void PaintLevel(QPainter* painter, QRect const& rect, AS_DopeSheetLevelObj const* level,
                    int frame) override;
    QWidget* CreateEditor(QWidget* parent, AS_DopeSheetLevelObj const* level, int frame) override;
};

class DS_GridItemVectorHelperImpl : public DS_GridItemDrawingHelperImpl
{
public:
    using DS_GridItemDrawingHelperImpl::DS_GridItemDrawingHelperImpl;
    QMenu* ShowContextMenu(AS_DopeSheetLevelObj const* level, int frame,
                           QList<QAction*> const& extra) override;
};

class DS_GridItemBitmapHelperImpl : public DS_GridItemDrawingHelperImpl
{
public:
    using DS_GridItemDrawingHelperImpl::DS_GridItemDrawingHelperImpl;
    QMenu* ShowContextMenu(AS_DopeSheetLevelObj const* level, int frame,
                           QList<QAction*> const& extra) override;
};

class DS_GridItemMediaHelperImpl : public DS_GridItemElementHelperImpl
{
public:
    using DS_GridItemElementHelperImpl::DS_GridItemElementHelperImpl;
    void PaintLevel(QPainter* painter, QRect const& rect, AS_DopeSheetLevelObj const* level,
                    int frame) override;
    // The name of the media the cell shows (empty for a cell without media): typed over, the name of
    // another media of the column shows that media there.
    QWidget* CreateEditor(QWidget* parent, AS_DopeSheetLevelObj const* level, int frame) override;
    QMenu* ShowContextMenu(AS_DopeSheetLevelObj const* level, int frame,
                           QList<QAction*> const& extra) override;
};

class DS_GridItemSoundHelperImpl : public DS_GridItemTypeHelperAbstract
{
public:
    using DS_GridItemTypeHelperAbstract::DS_GridItemTypeHelperAbstract;
    void PaintLevel(QPainter* painter, QRect const& rect, AS_DopeSheetLevelObj const* level,
                    int frame) override;
    QWidget* CreateEditor(QWidget* parent, AS_DopeSheetLevelObj const* level, int frame) override;
    QMenu* ShowContextMenu(AS_DopeSheetLevelObj const* level, int frame,
                           QList<QAction*> const& extra) override;
    QMenu* ShowTopContextMenu(AS_DopeSheetLevelObj const* level) override;
};

// The helper of a level type, bound to the asking item; null for a type without one (pegs, cameras, ...).
DS_GridItemTypeHelperAbstract* DS_GetGridItemHelper(AS_DopeSheetLevelObj const* level,
                                                    DS_DopeSheetGridItem const* item);
