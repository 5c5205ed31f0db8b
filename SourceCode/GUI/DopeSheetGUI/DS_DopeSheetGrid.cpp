#include "DS_DopeSheetGrid.h"

#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "AS_DopeSheetLevelObj.h"
#include "AS_DrawingLevelObj.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "DS_DopeSheetConfig.h"
#include "DS_DopeSheetGridItem.h"
#include "GUT_DrawText.h"
#include "GUT_RenameLineEdit.h"
#include "RM_GuiResource.h"
#include "RM_RenderResource.h"
#include "UI_DialogController.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolTip>

#include <algorithm>

namespace
{

// The grid's own notifications stay quiet while the controller changes the grid (it blocks the grid's
// signals for that), so that the controller's updates do not come back to it.
bool Quiet(QObject const* grid)
{
    return grid->signalsBlocked();
}

QPixmap KindIcon(int type, bool annotationLevel)
{
    static std::map<std::pair<int, bool>, QPixmap> icons;
    auto const key = std::make_pair(type, annotationLevel);
    auto const found = icons.find(key);
    if (found != icons.end())
        return found->second;
    char const* name = nullptr;
    if (annotationLevel)
        name = type == 0 ? "icons/element/vector_note_element.png" : nullptr;
    else if (type == 0)
        name = "icons/element/anim_vector_element.png";
    else if (type == 1)
        name = "icons/element/image_element.png";
    else if (type == 2)
        name = "icons/element/sound_element.png";
    else if (type == 5)
        name = "icons/element/media_element.png";
    QPixmap const icon =
        name ? QPixmap::fromImage(RM_RenderResource::RM_LoadImage(UT_String(name))) : QPixmap();
    icons.emplace(key, icon);
    return icon;
}

QPixmap AnnotationMark()
{
    static QPixmap const mark =
        QPixmap::fromImage(RM_RenderResource::RM_LoadImage(UT_String("icons/cell_annot.png")));
    return mark;
}

AS_SPCompositionOrder* GlobalOrder()
{
    return AS_GlobalCellIteratorObservable.GetCompOrder();
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// The model.

DS_DopeSheetGridModel::DS_DopeSheetGridModel(DS_DopeSheetGrid* grid) : QAbstractTableModel(grid), m_grid(grid)
{
}

int DS_DopeSheetGridModel::rowCount(QModelIndex const& parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int DS_DopeSheetGridModel::columnCount(QModelIndex const& parent) const
{
    return parent.isValid() ? 0 : m_columns;
}

QVariant DS_DopeSheetGridModel::data(QModelIndex const&, int) const
{
    // The cells are painted from the scene by the grid's item.
    return QVariant();
}

QVariant DS_DopeSheetGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    bool const levels = (orientation == Qt::Horizontal) == m_grid->IsVerticalLayout();
    if (!levels)
        return QString::number(section + 1);
    AS_DopeSheetLevelObj const* const level = DS_DopeSheetGridItem::LevelAt(section);
    return level ? level->GetDecoratedLevelName().ToQString() : QString();
}

Qt::ItemFlags DS_DopeSheetGridModel::flags(QModelIndex const& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
    if (!m_readOnly)
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool DS_DopeSheetGridModel::setData(QModelIndex const&, QVariant const&, int)
{
    // An edit is reported by the item; the scene changes through the controller's command.
    return false;
}

void DS_DopeSheetGridModel::SetRows(int rows)
{
    rows = std::max(rows, 0);
    if (rows > m_rows)
    {
        beginInsertRows(QModelIndex(), m_rows, rows - 1);
        m_rows = rows;
        endInsertRows();
    }
    else if (rows < m_rows)
    {
        beginRemoveRows(QModelIndex(), rows, m_rows - 1);
        m_rows = rows;
        endRemoveRows();
    }
}

void DS_DopeSheetGridModel::SetColumns(int columns)
{
    columns = std::max(columns, 0);
    if (columns > m_columns)
    {
        beginInsertColumns(QModelIndex(), m_columns, columns - 1);
        m_columns = columns;
        endInsertColumns();
    }
    else if (columns < m_columns)
    {
        beginRemoveColumns(QModelIndex(), columns, m_columns - 1);
        m_columns = columns;
        endRemoveColumns();
    }
}

// ---------------------------------------------------------------------------------------------------------
// The level header.

DS_DopeSheetGridHeader::DS_DopeSheetGridHeader(Qt::Orientation orientation, DS_DopeSheetGrid* grid)
    : QHeaderView(orientation, grid), m_grid(grid)
{
}

bool DS_DopeSheetGridHeader::MoveRefused() const
{
    if (m_movingSection < 0 || m_moveTarget < 0)
        return false;
    int const visual = visualIndex(m_movingSection);
    if (m_moveTarget == visual || m_moveTarget == visual + 1)
        return false;
    int from = visual;
    int to = m_moveTarget;
    m_grid->GetAbsoluteColumnIndexForMove(from, to);
    return to == -1;
}

void DS_DopeSheetGridHeader::mousePressEvent(QMouseEvent* event)
{
    m_pressX =
        orientation() == Qt::Horizontal ? event->position().toPoint().x() : event->position().toPoint().y();
    m_movingSection = -1;
    m_moveTarget = -1;
    QHeaderView::mousePressEvent(event);
}

void DS_DopeSheetGridHeader::mouseMoveEvent(QMouseEvent* event)
{
    int const position =
        orientation() == Qt::Horizontal ? event->position().toPoint().x() : event->position().toPoint().y();
    if ((event->buttons() & Qt::LeftButton) && sectionsMovable() && cursor().shape() != Qt::SplitHCursor &&
        cursor().shape() != Qt::SplitVCursor)
    {
        if (m_movingSection < 0 && std::abs(position - m_pressX) >= QApplication::startDragDistance())
        {
            int const pressed = logicalIndexAt(m_pressX);
            if (pressed >= 0 && sectionResizeMode(pressed) != QHeaderView::Fixed)
                m_movingSection = pressed;
        }
        if (m_movingSection >= 0)
        {
            // The insertion line nearest to the pointer.
            int const under = visualIndexAt(position);
            if (under < 0)
                m_moveTarget = position < 0 ? 0 : count();
            else
            {
                int const start = sectionViewportPosition(logicalIndex(under));
                m_moveTarget = position - start > sectionSize(logicalIndex(under)) / 2 ? under + 1 : under;
            }
            viewport()->update();
        }
    }
    QHeaderView::mouseMoveEvent(event);
}

void DS_DopeSheetGridHeader::mouseReleaseEvent(QMouseEvent* event)
{
    QHeaderView::mouseReleaseEvent(event);
    m_movingSection = -1;
    m_moveTarget = -1;
    viewport()->update();
}

void DS_DopeSheetGridHeader::paintEvent(QPaintEvent* event)
{
    QHeaderView::paintEvent(event);
    if (!MoveRefused())
        return;
    // The red crossed box where the dragged level may not go.
    QPainter painter(viewport());
    painter.setPen(QPen(Qt::red, 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    int const half = std::max(1, style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, this) / 2);
    int const line = m_moveTarget < count() ? sectionViewportPosition(logicalIndex(m_moveTarget))
                                            : sectionViewportPosition(logicalIndex(count() - 1)) +
                                                  sectionSize(logicalIndex(count() - 1));
    int const extent = (orientation() == Qt::Horizontal ? height() : width()) - 3;
    QRect box = orientation() == Qt::Horizontal ? QRect(QPoint(line - half, 2), QPoint(line + half, extent))
                                                : QRect(QPoint(2, line - half), QPoint(extent, line + half));
    painter.drawRect(box);
    painter.drawRect(box.adjusted(1, 1, -1, -1));
    painter.drawLine(box.topLeft(), box.bottomRight());
    painter.drawLine(box.topRight(), box.bottomLeft());
}

void DS_DopeSheetGridHeader::paintSection(QPainter* painter, QRect const& rect, int logicalIndex) const
{
    bool const levelHeader = (orientation() == Qt::Horizontal) == m_grid->IsVerticalLayout();
    if (!levelHeader)
    {
        QHeaderView::paintSection(painter, rect, logicalIndex);
        return;
    }
    // The section itself in the style's look, then the level's kind icon, name and annotation mark.
    QStyleOptionHeader option;
    initStyleOption(&option);
    option.rect = rect;
    option.section = logicalIndex;
    option.text.clear();
    painter->save();
    painter->setClipRect(rect);
    style()->drawControl(QStyle::CE_HeaderSection, &option, painter, this);
    CDopeSheetObj* const scene = DS_DopeSheetGridItem::CurrentScene();
    AS_DopeSheetLevelObj const* const level = DS_DopeSheetGridItem::LevelAt(logicalIndex);
    if (scene && level)
    {
        bool const note =
            scene->GetSPCompositionOrder()->IsNoteVisLevel(AS_COVisIdx::eExposureGroup, logicalIndex);
        QPixmap const icon = KindIcon(level->GetLevelType().GetType(), note);
        if (!icon.isNull())
            style()->drawItemPixmap(painter, rect, Qt::AlignLeft | Qt::AlignVCenter, icon);
        QString label = level->GetDecoratedLevelName().ToQString();
        if (note)
            label = QCoreApplication::translate("DS_DopeSheetGridStyle", "Annotation") + QStringLiteral("-") +
                    label;
        QPixmap const mark = AnnotationMark();
        int const left = KindIcon(0, false).width() + 2;
        int const right = mark.width() + 2;
        if (!label.isEmpty())
            GUT_DrawText::DrawCenteredTextWithElipsis(*style(), *painter, rect.adjusted(left, 0, -right, 0),
                                                      palette(), true, label);
        if (!level->GetAnnotation().empty() && !mark.isNull())
            style()->drawItemPixmap(painter, rect, Qt::AlignRight | Qt::AlignVCenter, mark);
    }
    painter->restore();
}

// ---------------------------------------------------------------------------------------------------------
// The grid.

DS_DopeSheetGrid::DS_DopeSheetGrid(int frames, int levels, CThumbnailDrawingMgr* thumbnails, QWidget* parent,
                                   char const* name)
    : QTableView(parent), m_model(new DS_DopeSheetGridModel(this)), m_item(new DS_DopeSheetGridItem(this)),
      m_vertical(DS_Config::Gui(DS_Config::kVerticalLayout)), m_thumbnails(thumbnails),
      m_levelHeader(new DS_DopeSheetGridHeader(m_vertical ? Qt::Horizontal : Qt::Vertical, this))
{
    setObjectName(QString::fromUtf8(name ? name : "DS_DopeSheetGrid"));
    m_showThumbnail = DS_Config::Core(DS_Config::kThumbnailsShown);
    m_thumbnailRowHeight = DS_Config::Core(DS_Config::kThumbnailRowHeight);
    m_fullRowHeight = m_thumbnailRowHeight + m_textRowHeight;
    m_autoScrollTimer = new QTimer(this);
    m_autoScrollTimer->setObjectName(QStringLiteral("Grid auto scroll timer"));
    m_autoScrollTimer->setSingleShot(true);
    if (m_showThumbnail)
    {
        m_showLevelName = DS_Config::Gui(DS_Config::kLevelNameWithThumbnails);
        m_showText = DS_Config::Gui(DS_Config::kTextWithThumbnails);
    }
    if (m_vertical)
        setHorizontalHeader(m_levelHeader);
    else
        setVerticalHeader(m_levelHeader);
    QHeaderView* const frameHeader = m_vertical ? verticalHeader() : horizontalHeader();
    m_levelHeader->setSectionsMovable(true);
    // A header made here, unlike the view's own, does not take clicks by itself: a click on a level's header
    // selects the level and makes it current, as the arrow keys do.
    m_levelHeader->setSectionsClickable(true);
    m_levelHeader->setHighlightSections(false);
    frameHeader->setSectionResizeMode(QHeaderView::Fixed);
    frameHeader->setHighlightSections(false);
    if (m_vertical)
        m_levelHeader->setFixedHeight(20);
    else
        frameHeader->setFixedWidth(DS_Config::Gui(DS_Config::kFrameHeaderWidth));
    frameHeader->setMinimumSectionSize(1);
    m_levelHeader->setMinimumSectionSize(1);

    setAttribute(Qt::WA_StaticContents);
    m_model->SetReadOnly(DS_Config::Gui(DS_Config::kReadOnly));
    setModel(m_model);
    setItemDelegate(m_item);
    setNumFrames(frames);
    setNumLevels(levels);
    setSortingEnabled(false);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::EditKeyPressed);
    setFrameShape(QFrame::NoFrame);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setAutoScroll(true);
    setShowGrid(DS_Config::Gui(DS_Config::kGridLines));
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setWordWrap(false);
    viewport()->setMouseTracking(true);
    setMouseTracking(true);

    CreateMenus();
    if (DS_Config::Gui(DS_Config::kLevelHeaderShown))
        m_levelHeader->viewport()->installEventFilter(this);
    if (DS_Config::Gui(DS_Config::kFrameHeaderShown))
        frameHeader->viewport()->installEventFilter(this);
    viewport()->installEventFilter(this);

    m_renameEditor = new GUT_RenameLineEdit(this, QStringLiteral("DS_DopeSheetGrid rename"));
    m_renameEditor->setAlignment(Qt::AlignCenter);
    m_renameEditor->hide();

    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &DS_DopeSheetGrid::OnSelectionChanged);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            &DS_DopeSheetGrid::OnSelectionChanged);
    connect(this, &QAbstractItemView::doubleClicked, this, &DS_DopeSheetGrid::OnDoubleClicked);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, &DS_DopeSheetGrid::OnContentsMoving);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &DS_DopeSheetGrid::OnContentsMoving);
    connect(m_autoScrollTimer, &QTimer::timeout, this, &DS_DopeSheetGrid::StartAutoScroll);
    connect(m_levelHeader, &QHeaderView::sectionMoved, this, &DS_DopeSheetGrid::OnSectionMoved);
    connect(m_levelHeader, &QHeaderView::sectionResized, this, &DS_DopeSheetGrid::columnWidthChanged);

    if (!DS_Config::Gui(DS_Config::kLevelHeaderShown))
        frameHeader->hide();
    if (!DS_Config::Gui(DS_Config::kFrameHeaderShown))
        m_levelHeader->hide();
    if (DS_Config::Gui(DS_Config::kFrameScrollBarShown))
    {
        if (m_vertical)
            setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        else
            setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    }
    else
    {
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    m_levelHeader->setDefaultSectionSize(DS_Config::Core(DS_Config::kColumnWidth));
    AdjustAllCols();
    AdjustAllRows();
    UpdateHeight();
    InitDrops();
}

