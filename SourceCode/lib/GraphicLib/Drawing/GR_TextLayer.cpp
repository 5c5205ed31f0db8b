#include "GR_TextLayer.h"

#include "CPersistentStore.h"
#include "FontManager.h"
#include "GR_BezierPath2d.h"
#include "GR_BezierPathDiscretizer.h"
#include "GR_Color.h"
#include "GR_DrawingAccess.h"
#include "GR_Layer.h"
#include "GR_LayerFriend.h"
#include "GR_LineStyle.h"
#include "GR_StrokeData.h"
#include "GR_VectorDrawingObj.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

namespace
{

using State = GR_TextLayer::TextCursorState;

// Sub- and superscripts are set smaller and moved off the baseline by fractions of the full size's em.
constexpr double kScriptScale = 2.0 / 3.0;
constexpr double kSuperscriptRise = 0.33;
constexpr double kSubscriptDrop = 0.15;
// A tab advances as far as this many spaces.
constexpr int kSpacesPerTab = 4;
// Stand-in line metrics and advance, as fractions of the em, when a font cannot be read.
constexpr double kStandInAscent = 0.8;
constexpr double kStandInDescent = 0.2;
constexpr double kStandInAdvance = 0.5;

constexpr unsigned short kTab = 9;
constexpr unsigned short kLineFeed = 10;
constexpr unsigned short kSpace = 32;

// Bytes of a stored format: font, size, five flag bytes, spacing, colour id.
constexpr unsigned long long kStateBytes = 4 + 4 + 5 + 4 + 8;

bool IsBlank(unsigned short unit)
{
    return unit == kSpace || unit == kTab;
}

// One unit's measures in the layer's frame.
struct UnitMetrics
{
    double advance = 0.0;
    double kernBefore = 0.0;
    double ascent = 0.0;
    double descent = 0.0;
    double leading = 0.0;
    // Frame units per outline unit.
    double scale = 0.0;
    // Baseline shift of sub- and superscripts.
    double shift = 0.0;
    FontManager::FontStyle_ style = FontManager::eRegular;
    bool fontRead = true;
};

FontManager::FontStyle_ FixedStyle(State const& state)
{
    FontManager::FontStyle_ style = FontManager::styleOf(state.bold, state.italic);
    FontManager::fixFontStyle(state.fontIndex, style);
    return style;
}

UnitMetrics MeasureFormat(State const& state)
{
    UnitMetrics m;
    m.scale = double(state.size) * GR_TextLayer::ScriptScale(state) * GR_TextLayer::dFontScaleFactor;
    m.shift = GR_TextLayer::BaselineShift(state);
    m.style = FixedStyle(state);
    FontManager::SizeMetrics const* size = nullptr;
    FontManager::GenMetrix const* gen = nullptr;
    if (FontManager::getFontInfo(state.fontIndex, m.style, size, gen) == FontManager::kNoError)
    {
        m.ascent = gen->ascent * m.scale;
        m.descent = gen->descent * m.scale;
        m.leading = gen->leading * m.scale;
    }
    else
    {
        m.fontRead = false;
        m.ascent = kStandInAscent * FontManager::kOutlineUnitsPerEm * m.scale;
        m.descent = kStandInDescent * FontManager::kOutlineUnitsPerEm * m.scale;
    }
    // A raised or lowered character reaches further up or down.
    m.ascent = std::max(0.0, m.ascent + m.shift);
    m.descent = std::max(0.0, m.descent - m.shift);
    return m;
}

double GlyphAdvance(State const& state, FontManager::FontStyle_ style, unsigned short code, double scale,
                    bool& fontRead)
{
    FontManager::GlyphInfo info;
    if (FontManager::getGlyphInfo(state.fontIndex, style, code, info) == FontManager::kNoError)
        return info.advance * scale;
    fontRead = false;
    return kStandInAdvance * FontManager::kOutlineUnitsPerEm * scale;
}

bool SameFace(State const& a, State const& b)
{
    return a.fontIndex == b.fontIndex && a.bold == b.bold && a.italic == b.italic && a.size == b.size &&
           a.subscript == b.subscript && a.superscript == b.superscript;
}

void StoreState(CPersistentStore& store, State const& s)
{
    store << s.fontIndex << s.size << static_cast<unsigned char>(s.bold)
          << static_cast<unsigned char>(s.italic) << static_cast<unsigned char>(s.subscript)
          << static_cast<unsigned char>(s.superscript) << static_cast<unsigned char>(s.kerning) << s.spacing
          << s.colorId;
}

bool ReadFlag(CPersistentStore& store)
{
    unsigned char byte = 0;
    store >> byte;
    if (byte > 1)
        store.ThrowUnexpectedData();
    return byte != 0;
}

State LoadState(CPersistentStore& store)
{
    State s;
    store >> s.fontIndex >> s.size;
    s.bold = ReadFlag(store);
    s.italic = ReadFlag(store);
    s.subscript = ReadFlag(store);
    s.superscript = ReadFlag(store);
    s.kerning = ReadFlag(store);
    store >> s.spacing >> s.colorId;
    if (s.size < 1 || s.size > GR_TextLayer::kMaxFontSize || (s.subscript && s.superscript))
        store.ThrowUnexpectedData();
    return s;
}

// Carriage return and line feed, or a lone line feed, become one end of line.
UT_String WithLineEnds(UT_String const& text)
{
    UT_String out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        unsigned short const unit = text[i];
        if (unit == GR_TextLayer::usEol && i + 1 < text.size() && text[i + 1] == kLineFeed)
            continue;
        out.push_back(unit == kLineFeed ? GR_TextLayer::usEol : unit);
    }
    return out;
}

} // namespace

