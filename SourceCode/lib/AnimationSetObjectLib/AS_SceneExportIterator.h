#pragma once
// Turns an export request (the exposure sheet's selection, a frame range of the current scene, or every
// visible scene of the project in turn, as the exposure sheet shows it or as the camera sees it) into cell
// iterators, one per scene, positioned on the frames and levels to export; and reduces a range to the frames
// where something changes.

#include "AS_CompositionOrder.h"

#include <vector>

class AS_CellIterator;
class CAnimationSetObj;
class CDopeSheetObj;

class AS_SceneExportIterator
{
public:
    enum DataType : int
    {
        eAllFrames = 0,
        eKeyframes = 0x1,
        eNewDrawings = 0x2
    };

    AS_SceneExportIterator() = default;
    AS_SceneExportIterator(AS_SceneExportIterator const& other) = default;
    AS_SceneExportIterator& operator=(AS_SceneExportIterator const& other) = default;

    // Every visible scene in turn, as the camera sees it.
    void InitIterator(CAnimationSetObj* project, int dataType);
    // The current scene; first and last are 1-based, first 0 none and -1 the whole range.
    void InitIterator(CAnimationSetObj* project, bool scenePlanning, int first, int last);
    void InitIterator(CAnimationSetObj* project, bool scenePlanning, int dataType, int first, int last);
    // The current scene as the exposure sheet shows it, on the current level only when asked.
    void InitIterator(CAnimationSetObj* project, int dataType, bool currentLevel, int first, int last);

    bool InScenePlanning() const { return m_scenePlanning; }
    bool ExportFullAnimation() const { return m_scene == nullptr; }
    CAnimationSetObj* GetAnimationSet() const { return m_project; }
    // Whether each scene carries a list of frames to export (GetExportRange) rather than its whole range.
    bool HasExportRange() const { return m_filtered; }

    // The next part to export; false when none is left.
    bool GetNextIterator(AS_CellIterator& it);
    // The frames of the iterator's selection that the data type keeps, ascending.
    std::vector<int> GetExportRange(AS_CellIterator const& it) const;
    int GetTotalNbOfFrames() const;

private:
    void PrepareScenePlanning(CDopeSheetObj* scene, AS_CellIterator& it, bool full, int first, int last);
    static void ClipToMaxVisible(AS_CellIterator& it);

    CAnimationSetObj* m_project = nullptr;
    CDopeSheetObj* m_scene = nullptr;
    AS_SPCompositionOrder m_order;
    bool m_scenePlanning = true;
    bool m_currentLevel = true;
    int m_firstFrame = 0;
    int m_lastFrame = 0;
    int m_dataType = eAllFrames;
    bool m_filtered = false;
};