DS_DopeSheetGrid::~DS_DopeSheetGrid()
{
    setItemDelegate(nullptr);
    delete m_item;
}

QMenu* DS_DopeSheetGrid::Menu(char const* name) const
{
    auto const found = m_menus.find(QCoreApplication::translate("Menu", name));
    return found == m_menus.end() ? nullptr : found->second;
}

void DS_DopeSheetGrid::CreateMenus()
{
    UI_Accelerators const* const registry = UI_DialogController::ActionRegistry();
    if (!registry)
        return;
    RM_GuiResource::MenuMap menus;
    try
    {
        RM_GuiResource::RM_LoadMenus(UT_String("dope_sheet_grid_menus.xml"), *registry, this, &menus);
    }
    catch (std::exception const&)
    {
        // A damaged or missing menu file leaves the grid without menus, not without the sheet.
        return;
    }
    for (char const* name :
         {"element", "elementTop", "soundTop", "lipsyncTop", "drawing", "image", "media", "sound", "lipsync"})
    {
        QString const translated = QCoreApplication::translate("Menu", name);
        auto const found = menus.find(UT_String(translated));
        if (found != menus.end() && found->second.menu)
            m_menus[translated] = found->second.menu;
    }
}

int DS_DopeSheetGrid::numRows() const
{
    return m_model->rowCount();
}

