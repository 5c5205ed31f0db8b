#pragma once
// A block of text of a vector drawing, held by a text node of the drawing's text tree. The text is UTF-16
// (usEol, carriage return, ends a paragraph) with style runs: each run gives a stretch of units one
// character format (font, size, bold, italic, sub/superscript, kerning, letter spacing, fill colour). The
// block has one paragraph format (alignment, indent, line spacing, margins) and either grows with its
// longest line or wraps at a fixed width. A caret and a selection make it editable; typing takes the caret
// style, the format the next character gets.
//
// Coordinates. The layer's own frame has its origin where an unindented first line starts: on the first
// line's baseline, at the left margin; x runs along the text and y up, so the lines go down from 0. The
// transform places that frame in the drawing. Sizes, spacings, indent and margins are in points, each
// dWorldUnitsPerFontPoint units of the frame; glyph outlines (FontManager, 4608 units to the em) take
// dFontScaleFactor frame units per outline unit at one point.
//
// The glyphs become a vector drawing (one layer; one stroke per outline contour, unlined, the character's
// colour on side 1 and the filled area on that side), built on demand and kept until the text changes.
//
// Stream form: the text (UT_String) and the transform as six doubles (m00, m01, m10, m11, tx, ty); the
// number of runs (uint32) and each run as its length in units (uint32) and its format; the caret style;
// alignment, indent, line spacing, left and right margins (uint32 each), the fixed-width flag (byte) and
// the width (double); the caret and the selection anchor (uint32 each). A format is the font index and the
// size (uint32 each), bold, italic, subscript, superscript and kerning flags (one byte each), the letter
// spacing (uint32) and the colour id (UT_Id).

#include "CM_ColorId.h"
#include "GR_Box2d.h"
#include "GR_Matrix2x3.h"
#include "GR_Point2d.h"
#include "UT_String.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <vector>

class CGraphicOps;
class CPersistentStore;
class GR_TextNode;
template <class Self, class Item> class GR_OwningLeafNode;
class GR_VectorDrawingObj;

class GR_TextLayer
{
public:
    // The end-of-line unit of the text.
    static constexpr unsigned short usEol = 13;
    // Drawing units per point.
    static constexpr double dWorldUnitsPerFontPoint = 5000.0 / 864.0;
    // Drawing units per outline unit of a glyph set at one point.
    static constexpr double dFontScaleFactor = dWorldUnitsPerFontPoint / 4608.0;
    // Sizes are kept between 1 and this many points.
    static constexpr unsigned int kMaxFontSize = 32767;

    enum Alignment : unsigned int
    {
        eLeft = 0,
        eCenter = 1,
        eRight = 2,
        eJustify = 3
    };

    // The character format of a run, of the caret, or of a selection's first character.
    struct TextCursorState
    {
        bool bold = false;
        bool italic = false;
        bool subscript = false;
        bool superscript = false;
        // Pair kerning from the font.
        bool kerning = true;
        // Letter spacing after each character, in points.
        unsigned int spacing = 0;
        // Points.
        unsigned int size = 36;
        CM_ColorId_t colorId;
        unsigned int fontIndex = 0;

        TextCursorState();
        bool operator==(TextCursorState const& other) const = default;
    };
    // The fraction of its size a run's glyphs are drawn at (smaller for sub- and superscripts), and how far
    // (drawing units, up) they are moved off the baseline compCharPos gives.
    static double ScriptScale(TextCursorState const& state);
    static double BaselineShift(TextCursorState const& state);

    // A walk over the runs (getTraversalCursor, getData).
    class TextCursor
    {
    public:
        TextCursor() = default;
        // The data of the run getData gave last: one address per run, stable while the text is unchanged.
        void const* getHerAddress() const { return m_current; }

    private:
        friend class GR_TextLayer;
        std::size_t m_next = 0;
        unsigned int m_start = 0;
        void const* m_current = nullptr;
    };

    GR_TextLayer();
    // A copy belongs to no node.
    GR_TextLayer(GR_TextLayer const& other);
    // Copies text, runs, caret style, paragraph format, width, transform, caret and selection; the node is
    // kept.
    GR_TextLayer& operator=(GR_TextLayer const& other);
    ~GR_TextLayer();

