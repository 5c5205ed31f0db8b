#pragma once
// The nine kinds of timeline row: each fixes its image, type code and nesting rules, the gestures its bar
// allows and how its track is drawn. The kinds also own the shared symbol instances the tracks point at.

#include "TL_Bitmap.h"
#include "TL_FrameSymbols.h"
#include "TL_Layer.h"

#include <map>
#include <vector>

class AS_DrawingLevelObj;
class AS_SoundLevel;
class TL_VelmarLayerList;

class TL_KeyframeDurationInterface
{
public:
    virtual ~TL_KeyframeDurationInterface();
    virtual void SetKeyframeDuration(int duration) = 0;
    virtual int GetKeyframeDuration() const = 0;
};

// Bones, pegs and skeletons: a bar whose first cycle of keyframes may loop.
class TL_KeyframedLayer : public TL_Layer, public TL_KeyframeDurationInterface
{
public:
    TL_KeyframedLayer(TL_VisualControl* parent, UT_String const& name, int depth, bool visible, bool hasChild,
                      bool collapsed, bool showChildElements, int start, int frames, unsigned long barColour,
                      bool hasBackground, unsigned long background, UT_String const& annotation,
                      bool excluded, bool locked, int keyframeDuration, TL_VelmarLayerList* list);

    void SetKeyframeDuration(int duration) override { m_keyframeDuration = duration; }
    int GetKeyframeDuration() const override { return m_keyframeDuration; }
    TL_VelmarLayerList* GetLayerList() const { return m_list; }

    bool CanStretchBarFromStart() const override { return m_keyframeDuration >= 2 && !IsCollapsed(); }
    bool CanStretchBarFromEnd() const override { return m_keyframeDuration >= 2 && !IsCollapsed(); }
    bool CanStretchChildBarFromStart() const override { return IsCollapsed(); }
    bool CanStretchChildBarFromEnd() const override { return IsCollapsed(); }
    int GetMinimumNumberOfFrames() const override { return 2; }
    void DragStretchBarFromStart(int offset, PL_Keyboard::Flags flags, int start, int frames) override;
    void DragStretchBarFromEnd(int offset, PL_Keyboard::Flags flags, int start) override;
    void DropStretchBarFromStart(int offset, PL_Keyboard::Flags flags) override;
    void DropStretchBarFromEnd(int offset, PL_Keyboard::Flags flags) override;
    void DropHandle(int offset, PL_Keyboard::Flags flags) override;
    void DrawTrack(TL_GraphicToolbox* toolbox, TL_VisualControl* control, int x, int y, int cellWidth,
                   bool selected, TL_CellsSelection const& cells, bool showGhost, int firstColumn,
                   int columnCount, TL_IndexMapper const& mapper) override;

protected:
    // The span of the row and its descendants, (start, frames); the bar alone without a list.
    void ChildrenSpan(int& start, int& frames) const;

private:
    int m_keyframeDuration;
    TL_VelmarLayerList* m_list;
};

class TL_BoneLayer : public TL_KeyframedLayer
{
public:
    using TL_KeyframedLayer::TL_KeyframedLayer;
    TL_Bitmap* GetLayerImage() const override;
    int GetLayerType() const override { return 0; }
    bool CanBeParent() const override { return true; }
    bool CanBeChildOf(TL_Layer* parent) const override;
    bool CanBeChild() const override { return true; }

private:
    static TL_Bitmap m_image;
};

class TL_PegLayer : public TL_KeyframedLayer
{
public:
    using TL_KeyframedLayer::TL_KeyframedLayer;
    TL_Bitmap* GetLayerImage() const override;
    int GetLayerType() const override { return 6; }
    bool CanBeParent() const override { return true; }
    bool CanBeChildOf(TL_Layer* parent) const override;
    bool CanBeChild() const override { return true; }

    static void BuildSymbolCatalog();
    static TL_PegSymbol* GetKeyFrameSymbol(TL_PegSymbol::FrameType centre, TL_PegSymbol::FrameType top,
                                           TL_PegSymbol::FrameType bottom, TL_PegSymbol::FrameType child);

private:
    static TL_Bitmap m_image;
    static std::vector<TL_PegSymbol> m_pegFrameSymbols;
};

class TL_SkeletonLayer : public TL_KeyframedLayer
{
public:
    using TL_KeyframedLayer::TL_KeyframedLayer;
    TL_Bitmap* GetLayerImage() const override;
    int GetLayerType() const override { return 7; }
    bool CanBeParent() const override { return true; }
    bool CanBeChildOf(TL_Layer*) const override { return true; }
    bool CanBeChild() const override { return true; }