// --- layout ---

struct GR_TextLayer::Layout
{
    struct Line
    {
        // Units [first, end), the end of line included.
        unsigned int first = 0;
        unsigned int end = 0;
        double baseline = 0.0;
        double ascent = 0.0;
        double descent = 0.0;
        double leading = 0.0;
        // Where a caret at the line's start stands, and where its text ends.
        double start = 0.0;
        double penEnd = 0.0;
    };

    std::vector<Line> lines;
    std::vector<UnitMetrics> units;
    // Pen position of each unit.
    std::vector<double> x;
    std::vector<unsigned int> lineOf;
    GR_Box2d box;
    bool fontsRead = true;

    unsigned int LineOfCaret(unsigned int caret) const
    {
        for (unsigned int k = 0; k < lines.size(); ++k)
            if (caret < lines[k].end || (caret == lines[k].end && k + 1 == lines.size()))
                return k;
        return unsigned(lines.size() - 1);
    }

    double CaretX(unsigned int caret) const
    {
        Line const& line = lines[LineOfCaret(caret)];
        if (caret < line.end && caret < x.size())
            return x[caret];
        return line.penEnd;
    }
};

GR_TextLayer::Layout const& GR_TextLayer::GetLayout() const
{
    if (m_layout)
        return *m_layout;
    auto layout = std::make_unique<Layout>();
    Layout& L = *layout;
    std::vector<State> const states = ExplodeStates();
    std::size_t const n = m_text.size();
    double const pt = dWorldUnitsPerFontPoint;

    // Measures of every unit; each run's face is read once.
    L.units.resize(n);
    std::size_t at = 0;
    for (auto const& run : m_runs)
    {
        State const& s = run->state;
        UnitMetrics const format = MeasureFormat(s);
        for (unsigned int k = 0; k < run->length && at < n; ++k, ++at)
        {
            UnitMetrics m = format;
            unsigned short const unit = m_text[at];
            if (unit == kTab)
                m.advance = kSpacesPerTab * GlyphAdvance(s, m.style, kSpace, m.scale, m.fontRead);
            else if (unit >= kSpace)
                m.advance = GlyphAdvance(s, m.style, unit, m.scale, m.fontRead);
            if (unit >= kSpace || unit == kTab)
                m.advance += s.spacing * pt;
            if (at > 0 && s.kerning && unit > kSpace && m_text[at - 1] > kSpace &&
                SameFace(s, states[at - 1]))
            {
                int kx = 0, ky = 0;
                if (FontManager::getKerning(s.fontIndex, m.style, m_text[at - 1], unit, s.size, kx, ky) ==
                    FontManager::kNoError)
                    m.kernBefore = kx * m.scale;
            }
            L.fontsRead = L.fontsRead && m.fontRead;
            L.units[at] = m;
        }
    }

    // Lines: paragraphs end at usEol; a fixed width also breaks after the last blank that fits, or before
    // the character that does not fit when the line has no blank.
    struct Span
    {
        unsigned int first, end;
        bool firstOfParagraph, lastOfParagraph;
    };
    std::vector<Span> spans;
    double const available = m_textWidth - (double(m_leftMargin) + double(m_rightMargin)) * pt;
    unsigned int p = 0;
    while (p <= n)
    {
        unsigned int q = p;
        while (q < n && m_text[q] != usEol)
            ++q;
        bool const hasEol = q < n;
        unsigned int lineStart = p;
        bool firstLine = true;
        if (m_fixedWidth)
        {
            for (;;)
            {
                double const indent = firstLine ? m_indent * pt : 0.0;
                double width = 0.0;
                unsigned int breakAfterBlank = lineStart;
                unsigned int breakAt = q;
                for (unsigned int i = lineStart; i < q; ++i)
                {
                    UnitMetrics const& m = L.units[i];
                    double const w = (i > lineStart ? m.kernBefore : 0.0) + m.advance;
                    if (!IsBlank(m_text[i]) && i > lineStart && indent + width + w > available)
                    {
                        breakAt = breakAfterBlank > lineStart ? breakAfterBlank : i;
                        break;
                    }
                    width += w;
                    if (IsBlank(m_text[i]))
                        breakAfterBlank = i + 1;
                }
                if (breakAt >= q)
                    break;
                spans.push_back({lineStart, breakAt, firstLine, false});
                lineStart = breakAt;
                firstLine = false;
            }
        }
        spans.push_back({lineStart, hasEol ? q + 1 : q, firstLine, true});
        if (!hasEol)
            break;
        p = q + 1;
        // Text ending with usEol has an empty last line.
        if (p == n)
        {
            spans.push_back({unsigned(n), unsigned(n), true, true});
            break;
        }
    }

    // Widths without trailing blanks, for the alignment.
    std::vector<double> widths(spans.size(), 0.0);
    double widest = 0.0;
    for (std::size_t k = 0; k < spans.size(); ++k)
    {
        Span const& s = spans[k];
        double pen = s.firstOfParagraph ? m_indent * pt : 0.0;
        double const start = pen;
        double contentEnd = pen;
        for (unsigned int i = s.first; i < s.end && m_text[i] != usEol; ++i)
        {
            pen += (i > s.first ? L.units[i].kernBefore : 0.0) + L.units[i].advance;
            if (!IsBlank(m_text[i]))
                contentEnd = pen;
        }
        widths[k] = contentEnd - start;
        widest = std::max(widest, contentEnd);
    }
    double const target = m_fixedWidth ? std::max(0.0, available) : widest;

    // Positions and line heights.
    // An empty line takes the height of the end of line before it, or of the caret style in an empty text.
    UnitMetrics const emptyMetrics = n > 0 ? L.units[n - 1] : MeasureFormat(m_caretStyle);
    L.x.assign(n, 0.0);
    L.lineOf.assign(n, 0);
    double const lineGap = m_lineSpacing * pt;
    for (std::size_t k = 0; k < spans.size(); ++k)
    {
        Span const& s = spans[k];
        Layout::Line line;
        line.first = s.first;
        line.end = s.end;
        double const indent = s.firstOfParagraph ? m_indent * pt : 0.0;
        double const room = target - indent - widths[k];
        unsigned int lastInk = s.first;
        for (unsigned int i = s.first; i < s.end; ++i)
            if (!IsBlank(m_text[i]) && m_text[i] != usEol)
                lastInk = i;
        double offset = 0.0;
        double extraPerBlank = 0.0;
        if (m_alignment == eCenter)
            offset = std::max(0.0, room / 2.0);
        else if (m_alignment == eRight)
            offset = std::max(0.0, room);
        else if (m_alignment == eJustify && !s.lastOfParagraph && room > 0.0)
        {
            // Blanks between words take the room; trailing ones do not.
            int blanks = 0;
            for (unsigned int i = s.first; i < lastInk; ++i)
                blanks += IsBlank(m_text[i]) ? 1 : 0;
            if (blanks > 0)
                extraPerBlank = room / blanks;
        }
        double pen = indent + offset;
        line.start = pen;
        bool any = false;
        for (unsigned int i = s.first; i < s.end; ++i)
        {
            UnitMetrics const& m = L.units[i];
            L.lineOf[i] = unsigned(k);
            line.ascent = std::max(line.ascent, m.ascent);
            line.descent = std::max(line.descent, m.descent);
            line.leading = std::max(line.leading, m.leading);
            any = true;
            if (m_text[i] == usEol)
            {
                L.x[i] = pen;
                continue;
            }
            pen += i > s.first ? m.kernBefore : 0.0;
            L.x[i] = pen;
            pen += m.advance;
            if (extraPerBlank > 0.0 && IsBlank(m_text[i]) && i < lastInk)
                pen += extraPerBlank;
        }
        if (!any)
        {
            line.ascent = emptyMetrics.ascent;
            line.descent = emptyMetrics.descent;
            line.leading = emptyMetrics.leading;
        }
        line.penEnd = pen;
        if (k == 0)
            line.baseline = 0.0;
        else
        {
            Layout::Line const& above = L.lines.back();
            line.baseline = above.baseline - above.descent - above.leading - lineGap - line.ascent;
        }
        L.lines.push_back(line);
    }

    double const left = -double(m_leftMargin) * pt;
    double right = m_fixedWidth ? m_textWidth + left : widest + double(m_rightMargin) * pt;
    right = std::max(right, left);
    L.box.AddClosed(GR_Point2d(left, L.lines.front().ascent));
    L.box.AddClosed(GR_Point2d(right, L.lines.back().baseline - L.lines.back().descent));

    m_layout = std::move(layout);
    return *m_layout;
}

