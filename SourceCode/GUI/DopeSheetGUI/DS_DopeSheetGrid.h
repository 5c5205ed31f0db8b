#pragma once
// The exposure-sheet grid: a column per level shown in the exposure sheet and a row per frame (levels are the
// rows in the horizontal layout). It reads every cell from the current scene through its model and reports
// every gesture to its observer, the controller, as a grid notification; it never changes the scene.
#include "DD_DropReceiver.h"
#include "DS_VelmarGridObservable.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QPixmap>
#include <QPointer>
#include <QTableView>

#include <map>
#include <string>

class CThumbnailDrawingMgr;
class DS_DopeSheetGrid;
class DS_DopeSheetGridItem;
class DS_TableHeaderHack;
class GUT_RenameLineEdit;
class QMenu;
class QPainter;
class QTimer;

// The table's shape only: cells are painted by the grid's item from the scene.
class DS_DopeSheetGridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit DS_DopeSheetGridModel(DS_DopeSheetGrid* grid);

    int rowCount(QModelIndex const& parent = QModelIndex()) const override;
    int columnCount(QModelIndex const& parent = QModelIndex()) const override;
    QVariant data(QModelIndex const& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(QModelIndex const& index) const override;
    bool setData(QModelIndex const& index, QVariant const& value, int role) override;

    void SetRows(int rows);
    void SetColumns(int columns);
    void SetReadOnly(bool readOnly) { m_readOnly = readOnly; }

private:
    DS_DopeSheetGrid* m_grid;
    int m_rows = 0;
    int m_columns = 0;
    bool m_readOnly = false;
};

// The level header: its sections are the levels; a move the sheet refuses is shown as a red crossed box.
class DS_DopeSheetGridHeader : public QHeaderView
{
    Q_OBJECT
public:
    DS_DopeSheetGridHeader(Qt::Orientation orientation, DS_DopeSheetGrid* grid);

    // While a section is dragged: the section and the insertion line under the pointer, -1 for none.
    int MovingSection() const { return m_movingSection; }
    int MoveTarget() const { return m_moveTarget; }
    bool MoveRefused() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void paintSection(QPainter* painter, QRect const& rect, int logicalIndex) const override;

private:
    DS_DopeSheetGrid* m_grid;
    int m_movingSection = -1;
    int m_moveTarget = -1;
    int m_pressX = 0;
};

class DS_DopeSheetGrid : public QTableView, public DS_VelmarGridObservable, public DD_DropReceiver
{
    Q_OBJECT
    Q_PROPERTY(QPixmap keyframeIconPixmap READ KeyframeIcon WRITE SetKeyframeIcon)
public:
    DS_DopeSheetGrid(int frames, int levels, CThumbnailDrawingMgr* thumbnails, QWidget* parent,
                     char const* name);
    ~DS_DopeSheetGrid() override;

    // Display options: the setters only store; the caller refreshes.
    bool GetShowLevelName() const { return m_showLevelName; }
    void SetShowLevelName(bool show) { m_showLevelName = show; }
    bool GetShowTimingAsBar() const { return m_showTimingAsBar; }
    void SetShowTimingAsBar(bool show) { m_showTimingAsBar = show; }
    bool GetShowThumbnail() const { return m_showThumbnail; }
    void SetShowThumbnail(bool show) { m_showThumbnail = show; }
    bool GetShowNotes() const { return m_showNotes; }
    void SetShowNotes(bool show) { m_showNotes = show; }
    bool GetShowText() const { return m_showText; }
    void EnableMediaLink(bool enable) { m_mediaLinkEnabled = enable; }
    bool IsMediaLinkEnabled() const { return m_mediaLinkEnabled; }
    CThumbnailDrawingMgr* GetThumbnailDrawingManager() const { return m_thumbnails; }
    DS_DopeSheetGridItem* GetItem() const { return m_item; }
    bool IsVerticalLayout() const { return m_vertical; }
    // The marks of key frames and sounds, settable from style sheets.
    QPixmap const& KeyframeIcon() const { return m_keyframeIcon; }
    void SetKeyframeIcon(QPixmap const& icon) { m_keyframeIcon = icon; }

    QMenu* GetElementMenu() const { return Menu("element"); }
    QMenu* Menu(char const* name) const;

    // Table shape in rows and columns, and the same by frames and levels.
    int numRows() const;
    int numCols() const;
    void setNumRows(int rows);
    void setNumCols(int columns);
    int numFrames() const;
    void setNumFrames(int frames);
    int numLevels() const;
    void setNumLevels(int levels);
    int currentRow() const;
    int currentColumn() const;
    int currentFrame() const;
    int currentLevel() const;
    void setCurrentCell(int row, int column);
    // A frame and a level as a row and a column, and back.
    int RowOf(int frame, int level) const { return m_vertical ? frame : level; }
    int ColumnOf(int frame, int level) const { return m_vertical ? level : frame; }
    int FrameOf(int row, int column) const { return m_vertical ? row : column; }
    int LevelOf(int row, int column) const { return m_vertical ? column : row; }

    // Positions in contents coordinates (the whole table, not only its visible part).
    int rowAtContents(int y) const;
    int columnAtContents(int x) const;
    int frameAt(int x, int y) const;
    int levelAt(int x, int y) const;
    QRect cellGeometry(int row, int column) const;
    virtual QRect frameCellGeometry(int frame, int level) const;
    QPoint ContentsToViewport(QPoint const& point) const;
    QPoint ViewportToContents(QPoint const& point) const;
    int contentsX() const;
    int contentsY() const;
    void setContentsPos(int x, int y);
    void ensureCellVisible(int row, int column);
    void updateContents();
    void repaintCell(int row, int column);

