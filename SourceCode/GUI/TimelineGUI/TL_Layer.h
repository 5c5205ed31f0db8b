#pragma once
// One row of the timeline: the header (visibility toggle, collapse control, kind image, name, note mark) is a
// layer, which owns the row's track (bar, exposure and key-frame marks, background boxes). The nine kinds of
// layer derive from TL_Layer.

#include "GUT_RenameLineEdit.h"
#include "TL_Buttons.h"
#include "TL_Selection.h"
#include "TL_Selectors.h"
#include "UT_String.h"

#include <QPointer>

#include <memory>
#include <utility>
#include <vector>

class GUT_RenameTarget;
class TL_Bitmap;
class TL_ExposureSymbol;
class TL_FrameSymbol;
class TL_IndexMapper;

class TL_Track
{
public:
    TL_Track(int start, int frames, unsigned long barColour, bool hasBackground, unsigned long background);
    virtual ~TL_Track();

    int GetStartFrame() const { return m_start; }
    int GetNumberOfFrames() const { return m_frames; }
    int GetExposureStartFrame() const { return m_exposureStart; }
    int GetExposureNumberOfFrames() const { return m_exposureFrames; }
    unsigned long GetBarColor() const { return m_barColour; }
    void SetStartFrame(int frame, bool alsoExposure);
    // Drops every symbol and background box.
    void SetNumberOfFrames(int frames, bool alsoExposure);
    void SetExposureStartFrame(int frame) { m_exposureStart = frame; }
    void SetExposureNumberOfFrames(int frames) { m_exposureFrames = frames; }
    void SetBarColor(unsigned long colour) { m_barColour = colour; }
    bool HasBackgroundColor() const { return m_hasBackground; }
    unsigned long GetBackgroundColor() const
    {
        return m_hasBackground ? m_background : ms_defaultBackgroundColor;
    }
    void SetBackgroundColor(unsigned long colour);
    void ResetBackgroundColor() { m_hasBackground = false; }
    static void SetDefaultBackgroundColor(unsigned long colour) { ms_defaultBackgroundColor = colour; }
    static unsigned long GetDefaultBackgroundColor() { return ms_defaultBackgroundColor; }
    // 0 <= i < number of frames.
    void SetFrameSymbol(int i, TL_FrameSymbol* symbol) { m_frameSymbols[i] = symbol; }
    TL_FrameSymbol* GetFrameSymbol(int i) const { return m_frameSymbols[i]; }
    void SetExposureSymbol(int i, TL_ExposureSymbol* symbol) { m_exposureSymbols[i] = symbol; }
    TL_ExposureSymbol* GetExposureSymbol(int i) const { return m_exposureSymbols[i]; }
    void AddBackgroundBox(int start, int frames) { m_boxes.emplace_back(start, frames); }
    std::vector<std::pair<int, int>> const& GetBackgroundBoxes() const { return m_boxes; }

private:
    int m_start;
    int m_frames;
    int m_exposureStart;
    int m_exposureFrames;
    unsigned long m_barColour;
    bool m_hasBackground;
    unsigned long m_background;
    std::vector<TL_FrameSymbol*> m_frameSymbols;
    std::vector<TL_ExposureSymbol*> m_exposureSymbols;
    std::vector<std::pair<int, int>> m_boxes;
    static unsigned long ms_defaultBackgroundColor;
};

class TL_Layer : public TL_GenericVisualControl
{
public:
    enum LineMode : int
    {
        eLineTop = 0,
        eLineNone = 1,
        eLineBottom = 2
    };

    static constexpr int TL_LAYER_HEIGHT = 19;
    static unsigned long const kOrangeGhost;
    static unsigned long const kBlueGhost;
    static unsigned long const kGreenGhost;

    TL_Layer(TL_VisualControl* parent, UT_String const& name, int depth, bool visible, bool hasChild,
             bool collapsed, bool showChildElements, int start, int frames, unsigned long barColour,
             bool hasBackground, unsigned long background, UT_String const& annotation, bool special,
             bool excluded, bool locked);
    ~TL_Layer() override;