// --- construction ---

GR_TextLayer::TextCursorState::TextCursorState() : colorId(CM_BuiltInColorId::kDefault) {}

GR_TextLayer::GR_TextLayer() = default;

GR_TextLayer::GR_TextLayer(GR_TextLayer const& other)
{
    *this = other;
}

GR_TextLayer& GR_TextLayer::operator=(GR_TextLayer const& other)
{
    if (this == &other)
        return *this;
    m_text = other.m_text;
    m_runs.clear();
    for (auto const& run : other.m_runs)
        m_runs.push_back(std::make_unique<Run>(*run));
    m_caretStyle = other.m_caretStyle;
    m_transform = other.m_transform;
    m_alignment = other.m_alignment;
    m_indent = other.m_indent;
    m_lineSpacing = other.m_lineSpacing;
    m_leftMargin = other.m_leftMargin;
    m_rightMargin = other.m_rightMargin;
    m_fixedWidth = other.m_fixedWidth;
    m_textWidth = other.m_textWidth;
    m_caret = other.m_caret;
    m_anchor = other.m_anchor;
    TextChanged();
    return *this;
}

GR_TextLayer::~GR_TextLayer() = default;

// --- runs ---

std::vector<GR_TextLayer::TextCursorState> GR_TextLayer::ExplodeStates() const
{
    std::vector<State> states;
    states.reserve(m_text.size());
    for (auto const& run : m_runs)
        states.insert(states.end(), run->length, run->state);
    // Runs always cover the text; this only guards against a mismatch.
    states.resize(m_text.size(), m_caretStyle);
    return states;
}

