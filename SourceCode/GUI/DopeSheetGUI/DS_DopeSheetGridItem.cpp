#include "DS_DopeSheetGridItem.h"

#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AS_DrawingLevelObj.h"
#include "AS_MediaLinkLevelObj.h"
#include "AS_PegLevelBase.h"
#include "AS_SoundLevel.h"
#include "C3DFunction.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CThumbnailDrawingMgr.h"
#include "DS_DopeSheetConfig.h"
#include "DS_DopeSheetGrid.h"
#include "DS_GridItemHelpers.h"
#include "DS_ThumbnailMakers.h"
#include "DopeSheetTr.h"
#include "GUT_DrawText.h"
#include "GUT_LineEdit.h"
#include "PL_Keyboard.h"
#include "PR_UserColorSettings.h"
#include "RM_RenderResource.h"
#include "UT_FormatMessage.h"
#include "VS_RGBA.h"

#include <QMenu>
#include <QPainter>
#include <QRegularExpressionValidator>

namespace
{

// Level and drawing names longer than this (in UTF-16 units) do not fit a cell's text.
constexpr int kLongestCellText = 199;

AS_DopeSheetDrawingObj* DrawingAt(AS_DrawingLevelObj const* level, int frame)
{
    return level && frame >= 0 ? level->GetDrawing(frame) : nullptr;
}

bool IsVectorOrBitmap(AS_DopeSheetLevelObj const* level)
{
    if (!level)
        return false;
    int const type = level->GetLevelType().GetType();
    return type == AS_DopeSheetLevelType::eVectorDrawing || type == AS_DopeSheetLevelType::eBitmapDrawing;
}

bool SameDrawing(AS_DopeSheetDrawingObj const* a, AS_DopeSheetDrawingObj const* b)
{
    return a && b && a->GetNameSuffix() == b->GetNameSuffix();
}

} // namespace

DS_DopeSheetGridItem::DS_DopeSheetGridItem(DS_DopeSheetGrid* grid)
    : QStyledItemDelegate(nullptr), m_grid(grid),
      m_lockMark(
          QPixmap::fromImage(RM_RenderResource::RM_LoadImage(UT_String("icons/DopeSheetLib/cell_lock.png")))),
      m_annotationMark(QPixmap::fromImage(RM_RenderResource::RM_LoadImage(UT_String("icons/cell_annot.png"))))
{
}

DS_DopeSheetGridItem::~DS_DopeSheetGridItem() = default;

CDopeSheetObj* DS_DopeSheetGridItem::CurrentScene()
{
    return CAnimationSetObj::s_pAS ? CAnimationSetObj::s_pAS->GetCurrentDopeSheet() : nullptr;
}

AS_DopeSheetLevelObj* DS_DopeSheetGridItem::LevelAt(int visibleIndex)
{
    CDopeSheetObj* const scene = CurrentScene();
    if (!scene || visibleIndex < 0)
        return nullptr;
    AS_SPCompositionOrder const* const order = scene->GetSPCompositionOrder();
    if (!order || visibleIndex >= order->GetVisibleSize(AS_COVisIdx::eExposureGroup))
        return nullptr;
    return order->GetLevelVisiblePtr(AS_COVisIdx::eExposureGroup, visibleIndex);
}

QColor DS_DopeSheetGridItem::RowColor(int row)
{
    return row % 2 == 1 ? QColor(237, 243, 254) : QColor(255, 255, 255);
}

QSize DS_DopeSheetGridItem::sizeHint(QStyleOptionViewItem const&, QModelIndex const&) const
{
    return QSize(100, m_grid && m_grid->GetShowThumbnail() ? 80 : 20);
}

void DS_DopeSheetGridItem::paint(QPainter* painter, QStyleOptionViewItem const& option,
                                 QModelIndex const& index) const
{
    PaintCell(painter, option.rect, option.palette, index.row(), index.column(),
              option.state & QStyle::State_Selected);
    if ((option.state & QStyle::State_HasFocus) && DS_Config::Gui(DS_Config::kFocusDecoration) &&
        m_grid->currentIndex() == index)
    {
        QStyleOptionFocusRect focus;
        focus.QStyleOption::operator=(option);
        focus.rect = option.rect;
        focus.backgroundColor = option.palette.color(QPalette::Highlight);
        m_grid->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, m_grid);
    }
}

