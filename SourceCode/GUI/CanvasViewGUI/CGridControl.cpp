#include "CGridControl.h"

#include "CCanvas.h"
#include "CGraphicOps.h"
#include "GUT_CmdUI.h"
#include "GUT_ConfigGUI.h"
#include "UT_Config.h"
#include "UT_FormatMessage.h"
#include "UT_Translate.h"
#include "VS_Canvas.h"
#include "VS_CanvasObj.h"
#include "VS_CanvasObjManager.h"
#include "VS_Font.h"
#include "VS_GraphicOpsRend.h"
#include "VS_RGBA.h"

#include <cstdio>
#include <memory>

namespace
{
VS_RGBA const kDarkGrey(140, 140, 140, 255);
VS_RGBA const kLightGrey(214, 214, 214, 255);
// Retained geometry is looked up within a factor of two of the wanted detail.
float const kTolerance = 2.0f;

void Line(VS_CanvasObjBuilder& builder, float x1, float y1, float x2, float y2)
{
    builder.AddVertice(VS_Vector(x1, y1, 0.0f));
    builder.AddVertice(VS_Vector(x2, y2, 0.0f));
}

// The Qt translation context of the texts of this file.
char const* const kTranslationContext = "CGridControl";

std::string Number(int value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    return text;
}

float TextWidth(VS_Font& font, std::string const& text)
{
    VS_Vector size;
    font.GetStringWidth(text.c_str(), size);
    return size.x;
}

void Text(VS_Font& font, VS_CanvasObjBuilder& builder, float x, float y, std::string const& text)
{
    font.DrawText(&builder, VS_Vector(x, y, 0.0f), text.c_str(), 0.0f);
}

// The four compass letters around a frame, at the compass scale.
void CompassLetters(VS_Font& font, VS_CanvasObjBuilder& builder, float left, float bottom, float right,
                    float top)
{
    float const s = 0.8f;
    font.SetScale(s);
    float const hf = font.GetAscent();
    float const af = font.GetWidestAdvance();
    Text(font, builder, -0.5f * s * font.GetWidth('S'), bottom - 1.1f * s * hf, "S");
    Text(font, builder, -0.5f * s * font.GetWidth('N'), top + 0.1f * s * hf, "N");
    Text(font, builder, right + 0.1f * s * af, -0.5f * s * hf, "E");
    Text(font, builder, left - 1.1f * s * af, -0.5f * s * hf, "W");
}
} // namespace

CGridControl::CGridControl()
    : m_shown(UT_Config<GUT_ConfigGUI>::GetConfig(GUT_ConfigGUI::GridShownInNewView)),
      m_id(VS_CanvasObjIdFriend::GetUniqueId())
{
}

CGridControl::~CGridControl()
{
    VS_CanvasObjManager::Instance()->RemoveCanvasObj(m_id);
    m_canvas = nullptr;
}

void CGridControl::SetWorldSize(int size)
{
    if (size != m_worldSize)
        m_valid = false;
    m_worldSize = size;
}

void CGridControl::SetReferenceFieldCount(int reference)
{
    if (reference != m_referenceFieldCount)
        m_valid = false;
    m_referenceFieldCount = reference;
}

double CGridControl::GetAspectRatio() const
{
    return m_gridType == eFieldGrid ? 4.0 / 3.0 : 1.0;
}

void CGridControl::Draw(CGraphicOps& ops)
{
    if (!m_shown)
        return;
    if (m_gridType == eNormalGrid)
        DrawNormalGrid(ops);
    else if (m_gridType == eFieldGrid)
        DrawFieldGrid(ops);
}

void CGridControl::DrawOverlay(CGraphicOps& ops)
{
    if (m_overlay == 1)
        Draw(ops);
}

void CGridControl::DrawUnderlay(CGraphicOps& ops)
{
    if (m_overlay == 0)
        Draw(ops);
}

int CGridControl::FieldGridDetailKey(double scale)
{
    if (scale >= 0.1)
        return 64;
    if (scale >= 0.05)
        return 16;
    if (scale >= 0.025)
        return 4;
    return 1;
}

