#include "DT_TextAccess.h"

#include "CPenStyle.h"
#include "DT_DrawingToolManager.h"
#include "DT_SwapTextLayerCommand.h"
#include "DT_ToolContext.h"
#include "DT_VectorDrawingCommand.h"
#include "GR_BezierPath2d.h"
#include "GR_Box2d.h"
#include "GR_DrawingAccess.h"
#include "GR_GlobalPenStyleObservable.h"
#include "GR_TextLayer.h"
#include "GR_TextLayerDrawer.h"
#include "GR_TextNode.h"
#include "GR_VectorDrawingObj.h"
#include "PL_Keyboard.h"
#include "UT_UndoRedoManager.h"
#include "ZVSAppCommandInterface.h"
#include "ZVSAppRenderInterface.h"

#include <QClipboard>
#include <QDebug>
#include <QGuiApplication>
#include <QObject>

#include <cmath>

namespace
{
GR_Box2d BoxOf(GR_Point2d const corners[4])
{
    GR_Box2d box;
    for (int i = 0; i < 4; ++i)
        box.AddClosed(corners[i]);
    return box;
}

// Whether the segment from p straight up over length crosses the edge a-b away from its own line.
bool CrossesUp(GR_Point2d const& p, double length, GR_Point2d const& a, GR_Point2d const& b)
{
    double const ex = b.x - a.x;
    double const ey = b.y - a.y;
    // The segment is p + t (0, length), t in [0, 1]; the edge a + s (ex, ey), s in [0, 1].
    double const denominator = ex * length;
    if (denominator == 0.0)
        return false; // parallel or degenerate: colinear contacts do not count
    double const s = (p.x - a.x) / ex;
    double const t = (a.y + s * ey - p.y) / length;
    return s >= 0.0 && s <= 1.0 && t >= 0.0 && t <= 1.0;
}

CPenStyle* CurrentPen()
{
    return GR_GlobalPenStyleObservable::Instance().GetCurrentPenStyle();
}
} // namespace

DT_TextAccess::DT_TextAccess(DT_ToolContext& context) : m_context(&context) {}

DT_TextAccess::~DT_TextAccess() = default;

void DT_TextAccess::SetCurrentDrawing(GR_VectorDrawingObj* drawing)
{
    if (drawing != m_drawing)
        m_drawing = drawing;
}

void DT_TextAccess::SetCurrentTextLayer(GR_TextLayer* layer)
{
    if (layer && layer->GetTextNode())
    {
        m_position = UT_NodePosition(layer->GetTextNode());
        UpdateCurrentTextLayer(true);
        return;
    }
    m_current = nullptr;
}

void DT_TextAccess::SetCurrentPosition(UT_NodePosition const& position)
{
    m_position = position;
    UpdateCurrentTextLayer(true);
}

void DT_TextAccess::UpdateCurrentTextLayer(bool force)
{
    if (!force && !m_current)
        return;
    if (!m_drawing || m_position.empty())
        return;
    if (auto* const node = dynamic_cast<GR_TextNode*>(m_drawing->GetTextNodeAt(m_position)))
        m_current = node->GetTextLayer();
}

void DT_TextAccess::GetCurrentBox(GR_Point2d corners[4]) const
{
    if (!m_current)
    {
        for (int i = 0; i < 4; ++i)
            corners[i] = GR_Point2d();
        return;
    }
    m_current->getTransfoBox(corners);
}

GR_Rect2d DT_TextAccess::GetCurrentBox() const
{
    GR_Point2d corners[4];
    GetCurrentBox(corners);
    return GR_Rect2d(corners[3], corners[1]);
}

bool DT_TextAccess::GetTextCursorWPos(GR_Point2d& top, GR_Point2d& bottom) const
{
    if (!m_current)
        return false;
    m_current->compCursor(top, bottom);
    return true;
}