    TL_Track& GetTrack() { return m_track; }
    TL_Track const& GetTrack() const { return m_track; }
    int GetDepth() const { return m_depth; }
    void SetDepth(int depth) { m_depth = depth; }
    void SetName(UT_String const& name) { m_name = name; }
    UT_String const& GetName() const { return m_name; }
    void SetAnnotation(UT_String const& annotation) { m_annotation = annotation; }
    UT_String const& GetAnnotation() const { return m_annotation; }
    void SetLock(bool locked) { m_locked = locked; }
    bool IsLocked() const { return m_locked; }
    void SetSpecialFlag(bool special) { m_special = special; }
    bool IsSpecial() const { return m_special; }
    void SetExcluded(bool excluded) { m_excluded = excluded; }
    bool IsExcluded() const { return m_excluded; }
    void SetNote(bool note) { m_note = note; }
    bool IsNote() const { return m_note; }
    bool IsShown() const { return m_toggle.GetState(); }
    void SetVisibility(bool visible) { m_toggle.SetState(visible); }
    void SetHasChildsAndCollapsed(bool hasChild, bool collapsed, bool hasChildToggle, bool showChildren);
    bool HasChild() const { return m_collapse.GetState() != TL_CollapseExpandControl::eNoChildren; }
    bool IsCollapsed() const { return m_collapse.GetState() == TL_CollapseExpandControl::eCollapsed; }
    void SetCollapsed(bool collapsed);
    void SetShowChildElements(bool show);
    bool TestCollapseControlHit(int x, int y) const { return m_collapse.TestCollapseControlHit(x, y); }
    void SetSelectedMode(bool selected) { m_selected = selected; }
    bool IsSelected() const { return m_selected; }
    void SetChildSelectedMode(bool selected) { m_childSelected = selected; }
    bool IsChildSelected() const { return m_childSelected; }
    void SetCurrentMode(bool current);
    bool IsCurrent() const { return m_current; }
    void SetLineMode(LineMode mode) { m_lineMode = mode; }
    LineMode GetLineMode() const { return m_lineMode; }
    void SetGhostColor(unsigned long colour) { m_ghostColour = colour; }
    unsigned long GetGhostColor() const { return m_ghostColour; }
    int GetGhostStart() const { return m_ghostStart; }
    int GetGhostLength() const { return m_ghostLength; }
    int GetRadioButtonExtent() const { return m_toggle.GetWidth() + 16; }
    int GetLayerIndent() const { return 20; }
    static int GetLayerHeight() { return TL_LAYER_HEIGHT; }
    int GetMinimalWidth() const;
    TL_RadioButton& GetVisibilityToggle() { return m_toggle; }
    TL_CollapseExpandControl& GetCollapseControl() { return m_collapse; }
    // Null until the first rename: a long list keeps no hidden editors.
    GUT_RenameLineEdit* GetRenameEditor() const { return m_renameEditor.data(); }
    // What a finished rename renames; set by the timeline that shows the rows.
    static void SetRenameTarget(GUT_RenameTarget* target) { ms_renameTarget = target; }

    void DrawTrackGhost(TL_GraphicToolbox* toolbox, TL_VisualControl* control, int x, int y, int cellWidth,
                        TL_IndexMapper const& mapper);
    void DrawTrackSymbols(TL_GraphicToolbox* toolbox, TL_VisualControl* control, int x, int y, int cellWidth,
                          bool selected, TL_CellsSelection const& cells, int first, int count,
                          TL_IndexMapper const& mapper);
    void DrawTrackSelectedCells(TL_GraphicToolbox* toolbox, TL_VisualControl* control, int x, int y,
                                int cellWidth, TL_CellsSelection const& cells, int first, int count,
                                TL_IndexMapper const& mapper);
    void DrawMiniBar(TL_GraphicToolbox* toolbox, TL_VisualControl* control, int x, int y, int cellWidth,
                     int first, int count, TL_IndexMapper const& mapper, int rangeStart, int rangeFrames);

    void SetBasicWindow(TL_BasicWindow* window) override;
    void SetSize(int width, int height) override;
    void Draw(TL_GraphicToolbox* toolbox, int originX, int originY, int left, int top, int width,
              int height) override;
    TL_VisualControl* OnLeftButtonDown(int x, int y, PL_Keyboard::Flags flags) override;
    void OnLeftDoubleClick(int x, int y, PL_Keyboard::Flags flags) override;