int DS_DopeSheetGrid::numCols() const
{
    return m_model->columnCount();
}

void DS_DopeSheetGrid::setNumRows(int rows)
{
    m_model->SetRows(rows);
}

void DS_DopeSheetGrid::setNumCols(int columns)
{
    m_model->SetColumns(columns);
    for (int column = 0; column < columns; ++column)
        if (m_levelHeader->visualIndex(column) != column)
        {
            QSignalBlocker const blocker(m_levelHeader);
            m_levelHeader->moveSection(m_levelHeader->visualIndex(column), column);
        }
}

int DS_DopeSheetGrid::numFrames() const
{
    return m_vertical ? numRows() : numCols();
}

void DS_DopeSheetGrid::setNumFrames(int frames)
{
    if (m_vertical)
        setNumRows(frames);
    else
        setNumCols(frames);
}

int DS_DopeSheetGrid::numLevels() const
{
    return m_vertical ? numCols() : numRows();
}

void DS_DopeSheetGrid::setNumLevels(int levels)
{
    if (m_vertical)
        setNumCols(levels);
    else
        setNumRows(levels);
}

int DS_DopeSheetGrid::currentRow() const
{
    return currentIndex().isValid() ? currentIndex().row() : -1;
}

int DS_DopeSheetGrid::currentColumn() const
{
    return currentIndex().isValid() ? currentIndex().column() : -1;
}