bool DS_DopeSheetGridItem::PaintedAlready(QPainter const& painter, QBrush const& background) const
{
    // Before the cells are painted the viewport is filled with its own background, and cells do not overlap:
    // a cell of that very colour, solid and opaque, is painted already (the white rows, half of a page). A
    // painter on anything else (a drag's picture) has no such fill.
    QWidget const* const viewport = m_grid ? m_grid->viewport() : nullptr;
    if (!viewport || painter.device() != viewport ||
        painter.compositionMode() != QPainter::CompositionMode_SourceOver ||
        !viewport->autoFillBackground() || viewport->testAttribute(Qt::WA_OpaquePaintEvent) ||
        background.style() != Qt::SolidPattern || background.color().alpha() != 255 ||
        background.color().spec() != QColor::Rgb)
        return false;
    QBrush const& filled = viewport->palette().brush(viewport->backgroundRole());
    return filled.style() == Qt::SolidPattern && filled.color() == background.color() &&
           filled.transform().isIdentity();
}

void DS_DopeSheetGridItem::PaintCell(QPainter* painter, QRect const& cellRect, QPalette const& palette,
                                     int row, int column, bool selected) const
{
    int const frame = m_grid->FrameOf(row, column);
    int const levelIndex = m_grid->LevelOf(row, column);
    bool const highlighted = selected || (m_grid->currentRow() == row && m_grid->currentColumn() == column);
    painter->save();
    painter->translate(cellRect.topLeft());
    QRect const rect(0, 0, cellRect.width(), cellRect.height());
    QBrush background =
        highlighted ? palette.brush(QPalette::Active, QPalette::Highlight) : QBrush(RowColor(row));
    if (!PaintedAlready(*painter, background))
        painter->fillRect(rect, background);
    painter->setPen(palette.color(QPalette::Active, QPalette::Text));
    if (AS_DopeSheetLevelObj const* const level = LevelAt(levelIndex))
    {
        if (DS_GridItemTypeHelperAbstract* const helper = DS_GetGridItemHelper(level, this))
        {
            m_currentHighlight = highlighted;
            m_currentRow = row;
            helper->PaintLevel(painter, rect, level, frame);
        }
        // The keyframe mark of a level moving on a path.
        if (auto const* const drawing = dynamic_cast<AS_DrawingLevelObj const*>(level))
        {
            auto const* const peg = dynamic_cast<AS_PegLevelBase const*>(drawing);
            C3DFunction* const path = peg ? peg->GetPegMotionPath() : nullptr;
            QPixmap const& key = m_grid->KeyframeIcon();
            if (path && !key.isNull() && path->IsKeyPoint(double(frame - peg->GetFirstKeyframe())))
                painter->drawPixmap(rect.right() - key.width() + 1, rect.bottom() - key.height() + 1, key);
        }
    }
    painter->restore();
}

void DS_DopeSheetGridItem::PaintDrawingLevel(QPainter* painter, QRect const& rect,
                                             AS_DrawingLevelObj const* level, int frame) const
{
    AS_DopeSheetDrawingObj* const drawing = DrawingAt(level, frame);
    bool const numbers = DS_Config::Gui(DS_Config::kFrameNumbersAsText);
    QString text;
    if (drawing || numbers)
        text = numbers ? QString::number(frame + 1) : GetDrawingText(level, frame);
    QRect textRect = rect;
    QRect const band(QPoint(rect.left() - 7, rect.bottom() - 19), QPoint(rect.right(), rect.bottom() - 1));
    if (drawing && m_grid->GetShowThumbnail())
    {
        DrawPixmap(painter, rect, GetDrawingPixmap(level, frame), m_grid->ColumnOf(frame, 0));
        textRect = band;
    }
    if (m_grid->GetShowText())
    {
        if (!drawing && m_grid->GetShowThumbnail())
            textRect = band;
        DrawText(painter, textRect, text, drawing && drawing->IsDrawingLocked(),
                 !level->GetCellAnnotation(frame).empty());
    }
    if (!DS_Config::Gui(DS_Config::kStyledPixmaps))
        DrawTypeRect(painter, rect, level);
}