    static void BuildSymbolCatalog();
    static TL_PegSymbol* GetKeyFrameSymbol(TL_PegSymbol::FrameType centre, TL_PegSymbol::FrameType top,
                                           TL_PegSymbol::FrameType bottom, TL_PegSymbol::FrameType child);

private:
    static TL_Bitmap m_image;
    static std::vector<TL_PegSymbol> m_boneFrameSymbols;
};

class TL_CameraLayer : public TL_Layer
{
public:
    TL_CameraLayer(TL_VisualControl* parent, UT_String const& name, int depth, bool visible, bool hasChild,
                   bool collapsed, bool showChildElements, int start, int frames, unsigned long barColour,
                   bool hasBackground, unsigned long background, UT_String const& annotation, bool special,
                   bool excluded, TL_VelmarLayerList* list);
    TL_Bitmap* GetLayerImage() const override;
    int GetLayerType() const override { return 1; }
    bool CanBeParent() const override { return false; }
    bool CanBeChildOf(TL_Layer* parent) const override;
    bool CanBeChild() const override { return true; }
    int GetMinimumNumberOfFrames() const override { return 2; }
    bool CanStretchBarFromStart() const override { return true; }
    bool CanStretchBarFromEnd() const override { return true; }
    void DrawTrack(TL_GraphicToolbox* toolbox, TL_VisualControl* control, int x, int y, int cellWidth,
                   bool selected, TL_CellsSelection const& cells, bool showGhost, int firstColumn,
                   int columnCount, TL_IndexMapper const& mapper) override;

private:
    TL_VelmarLayerList* m_list;
    static TL_Bitmap m_image;
};

class TL_EffectLayer : public TL_Layer
{
public:
    TL_EffectLayer(TL_VisualControl* parent, UT_String const& name, int depth, bool visible, bool hasChild,
                   bool collapsed, bool showChildElements, int start, int frames, unsigned long barColour,
                   bool hasBackground, unsigned long background, UT_String const& annotation, bool excluded,
                   TL_VelmarLayerList* list, int effectDuration, bool hasParameters, bool dynamic);
    TL_Bitmap* GetLayerImage() const override;
    int GetLayerType() const override { return 2; }
    bool CanBeParent() const override { return true; }
    bool CanBeChildOf(TL_Layer* parent) const override;
    bool CanBeChild() const override { return true; }
    int GetMinimumNumberOfFrames() const override { return 2; }
    bool CanStretchBarFromStart() const override { return true; }
    bool CanStretchBarFromEnd() const override { return true; }
    int GetHandleFrame() const override { return m_effectDuration; }
    void DragStretchBarFromEnd(int offset, PL_Keyboard::Flags flags, int start) override;
    void DropStretchBarFromStart(int offset, PL_Keyboard::Flags flags) override;
    void DropStretchBarFromEnd(int offset, PL_Keyboard::Flags flags) override;
    void DropHandle(int offset, PL_Keyboard::Flags flags) override;
    void DrawTrack(TL_GraphicToolbox* toolbox, TL_VisualControl* control, int x, int y, int cellWidth,
                   bool selected, TL_CellsSelection const& cells, bool showGhost, int firstColumn,
                   int columnCount, TL_IndexMapper const& mapper) override;

    int GetEffectDuration() const { return m_effectDuration; }
    void SetEffectDuration(int duration) { m_effectDuration = duration; }
    bool IncludeChildGroups() const { return m_includeChildGroups; }
    void SetIncludeChildGroups(bool include) { m_includeChildGroups = include; }
    bool HasParameters() const { return m_hasParameters; }
    bool IsDynamic() const { return m_dynamic; }
    static TL_KeyFrameSymbol* GetKeyFrameSymbol();

private:
    TL_VelmarLayerList* m_list;
    int m_effectDuration;
    bool m_includeChildGroups = true;
    bool m_hasParameters;
    bool m_dynamic;
    static TL_Bitmap m_image;
};

class TL_ElementLayer : public TL_Layer
{
public:
    TL_ElementLayer(TL_VisualControl* parent, AS_DrawingLevelObj* level, UT_String const& name, int depth,
                    bool visible, bool hasChild, bool collapsed, bool showChildElements, int start,
                    int frames, unsigned long barColour, bool hasBackground, unsigned long background,
                    bool excluded, bool bitmapLayer, bool locked, UT_String const& annotation);
    TL_Bitmap* GetLayerImage() const override;
    int GetLayerType() const override { return 3; }
    bool CanBeParent() const override { return true; }
    bool CanBeChildOf(TL_Layer* parent) const override;
    bool CanBeChild() const override { return true; }
    bool GetToolTip(int frame, UT_String& text) const override;
    bool IsBitmapLayer() const { return m_bitmapLayer; }
    AS_DrawingLevelObj* GetDrawingLevel() const { return m_level; }
    void DrawBackgroundTrack(TL_GraphicToolbox* toolbox, TL_VisualControl* control, int x, int y,
                             int cellWidth, bool selected, TL_CellsSelection const& cells, int firstColumn,
                             int columnCount, TL_IndexMapper const& mapper, int rangeStart,
                             int rangeFrames) override;