int DS_DopeSheetGrid::currentFrame() const
{
    return m_vertical ? currentRow() : currentColumn();
}

int DS_DopeSheetGrid::currentLevel() const
{
    return m_vertical ? currentColumn() : currentRow();
}

void DS_DopeSheetGrid::setCurrentCell(int row, int column)
{
    QModelIndex const index = m_model->index(row, column);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
}

int DS_DopeSheetGrid::rowAtContents(int y) const
{
    return verticalHeader()->logicalIndexAt(y - verticalHeader()->offset());
}

int DS_DopeSheetGrid::columnAtContents(int x) const
{
    return horizontalHeader()->logicalIndexAt(x - horizontalHeader()->offset());
}

int DS_DopeSheetGrid::frameAt(int x, int y) const
{
    return m_vertical ? rowAtContents(y) : columnAtContents(x);
}

int DS_DopeSheetGrid::levelAt(int x, int y) const
{
    return m_vertical ? columnAtContents(x) : rowAtContents(y);
}

QRect DS_DopeSheetGrid::cellGeometry(int row, int column) const
{
    if (row < 0 || column < 0 || row >= numRows() || column >= numCols())
        return QRect();
    return QRect(horizontalHeader()->sectionPosition(column), verticalHeader()->sectionPosition(row),
                 columnWidth(column), rowHeight(row));
}

QRect DS_DopeSheetGrid::frameCellGeometry(int frame, int level) const
{
    return cellGeometry(RowOf(frame, level), ColumnOf(frame, level));
}

QPoint DS_DopeSheetGrid::ContentsToViewport(QPoint const& point) const
{
    return point - QPoint(contentsX(), contentsY());
}

QPoint DS_DopeSheetGrid::ViewportToContents(QPoint const& point) const
{
    return point + QPoint(contentsX(), contentsY());
}

int DS_DopeSheetGrid::contentsX() const
{
    return horizontalHeader()->offset();
}

int DS_DopeSheetGrid::contentsY() const
{
    return verticalHeader()->offset();
}

void DS_DopeSheetGrid::setContentsPos(int x, int y)
{
    horizontalScrollBar()->setValue(x);
    verticalScrollBar()->setValue(y);
}

void DS_DopeSheetGrid::ensureCellVisible(int row, int column)
{
    QModelIndex const index = m_model->index(row, column);
    if (index.isValid())
        scrollTo(index);
}

void DS_DopeSheetGrid::updateContents()
{
    viewport()->update();
}

void DS_DopeSheetGrid::repaintCell(int row, int column)
{
    QModelIndex const index = m_model->index(row, column);
    if (index.isValid())
        viewport()->update(visualRect(index));
}

bool DS_DopeSheetGrid::isLevelSelected(int level, bool full) const
{
    if (level < 0 || level >= numLevels())
        return false;
    if (m_vertical)
        return full ? selectionModel()->isColumnSelected(level, QModelIndex())
                    : selectionModel()->columnIntersectsSelection(level, QModelIndex());
    return full ? selectionModel()->isRowSelected(level, QModelIndex())
                : selectionModel()->rowIntersectsSelection(level, QModelIndex());
}

void DS_DopeSheetGrid::selectLevel(int level)
{
    if (level < 0 || level >= numLevels() || numFrames() == 0)
        return;
    if (m_vertical)
        selectCells(0, level, numRows() - 1, level);
    else
        selectCells(level, 0, level, numCols() - 1);
}

void DS_DopeSheetGrid::selectCells(int firstRow, int firstColumn, int lastRow, int lastColumn)
{
    QModelIndex const first = m_model->index(std::max(0, std::min(firstRow, lastRow)),
                                             std::max(0, std::min(firstColumn, lastColumn)));
    QModelIndex const last = m_model->index(std::min(numRows() - 1, std::max(firstRow, lastRow)),
                                            std::min(numCols() - 1, std::max(firstColumn, lastColumn)));
    if (!first.isValid() || !last.isValid())
        return;
    selectionModel()->select(QItemSelection(first, last), QItemSelectionModel::Select);
}