void GR_TextLayer::SetStates(std::vector<TextCursorState> const& states)
{
    m_runs.clear();
    for (State const& s : states)
    {
        if (!m_runs.empty() && m_runs.back()->state == s)
            ++m_runs.back()->length;
        else
        {
            auto run = std::make_unique<Run>();
            run->length = 1;
            run->state = s;
            m_runs.push_back(std::move(run));
        }
    }
}

bool GR_TextLayer::getData(TextCursor& cursor, UT_String& text, TextCursorState& state,
                           unsigned int& start) const
{
    if (cursor.m_next >= m_runs.size())
    {
        cursor.m_current = nullptr;
        return false;
    }
    Run const& run = *m_runs[cursor.m_next];
    text = m_text.substr(cursor.m_start, run.length);
    state = run.state;
    start = cursor.m_start;
    cursor.m_current = &run;
    cursor.m_start += run.length;
    ++cursor.m_next;
    return true;
}

GR_TextLayer::TextCursorState GR_TextLayer::getCharState(unsigned int i) const
{
    unsigned int first = 0;
    for (auto const& run : m_runs)
    {
        if (i < first + run->length)
            return run->state;
        first += run->length;
    }
    return m_caretStyle;
}

void GR_TextLayer::SetText(UT_String const& text)
{
    m_text = text;
    SetStates(std::vector<State>(m_text.size(), m_caretStyle));
    m_caret = m_anchor = unsigned(m_text.size());
    TextChanged();
}

void GR_TextLayer::TextChanged()
{
    m_layout.reset();
    m_drawing.reset();
    m_changed = true;
}

// --- placement and geometry ---

void GR_TextLayer::applyTransform(GR_Matrix2x3 const& m)
{
    m_transform = m_transform * m;
}

void GR_TextLayer::translate(GR_Vector2d const& v)
{
    m_transform.tx += v.x;
    m_transform.ty += v.y;
}

GR_Box2d GR_TextLayer::getPlainBox() const
{
    return GetLayout().box;
}

void GR_TextLayer::getTransfoBox(GR_Point2d corners[4]) const
{
    GR_Box2d const& box = GetLayout().box;
    GR_Point2d const& lo = box.GetMin();
    GR_Point2d const& hi = box.GetMax();
    corners[0] = m_transform.Transform(GR_Point2d(lo.x, hi.y));
    corners[1] = m_transform.Transform(GR_Point2d(hi.x, hi.y));
    corners[2] = m_transform.Transform(GR_Point2d(hi.x, lo.y));
    corners[3] = m_transform.Transform(GR_Point2d(lo.x, lo.y));
}

void GR_TextLayer::compCursor(GR_Point2d& top, GR_Point2d& bottom) const
{
    Layout const& L = GetLayout();
    Layout::Line const& line = L.lines[L.LineOfCaret(m_caret)];
    double const x = L.CaretX(m_caret);
    top = m_transform.Transform(GR_Point2d(x, line.baseline + line.ascent));
    bottom = m_transform.Transform(GR_Point2d(x, line.baseline - line.descent));
}

double GR_TextLayer::ScriptScale(TextCursorState const& state)
{
    return state.subscript || state.superscript ? kScriptScale : 1.0;
}

double GR_TextLayer::BaselineShift(TextCursorState const& state)
{
    double const em = double(state.size) * dWorldUnitsPerFontPoint;
    return state.superscript ? kSuperscriptRise * em : state.subscript ? -kSubscriptDrop * em : 0.0;
}

bool GR_TextLayer::compCharPos(std::vector<GR_Point2d>* positions) const
{
    if (!positions)
        return false;
    Layout const& L = GetLayout();
    positions->clear();
    positions->reserve(m_text.size());
    for (std::size_t i = 0; i < m_text.size(); ++i)
        positions->emplace_back(L.x[i], L.lines[L.lineOf[i]].baseline);
    return L.fontsRead;
}

// --- paragraph format and width ---

void GR_TextLayer::setFixedWidth(bool fixed)
{
    if (fixed == m_fixedWidth)
        return;
    // A block going to fixed width keeps the width it has.
    if (fixed && m_textWidth <= 0.0)
        m_textWidth = GetLayout().box.GetWidth();
    m_fixedWidth = fixed;
    TextChanged();
}

void GR_TextLayer::setTextWidth(double width)
{
    if (!std::isfinite(width))
        return;
    m_textWidth = std::max(0.0, width);
    TextChanged();
}

void GR_TextLayer::setAlignment(unsigned int alignment)
{
    if (alignment > eJustify)
        return;
    m_alignment = alignment;
    TextChanged();
}

void GR_TextLayer::setIndent(unsigned int indent)
{
    m_indent = indent;
    TextChanged();
}