QString DS_DopeSheetGridItem::GetDrawingText(AS_DrawingLevelObj const* level, int frame) const
{
    AS_DopeSheetDrawingObj* const drawing = DrawingAt(level, frame);
    if (!drawing)
        return QString();
    if (m_grid->GetShowTimingAsBar() && frame > 0 && SameDrawing(DrawingAt(level, frame - 1), drawing))
        return QStringLiteral("|");
    QString const drawingName = drawing->GetNameSuffix().ToQString();
    if (m_grid->GetShowLevelName())
    {
        QString const levelName = level->GetLevelName().ToQString();
        if (levelName.size() + drawingName.size() + 1 <= kLongestCellText)
            return UT_FormatMessage(UT_String(DopeSheetTr::DS_DopeSheetGridItem::tr("%S-%S")),
                                    level->GetLevelName(), drawing->GetNameSuffix())
                .ToQString();
        return DopeSheetTr::DS_DopeSheetGridItem::tr("Name Too Long.\n[E1061]");
    }
    if (drawingName.size() <= kLongestCellText)
        return drawingName;
    return DopeSheetTr::DS_DopeSheetGridItem::tr("Name Too Long.\n[E1062]");
}

QString DS_DopeSheetGridItem::GetEditableDrawingText(AS_DrawingLevelObj const* level, int frame) const
{
    AS_DopeSheetDrawingObj* const drawing = DrawingAt(level, frame);
    return drawing ? drawing->GetNameSuffix().ToQString() : QString();
}

QPixmap DS_DopeSheetGridItem::GetDrawingPixmap(AS_DrawingLevelObj const* level, int frame) const
{
    AS_DopeSheetDrawingObj* const drawing = DrawingAt(level, frame);
    CDopeSheetObj* const scene = CurrentScene();
    CThumbnailDrawingMgr* const thumbnails = m_grid->GetThumbnailDrawingManager();
    if (!drawing || !thumbnails || !scene)
        return QPixmap();
    return thumbnails->UpdateThumbnail(scene->GetDopeSheetId(), level->GetCommonLevelId(), drawing,
                                       CAnimationSetObj::s_pAS->GetCurrentPaletteList());
}

void DS_DopeSheetGridItem::PaintSoundLevel(QPainter* painter, QRect const& rect, AS_SoundLevel const* level,
                                           int frame) const
{
    QString const text = GetSoundText(level, frame);
    QRect textRect = rect;
    if (m_grid->GetShowThumbnail())
    {
        DrawPixmap(painter, rect, GetSoundPixmap(level, frame), m_grid->ColumnOf(frame, 0));
        textRect = QRect(QPoint(rect.left(), rect.bottom() - 19), QPoint(rect.right(), rect.bottom() - 1));
    }
    DrawText(painter, textRect, text, false, false);
    DrawTypeRect(painter, rect, level);
}

QString DS_DopeSheetGridItem::GetSoundText(AS_SoundLevel const* level, int frame) const
{
    switch (level->GetSoundCellType(frame))
    {
    case 0:
        return GetLipSyncSoundText(level, frame);
    case 1:
        return GetWaveSoundText(level, frame);
    default:
        return QString();
    }
}

QPixmap DS_DopeSheetGridItem::GetSoundPixmap(AS_SoundLevel const* level, int frame) const
{
    switch (level->GetSoundCellType(frame))
    {
    case 0:
        return GetLipSyncSoundPixmap(level, frame);
    case 1:
        return GetWaveSoundPixmap(level, frame);
    default:
        return QPixmap();
    }
}

QString DS_DopeSheetGridItem::MouthLetter(int shape)
{
    return shape >= 1 && shape <= 7 ? QString(QChar('A' + shape - 1)) : QStringLiteral("X");
}

QString DS_DopeSheetGridItem::LipSyncText(int shape, QString const& name)
{
    QString const letter = MouthLetter(shape);
    return name.isEmpty() ? letter : name + QStringLiteral(" ( ") + letter + QStringLiteral(" )");
}

QString DS_DopeSheetGridItem::GetLipSyncSoundText(AS_SoundLevel const* level, int frame) const
{
    UT_String name;
    if (!level->GetLipSyncName(frame, name))
        name.clear();
    return LipSyncText(level->GetLipSyncInfo(frame), name.ToQString());
}

QPixmap DS_DopeSheetGridItem::GetLipSyncSoundPixmap(AS_SoundLevel const* level, int frame) const
{
    QString const path = QStringLiteral("icons/LipSyncLib/Mouth") +
                         MouthLetter(level->GetLipSyncInfo(frame)) + QStringLiteral("_big.png");
    return DS_MouthImage(path);
}