    // The node holding the layer; null when none does.
    GR_TextNode* GetTextNode() const { return m_node; }

    // --- text and runs ---
    UT_String const& GetText() const { return m_text; }
    // Replaces the whole text, in the caret style; the caret goes to the end.
    void SetText(UT_String const& text);
    unsigned int getLength() const { return unsigned(m_text.size()); }
    TextCursor getTraversalCursor() const { return TextCursor(); }
    // The next run: its text, format and the index of its first unit; false after the last.
    bool getData(TextCursor& cursor, UT_String& text, TextCursorState& state, unsigned int& start) const;
    // The format of unit i (the caret style beyond the end).
    TextCursorState getCharState(unsigned int i) const;

    // --- placement and geometry ---
    GR_Matrix2x3 const& getTransform() const { return m_transform; }
    void setTransform(GR_Matrix2x3 const& transform) { m_transform = transform; }
    // The transform followed by m.
    void applyTransform(GR_Matrix2x3 const& m);
    void translate(GR_Vector2d const& v);
    // The block's box in its own frame.
    GR_Box2d getPlainBox() const;
    // The box's corners through the transform: top left, top right, bottom right, bottom left (0 to 1 runs
    // along the text, 1 to 2 is the trailing edge).
    void getTransfoBox(GR_Point2d corners[4]) const;
    // The caret as a segment from its top to its bottom, through the transform.
    void compCursor(GR_Point2d& top, GR_Point2d& bottom) const;
    // The pen position of every unit on its baseline, in the layer's own frame (an end of line sits where
    // its line's text ends). False, with the positions still given, when a font could not be read and
    // stand-in metrics were used; false for a null vector.
    bool compCharPos(std::vector<GR_Point2d>* positions) const;

    // --- paragraph format and width ---
    unsigned int getAlignment() const { return m_alignment; }
    unsigned int getIndent() const { return m_indent; }
    unsigned int getLineSpacing() const { return m_lineSpacing; }
    unsigned int getLeftMargin() const { return m_leftMargin; }
    unsigned int getRightMargin() const { return m_rightMargin; }
    bool isFixedWidth() const { return m_fixedWidth; }
    // The width of the block (margins included) while it is of fixed width.
    double getTextWidth() const { return m_textWidth; }
    void setFixedWidth(bool fixed);
    // Negative widths count as 0; widths that are not finite numbers are ignored.
    void setTextWidth(double width);

    // --- caret and selection ---
    unsigned int getCursorPos() const { return m_caret; }
    unsigned int getSelectionAnchor() const { return m_anchor; }
    // The selected units are [getSelectionStart, getSelectionEnd).
    unsigned int getSelectionStart() const { return std::min(m_caret, m_anchor); }
    unsigned int getSelectionEnd() const { return std::max(m_caret, m_anchor); }
    unsigned int getSelectionCnt() const { return getSelectionEnd() - getSelectionStart(); }
    UT_String getSelectedText() const;
    // Anchor and caret, each kept within the text.
    void setSelection(unsigned int anchor, unsigned int caret);
    void selectAll();
    // The caret to the place nearest the point (in the drawing, through the transform): with start the
    // selection starts there, otherwise it stretches from its anchor to there.
    void setCursorUnderMouse(GR_Point2d const& point, bool start);
    // Moves drop the selection; stepping with a selection stops at its start (back) or end (forward).
    void goToFirstChar();
    void goToLastChar();
    void goToPrevChar();
    void goToNextChar();
    // Moves of the caret that keep the anchor.
    void selectToFirstChar();
    void selectToLastChar();
    void incrementSelection();
    void decrementSelection();
    // The selection's first character's format when something is selected, otherwise the caret style.
    TextCursorState getState() const;

    // --- edits (each replaces the selection when there is one) ---
    // A line feed, or a carriage return and line feed, goes in as usEol.
    void insertCharacter(unsigned short unit);
    void insertString(UT_String const& text);
    // The selection, or the unit after the caret.
    void deleteChar();
    // The selection, or the unit before the caret.
    void backSpace();