bool DT_TextAccess::IsCurrentInFixedWidthMode() const
{
    return m_current && m_current->isFixedWidth();
}

bool DT_TextAccess::HasSelection() const
{
    return m_current && m_current->getSelectionCnt() > 0;
}

void DT_TextAccess::SelectAll()
{
    if (m_current)
        m_current->selectAll();
}

bool DT_TextAccess::pointIsInsideBox(GR_Point2d const& point, GR_Point2d const corners[4])
{
    GR_Box2d const box = BoxOf(corners);
    if (!box.IsContaining(point))
        return false;
    double const length = box.GetHeight();
    int crossings = 0;
    for (int i = 0; i < 4; ++i)
        if (CrossesUp(point, length, corners[i], corners[(i + 1) % 4]))
            ++crossings;
    return crossings == 1;
}

bool DT_TextAccess::PointIsOnText(GR_Point2d const& point, bool makeCurrent)
{
    if (!m_drawing)
        return false;
    for (GR_TextNode* node = m_drawing->GetTopTextNode(); node; node = node->GetPreviousTextNode())
    {
        GR_TextLayer* const layer = node->GetTextLayer();
        if (!layer)
            continue;
        GR_Point2d corners[4];
        layer->getTransfoBox(corners);
        if (!pointIsInsideBox(point, corners))
            continue;
        if (makeCurrent)
            SetCurrentPosition(UT_NodePosition(node));
        return true;
    }
    return false;
}

void DT_TextAccess::GetIntersectingTextLayers(GR_BezierPath2d const& path,
                                              std::vector<GR_TextLayer*>& result) const
{
    if (!m_drawing || path.GetNumPoints() == 0)
        return;
    GR_Box2d bounds;
    for (unsigned i = 0; i < path.GetNumPoints(); ++i)
        bounds.AddClosed(path.GetPoint(i));
    for (GR_TextNode* node = m_drawing->GetBottomTextNode(); node; node = node->GetNextTextNode())
    {
        GR_TextLayer* const layer = node->GetTextLayer();
        if (!layer)
            continue;
        GR_Point2d corners[4];
        layer->getTransfoBox(corners);
        if (BoxOf(corners).IsIntersecting(bounds))
            result.push_back(layer);
    }
}

void DT_TextAccess::StartHighlighting(GR_Point2d const& point)
{
    if (PointIsOnText(point, true) && m_current)
        m_current->setCursorUnderMouse(point, true);
}

void DT_TextAccess::ContinueHighlighting(GR_Point2d const& point)
{
    if (m_current)
        m_current->setCursorUnderMouse(point, false);
}

void DT_TextAccess::StopHighlighting(GR_Point2d const& point)
{
    ContinueHighlighting(point);
    updateFontTab();
    m_typingRun = false;
}

GR_TextLayer* DT_TextAccess::BeginUndo()
{
    UpdateCurrentTextLayer(true);
    return m_current ? new GR_TextLayer(*m_current) : nullptr;
}

void DT_TextAccess::Record(GR_TextNode* node, UT_String const& label, int type)
{
    auto command = std::make_unique<DT_SwapTextLayerCommand>(
        node, m_position, m_drawing, type,
        DT_VectorDrawingCommand::StoreCurrentToolSelection(&m_context->GetManager()), UT_NodePosition());
    if (UT_UndoRedoManager* const undo = m_context->GetUndoRedoManager())
        undo->AddUndo(std::move(command), label);
}

void DT_TextAccess::EndUndo(GR_TextLayer* copy, UT_String const& label, int type)
{
    std::unique_ptr<GR_TextLayer> owned(copy);
    if (!m_current || !copy)
        return;
    auto command = std::make_unique<DT_SwapTextLayerCommand>(
        m_current->GetTextNode(), m_position, m_drawing, type,
        DT_VectorDrawingCommand::StoreCurrentToolSelection(&m_context->GetManager()), UT_NodePosition());
    *m_current = *copy;
    owned.reset();
    if (UT_UndoRedoManager* const undo = m_context->GetUndoRedoManager())
        undo->AddUndo(std::move(command), label);
    UpdateCurrentTextLayer(true);
}