    bool isLevelSelected(int level, bool full) const;
    void selectLevel(int level);
    void selectCells(int firstRow, int firstColumn, int lastRow, int lastColumn);
    bool isSelected(int row, int column) const;
    void clearSelection(bool repaint);

    void GetVisibleCellRange(int& topRow, int& leftColumn, int& bottomRow, int& rightColumn) const;
    void GetVisibleFrameCellRange(int& firstFrame, int& firstLevel, int& lastFrame, int& lastLevel) const;
    void GetCellRange(int& firstFrame, int& firstLevel, int& lastFrame, int& lastLevel) const;

    void AdjustAllRows();
    void AdjustAllCols();
    void UpdateHeight();
    int RowHeightFor(int row) const;

    void SelectSoundAt(int row, int column);
    void SelectSoundAt(int first, int last, int column);

    // The move of visible column `from` to insertion line `to`, as composition-order indices; `to` becomes -1
    // when the sheet refuses the move (a level leaves its parent's group).
    void GetAbsoluteColumnIndexForMove(int& from, int& to) const;

    bool IsEditing() const;
    bool IsDragExposureActive() const { return m_dragExposure; }
    QRect DragExposureRect() const { return m_dragExposureRect; }
    bool IsAutoScrollRunning() const;

    // Drops on the grid: what a dragged payload may do where the pointer is, the marker of where it lands,
    // and the drop itself, which the controller performs.
    DD_DropMode DragEnter(DD_DragMessage const& message, DD_DragObjectDescriptor const& descriptor) override;
    DD_DropMode DragOver(DD_DragMessage const& message, DD_DragObjectDescriptor const& descriptor) override;
    void DragLeave() override;
    bool DropObject(DD_DropMode const& mode, DD_DragObject& object) override;
    DD_DropMode CanDrop(DD_DragMessage const& message, DD_DragObjectDescriptor const& descriptor);
    void DrawFocusRect();
    void SetAndDrawFocusRect(QRect const& rect);
    // The marker in contents coordinates, and where the payload lands.
    QRect DropMarker() const { return m_drop.marker; }
    bool IsDropMarkerShown() const { return m_drop.markerShown; }
    int DropLevel() const { return m_drop.level; }
    int DropFrame() const { return m_drop.frame; }
    bool IsNewLevelDrop() const { return m_drop.newLevel; }
    bool IsInsertDrop() const { return m_drop.insert; }
    bool IsOwnDrag() const { return m_drop.ownDrag; }

signals:
    void EditAnnotationRequested();

public slots:
    void StartAutoScroll();
    void StopAutoScroll();

protected slots:
    void columnWidthChanged(int column, int oldWidth, int newWidth);
    void OnSelectionChanged();
    void OnDoubleClicked(QModelIndex const& index);
    void OnContentsMoving();
    void OnSectionMoved(int logical, int oldVisual, int newVisual);

protected:
    bool eventFilter(QObject* object, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void startDrag(Qt::DropActions actions) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    friend class DS_DopeSheetGridHeader;
    void CreateMenus();
    void OnContextMenuRequested(int row, int column, QPoint const& globalPosition);
    bool HeaderDoubleClick(QMouseEvent* event);
    bool HeaderContextMenu(QContextMenuEvent* event, bool levelHeader);
    bool ToolTip(QObject* object, QHelpEvent* event);
    bool EditorKey(QKeyEvent* event);
    void DrawDragExposureRect();
    void RepaintContentsRect(QRect const& contentsRect);
    void ColumnMoved(int from, int to);

    DS_DopeSheetGridModel* m_model;
    DS_DopeSheetGridItem* m_item;
    bool m_vertical;
    CThumbnailDrawingMgr* m_thumbnails;
    DS_DopeSheetGridHeader* m_levelHeader;
    bool m_showLevelName = true;
    bool m_showTimingAsBar = true;
    bool m_showThumbnail = false;
    bool m_showNotes = true;
    bool m_mediaLinkEnabled = true;
    bool m_showText = true;
    bool m_resizeGuard = false;
    std::map<QString, QMenu*> m_menus;
    GUT_RenameLineEdit* m_renameEditor = nullptr;
    int m_autoScrollMargin = 10;
    int m_thumbnailRowHeight = 60;
    int m_textRowHeight = 20;
    int m_fullRowHeight = 80;

    // Drag exposure.
    bool m_dragExposure = false;
    int m_groupStartRow = 0;
    int m_startColumn = -1;
    int m_pressedRow = 0;
    int m_currentRow = 0;
    QRect m_dragExposureRect;

    // Drops.
    struct DropState
    {
        bool hasFile = false;
        bool hasLevels = false;
        bool hasExternalFiles = false;
        int level = 0;
        int frame = 0;
        int grabbedOffset = 0;
        int draggedWidth = 1;
        bool newLevel = false;
        bool insert = false;
        std::string targetCodes;
        std::string levelCodes;
        std::string fileCodes;
        std::string externalCodes;
        bool ownDrag = false;
        QRect marker = QRect(QPoint(-1, -1), QPoint(-3, -3));
        QRect previousMarker = QRect(QPoint(-1, -1), QPoint(-3, -3));
        bool markerShown = false;
    };
    void InitDrops();
    void ResetDropMarker();
    void PaintDropMarker(QPainter& painter) const;
    DropState m_drop;

    QTimer* m_autoScrollTimer;
    bool m_rowScroll = true;
    bool m_columnScroll = true;
    QPixmap m_keyframeIcon;
};