bool DS_DopeSheetGrid::isSelected(int row, int column) const
{
    return selectionModel()->isSelected(m_model->index(row, column));
}

void DS_DopeSheetGrid::clearSelection(bool repaint)
{
    selectionModel()->clearSelection();
    if (repaint)
        viewport()->update();
}

void DS_DopeSheetGrid::GetVisibleCellRange(int& topRow, int& leftColumn, int& bottomRow,
                                           int& rightColumn) const
{
    QRect const area = viewport()->rect();
    topRow = rowAt(area.top());
    leftColumn = columnAt(area.left());
    bottomRow = rowAt(area.bottom());
    rightColumn = columnAt(area.right());
    if (bottomRow < topRow)
        bottomRow = numRows() - 1;
    if (rightColumn < leftColumn)
        rightColumn = numCols() - 1;
}

void DS_DopeSheetGrid::GetVisibleFrameCellRange(int& firstFrame, int& firstLevel, int& lastFrame,
                                                int& lastLevel) const
{
    int top = 0, left = 0, bottom = 0, right = 0;
    GetVisibleCellRange(top, left, bottom, right);
    firstFrame = FrameOf(top, left);
    firstLevel = LevelOf(top, left);
    lastFrame = FrameOf(bottom, right);
    lastLevel = LevelOf(bottom, right);
}

void DS_DopeSheetGrid::GetCellRange(int& firstFrame, int& firstLevel, int& lastFrame, int& lastLevel) const
{
    int top = currentRow(), left = currentColumn(), bottom = currentRow(), right = currentColumn();
    for (QItemSelectionRange const& range : selectionModel()->selection())
    {
        top = std::min(top, range.top());
        left = std::min(left, range.left());
        bottom = std::max(bottom, range.bottom());
        right = std::max(right, range.right());
    }
    firstFrame = FrameOf(top, left);
    firstLevel = LevelOf(top, left);
    lastFrame = FrameOf(bottom, right);
    lastLevel = LevelOf(bottom, right);
}

int DS_DopeSheetGrid::RowHeightFor(int row) const
{
    if (!m_showThumbnail)
        return m_textRowHeight;
    if (m_vertical || row == numRows() - 1)
        return m_showText ? m_fullRowHeight : m_fullRowHeight - m_textRowHeight;
    return m_thumbnailRowHeight;
}

void DS_DopeSheetGrid::AdjustAllRows()
{
    // Every row has the same height in the vertical layout: the header's default size serves them all without
    // a section of its own per frame.
    QHeaderView* const rows = verticalHeader();
    int const height = RowHeightFor(0);
    if (rows->defaultSectionSize() != height)
        rows->setDefaultSectionSize(height);
    if (!m_vertical && numRows() > 0)
        rows->resizeSection(numRows() - 1, RowHeightFor(numRows() - 1));
    viewport()->update();
}

void DS_DopeSheetGrid::AdjustAllCols()
{
    int const width = DS_Config::Core(DS_Config::kColumnWidth);
    QHeaderView* const columns = horizontalHeader();
    for (int column = 0; column < numCols(); ++column)
        if (columnWidth(column) != width)
            columns->resizeSection(column, width);
}

void DS_DopeSheetGrid::UpdateHeight()
{
    if (DS_Config::Gui(DS_Config::kFixedHeight))
        setFixedHeight(style()->pixelMetric(QStyle::PM_ScrollBarExtent) +
                       DS_Config::Core(DS_Config::kExtraHeight));
}

void DS_DopeSheetGrid::SelectSoundAt(int row, int column)
{
    m_item->SelectSoundAt(row, column);
}

void DS_DopeSheetGrid::SelectSoundAt(int first, int last, int column)
{
    m_item->SelectSoundAt(first, last, column);
}

void DS_DopeSheetGrid::GetAbsoluteColumnIndexForMove(int& from, int& to) const
{
    AS_SPCompositionOrder const* const order = GlobalOrder();
    if (!order)
        return;
    AS_COVisIdx::eVisGroup const group = AS_COVisIdx::eExposureGroup;
    int const absolute = order->GetIdxFromVisIdx(AS_COVisIdx(group, from));
    if (absolute < 0)
        return;
    int const parent = order->GetParentIdx(absolute);
    int const visibleSize = order->GetVisibleSize(group);
    int target = -1;
    if (to == 0)
    {
        int const candidate = order->GetLevelDepth(absolute) - 1;
        target = (candidate >= 0 && candidate < order->GetSize()) && order->GetParentIdx(candidate) == parent
                     ? candidate
                     : -1;
    }
    else if (to >= visibleSize)
    {
        int const last = order->GetIdxFromVisIdx(AS_COVisIdx(group, to - 1));
        bool kept = false;
        for (int node = last; node >= 0; node = order->GetParentIdx(node))
            if (order->GetParentIdx(node) == parent)
            {
                kept = true;
                break;
            }
        // The line after the last column lies after its level: the target is where the moved level goes
        // before it leaves its own place, as for the lines between columns.
        target = kept ? last + 1 : -1;
    }
    else
    {
        int const before = order->GetIdxFromVisIdx(AS_COVisIdx(group, to - 1));
        int next = before + 1;
        AS_DopeSheetLevelObj const* const nextLevel =
            (next >= 0 && next < order->GetSize()) ? order->GetLevelPtr(next) : nullptr;
        if (nextLevel && nextLevel->GetLevelType().GetType() == AS_DopeSheetLevelType::ePeg &&
            (order->GetParentIdx(next) == parent || order->GetParentIdx(before) == parent))
            target = next;
        else
        {
            int const at = order->GetIdxFromVisIdx(AS_COVisIdx(group, to));
            target = order->GetParentIdx(at) == parent || (at > 0 && order->GetParentIdx(at - 1) == parent)
                         ? at
                         : -1;
        }
    }
    if (target > absolute)
        --target;
    from = absolute;
    to = target;
}