    static void BuildSymbolCatalog();
    static TL_ExposureSymbol* GetExposureSymbol(TL_ExposureSymbol::SymbolType type);

private:
    AS_DrawingLevelObj* m_level;
    bool m_bitmapLayer;
    static TL_Bitmap m_animBitmapImage;
    static TL_Bitmap m_vectorImage;
    static TL_Bitmap m_animVectorImage;
    static std::vector<TL_ExposureSymbol> _symbols;
};

class TL_GroupLayer : public TL_Layer
{
public:
    TL_GroupLayer(TL_VisualControl* parent, int groupType, UT_String const& name, int depth, bool visible,
                  bool hasChild, bool collapsed, bool showChildElements, int start, int frames,
                  unsigned long barColour, bool hasBackground, unsigned long background,
                  UT_String const& annotation, bool excluded, bool nextLayerFixed, TL_VelmarLayerList* list);
    TL_Bitmap* GetLayerImage() const override;
    int GetLayerType() const override { return 4; }
    bool CanBeParent() const override { return true; }
    bool CanBeChildOf(TL_Layer*) const override { return true; }
    bool CanBeChild() const override { return true; }
    bool IsMoveable() const override { return false; }
    bool IsPreviousLayerFixed() const override { return true; }
    bool IsNextLayerFixed() const override { return m_nextLayerFixed; }
    int GetGroupType() const { return m_groupType; }
    void SetNextLayerFixed(bool fixed) { m_nextLayerFixed = fixed; }
    void DrawTrack(TL_GraphicToolbox* toolbox, TL_VisualControl* control, int x, int y, int cellWidth,
                   bool selected, TL_CellsSelection const& cells, bool showGhost, int firstColumn,
                   int columnCount, TL_IndexMapper const& mapper) override;

private:
    int m_groupType;
    bool m_nextLayerFixed;
    TL_VelmarLayerList* m_list;
    static std::map<int, TL_Bitmap> m_imageMap;
};

class TL_MediaLayer : public TL_Layer
{
public:
    TL_MediaLayer(TL_VisualControl* parent, UT_String const& name, int depth, bool visible, bool hasChild,
                  bool collapsed, bool showChildElements, int start, int frames, unsigned long barColour,
                  bool hasBackground, unsigned long background, UT_String const& annotation, bool excluded,
                  bool locked);
    TL_Bitmap* GetLayerImage() const override;
    int GetLayerType() const override { return 5; }
    bool CanBeParent() const override { return false; }
    bool CanBeChildOf(TL_Layer* parent) const override;
    bool CanBeChild() const override { return true; }
    void DrawBackgroundTrack(TL_GraphicToolbox* toolbox, TL_VisualControl* control, int x, int y,
                             int cellWidth, bool selected, TL_CellsSelection const& cells, int firstColumn,
                             int columnCount, TL_IndexMapper const& mapper, int rangeStart,
                             int rangeFrames) override;

private:
    static TL_Bitmap m_image;
};

class TL_SoundLayer : public TL_Layer
{
public:
    // The tallest waveform line, in pixels.
    static constexpr int kMaxWaveHeight = 12;

    TL_SoundLayer(TL_VisualControl* parent, UT_String const& name, int depth, bool visible, bool hasChild,
                  bool collapsed, bool showChildElements, int start, int frames, unsigned long barColour,
                  bool hasBackground, unsigned long background, UT_String const& annotation, bool excluded,
                  AS_SoundLevel* level, TL_VelmarLayerList* list);
    TL_Bitmap* GetLayerImage() const override;
    int GetLayerType() const override { return 8; }
    bool CanBeParent() const override { return false; }
    bool CanBeChildOf(TL_Layer*) const override { return false; }
    bool CanBeChild() const override { return false; }
    bool ShouldDrawBottomSelectionBar() override;
    AS_SoundLevel* GetSoundLevel() const { return m_level; }
    void DrawTrack(TL_GraphicToolbox* toolbox, TL_VisualControl* control, int x, int y, int cellWidth,
                   bool selected, TL_CellsSelection const& cells, bool showGhost, int firstColumn,
                   int columnCount, TL_IndexMapper const& mapper) override;
    // The height of one waveform line over the amplitude pairs [lo, hi).
    static int WaveHeight(std::vector<std::pair<char, char>> const& amplitudes, int lo, int hi);

private:
    AS_SoundLevel* m_level;
    TL_VelmarLayerList* m_list;
    static TL_Bitmap m_image;
};