template <class Build> void CGridControl::DrawRetained(CGraphicOps& ops, int detailKey, Build build)
{
    VS_CanvasObjManager* const manager = VS_CanvasObjManager::Instance();
    if (!m_valid)
        manager->RemoveCanvasObj(m_id);
    float const key = static_cast<float>(detailKey);
    SmPtr<VS_Shader> object = manager->GetCanvasObj(m_id, key, kTolerance);
    if (!object)
    {
        VS_Canvas* const builder = VS_GetCanvas(ops);
        if (!builder)
            return;
        m_valid = true;
        builder->Begin(false);
        build(*builder);
        VS_CanvasObj* const built = builder->End();
        if (!built)
            return;
        object = SmPtr<VS_Shader>(built);
        manager->AddCanvasObj(m_id, object, key);
    }
    object->Draw(ops, nullptr, false, VS_Vector(), VS_Vector(), VS_CanvasObj::ePassMask);
}

void CGridControl::DrawNormalGrid(CGraphicOps& ops)
{
    DrawRetained(ops, 0, [this](VS_CanvasObjBuilder& builder) { BuildNormalGrid(builder); });
}

void CGridControl::DrawFieldGrid(CGraphicOps& ops)
{
    int const key = FieldGridDetailKey(ops.GetDiscretizationScale());
    DrawRetained(ops, key, [this, key](VS_CanvasObjBuilder& builder) { BuildFieldGrid(builder, key); });
}

void CGridControl::BuildNormalGrid(VS_CanvasObjBuilder& builder)
{
    int const a = m_worldSize;
    float const h = static_cast<float>(a / 2);
    // Light lines first, then the dark ones every 200 units, so the dark ones stay visible where they cross.
    for (bool const dark : {false, true})
    {
        builder.SetLineWidth(1.0f);
        builder.AddColor(dark ? kDarkGrey : kLightGrey);
        builder.BeginLineList();
        for (int i = 1; i < a / 100; ++i)
        {
            int const d = 50 * i;
            if ((d % 200 == 0) != dark)
                continue;
            float const f = static_cast<float>(d);
            Line(builder, f, -h, f, h);
            Line(builder, -f, -h, -f, h);
            Line(builder, -h, f, h, f);
            Line(builder, -h, -f, h, -f);
        }
        builder.EndObject();
    }
    builder.SetLineWidth(3.0f);
    builder.AddColor(kDarkGrey);
    builder.BeginLineList();
    Line(builder, -h, 0.0f, h, 0.0f);
    Line(builder, 0.0f, h, 0.0f, -h);
    builder.EndObject();
    builder.BeginPolyline();
    builder.AddVertice(VS_Vector(-h, h, 0.0f));
    builder.AddVertice(VS_Vector(h, h, 0.0f));
    builder.AddVertice(VS_Vector(h, -h, 0.0f));
    builder.AddVertice(VS_Vector(-h, -h, 0.0f));
    builder.AddVertice(VS_Vector(-h, h, 0.0f));
    builder.EndObject();

    builder.SetLineWidth(1.0f);
    builder.AddColor(kLightGrey);
    VS_Font* const font = VS_Font::GetFont(VS_Font::eOutlineFont);
    if (!font)
        return;
    CompassLetters(*font, builder, -h, -h, h, h);
    font->SetScale(1.0f);
}