bool DS_DopeSheetGrid::IsEditing() const
{
    return state() == QAbstractItemView::EditingState;
}

bool DS_DopeSheetGrid::IsAutoScrollRunning() const
{
    return m_autoScrollTimer->isActive();
}

void DS_DopeSheetGrid::StartAutoScroll()
{
    QPoint position = viewport()->mapFromGlobal(QCursor::pos());
    int top = 0, left = 0, bottom = 0, right = 0;
    GetVisibleCellRange(top, left, bottom, right);
    int const margin = m_autoScrollMargin;
    int row = (top + bottom) / 2;
    if (m_rowScroll)
    {
        if (position.y() < margin)
            row = std::max(0, top - 1);
        else if (position.y() > viewport()->height() - margin)
            row = bottom < numRows() - 1 ? bottom + 1 : bottom;
    }
    int column = (left + right) / 2;
    if (m_columnScroll)
    {
        if (position.x() < margin)
            column = std::max(0, left - 1);
        else if (position.x() > viewport()->width() - margin)
            column = right < numCols() - 1 ? right + 1 : right;
    }
    if (row >= 0 && column >= 0)
        ensureCellVisible(row, column);
    m_autoScrollTimer->start(100);
}

void DS_DopeSheetGrid::StopAutoScroll()
{
    m_autoScrollTimer->stop();
}

void DS_DopeSheetGrid::columnWidthChanged(int column, int, int newWidth)
{
    if (!m_vertical)
        return;
    if (newWidth <= 39)
    {
        m_levelHeader->resizeSection(column, 40);
        return;
    }
    if (!Quiet(this))
        VMGChangeColumnSize(nullptr, AS_COVisIdx(AS_COVisIdx::eExposureGroup, column), newWidth);
}

void DS_DopeSheetGrid::OnSelectionChanged()
{
    if (!Quiet(this))
        VMGSelectionChange(nullptr);
}

void DS_DopeSheetGrid::OnDoubleClicked(QModelIndex const& index)
{
    if (index.isValid())
        m_item->SelectSoundAt(index.row(), index.column());
}

void DS_DopeSheetGrid::OnContentsMoving()
{
    if (!Quiet(this))
        VMGRefreshList(nullptr);
}

void DS_DopeSheetGrid::OnSectionMoved(int, int oldVisual, int newVisual)
{
    // The header shows the sheet's order, not its own: its move is taken back at once, and the level is moved
    // by the controller's command when the sheet allows it.
    {
        QSignalBlocker const blocker(m_levelHeader);
        m_levelHeader->moveSection(newVisual, oldVisual);
    }
    ColumnMoved(oldVisual, newVisual > oldVisual ? newVisual + 1 : newVisual);
}

void DS_DopeSheetGrid::ColumnMoved(int from, int to)
{
    int absoluteFrom = from;
    int absoluteTo = to;
    GetAbsoluteColumnIndexForMove(absoluteFrom, absoluteTo);
    if (absoluteTo == -1)
        return;
    if (!Quiet(this))
        VMGGridReOrder(nullptr, absoluteFrom, absoluteTo);
    clearSelection(true);
    int const at = from < to ? to - 1 : to;
    if (at >= 0 && at < numLevels())
    {
        setCurrentCell(RowOf(0, at), ColumnOf(0, at));
        selectLevel(at);
    }
}

void DS_DopeSheetGrid::keyPressEvent(QKeyEvent* event)
{
    switch (event->key())
    {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_F2:
        QTableView::keyPressEvent(event);
        return;
    default:
        if (IsEditing())
            QTableView::keyPressEvent(event);
        else
            event->accept();
    }
}

void DS_DopeSheetGrid::mousePressEvent(QMouseEvent* event)
{
    QPoint const position = event->position().toPoint();
    int const row = rowAt(position.y());
    int const column = columnAt(position.x());
    if (event->button() == Qt::LeftButton && !IsEditing() && row >= 0 && column >= 0 &&
        m_item->IsDragExposureZone(ViewportToContents(position), row, column))
    {
        m_dragExposure = true;
        setDragEnabled(false);
        {
            QSignalBlocker const blocker(this);
            clearSelection(false);
        }
        setCurrentCell(row, column);
        ensureCellVisible(row, column);
        m_rowScroll = m_columnScroll = true;
        StartAutoScroll();
        m_groupStartRow = m_item->GetStartOfGroup(row, column);
        m_startColumn = column;
        m_pressedRow = m_currentRow = row;
        QRect const first = cellGeometry(m_groupStartRow, column);
        QRect const pressed = cellGeometry(row, column);
        m_dragExposureRect =
            QRect(QPoint(first.left(), first.top()), QPoint(first.right(), pressed.bottom()));
        DrawDragExposureRect();
        event->accept();
        return;
    }
    m_dragExposure = false;
    QTableView::mousePressEvent(event);
    // The cell pressed becomes the scene's current cell also when the grid held it current already: the
    // scene may have moved on since (a new element made current, say), and the views, the tools and the
    // status bar follow the cell the user chose.
    if (event->button() == Qt::LeftButton && row >= 0 && column >= 0 && !IsEditing())
        OnSelectionChanged();
}