QString DS_DopeSheetGridItem::GetWaveSoundText(AS_SoundLevel const* level, int frame) const
{
    double from = 0, to = 0, clipTo = 0;
    if (!level->GetInfoForWaveCell(frame, from, to, clipTo))
        return QString();
    AS_DopeSheetSoundCell const* const cell = level->GetSoundCellAt(frame);
    return cell ? cell->GetExposureSymbole(static_cast<unsigned long>(frame), AS_SoundLevel::GetFrameRate())
                      .ToQString()
                : QString();
}

QPixmap DS_DopeSheetGridItem::GetWaveSoundPixmap(AS_SoundLevel const* level, int frame) const
{
    QColor const background = m_currentHighlight
                                  ? m_grid->palette().color(QPalette::Active, QPalette::Highlight)
                                  : RowColor(m_currentRow);
    return DS_SoundThumbnailMgr::GetPixmap(level, frame, VS_RGBA::QColorToCOLORREF(background));
}

QString DS_DopeSheetGridItem::GetEditableSoundText(AS_SoundLevel const* level, int frame) const
{
    UT_String name;
    return level->GetLipSyncName(frame, name) ? name.ToQString() : QString();
}

void DS_DopeSheetGridItem::PaintMediaLevel(QPainter* painter, QRect const& rect,
                                           AS_MediaLinkLevelObj const* level, int frame) const
{
    if (level->GetMediaSequenceUnderSeq(frame, 1))
    {
        QString const text = GetMediaText(level, frame);
        QRect textRect = rect;
        if (m_grid->GetShowThumbnail())
        {
            DrawPixmap(painter, rect, GetMediaPixmap(level, frame), m_grid->ColumnOf(frame, 0));
            textRect =
                QRect(QPoint(rect.left(), rect.bottom() - 19), QPoint(rect.right(), rect.bottom() - 1));
        }
        DrawText(painter, textRect, text, false, false);
    }
    DrawTypeRect(painter, rect, level);
}

QString DS_DopeSheetGridItem::GetMediaText(AS_MediaLinkLevelObj const* level, int frame) const
{
    UT_String name;
    level->GetCellName(frame, name);
    if (m_grid->GetShowTimingAsBar() && frame > 0)
    {
        AS_MediaSequence const* const here = level->GetMediaSequenceUnderSeq(frame, 1);
        AS_MediaSequence const* const before = level->GetMediaSequenceUnderSeq(frame - 1, 1);
        UT_String previous;
        level->GetCellName(frame - 1, previous);
        if (here && before && here == before && previous == name)
            return QStringLiteral("|");
    }
    if (static_cast<int>(name.size()) > kLongestCellText)
        return DopeSheetTr::DS_DopeSheetGridItem::tr("Name Too Long.\n[E1063]");
    return name.ToQString();
}

QPixmap DS_DopeSheetGridItem::GetMediaPixmap(AS_MediaLinkLevelObj const* level, int frame) const
{
    if (!level->GetMediaSequenceUnderSeq(frame, 1))
        return QPixmap();
    return DS_MediaThumbnailMgr::GetPixmap(
        level, frame, VS_RGBA::QColorToCOLORREF(m_grid->palette().color(QPalette::Active, QPalette::Base)));
}

void DS_DopeSheetGridItem::DrawPixmap(QPainter* painter, QRect const& rect, QPixmap const& pixmap,
                                      int index) const
{
    if (pixmap.isNull())
        return;
    int x = (rect.width() - 1 - pixmap.width()) / 2;
    int y = (rect.height() - 1 - pixmap.height()) / 2;
    if (DS_Config::Gui(DS_Config::kAlternatePixmaps))
    {
        y = (DS_Config::Core(DS_Config::kThumbnailRowHeight) - DS_Config::Gui(DS_Config::kThumbnailHeight)) /
            2;
        if (index > 0 && index % 2 == 0)
            x = 0;
        else if (index % 2 == 1 && index != m_grid->numCols() - 1)
            x = DS_Config::Core(DS_Config::kColumnWidth) - DS_Config::Gui(DS_Config::kThumbnailWidth);
    }
    painter->drawPixmap(x, y, pixmap);
}