void CGridControl::BuildFieldGrid(VS_CanvasObjBuilder& builder, int detailKey)
{
    int const n = m_fieldCount;
    int width = m_worldSize;
    if (m_referenceFieldCount == 0 && n == 16)
        width = static_cast<int>(width * 1.333333);
    else if (m_referenceFieldCount == 1 && n == 12)
        width = static_cast<int>(width / 1.333333);
    int const l = -(width / 2);
    int const r = -l;
    int const b = static_cast<int>(l / 1.3333333);
    int const t = -b;
    float const fl = static_cast<float>(l);
    float const fr = static_cast<float>(r);
    float const fb = static_cast<float>(b);
    float const ft = static_cast<float>(t);

    builder.SetLineWidth(1.0f);
    builder.AddColor(kDarkGrey);
    builder.BeginPolyline();
    builder.AddVertice(VS_Vector(fl, fb, 0.0f));
    builder.AddVertice(VS_Vector(fr, fb, 0.0f));
    builder.AddVertice(VS_Vector(fr, ft, 0.0f));
    builder.AddVertice(VS_Vector(fl, ft, 0.0f));
    builder.AddVertice(VS_Vector(fl, fb, 0.0f));
    builder.EndObject();
    builder.BeginLineList();
    float const stepY = static_cast<float>(b) / static_cast<float>(n);
    float const stepX = static_cast<float>(r) / static_cast<float>(n);
    for (int i = 1; i < n; ++i)
    {
        float const y = static_cast<float>(static_cast<int>(i * stepY));
        Line(builder, fl, y, fr, y);
        Line(builder, fl, -y, fr, -y);
    }
    for (int i = 1; i < n; ++i)
    {
        float const x = static_cast<float>(static_cast<int>(i * stepX));
        Line(builder, x, fb, x, ft);
        Line(builder, -x, fb, -x, ft);
    }
    builder.EndObject();

    builder.SetLineWidth(3.0f);
    builder.BeginLineList();
    Line(builder, 0.0f, fb, 0.0f, ft);
    Line(builder, fl, 0.0f, fr, 0.0f);
    builder.EndObject();

    builder.SetLineWidth(1.0f);
    builder.AddColor(kLightGrey);
    builder.BeginLineList();
    Line(builder, fl, fb, fr, ft);
    Line(builder, fr, fb, fl, ft);
    if (m_tvSafety)
    {
        float const k = 1.0f - m_tvSafetyMargin;
        auto const cut = [k](int v) { return static_cast<float>(static_cast<int>(k * v)); };
        Line(builder, cut(l), cut(b), cut(r), cut(b));
        Line(builder, cut(r), cut(t), cut(l), cut(t));
    }
    if (m_ratioField)
    {
        float const y = static_cast<float>(static_cast<int>(r / 1.777777));
        Line(builder, fl, y, fr, y);
        Line(builder, fl, -y, fr, -y);
    }
    builder.EndObject();

    if (detailKey < 4)
        return;
    VS_Font* const font = VS_Font::GetFont(VS_Font::eOutlineFont);
    if (!font)
        return;
    // The labels' frame, in floating point.
    float labelWidth = static_cast<float>(m_worldSize);
    if (m_referenceFieldCount == 0 && n == 16)
        labelWidth *= 1.333333f;
    else if (m_referenceFieldCount == 1 && n == 12)
        labelWidth /= 1.333333f;
    float const L = static_cast<float>(static_cast<int>(-0.5f * labelWidth));
    float const R = -L;
    float const B = static_cast<float>(static_cast<int>(L / 1.3333333f));
    float const T = -B;
    float const hf = font->GetAscent();
    float const af = font->GetWidestAdvance();
    CompassLetters(*font, builder, L, B, R, T);

    float const sx = R / static_cast<float>(n);
    float const sy = B / static_cast<float>(n);
    if (detailKey >= 16)
    {
        float const mx = 0.1f * 0.8f * af;
        float const my = 0.1f * 0.8f * hf;
        float const s = 0.6f;
        font->SetScale(s);
        for (int i = 1; i < n; ++i)
        {
            std::string const text = Number(i);
            float const tw = TextWidth(*font, text);
            for (float const sign : {1.0f, -1.0f})
            {
                float const y = sign * i * sy - 0.5f * s * hf;
                Text(*font, builder, L - mx - tw, y, text);
                Text(*font, builder, R + mx, y, text);
                float const x = sign * i * sx - 0.5f * tw;
                Text(*font, builder, x, B - s * hf - my, text);
                Text(*font, builder, x, T + my, text);
            }
        }
        std::string const corner = Number(n);
        float const tw = TextWidth(*font, corner);
        Text(*font, builder, L - tw - 0.1f * s * af, B - 1.1f * s * hf, corner);
        Text(*font, builder, R + 0.1f * s * af, B - 1.1f * s * hf, corner);
        Text(*font, builder, L - tw - 0.1f * s * af, T + 0.1f * s * hf, corner);
        Text(*font, builder, R + 0.1f * s * af, T + 0.1f * s * hf, corner);
    }
    if (detailKey >= 64)
    {
        float const s = 0.5f;
        float const qx = 0.1f * s * af;
        float const qy = 0.1f * s * hf;
        font->SetScale(s);
        for (int j = 1; j < n; ++j)
        {
            std::string const text = Number(j);
            float const tw = TextWidth(*font, text);
            Text(*font, builder, j * sx - tw - qx, j * sy - qy - 0.5f * hf, text);
            Text(*font, builder, j * sx - tw - qx, -j * sy + qy, text);
            Text(*font, builder, -j * sx + qx, j * sy - qy - 0.5f * hf, text);
            Text(*font, builder, -j * sx + qx, -j * sy + qy, text);
        }
    }
    font->SetScale(1.0f);
}