void GR_TextLayer::setLineSpacing(unsigned int spacing)
{
    m_lineSpacing = spacing;
    TextChanged();
}

void GR_TextLayer::setLeftMargin(unsigned int margin)
{
    m_leftMargin = margin;
    TextChanged();
}

void GR_TextLayer::setRightMargin(unsigned int margin)
{
    m_rightMargin = margin;
    TextChanged();
}

// --- caret and selection ---

UT_String GR_TextLayer::getSelectedText() const
{
    return m_text.substr(getSelectionStart(), getSelectionCnt());
}

void GR_TextLayer::UpdateCaretStyleFromText()
{
    if (m_caret > 0 && m_caret <= m_text.size())
        m_caretStyle = getCharState(m_caret - 1);
    else if (!m_text.empty())
        m_caretStyle = getCharState(0);
}

void GR_TextLayer::MoveCaret(unsigned int caret, bool keepAnchor)
{
    m_caret = std::min(caret, unsigned(m_text.size()));
    if (!keepAnchor)
        m_anchor = m_caret;
    UpdateCaretStyleFromText();
}

void GR_TextLayer::setSelection(unsigned int anchor, unsigned int caret)
{
    m_anchor = std::min(anchor, unsigned(m_text.size()));
    MoveCaret(caret, true);
}

void GR_TextLayer::selectAll()
{
    m_anchor = 0;
    MoveCaret(unsigned(m_text.size()), true);
}

void GR_TextLayer::setCursorUnderMouse(GR_Point2d const& point, bool start)
{
    GR_Matrix2x3 inverse;
    if (!inverse.MatrixInverse(m_transform))
        return;
    GR_Point2d const p = inverse.Transform(point);
    Layout const& L = GetLayout();

    // The line whose band (top to bottom) is nearest the point.
    std::size_t best = 0;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (std::size_t k = 0; k < L.lines.size(); ++k)
    {
        Layout::Line const& line = L.lines[k];
        double const top = line.baseline + line.ascent;
        double const bottom = line.baseline - line.descent - line.leading;
        double const distance = p.y > top ? p.y - top : p.y < bottom ? bottom - p.y : 0.0;
        if (distance < bestDistance)
        {
            bestDistance = distance;
            best = k;
        }
    }
    // The caret places of that line: before each of its units, and after its text on the last line (a
    // place at the end of a wrapped line shows at the start of the next).
    Layout::Line const& line = L.lines[best];
    bool const last = best + 1 == L.lines.size();
    unsigned int const endPlace = last ? line.end : (line.end > line.first ? line.end - 1 : line.first);
    unsigned int caret = line.first;
    double bestX = std::numeric_limits<double>::infinity();
    for (unsigned int c = line.first; c <= endPlace; ++c)
    {
        double const x = c < line.end && c < L.x.size() ? L.x[c] : line.penEnd;
        if (std::abs(x - p.x) < bestX)
        {
            bestX = std::abs(x - p.x);
            caret = c;
        }
    }
    MoveCaret(caret, !start);
}

void GR_TextLayer::goToFirstChar()
{
    MoveCaret(0, false);
}

void GR_TextLayer::goToLastChar()
{
    MoveCaret(unsigned(m_text.size()), false);
}

void GR_TextLayer::goToPrevChar()
{
    if (getSelectionCnt() > 0)
        MoveCaret(getSelectionStart(), false);
    else
        MoveCaret(m_caret > 0 ? m_caret - 1 : 0, false);
}

void GR_TextLayer::goToNextChar()
{
    if (getSelectionCnt() > 0)
        MoveCaret(getSelectionEnd(), false);
    else
        MoveCaret(m_caret + 1, false);
}

void GR_TextLayer::selectToFirstChar()
{
    MoveCaret(0, true);
}

void GR_TextLayer::selectToLastChar()
{
    MoveCaret(unsigned(m_text.size()), true);
}

void GR_TextLayer::incrementSelection()
{
    MoveCaret(m_caret + 1, true);
}

void GR_TextLayer::decrementSelection()
{
    MoveCaret(m_caret > 0 ? m_caret - 1 : 0, true);
}

GR_TextLayer::TextCursorState GR_TextLayer::getState() const
{
    return getSelectionCnt() > 0 ? getCharState(getSelectionStart()) : m_caretStyle;
}

// --- edits ---

void GR_TextLayer::EraseRange(unsigned int from, unsigned int to)
{
    std::vector<State> states = ExplodeStates();
    states.erase(states.begin() + from, states.begin() + to);
    m_text.erase(from, to - from);
    SetStates(states);
    m_caret = m_anchor = from;
    TextChanged();
}

void GR_TextLayer::ReplaceSelection(UT_String const& units)
{
    if (getSelectionCnt() > 0)
    {
        // What replaces a selection takes the format of its first character.
        m_caretStyle = getCharState(getSelectionStart());
        EraseRange(getSelectionStart(), getSelectionEnd());
    }
    if (units.empty())
        return;
    std::vector<State> states = ExplodeStates();
    states.insert(states.begin() + m_caret, units.size(), m_caretStyle);
    m_text.insert(m_caret, units);
    SetStates(states);
    m_caret = m_anchor = m_caret + unsigned(units.size());
    TextChanged();
}