void DS_DopeSheetGridItem::DrawText(QPainter* painter, QRect const& rect, QString const& text, bool locked,
                                    bool annotated) const
{
    if (!text.isEmpty())
    {
        QRect textRect = rect;
        textRect.setLeft(rect.left() + 5 + (locked ? m_lockMark.width() : 0));
        textRect.setRight(rect.right() - (annotated ? m_annotationMark.width() + 5 : 5));
        QFont font = painter->font();
        font.setPointSize(10);
        painter->setFont(font);
        GUT_DrawText::DrawCenteredTextWithElipsis(*painter, textRect, text);
    }
    if (locked && !m_lockMark.isNull())
        painter->drawPixmap(rect.left() + 5, rect.top() + 3, m_lockMark);
    if (annotated && !m_annotationMark.isNull())
        painter->drawPixmap(rect.right() - m_annotationMark.width() - 4, rect.top() + 3, m_annotationMark);
}

void DS_DopeSheetGridItem::DrawTypeRect(QPainter* painter, QRect const& rect,
                                        AS_DopeSheetLevelObj const* level) const
{
    CAnimationSetObj* const project = CAnimationSetObj::s_pAS;
    PR_UserColorSettings* const settings = project ? project->GetTimelineSettings() : nullptr;
    if (!settings)
        return;
    PR_UserColorSettings::ColumnSettings const colour =
        settings->GetSettingForLevelObj({level->GetLevelId(), level->GetLevelType()});
    painter->fillRect(QRect(3, 2, 2, (rect.bottom() - rect.top()) - 3),
                      QColor(colour.red, colour.green, colour.blue));
}

QWidget* DS_DopeSheetGridItem::createEditor(QWidget* parent, QStyleOptionViewItem const&,
                                            QModelIndex const& index) const
{
    AS_DopeSheetLevelObj const* const level = LevelAt(m_grid->LevelOf(index.row(), index.column()));
    DS_GridItemTypeHelperAbstract* const helper = level ? DS_GetGridItemHelper(level, this) : nullptr;
    if (!helper)
        return nullptr;
    QWidget* const editor = helper->CreateEditor(parent, level, m_grid->FrameOf(index.row(), index.column()));
    if (editor)
        editor->installEventFilter(m_grid);
    return editor;
}

QWidget* DS_DopeSheetGridItem::CreateLineEditor(QWidget* parent, QString const& text) const
{
    auto* const editor = new GUT_LineEdit(parent, QStringLiteral("DS_DopeSheetGridItem editor"));
    editor->setText(text);
    // Drawing and mouth names become file names: none of these ten characters may appear.
    static QRegularExpression const pattern(QStringLiteral("^[^.*/\\\\<>:?\"|]*$"));
    editor->setValidator(new QRegularExpressionValidator(pattern, editor));
    return editor;
}

void DS_DopeSheetGridItem::setEditorData(QWidget*, QModelIndex const&) const
{
    // The editor is made with its text.
}

void DS_DopeSheetGridItem::setModelData(QWidget* editor, QAbstractItemModel*, QModelIndex const&) const
{
    setContentFromEditor(editor);
}

void DS_DopeSheetGridItem::updateEditorGeometry(QWidget* editor, QStyleOptionViewItem const& option,
                                                QModelIndex const&) const
{
    editor->setGeometry(option.rect);
}

void DS_DopeSheetGridItem::setContentFromEditor(QWidget* editor) const
{
    auto* const line = qobject_cast<QLineEdit*>(editor);
    if (!line || m_renaming)
        return;
    m_renaming = true;
    bool const renameExposure = PL_Keyboard::Flags(true).IsRenameExposureKeyPressed();
    m_grid->VMGRenameCell(nullptr, UT_String(line->text()), renameExposure);
    m_renaming = false;
}

QMenu* DS_DopeSheetGridItem::ContextMenuFor(int row, int column) const
{
    AS_DopeSheetLevelObj const* const level = LevelAt(m_grid->LevelOf(row, column));
    DS_GridItemTypeHelperAbstract* const helper = level ? DS_GetGridItemHelper(level, this) : nullptr;
    return helper ? helper->ShowContextMenu(level, m_grid->FrameOf(row, column), {}) : nullptr;
}

QMenu* DS_DopeSheetGridItem::TopContextMenuFor(int levelIndex) const
{
    AS_DopeSheetLevelObj const* const level = LevelAt(levelIndex);
    DS_GridItemTypeHelperAbstract* const helper = level ? DS_GetGridItemHelper(level, this) : nullptr;
    return helper ? helper->ShowTopContextMenu(level) : nullptr;
}