void DT_TextAccess::Install(GR_TextLayer* copy)
{
    std::unique_ptr<GR_TextLayer> owned(copy);
    if (m_current && copy)
        *m_current = *copy;
    updateFontTab();
}

void DT_TextAccess::UpdateModificationFlags()
{
    if (!m_drawing)
        return;
    m_drawing->UpdateModificationFlags();
    // The text tool redraws the view it types in; the other views (the camera view) show the drawing from
    // what they drew last, until told: each letter, paste or style change is shown there too as it is made.
    if (ZVSAppCommandInterface* const app = ZVSAppCommandInterface::_instance)
        app->RefreshAllEditors(nullptr);
}

GR_TextNode* DT_TextAccess::CreateNewTextObject(GR_Point2d const& point, GR_Point2d const&, bool record,
                                                GR_TextLayer const* source, GR_Vector2d const& offset)
{
    GR_DrawingAccess* const access = SafeCurrentDrawingAccess(*m_context);
    if (!access)
        return nullptr;
    GR_TextLayer* const layer = access->CreateTextLayerAbove(nullptr);
    if (!layer)
        return nullptr;
    if (!m_drawing)
        m_drawing = access->GetCurrentDrawing();
    m_current = layer;
    if (source)
    {
        *layer = *source;
        layer->translate(offset);
    }
    else
        layer->translate(GR_Vector2d(point.x, point.y));
    GR_TextNode* const node = layer->GetTextNode();
    m_position = UT_NodePosition(node);
    if (record)
        Record(node, UT_String("New Text Object"), DT_SwapTextLayerCommand::eErase);
    if (!source)
        ApplyKind(*m_current, OB_FontPropUpdateData::eAll);
    m_typingRun = false;
    UpdateModificationFlags();
    return node;
}

void DT_TextAccess::StopEditing()
{
    if (m_current)
    {
        m_current->selectAll();
        if (m_current->getSelectionCnt() == 0)
        {
            Record(m_current->GetTextNode(), UT_String("Delete Text Object"),
                   DT_SwapTextLayerCommand::eInsert);
            GR_DrawingAccess access(nullptr);
            access.SetCurrentDrawing(m_drawing);
            access.EraseTextNodeAt(m_position);
        }
    }
    m_current = nullptr;
    m_typingRun = false;
}

void DT_TextAccess::BeginMove()
{
    UpdateCurrentTextLayer(true);
    m_moveCopy.reset(BeginUndo());
}

void DT_TextAccess::MoveTextObject(GR_Vector2d const& vector)
{
    if (m_current)
        m_current->translate(vector);
}

void DT_TextAccess::EndMove()
{
    if (m_moveCopy)
    {
        GR_TextNode before(m_moveCopy.release());
        Record(&before, UT_String("Move Text Object"), DT_SwapTextLayerCommand::eMove);
    }
    UpdateCurrentTextLayer(true);
    UpdateModificationFlags();
}

void DT_TextAccess::SetFixedWidthMode(bool fixed)
{
    GR_TextLayer* const copy = BeginUndo();
    if (!copy)
        return;
    copy->setFixedWidth(fixed);
    EndUndo(copy, UT_String(QObject::tr("Set Text Width Mode")), DT_SwapTextLayerCommand::eModify);
    UpdateModificationFlags();
}

void DT_TextAccess::SetCurrentTextBlockWidth(double width)
{
    GR_TextLayer* const copy = BeginUndo();
    if (!copy)
        return;
    copy->setFixedWidth(true);
    copy->setTextWidth(width);
    EndUndo(copy, UT_String(QObject::tr("Set Text Width")), DT_SwapTextLayerCommand::eModify);
    UpdateModificationFlags();
}