void GR_TextLayer::insertCharacter(unsigned short unit)
{
    ReplaceSelection(UT_String(1, unit == kLineFeed ? usEol : unit));
}

void GR_TextLayer::insertString(UT_String const& text)
{
    ReplaceSelection(WithLineEnds(text));
}

void GR_TextLayer::deleteChar()
{
    if (getSelectionCnt() > 0)
        ReplaceSelection(UT_String());
    else if (m_caret < m_text.size())
        EraseRange(m_caret, m_caret + 1);
}

void GR_TextLayer::backSpace()
{
    if (getSelectionCnt() > 0)
        ReplaceSelection(UT_String());
    else if (m_caret > 0)
    {
        // Typing after emptying the text goes on in the format of what was erased.
        m_caretStyle = getCharState(m_caret - 1);
        EraseRange(m_caret - 1, m_caret);
        UpdateCaretStyleFromText();
    }
}

// --- format setters ---

template <typename Change> void GR_TextLayer::ChangeFormat(Change const& change)
{
    change(m_caretStyle);
    if (getSelectionCnt() > 0)
    {
        std::vector<State> states = ExplodeStates();
        for (unsigned int i = getSelectionStart(); i < getSelectionEnd(); ++i)
            change(states[i]);
        SetStates(states);
    }
    TextChanged();
}

void GR_TextLayer::setFont(unsigned int fontIndex)
{
    ChangeFormat([fontIndex](State& s) { s.fontIndex = fontIndex; });
}

void GR_TextLayer::setSize(unsigned int size)
{
    size = std::clamp(size, 1U, kMaxFontSize);
    ChangeFormat([size](State& s) { s.size = size; });
}

void GR_TextLayer::setBold(bool bold)
{
    ChangeFormat([bold](State& s) { s.bold = bold; });
}

void GR_TextLayer::setItalic(bool italic)
{
    ChangeFormat([italic](State& s) { s.italic = italic; });
}

void GR_TextLayer::setSubscript(bool on)
{
    ChangeFormat(
        [on](State& s)
        {
            s.subscript = on;
            if (on)
                s.superscript = false;
        });
}

void GR_TextLayer::setSuperscript(bool on)
{
    ChangeFormat(
        [on](State& s)
        {
            s.superscript = on;
            if (on)
                s.subscript = false;
        });
}

void GR_TextLayer::setKerning(unsigned int amount)
{
    ChangeFormat([amount](State& s) { s.spacing = amount; });
}

void GR_TextLayer::setKerning(int amount)
{
    setKerning(unsigned(std::max(0, amount)));
}

void GR_TextLayer::setKerning(bool on)
{
    ChangeFormat([on](State& s) { s.kerning = on; });
}

void GR_TextLayer::setFillColor(CM_ColorId_t const& colorId)
{
    ChangeFormat([&colorId](State& s) { s.colorId = colorId; });
}

// --- drawings ---

namespace
{
bool SegmentsCross(GR_Point2d const& p, GR_Point2d const& q, GR_Point2d const& r, GR_Point2d const& s)
{
    auto side = [](GR_Point2d const& a, GR_Point2d const& b, GR_Point2d const& c)
    { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); };
    double const d1 = side(p, q, r);
    double const d2 = side(p, q, s);
    double const d3 = side(r, s, p);
    double const d4 = side(r, s, q);
    return ((d1 > 0.0 && d2 < 0.0) || (d1 < 0.0 && d2 > 0.0)) &&
           ((d3 > 0.0 && d4 < 0.0) || (d3 < 0.0 && d4 > 0.0));
}

// Whether a contour of glyph a crosses one of glyph b, the contours flattened finely.
bool GlyphsCross(std::vector<GR_StrokeData> const& contours, std::vector<std::size_t> const& glyphOf,
                 std::size_t a, std::size_t b)
{
    GR_BezierPathDiscretizer const discretizer(4.0, nullptr);
    auto polylines = [&](std::size_t glyph)
    {
        std::vector<std::vector<GR_Point2d>> lines;
        for (std::size_t c = 0; c < contours.size(); ++c)
            if (glyphOf[c] == glyph)
            {
                lines.emplace_back();
                discretizer.Discretize(contours[c].GetPath(), lines.back());
            }
        return lines;
    };
    std::vector<std::vector<GR_Point2d>> const first = polylines(a);
    std::vector<std::vector<GR_Point2d>> const second = polylines(b);
    for (std::vector<GR_Point2d> const& u : first)
        for (std::vector<GR_Point2d> const& v : second)
            for (std::size_t i = 0; i + 1 < u.size(); ++i)
                for (std::size_t j = 0; j + 1 < v.size(); ++j)
                    if (SegmentsCross(u[i], u[i + 1], v[j], v[j + 1]))
                        return true;
    return false;
}
} // namespace