void DS_DopeSheetGridItem::ShowContextMenu(int row, int column, QPoint const& globalPosition)
{
    if (QMenu* const menu = ContextMenuFor(row, column))
        menu->exec(globalPosition);
}

void DS_DopeSheetGridItem::ShowTopContextMenu(int level, QPoint const& globalPosition)
{
    if (QMenu* const menu = TopContextMenuFor(level))
        menu->exec(globalPosition);
}

QMenu* DS_DopeSheetGridItem::GetDrawingMenu() const
{
    return m_grid ? m_grid->Menu("drawing") : nullptr;
}
QMenu* DS_DopeSheetGridItem::GetImageMenu() const
{
    return m_grid ? m_grid->Menu("image") : nullptr;
}
QMenu* DS_DopeSheetGridItem::GetMediaMenu() const
{
    return m_grid ? m_grid->Menu("media") : nullptr;
}
QMenu* DS_DopeSheetGridItem::GetSoundMenu() const
{
    return m_grid ? m_grid->Menu("sound") : nullptr;
}
QMenu* DS_DopeSheetGridItem::GetLipSyncMenu() const
{
    return m_grid ? m_grid->Menu("lipsync") : nullptr;
}
QMenu* DS_DopeSheetGridItem::GetTopElementMenu() const
{
    return m_grid ? m_grid->Menu("elementTop") : nullptr;
}
QMenu* DS_DopeSheetGridItem::GetTopSoundMenu() const
{
    return m_grid ? m_grid->Menu("soundTop") : nullptr;
}
QMenu* DS_DopeSheetGridItem::GetTopLipSyncMenu() const
{
    return m_grid ? m_grid->Menu("lipsyncTop") : nullptr;
}

bool DS_DopeSheetGridItem::IsDragExposureZone(QPoint const& contentsPosition, int row, int column) const
{
    QRect const cell = m_grid->cellGeometry(row, column);
    if (!cell.isValid() || contentsPosition.y() < cell.bottom() - 3 || contentsPosition.y() > cell.bottom() ||
        contentsPosition.x() < cell.left() || contentsPosition.x() > cell.right())
        return false;
    AS_DopeSheetLevelObj const* const level = LevelAt(column);
    if (!IsVectorOrBitmap(level))
        return false;
    auto const* const drawingLevel = dynamic_cast<AS_DrawingLevelObj const*>(level);
    AS_DopeSheetDrawingObj* const drawing = DrawingAt(drawingLevel, row);
    return drawing && !SameDrawing(DrawingAt(drawingLevel, row + 1), drawing);
}

int DS_DopeSheetGridItem::GetStartOfGroup(int row, int column) const
{
    AS_DopeSheetLevelObj const* const level = LevelAt(column);
    if (!IsVectorOrBitmap(level))
        return row;
    auto const* const drawingLevel = dynamic_cast<AS_DrawingLevelObj const*>(level);
    AS_DopeSheetDrawingObj* const drawing = DrawingAt(drawingLevel, row);
    if (!drawing)
        return row;
    int start = row;
    while (start > 0 && SameDrawing(DrawingAt(drawingLevel, start - 1), drawing))
        --start;
    return start;
}

void DS_DopeSheetGridItem::SelectSoundAt(int row, int column)
{
    auto const* const sound = dynamic_cast<AS_SoundLevel const*>(LevelAt(column));
    if (!sound || sound->GetSoundCellType(row) != 1)
        return;
    long first = 0, last = 0;
    if (sound->GetSoundRangeAt(row, first, last))
        m_grid->selectCells(static_cast<int>(first), column, static_cast<int>(last), column);
}

void DS_DopeSheetGridItem::SelectSoundAt(int first, int last, int column)
{
    auto const* const sound = dynamic_cast<AS_SoundLevel const*>(LevelAt(column));
    if (!sound)
        return;
    long start = 0, end = 0;
    if (first >= 0)
    {
        if (sound->GetSoundRangeAt(first, start, end))
            m_grid->selectCells(static_cast<int>(start), column, first, column);
    }
    else if (last >= 0 && sound->GetSoundRangeAt(last, start, end))
        m_grid->selectCells(last, column, static_cast<int>(end), column);
}