void DT_TextAccess::CopyText(GR_TextLayer const& layer) const
{
    if (QClipboard* const clipboard = QGuiApplication::clipboard())
        clipboard->setText(layer.getSelectedText().ToQString(), QClipboard::Clipboard);
}

void DT_TextAccess::Copy() const
{
    if (m_current)
        CopyText(*m_current);
}

void DT_TextAccess::Cut()
{
    // Recorded as typing, as the keyboard's cut is, so that undo brings the text back.
    GR_TextLayer* const copy = BeginUndo();
    if (!copy)
        return;
    CopyText(*copy);
    copy->deleteChar();
    EndUndo(copy, UT_String(QObject::tr("Typing")), DT_SwapTextLayerCommand::eModify);
    m_typingRun = false;
    UpdateModificationFlags();
}

void DT_TextAccess::PasteText(GR_TextLayer& layer)
{
    QClipboard* const clipboard = QGuiApplication::clipboard();
    QString const text = clipboard ? clipboard->text(QClipboard::Clipboard) : QString();
    if (text.isEmpty())
        return;
    layer.insertString(UT_String(text));
    UpdateModificationFlags();
}

void DT_TextAccess::Paste()
{
    // Recorded as typing, as the keyboard's paste is.
    GR_TextLayer* const copy = BeginUndo();
    if (!copy)
        return;
    PasteText(*copy);
    EndUndo(copy, UT_String(QObject::tr("Typing")), DT_SwapTextLayerCommand::eModify);
    m_typingRun = false;
}

void DT_TextAccess::DrawCurrentWithSelection(CGraphicOps& ops)
{
    if (m_current && m_drawing && m_current->getSelectionCnt() > 0)
        GR_TextLayerDrawer::GetInstance().DrawSelection(m_current, ops);
}

void DT_TextAccess::ManageKeyboardInput(int key, UT_String const& text)
{
    PL_Keyboard::Flags const now(true);
    bool const shift = now.IsShiftPressed();
    bool const command = now.IsCommandPressed();
    GR_TextLayer* copy = BeginUndo();
    if (!copy)
        return;
    bool const wasTyping = m_typingRun;
    UT_String const typing(QObject::tr("Typing"));
    bool edit = false;
    if (command)
    {
        switch (key)
        {
        case Qt::Key_A:
            if (!shift)
                copy->selectAll();
            Install(copy);
            copy = nullptr;
            break;
        case Qt::Key_C:
            CopyText(*copy);
            delete copy;
            copy = nullptr;
            break;
        case Qt::Key_V:
            PasteText(*copy);
            EndUndo(copy, typing, DT_SwapTextLayerCommand::eModify);
            copy = nullptr;
            m_typingRun = true;
            break;
        case Qt::Key_X:
            if (copy->getSelectionCnt() > 0)
            {
                CopyText(*copy);
                copy->deleteChar();
                edit = true;
            }
            break;
        case Qt::Key_Z:
            delete copy;
            copy = nullptr;
            if (UT_UndoRedoManager* const undo = m_context->GetUndoRedoManager())
            {
                if (shift)
                    undo->Redo();
                else
                    undo->Undo();
            }
            break;
        default:
            delete copy;
            copy = nullptr;
            break;
        }
    }
    else
    {
        switch (key)
        {
        case Qt::Key_Tab:
            copy->insertCharacter(9);
            copy->dump();
            edit = true;
            break;
        case Qt::Key_Backspace:
            copy->backSpace();
            edit = true;
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            copy->insertCharacter(GR_TextLayer::usEol);
            edit = true;
            break;
        case Qt::Key_Delete:
            copy->deleteChar();
            edit = true;
            break;
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_Left:
        case Qt::Key_Right:
            if (key == Qt::Key_Home)
                shift ? copy->selectToFirstChar() : copy->goToFirstChar();
            else if (key == Qt::Key_End)
                shift ? copy->selectToLastChar() : copy->goToLastChar();
            else if (key == Qt::Key_Left)
                shift ? copy->decrementSelection() : copy->goToPrevChar();
            else
                shift ? copy->incrementSelection() : copy->goToNextChar();
            m_typingRun = false;
            Install(copy);
            copy = nullptr;
            break;
        case Qt::Key_Insert:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Alt:
            delete copy;
            copy = nullptr;
            break;
        default:
            if (!text.empty())
            {
                copy->insertCharacter(text[0]);
                edit = true;
            }
            break;
        }
    }
    if (copy)
    {
        if (!wasTyping)
        {
            EndUndo(copy, typing, DT_SwapTextLayerCommand::eModify);
            m_typingRun = true;
        }
        else if (edit)
            Install(copy);
        else
            delete copy;
    }
    UpdateModificationFlags();
}