GR_VectorDrawingObj* GR_TextLayer::BuildDrawing(unsigned int from, unsigned int to, bool white) const
{
    Layout const& L = GetLayout();
    std::vector<State> const states = ExplodeStates();
    auto drawing = std::make_unique<GR_VectorDrawingObj>();
    GR_Layer* layer = GR_LayerFriend::CreateLayer(drawing.get(), GR_Layer::eGenericLayer);
    drawing->AppendLayer(layer);

    // One shared colour per colour id; the selection shows in white (the built-in eraser colour).
    std::map<CM_ColorId_t, UT_SharedPtr<GR_Color>> colours;
    // The glyphs' contours, each with its box; one stroke each.
    std::vector<GR_StrokeData> contours;
    std::vector<std::size_t> glyphOf; // per contour: its glyph's index in glyphBoxes
    std::vector<GR_Box2d> glyphBoxes;
    for (unsigned int i = from; i < to && i < m_text.size(); ++i)
    {
        unsigned short const code = m_text[i];
        if (code <= kSpace)
            continue;
        State const& s = states[i];
        UnitMetrics const& m = L.units[i];
        FontManager::OutlineIterator begin, end;
        if (FontManager::getChar(s.fontIndex, m.style, code, begin, end) != FontManager::kNoError)
            continue;
        CM_ColorId_t const colourId = white ? CM_ColorId_t(CM_BuiltInColorId::kEraser) : s.colorId;
        UT_SharedPtr<GR_Color>& colour = colours[colourId];
        if (!colour)
            colour = GR_Color::CreateWith(colourId);

        GR_StrokeData data;
        data.SetLineStyle(GR_LineStyle(GR_LineStyle::NoLine, colourId, 0.0f, true));
        data.SetColor(GR_StrokeData::SecondSide, colour);
        double const ox = L.x[i];
        double const oy = L.lines[L.lineOf[i]].baseline + m.shift;
        auto place = [&](GR_Point2d const& q) { return GR_Point2d(ox + q.x * m.scale, oy + q.y * m.scale); };
        GR_BezierPath2d path;
        GR_Box2d glyphBox;
        auto flush = [&]()
        {
            if (path.GetNumPoints() > 1)
            {
                data.SetPath(path);
                contours.push_back(data);
                glyphOf.push_back(glyphBoxes.size());
                glyphBox.Add(path.GetBox());
            }
            path.Clear();
        };
        FontManager::AppendOutline(begin, end, path, place, flush);
        flush();
        glyphBoxes.push_back(glyphBox);
    }

    // A layer's regions come from strokes that meet only at their ends. The contours of one glyph never
    // cross, but two glyphs set close enough (a "g" over the hook of the "j" after it) can: their contours
    // then go through the drawing access, which cuts them where they cross, so that the counters of both
    // stay open. Glyphs whose contours do not cross, the common case, go in as they are.
    bool overlapping = false;
    for (std::size_t a = 0; a < glyphBoxes.size() && !overlapping; ++a)
        for (std::size_t b = a + 1; b < glyphBoxes.size() && !overlapping; ++b)
            if (!glyphBoxes[a].IsEmpty() && !glyphBoxes[b].IsEmpty() &&
                glyphBoxes[a].IsIntersecting(glyphBoxes[b]))
                overlapping = GlyphsCross(contours, glyphOf, a, b);
    if (!overlapping)
    {
        for (GR_StrokeData& contour : contours)
            GR_LayerFriend::InsertInLayer(layer, contour);
        return drawing.release();
    }
    // One glyph a batch: the regions a glyph cuts out of those before it keep their colours, and its own
    // take the side colours of its contours.
    GR_DrawingAccess access(nullptr);
    access.SetCurrentDrawing(drawing.get());
    for (std::size_t c = 0; c < contours.size();)
    {
        std::size_t const glyph = glyphOf[c];
        access.BeginOperations(GR_DrawingAccess::eNormalFill);
        for (; c < contours.size() && glyphOf[c] == glyph; ++c)
            access.Insert(contours[c], layer);
        access.EndOperations(true);
    }
    access.SetCurrentDrawing(nullptr);
    return drawing.release();
}

GR_VectorDrawingObj* GR_TextLayer::getDrawing(CGraphicOps const* context) const
{
    (void)context;
    if (!m_drawing)
        m_drawing.reset(BuildDrawing(0, unsigned(m_text.size()), false));
    return m_drawing.get();
}

GR_VectorDrawingObj* GR_TextLayer::createDrawing(CGraphicOps const* context) const
{
    (void)context;
    return BuildDrawing(0, unsigned(m_text.size()), false);
}

GR_VectorDrawingObj* GR_TextLayer::getTransfoDrawing() const
{
    return BuildDrawing(0, unsigned(m_text.size()), false);
}

GR_VectorDrawingObj* GR_TextLayer::createSelectionDrawing(std::vector<GR_Box2d>* boxes,
                                                          CGraphicOps const* context) const
{
    (void)context;
    if (getSelectionCnt() == 0)
        return nullptr;
    unsigned int const from = getSelectionStart();
    unsigned int const to = getSelectionEnd();
    if (boxes)
    {
        Layout const& L = GetLayout();
        for (Layout::Line const& line : L.lines)
        {
            unsigned int const a = std::max(from, line.first);
            unsigned int const b = std::min(to, line.end);
            if (a >= b)
                continue;
            double const x0 = L.x[a];
            double const x1 = b < line.end ? L.x[b] : line.penEnd;
            if (x1 <= x0)
                continue;
            GR_Box2d box;
            box.AddClosed(GR_Point2d(x0, line.baseline - line.descent));
            box.AddClosed(GR_Point2d(x1, line.baseline + line.ascent));
            boxes->push_back(box);
        }
    }
    return BuildDrawing(from, to, true);
}