    // --- format setters: the selection's characters and the caret style, or the caret style alone ---
    void setFont(unsigned int fontIndex);
    // Kept between 1 and kMaxFontSize.
    void setSize(unsigned int size);
    void setBold(bool bold);
    void setItalic(bool italic);
    // Sub- and superscript exclude each other.
    void setSubscript(bool on);
    void setSuperscript(bool on);
    // Letter spacing in points (negative counts as 0), or pair kerning on or off.
    void setKerning(unsigned int amount);
    void setKerning(int amount);
    void setKerning(bool on);
    void setFillColor(CM_ColorId_t const& colorId);
    // Paragraph format of the whole block; alignments beyond eJustify are ignored.
    void setAlignment(unsigned int alignment);
    void setIndent(unsigned int indent);
    void setLineSpacing(unsigned int spacing);
    void setLeftMargin(unsigned int margin);
    void setRightMargin(unsigned int margin);

    // --- drawings ---
    // The glyphs in the layer's own frame, owned by the layer and rebuilt after a change. The graphic
    // context is not needed: colours are drawn through their ids.
    GR_VectorDrawingObj* getDrawing(CGraphicOps const* context = nullptr) const;
    // The same glyphs in a new drawing the caller owns.
    GR_VectorDrawingObj* createDrawing(CGraphicOps const* context = nullptr) const;
    // The glyphs in the layer's own frame in a new drawing the caller owns, for callers that place it with
    // getTransform themselves.
    GR_VectorDrawingObj* getTransfoDrawing() const;
    // The selected characters' glyphs in white in a new drawing the caller owns, and (when boxes is given)
    // one box per line of the selection in the layer's frame, from the line's top to its bottom. Null
    // when nothing is selected.
    GR_VectorDrawingObj* createSelectionDrawing(std::vector<GR_Box2d>* boxes,
                                                CGraphicOps const* context = nullptr) const;
    // Set by every change of what the glyphs look like; whoever rebuilds from the layer clears it.
    bool isChanged() const { return m_changed; }
    void setChanged(bool changed) { m_changed = changed; }

    // --- fonts ---
    // The font indexes of the runs and of the caret style.
    void getUsedFonts(std::set<unsigned int>& fonts) const;
    // Replaces font indexes found in the map; changed (when given) tells whether any was replaced.
    void swapFonts(std::map<unsigned int, unsigned int> const& map, bool* changed = nullptr);

    // A description of the text, runs and layout on the standard error stream.
    void dump() const;

    void Store(CPersistentStore& store) const;
    // On damaged data throws the persistence layer's exception and keeps the layer as it was.
    void Load(CPersistentStore& store);

private:
    friend class GR_OwningLeafNode<GR_TextNode, GR_TextLayer>;

    struct Run
    {
        unsigned int length = 0;
        TextCursorState state;
    };
    struct Layout;

    std::vector<TextCursorState> ExplodeStates() const;
    void SetStates(std::vector<TextCursorState> const& states);
    // The format typing would take at the caret (of the unit before it).
    void UpdateCaretStyleFromText();
    void ReplaceSelection(UT_String const& units);
    void EraseRange(unsigned int from, unsigned int to);
    template <typename Change> void ChangeFormat(Change const& change);
    void TextChanged();
    void MoveCaret(unsigned int caret, bool keepAnchor);
    Layout const& GetLayout() const;
    GR_VectorDrawingObj* BuildDrawing(unsigned int from, unsigned int to, bool white) const;

    GR_TextNode* m_node = nullptr;
    UT_String m_text;
    std::vector<std::unique_ptr<Run>> m_runs;
    TextCursorState m_caretStyle;
    GR_Matrix2x3 m_transform;
    unsigned int m_alignment = eLeft;
    unsigned int m_indent = 0;
    unsigned int m_lineSpacing = 0;
    unsigned int m_leftMargin = 0;
    unsigned int m_rightMargin = 0;
    bool m_fixedWidth = false;
    double m_textWidth = 0.0;
    unsigned int m_caret = 0;
    unsigned int m_anchor = 0;
    bool m_changed = true;
    mutable std::unique_ptr<Layout> m_layout;
    mutable std::unique_ptr<GR_VectorDrawingObj> m_drawing;
};