void DT_TextAccess::ApplyKind(GR_TextLayer& layer, int kind)
{
    OB_FontProperties& global = FUI_GlobalFontPropObservable.Properties();
    switch (kind)
    {
    case OB_FontPropUpdateData::eAll:
        for (int const each : {1, 2, 3, 4, 5, 13, 14, 6, 9, 10, 11, 12, 8})
            ApplyKind(layer, each);
        return;
    case OB_FontPropUpdateData::eFont:
        m_fontProperties.m_fontIndex = global.m_fontIndex;
        layer.setFont(global.m_fontIndex);
        return;
    case OB_FontPropUpdateData::eSize:
        m_fontProperties.m_size = global.m_size;
        layer.setSize(static_cast<unsigned int>(global.m_size));
        return;
    case OB_FontPropUpdateData::eBold:
        m_fontProperties.m_bold = global.m_bold;
        layer.setBold(global.m_bold);
        return;
    case OB_FontPropUpdateData::eItalic:
        m_fontProperties.m_italic = global.m_italic;
        layer.setItalic(global.m_italic);
        return;
    case OB_FontPropUpdateData::eSubSuperscript:
        m_fontProperties.m_subSuperscript = global.m_subSuperscript;
        if (global.m_subSuperscript == 1)
            layer.setSubscript(true);
        else if (global.m_subSuperscript == 2)
            layer.setSuperscript(true);
        else
        {
            layer.setSuperscript(false);
            layer.setSubscript(false);
        }
        return;
    case OB_FontPropUpdateData::eAlignment:
        m_fontProperties.m_alignment = global.m_alignment;
        layer.setAlignment(static_cast<unsigned int>(global.m_alignment));
        return;
    case OB_FontPropUpdateData::eFillColor:
        if (CPenStyle* const pen = CurrentPen())
        {
            m_fontProperties.m_colorId = pen->GetColorID();
            global.m_colorId = pen->GetColorID();
            layer.setFillColor(pen->GetColorID());
        }
        return;
    case OB_FontPropUpdateData::eIndent:
        m_fontProperties.m_indent = global.m_indent;
        layer.setIndent(static_cast<unsigned int>(global.m_indent));
        return;
    case OB_FontPropUpdateData::eLineSpacing:
        m_fontProperties.m_lineSpacing = global.m_lineSpacing;
        layer.setLineSpacing(static_cast<unsigned int>(global.m_lineSpacing));
        return;
    case OB_FontPropUpdateData::eLeftMargin:
        m_fontProperties.m_leftMargin = global.m_leftMargin;
        layer.setLeftMargin(static_cast<unsigned int>(global.m_leftMargin));
        return;
    case OB_FontPropUpdateData::eRightMargin:
        m_fontProperties.m_rightMargin = global.m_rightMargin;
        layer.setRightMargin(static_cast<unsigned int>(global.m_rightMargin));
        return;
    case OB_FontPropUpdateData::eKerning:
        m_fontProperties.m_kerning = global.m_kerning;
        layer.setKerning(global.m_kerning);
        return;
    case OB_FontPropUpdateData::eAutoKerning:
        m_fontProperties.m_autoKerning = global.m_autoKerning;
        layer.setKerning(global.m_autoKerning);
        return;
    default:
        return;
    }
}

