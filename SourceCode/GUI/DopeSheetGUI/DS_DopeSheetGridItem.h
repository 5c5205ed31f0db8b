#pragma once
// The one cell painter and editor of the exposure-sheet grid: it reads each cell from the scene model when
// the view asks, so the grid keeps no object per cell. What depends on the kind of level (content, editor,
// menus) goes through the level-kind helpers.
#include <QImage>
#include <QPixmap>
#include <QStyledItemDelegate>

class AS_DopeSheetLevelObj;
class AS_DrawingLevelObj;
class AS_MediaLinkLevelObj;
class AS_SoundLevel;
class CDopeSheetObj;
class DS_DopeSheetGrid;
class QMenu;

class DS_DopeSheetGridItem : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit DS_DopeSheetGridItem(DS_DopeSheetGrid* grid);
    ~DS_DopeSheetGridItem() override;

    DS_DopeSheetGrid* GetGrid() const { return m_grid; }

    // Painting of one cell: its rectangle in the view, whether it is selected, and the palette to use.
    void PaintCell(QPainter* painter, QRect const& rect, QPalette const& palette, int row, int column,
                   bool selected) const;
    QSize sizeHint(QStyleOptionViewItem const& option, QModelIndex const& index) const override;
    void paint(QPainter* painter, QStyleOptionViewItem const& option,
               QModelIndex const& index) const override;

    // The background of a cell that is not highlighted: by row parity.
    static QColor RowColor(int row);

    void PaintDrawingLevel(QPainter* painter, QRect const& rect, AS_DrawingLevelObj const* level,
                           int frame) const;
    void PaintSoundLevel(QPainter* painter, QRect const& rect, AS_SoundLevel const* level, int frame) const;
    void PaintMediaLevel(QPainter* painter, QRect const& rect, AS_MediaLinkLevelObj const* level,
                         int frame) const;

    QString GetDrawingText(AS_DrawingLevelObj const* level, int frame) const;
    QString GetSoundText(AS_SoundLevel const* level, int frame) const;
    QString GetWaveSoundText(AS_SoundLevel const* level, int frame) const;
    QString GetLipSyncSoundText(AS_SoundLevel const* level, int frame) const;
    QString GetMediaText(AS_MediaLinkLevelObj const* level, int frame) const;
    QString GetEditableDrawingText(AS_DrawingLevelObj const* level, int frame) const;
    QString GetEditableSoundText(AS_SoundLevel const* level, int frame) const;
    // The letter of a mouth shape (1 to 7 are A to G, anything else X) and the cell's text with its name.
    static QString MouthLetter(int shape);
    static QString LipSyncText(int shape, QString const& name);

    QPixmap GetDrawingPixmap(AS_DrawingLevelObj const* level, int frame) const;
    QPixmap GetSoundPixmap(AS_SoundLevel const* level, int frame) const;
    QPixmap GetWaveSoundPixmap(AS_SoundLevel const* level, int frame) const;
    QPixmap GetLipSyncSoundPixmap(AS_SoundLevel const* level, int frame) const;
    QPixmap GetMediaPixmap(AS_MediaLinkLevelObj const* level, int frame) const;

    void DrawText(QPainter* painter, QRect const& rect, QString const& text, bool locked,
                  bool annotated) const;
    void DrawPixmap(QPainter* painter, QRect const& rect, QPixmap const& pixmap, int index) const;
    void DrawTypeRect(QPainter* painter, QRect const& rect, AS_DopeSheetLevelObj const* level) const;

    // Editors: the editor of a cell (null for none) and the report of an accepted edit.
    QWidget* createEditor(QWidget* parent, QStyleOptionViewItem const& option,
                          QModelIndex const& index) const override;
    void setEditorData(QWidget* editor, QModelIndex const& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, QModelIndex const& index) const override;
    void updateEditorGeometry(QWidget* editor, QStyleOptionViewItem const& option,
                              QModelIndex const& index) const override;
    QWidget* CreateLineEditor(QWidget* parent, QString const& text) const;
    void setContentFromEditor(QWidget* editor) const;

    void ShowContextMenu(int row, int column, QPoint const& globalPosition);
    void ShowTopContextMenu(int level, QPoint const& globalPosition);
    // The menu a cell or a level header would show; null for none.
    QMenu* ContextMenuFor(int row, int column) const;
    QMenu* TopContextMenuFor(int level) const;
    QMenu* GetDrawingMenu() const;
    QMenu* GetImageMenu() const;
    QMenu* GetMediaMenu() const;
    QMenu* GetSoundMenu() const;
    QMenu* GetLipSyncMenu() const;
    QMenu* GetTopElementMenu() const;
    QMenu* GetTopSoundMenu() const;
    QMenu* GetTopLipSyncMenu() const;

    // Whether the point (contents coordinates) is on the bottom edge of the last cell of an exposure run.
    bool IsDragExposureZone(QPoint const& contentsPosition, int row, int column) const;
    int GetStartOfGroup(int row, int column) const;
    void SelectSoundAt(int row, int column);
    void SelectSoundAt(int first, int last, int column);

    // The level at a visible index of the current scene's exposure-sheet columns; null for none.
    static AS_DopeSheetLevelObj* LevelAt(int visibleIndex);
    static CDopeSheetObj* CurrentScene();

private:
    // Whether a cell's background is what the painter's viewport holds there before any cell is painted.
    bool PaintedAlready(QPainter const& painter, QBrush const& background) const;

    DS_DopeSheetGrid* m_grid;
    QPixmap m_lockMark;
    QPixmap m_annotationMark;
    // Reports are not nested: an edit accepted while one is being reported is dropped.
    mutable bool m_renaming = false;
    // The cell being painted, for the painters that need its background.
    mutable bool m_currentHighlight = false;
    mutable int m_currentRow = 0;
};