// --- fonts ---

void GR_TextLayer::getUsedFonts(std::set<unsigned int>& fonts) const
{
    for (auto const& run : m_runs)
        fonts.insert(run->state.fontIndex);
    fonts.insert(m_caretStyle.fontIndex);
}

void GR_TextLayer::swapFonts(std::map<unsigned int, unsigned int> const& map, bool* changed)
{
    bool any = false;
    auto swap = [&](State& s)
    {
        auto const found = map.find(s.fontIndex);
        if (found != map.end() && found->second != s.fontIndex)
        {
            s.fontIndex = found->second;
            any = true;
        }
    };
    for (auto& run : m_runs)
        swap(run->state);
    swap(m_caretStyle);
    if (any)
    {
        // Runs that now share a format become one.
        SetStates(ExplodeStates());
        TextChanged();
    }
    if (changed)
        *changed = any;
}

// --- debugging ---

void GR_TextLayer::dump() const
{
    std::fprintf(stderr, "GR_TextLayer %p: %zu units \"%s\", caret %u, anchor %u\n",
                 static_cast<void const*>(this), m_text.size(), m_text.utf8().c_str(), m_caret, m_anchor);
    unsigned int start = 0;
    for (auto const& run : m_runs)
    {
        State const& s = run->state;
        std::fprintf(stderr,
                     "  run at %u, %u units: font %u size %u%s%s%s%s kerning %d spacing %u colour %lld\n",
                     start, run->length, s.fontIndex, s.size, s.bold ? " bold" : "",
                     s.italic ? " italic" : "", s.subscript ? " sub" : "", s.superscript ? " super" : "",
                     s.kerning ? 1 : 0, s.spacing, static_cast<long long>(s.colorId.AsInt64()));
        start += run->length;
    }
    Layout const& L = GetLayout();
    for (Layout::Line const& line : L.lines)
        std::fprintf(stderr, "  line [%u, %u) baseline %g ascent %g descent %g\n", line.first, line.end,
                     line.baseline, line.ascent, line.descent);
}

// --- stream form ---

void GR_TextLayer::Store(CPersistentStore& store) const
{
    store << m_text << m_transform.m00 << m_transform.m01 << m_transform.m10 << m_transform.m11
          << m_transform.tx << m_transform.ty;
    store << static_cast<unsigned int>(m_runs.size());
    for (auto const& run : m_runs)
    {
        store << run->length;
        StoreState(store, run->state);
    }
    StoreState(store, m_caretStyle);
    store << m_alignment << m_indent << m_lineSpacing << m_leftMargin << m_rightMargin
          << static_cast<unsigned char>(m_fixedWidth) << m_textWidth << m_caret << m_anchor;
}

void GR_TextLayer::Load(CPersistentStore& store)
{
    UT_String text;
    store >> text;
    GR_Matrix2x3 transform;
    transform.m00 = store.ReadFinite();
    transform.m01 = store.ReadFinite();
    transform.m10 = store.ReadFinite();
    transform.m11 = store.ReadFinite();
    transform.tx = store.ReadFinite();
    transform.ty = store.ReadFinite();

    // Every run covers at least one unit.
    unsigned int const count = store.ReadCount(4 + kStateBytes);
    if (count > text.size())
        store.ThrowUnexpectedData();
    std::vector<std::unique_ptr<Run>> runs;
    runs.reserve(count);
    std::uint64_t covered = 0;
    for (unsigned int k = 0; k < count; ++k)
    {
        auto run = std::make_unique<Run>();
        store >> run->length;
        covered += run->length;
        if (run->length == 0 || covered > text.size())
            store.ThrowUnexpectedData();
        run->state = LoadState(store);
        runs.push_back(std::move(run));
    }
    if (covered != text.size())
        store.ThrowUnexpectedData();
    State const caretStyle = LoadState(store);

    unsigned int alignment = 0, indent = 0, lineSpacing = 0, leftMargin = 0, rightMargin = 0;
    store >> alignment >> indent >> lineSpacing >> leftMargin >> rightMargin;
    bool const fixedWidth = ReadFlag(store);
    double const textWidth = store.ReadFinite();
    unsigned int caret = 0, anchor = 0;
    store >> caret >> anchor;
    if (alignment > eJustify || textWidth < 0.0 || caret > text.size() || anchor > text.size())
        store.ThrowUnexpectedData();

    m_text = std::move(text);
    m_transform = transform;
    m_runs = std::move(runs);
    m_caretStyle = caretStyle;
    m_alignment = alignment;
    m_indent = indent;
    m_lineSpacing = lineSpacing;
    m_leftMargin = leftMargin;
    m_rightMargin = rightMargin;
    m_fixedWidth = fixedWidth;
    m_textWidth = textWidth;
    m_caret = caret;
    m_anchor = anchor;
    TextChanged();
}