GR_TextLayer* DT_TextAccess::SetFontProperties(OB_FontPropUpdateData const& update, bool focus)
{
    UpdateCurrentTextLayer(true);
    m_typingRun = false;
    if (m_current)
    {
        if (update.m_kind == OB_FontPropUpdateData::eRefresh)
            updateFontTab();
        else
        {
            bool const selected = m_current->getSelectionCnt() > 0;
            GR_TextLayer* const copy = BeginUndo();
            ApplyKind(*copy, update.m_kind);
            bool const character = (update.m_kind >= 0 && update.m_kind <= 5) ||
                                   update.m_kind == OB_FontPropUpdateData::eKerning ||
                                   update.m_kind == OB_FontPropUpdateData::eAutoKerning;
            if (update.m_fromPanel && (!character || selected))
                EndUndo(copy, UT_String(QObject::tr("Text Property Modified")),
                        DT_SwapTextLayerCommand::eModify);
            else
            {
                *m_current = *copy;
                delete copy;
                UpdateCurrentTextLayer(true);
            }
        }
    }
    if (QWidget* const window = m_window.GetQWidget();
        focus && window && m_current && m_current->getSelectionCnt() == 0)
        if (ZVSAppRenderInterface* const app = ZVSAppRenderInterface::_instance;
            app && !app->isWinInFocus(window))
            app->setWinFocus(window);
    UpdateModificationFlags();
    return m_current;
}

void DT_TextAccess::updateFontTab()
{
    if (m_current)
    {
        GR_TextLayer::TextCursorState const state = m_current->getState();
        m_fontProperties.m_bold = state.bold;
        m_fontProperties.m_italic = state.italic;
        m_fontProperties.m_subSuperscript = state.subscript ? 1 : (state.superscript ? 2 : 0);
        m_fontProperties.m_autoKerning = state.kerning;
        m_fontProperties.m_kerning = static_cast<int>(state.spacing);
        m_fontProperties.m_size = static_cast<int>(state.size);
        m_fontProperties.m_colorId = state.colorId;
        m_fontProperties.m_fontIndex = state.fontIndex;
        m_fontProperties.m_alignment = static_cast<int>(m_current->getAlignment());
        m_fontProperties.m_indent = static_cast<int>(m_current->getIndent());
        m_fontProperties.m_leftMargin = static_cast<int>(m_current->getLeftMargin());
        m_fontProperties.m_rightMargin = static_cast<int>(m_current->getRightMargin());
        m_fontProperties.m_lineSpacing = static_cast<int>(m_current->getLineSpacing());
    }
    FUI_GlobalFontPropObservable.Properties() = m_fontProperties;
    // The caret's style is shown in the Text panel; the tools, which reported it, are not told again.
    OB_FontPropUpdateData fontData(OB_FontPropUpdateData::eAll, false);
    FUI_GlobalFontPropObservable.UpdateAllObserver(&m_context->GetManager(), fontData);
    if (CPenStyle* const pen = CurrentPen())
    {
        pen->SetColorID(m_fontProperties.m_colorId);
        OB_PenStyleUpdateData penData;
        penData.m_kind = OB_PenStyleUpdateData::eColorChanged;
        GR_GlobalPenStyleObservable::Instance().UpdateAllObserver(&m_context->GetManager(), penData);
    }
}

DT_TextAccess* DT_VectorToolContext::GetCurrentTextAccess()
{
    if (!m_textAccess)
        m_textAccess = std::make_unique<DT_TextAccess>(*this);
    m_textAccess->SetCurrentDrawing(dynamic_cast<GR_VectorDrawingObj*>(GetDrawingObj()));
    return m_textAccess.get();
}