void DS_DopeSheetGrid::mouseMoveEvent(QMouseEvent* event)
{
    QPoint const position = event->position().toPoint();
    int const row = rowAt(position.y());
    int const column = columnAt(position.x());
    if (m_dragExposure)
    {
        if (!(event->buttons() & Qt::LeftButton))
        {
            mouseReleaseEvent(event);
            return;
        }
        if (row >= 0 && column >= 0)
        {
            int const reached = std::max(row, m_groupStartRow);
            m_currentRow = reached;
            DrawDragExposureRect();
            m_dragExposureRect.setBottom(cellGeometry(reached, column).bottom());
            DrawDragExposureRect();
        }
        event->accept();
        return;
    }
    if (event->buttons() == Qt::NoButton && !IsEditing() && row >= 0 && column >= 0)
    {
        if (m_item->IsDragExposureZone(ViewportToContents(position), row, column))
            viewport()->setCursor(Qt::SizeVerCursor);
        else
            viewport()->unsetCursor();
    }
    QTableView::mouseMoveEvent(event);
}

void DS_DopeSheetGrid::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_dragExposure)
    {
        QTableView::mouseReleaseEvent(event);
        return;
    }
    if (m_currentRow != m_pressedRow && !Quiet(this))
        VMGUpdateDragExposure(nullptr, AS_COVisIdx(AS_COVisIdx::eExposureGroup, m_startColumn),
                              m_groupStartRow, AS_COVisIdx(AS_COVisIdx::eExposureGroup, m_startColumn),
                              m_currentRow);
    DrawDragExposureRect();
    m_dragExposure = false;
    setDragEnabled(true);
    viewport()->unsetCursor();
    m_autoScrollTimer->stop();
    event->accept();
}

void DS_DopeSheetGrid::DrawDragExposureRect()
{
    RepaintContentsRect(m_dragExposureRect);
}

void DS_DopeSheetGrid::RepaintContentsRect(QRect const& contentsRect)
{
    if (contentsRect.isValid())
        viewport()->update(
            QRect(ContentsToViewport(contentsRect.topLeft()), contentsRect.size()).adjusted(-2, -2, 2, 2));
}

void DS_DopeSheetGrid::paintEvent(QPaintEvent* event)
{
    QTableView::paintEvent(event);
    if (!m_dragExposure)
    {
        QPainter painter(viewport());
        PaintDropMarker(painter);
        return;
    }
    QPainter painter(viewport());
    QRect const shown(ContentsToViewport(m_dragExposureRect.topLeft()), m_dragExposureRect.size());
    painter.drawRect(shown.adjusted(2, 2, -2, -2));
}

void DS_DopeSheetGrid::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    if (m_resizeGuard)
        return;
    m_resizeGuard = true;
    {
        QSignalBlocker const blocker(this);
        AdjustAllRows();
    }
    m_resizeGuard = false;
}

void DS_DopeSheetGrid::startDrag(Qt::DropActions)
{
    // The controller makes the payload from the selection and runs the whole drag before this returns.
    if (IsEditing())
        return;
    QPoint const position = viewport()->mapFromGlobal(QCursor::pos());
    if (rowAt(position.y()) < 0 || columnAt(position.x()) < 0)
        return;
    VMGSelectionChange(nullptr);
    m_drop.ownDrag = true;
    VMStartDrag(nullptr);
    m_autoScrollTimer->stop();
    ResetDropMarker();
    viewport()->update();
    m_drop.ownDrag = false;
}

void DS_DopeSheetGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    QTableView::closeEditor(editor, hint);
}

void DS_DopeSheetGrid::contextMenuEvent(QContextMenuEvent* event)
{
    QPoint const position = event->pos();
    OnContextMenuRequested(rowAt(position.y()), columnAt(position.x()), event->globalPos());
    event->accept();
}

void DS_DopeSheetGrid::OnContextMenuRequested(int row, int column, QPoint const& globalPosition)
{
    if (!DS_Config::Gui(DS_Config::kCellMenus))
        return;
    if (row < 0 || column < 0)
    {
        if (QMenu* const menu = GetElementMenu())
            menu->exec(globalPosition);
        return;
    }
    if (!isSelected(row, column))
    {
        clearSelection(true);
        setCurrentCell(row, column);
        selectCells(row, column, row, column);
    }
    // The menu's commands act on the scene's selection: it is the one the grid shows, also when the cell was
    // selected already (the current cell after drawing, say) and the scene's selection had moved on since.
    VMGSelectionChange(nullptr);
    m_item->ShowContextMenu(row, column, globalPosition);
}