    virtual void DrawTrack(TL_GraphicToolbox* toolbox, TL_VisualControl* control, int x, int y, int cellWidth,
                           bool selected, TL_CellsSelection const& cells, bool showGhost, int firstColumn,
                           int columnCount, TL_IndexMapper const& mapper);
    virtual TL_Bitmap* GetLayerImage() const = 0;
    virtual int GetLayerType() const = 0;
    virtual bool CanBeParent() const = 0;
    virtual bool CanBeChildOf(TL_Layer* parent) const = 0;
    virtual bool CanBeChild() const = 0;
    virtual bool IsMoveable() const { return true; }
    virtual bool IsPreviousLayerFixed() const { return false; }
    virtual bool IsNextLayerFixed() const { return false; }
    virtual bool SupportsCellSelection() const { return false; }
    virtual void DragBar(int offset, int frame, TL_CellsSelection const& cells, PL_Keyboard::Flags flags);
    virtual void DropBar(int offset, int frame, TL_CellsSelection const& cells, PL_Keyboard::Flags flags);
    virtual bool CanDragBar(TL_CellsSelection const& cells, PL_Keyboard::Flags flags) const;
    virtual void DragStretchBarFromStart(int offset, PL_Keyboard::Flags flags, int start, int frames);
    virtual void DragStretchBarFromEnd(int offset, PL_Keyboard::Flags flags, int start);
    virtual void DropStretchBarFromStart(int offset, PL_Keyboard::Flags flags);
    virtual void DropStretchBarFromEnd(int offset, PL_Keyboard::Flags flags);
    virtual bool CanStretchBarFromStart() const { return false; }
    virtual bool CanStretchBarFromEnd() const { return false; }
    virtual bool CanStretchChildBarFromStart() const { return false; }
    virtual bool CanStretchChildBarFromEnd() const { return false; }
    virtual void DragOverwrite(int start, int frames);
    virtual void ClearOverwrite() { ClearGhost(); }
    virtual void DragHandle(int offset, PL_Keyboard::Flags flags);
    virtual void DropHandle(int offset, PL_Keyboard::Flags flags);
    virtual int GetMinimumNumberOfFrames() const { return 1; }
    virtual bool GetToolTip(int frame, UT_String& text) const;
    virtual int GetMaximumFrame(bool withGhost) const;
    virtual void CancelGhostSelection() { ClearGhost(); }
    virtual int GetHandleFrame() const { return -1; }
    virtual bool DoCellsSelection() const { return true; }
    virtual void DrawBackgroundTrack(TL_GraphicToolbox* toolbox, TL_VisualControl* control, int x, int y,
                                     int cellWidth, bool selected, TL_CellsSelection const& cells,
                                     int firstColumn, int columnCount, TL_IndexMapper const& mapper,
                                     int rangeStart, int rangeFrames);
    virtual bool ShouldDrawTopSelectionBar() { return true; }
    virtual bool ShouldDrawBottomSelectionBar() { return true; }

protected:
    void SetGhost(int start, int length, unsigned long colour)
    {
        m_ghostStart = start;
        m_ghostLength = length;
        m_ghostColour = colour;
    }
    void ClearGhost()
    {
        m_ghostStart = 0;
        m_ghostLength = 0;
    }
    // The column range clipped to [start, start + frames).
    static void ClipToRange(TL_IndexMapper const& mapper, int start, int frames, int& first, int& count);
    void DrawSelectionBars(TL_GraphicToolbox* toolbox, int x, int y, int cellWidth, int first, int count);
    // The header's face and text colours as its state asks.
    void GetColours(TL_GraphicToolbox* toolbox, unsigned long& face, unsigned long& text) const;
    static TL_Bitmap& AnnotationBitmap(TL_BasicWindow* window);

private:
    void PlaceChildren();

    bool m_note = false;
    UT_String m_name;
    int m_depth;
    bool m_locked;
    TL_Track m_track;
    TL_RadioButton m_toggle;
    TL_CollapseExpandControl m_collapse;
    bool m_selected = false;
    LineMode m_lineMode = eLineNone;
    bool m_current = false;
    bool m_childSelected = false;
    int m_ghostStart = 0;
    int m_ghostLength = 0;
    unsigned long m_ghostColour;
    int m_lastOriginX = 0;
    int m_lastOriginY = 0;
    UT_String m_annotation;
    bool m_special;
    bool m_excluded;
    // Deleted with the layer unless its Qt parent went first.
    QPointer<GUT_RenameLineEdit> m_renameEditor;
    static GUT_RenameTarget* ms_renameTarget;
};