void CGridControl::Changed(bool geometry)
{
    if (geometry)
        m_valid = false;
    if (m_canvas)
    {
        // The underlay is part of the view's backdrop.
        m_canvas->InvalidateBackdrop();
        m_canvas->Invalidate();
    }
}

void CGridControl::OnShowHideGrid()
{
    m_shown = !m_shown;
    Changed(false);
}

void CGridControl::OnOverlayGrid()
{
    m_overlay = m_overlay == 1 ? 0 : 1;
    Changed(false);
}

void CGridControl::On12FieldGrid()
{
    m_gridType = eFieldGrid;
    m_fieldCount = 12;
    Changed(true);
}

void CGridControl::On16FieldGrid()
{
    m_gridType = eFieldGrid;
    m_fieldCount = 16;
    Changed(true);
}

void CGridControl::OnNormalGrid()
{
    m_gridType = eNormalGrid;
    Changed(true);
}

void CGridControl::OnTVSafety()
{
    m_tvSafety = !m_tvSafety;
    Changed(true);
}

void CGridControl::OnRatioField()
{
    m_ratioField = !m_ratioField;
    Changed(true);
}

void CGridControl::OnUpdateShowHideGrid(GUT_CmdUI* ui)
{
    if (!ui)
        return;
    ui->SetEnabled(true);
    ui->SetCheck(m_shown, false);
    UT_String const format(m_shown ? UT_Translate("Hide %S", kTranslationContext)
                                   : UT_Translate("Show %S", kTranslationContext));
    ui->SetText(UT_FormatMessage(format, UT_Translate("&Grid", kTranslationContext)));
}

void CGridControl::OnUpdateShowHideGridMenu(GUT_CmdUI* ui)
{
    if (!ui)
        return;
    ui->SetEnabled(true);
    ui->SetCheck(false, false);
    UT_String const format(m_shown ? UT_Translate("Hide %S", kTranslationContext)
                                   : UT_Translate("Show %S", kTranslationContext));
    ui->SetText(UT_FormatMessage(format, UT_Translate("&Grid", kTranslationContext)));
}

void CGridControl::OnUpdateOverlayGrid(GUT_CmdUI* ui)
{
    if (!ui)
        return;
    ui->SetEnabled(true);
    ui->SetCheck(m_overlay == 1, false);
    ui->SetText(UT_String(m_overlay == 1 ? UT_Translate("Underla&y", kTranslationContext)
                                         : UT_Translate("Overla&y", kTranslationContext)));
}

void CGridControl::OnUpdateOverlayGridMenu(GUT_CmdUI* ui)
{
    if (!ui)
        return;
    ui->SetEnabled(true);
    ui->SetCheck(false, false);
    ui->SetText(UT_String(m_overlay == 1 ? UT_Translate("Underla&y", kTranslationContext)
                                         : UT_Translate("Overla&y", kTranslationContext)));
}

void CGridControl::OnUpdate12FieldGrid(GUT_CmdUI* ui)
{
    if (!ui)
        return;
    ui->SetEnabled(true);
    ui->SetCheck(m_gridType == eFieldGrid && m_fieldCount == 12, true);
}

void CGridControl::OnUpdate16FieldGrid(GUT_CmdUI* ui)
{
    if (!ui)
        return;
    ui->SetEnabled(true);
    ui->SetCheck(m_gridType == eFieldGrid && m_fieldCount == 16, true);
}

void CGridControl::OnUpdateNormalGrid(GUT_CmdUI* ui)
{
    if (!ui)
        return;
    ui->SetEnabled(true);
    ui->SetCheck(m_gridType == eNormalGrid, true);
}

void CGridControl::OnUpdateTVSafety(GUT_CmdUI* ui)
{
    if (!ui)
        return;
    ui->SetEnabled(true);
    ui->SetCheck(m_tvSafety, true);
}

void CGridControl::OnUpdateRatioField(GUT_CmdUI* ui)
{
    if (!ui)
        return;
    ui->SetEnabled(true);
    ui->SetCheck(m_ratioField, true);
}