bool DS_DopeSheetGrid::HeaderDoubleClick(QMouseEvent* event)
{
    QPoint const position = event->position().toPoint();
    int const along = m_vertical ? position.x() : position.y();
    int const section = m_levelHeader->logicalIndexAt(along);
    if (section < 0)
        return false;
    AS_DopeSheetLevelObj* const level = DS_DopeSheetGridItem::LevelAt(section);
    if (!level)
        return false;
    if (!level->GetAnnotation().empty() &&
        m_levelHeader->logicalIndexAt(along + AnnotationMark().width() + 2) != section)
    {
        emit EditAnnotationRequested();
        return true;
    }
    int const start = m_levelHeader->sectionViewportPosition(section);
    QRect rect = m_vertical ? QRect(start, 0, m_levelHeader->sectionSize(section), m_levelHeader->height())
                            : QRect(0, start, m_levelHeader->width(), m_levelHeader->sectionSize(section));
    rect.translate(m_vertical
                       ? QPoint(verticalHeader()->isVisible() ? verticalHeader()->width() : 0, 0)
                       : QPoint(0, horizontalHeader()->isVisible() ? horizontalHeader()->height() : 0));
    m_renameEditor->setGeometry(rect);
    m_renameEditor->Activate(level->GetLevelName());
    return true;
}

bool DS_DopeSheetGrid::HeaderContextMenu(QContextMenuEvent* event, bool levelHeader)
{
    if (!levelHeader)
    {
        if (QMenu* const menu = GetElementMenu())
            menu->exec(event->globalPos());
        return true;
    }
    int const section = m_levelHeader->logicalIndexAt(m_vertical ? event->pos().x() : event->pos().y());
    if (section >= 0)
    {
        clearSelection(true);
        setCurrentCell(RowOf(0, section), ColumnOf(0, section));
        selectLevel(section);
        m_item->ShowTopContextMenu(section, event->globalPos());
    }
    return true;
}

bool DS_DopeSheetGrid::ToolTip(QObject* object, QHelpEvent* event)
{
    QString tip;
    if (object == m_levelHeader->viewport())
    {
        int const section = m_levelHeader->logicalIndexAt(m_vertical ? event->pos().x() : event->pos().y());
        if (AS_DopeSheetLevelObj* const level = DS_DopeSheetGridItem::LevelAt(section))
            tip = level->GetAnnotation().ToQString();
    }
    else if (object == viewport())
    {
        int const row = rowAt(event->pos().y());
        int const column = columnAt(event->pos().x());
        if (row >= 0 && column >= 0)
            if (auto* const drawing =
                    dynamic_cast<AS_DrawingLevelObj*>(DS_DopeSheetGridItem::LevelAt(LevelOf(row, column))))
                tip = drawing->GetCellAnnotation(FrameOf(row, column)).ToQString();
    }
    else
        return false;
    if (tip.isEmpty())
        return false;
    QToolTip::showText(event->globalPos(), tip, this);
    return true;
}

bool DS_DopeSheetGrid::EditorKey(QKeyEvent* event)
{
    int const key = event->key();
    Qt::KeyboardModifiers const modifiers = event->modifiers() & ~Qt::KeypadModifier;
    bool const accept = ((key == Qt::Key_Return || key == Qt::Key_Enter) && modifiers == Qt::NoModifier) ||
                        key == Qt::Key_Up || key == Qt::Key_Down;
    if (!accept)
        return false;
    QModelIndex const edited = currentIndex();
    QWidget* const editor = indexWidget(edited) ? indexWidget(edited) : QApplication::focusWidget();
    if (editor)
    {
        commitData(editor);
        QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
    int const row = key == Qt::Key_Up ? edited.row() - 1 : edited.row() + 1;
    if (row >= 0 && row < numRows())
    {
        clearSelection(true);
        setCurrentCell(row, edited.column());
        selectCells(row, edited.column(), row, edited.column());
        edit(m_model->index(row, edited.column()));
    }
    return true;
}

bool DS_DopeSheetGrid::eventFilter(QObject* object, QEvent* event)
{
    bool const levelHeader = object == m_levelHeader->viewport();
    bool const frameHeader = object == (m_vertical ? verticalHeader() : horizontalHeader())->viewport();
    switch (event->type())
    {
    case QEvent::MouseButtonPress:
        if (levelHeader || frameHeader)
        {
            bool const rowsHeader = object == verticalHeader()->viewport();
            m_rowScroll = rowsHeader;
            m_columnScroll = !rowsHeader;
            StartAutoScroll();
        }
        break;
    case QEvent::MouseButtonRelease:
        if (levelHeader || frameHeader)
            m_autoScrollTimer->stop();
        // A click on an element's header makes it current, as a click on one of its cells does.
        if (levelHeader && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
            m_levelHeader->logicalIndexAt(static_cast<QMouseEvent*>(event)->position().toPoint()) >= 0)
            OnSelectionChanged();
        break;
    case QEvent::MouseButtonDblClick:
        if (!DS_Config::Gui(DS_Config::kDoubleClicks))
            return true;
        if (levelHeader)
            return HeaderDoubleClick(static_cast<QMouseEvent*>(event));
        break;
    case QEvent::KeyPress:
        if (IsEditing() && object != viewport() && !levelHeader && !frameHeader)
            return EditorKey(static_cast<QKeyEvent*>(event));
        break;
    case QEvent::ContextMenu:
        if (levelHeader || frameHeader)
            return HeaderContextMenu(static_cast<QContextMenuEvent*>(event), levelHeader);
        break;
    case QEvent::ToolTip:
        if (DS_Config::Gui(DS_Config::kToolTips))
            return ToolTip(object, static_cast<QHelpEvent*>(event));
        break;
    default:
        break;
    }
    return QTableView::eventFilter(object, event);
}
