#pragma once
// Bringing outside files and images into a scene: one image into a new cell of a bitmap level, the images a
// scan delivers (one undo step for the whole scan), and a list of files turned into new levels of the scene.

#include "AS_CellIterator.h"
#include "DC_Command.h"
#include "DD_DropMode.h"
#include "PL_FileSpec.h"
#include "UT_TWAINListener.h"

#include <memory>
#include <vector>

class BM_ZVTBitmap;
class UT_Progress;

// Inserts a cell at the iterator's current frame of its bitmap level and exposes there a new drawing holding
// the image. Undo removes the cell (later cells move back) and the drawing.
class DC_ImportImageCommand : public DC_Command
{
public:
    DC_ImportImageCommand(CAnimationSetObj* project, bool notify, AS_CellIterator const& iterator,
                          PL_FileSpec const& file, DD_DropMode dropMode, AS_DopeSheetId const& sceneId);
    // Takes the bitmap; it passes on to the new drawing when the command runs.
    DC_ImportImageCommand(CAnimationSetObj* project, bool notify, AS_CellIterator const& iterator,
                          BM_ZVTBitmap* bitmap, DD_DropMode dropMode, AS_DopeSheetId const& sceneId);
    ~DC_ImportImageCommand() override;

    // Null when the file cannot be read, and when the current column is no bitmap level (nothing is
    // inserted then).
    UT_Command* Execute() override;
    void Dump() override {}
    void RestoreContext() override;

private:
    PL_FileSpec m_file;
    std::unique_ptr<BM_ZVTBitmap> m_bitmap;
    AS_CellIterator m_iterator;
    DD_DropMode m_dropMode;
};

// Imports each scanned image into the next frame of the caller's iterator; the whole scan is one undo step
// "Import Image", and a scan that delivers nothing leaves none.
class DC_TWAINAcquireImageCommandCreator : public UT_TWAINListener
{
public:
    // The iterator is the caller's and moves one frame on after each image.
    DC_TWAINAcquireImageCommandCreator(CAnimationSetObj* project, bool notify, AS_CellIterator* iterator,
                                       DD_DropMode const& dropMode, AS_DopeSheetId const& sceneId);
    ~DC_TWAINAcquireImageCommandCreator() override;

    // The undoing command of a change made for the scan before it started (the new element the images go
    // into). It becomes part of the scan's one undo step when images come; when none comes (the scan was
    // cancelled or failed) it is run, so that the scene is left as it was and nothing is recorded.
    void SetLeadingInverse(std::unique_ptr<UT_Command> inverse);

    void Start() override;
    void AddImage(BM_UncompressedBitmap* bitmap) override;
    void End() override;

private:
    void RevertLeading();

    CAnimationSetObj* m_project; // not owned
    bool m_notify;
    AS_CellIterator* m_iterator; // not owned
    DD_DropMode m_dropMode;
    bool m_anyImage = false;
    AS_DopeSheetId m_sceneId;
    std::unique_ptr<UT_Command> m_leading;
    bool m_started = false;
};

// Turns files into new elements of the scene through the registered file importer: a new level per image or
// sound, and whatever a Flash or other movie import makes. Files of other kinds, and files that fail, are
// passed over; the importer shows its errors at the end.
class DC_InsertFileCommand : public DC_Command
{
public:
    DC_InsertFileCommand(CAnimationSetObj* project, bool notify, AS_CellIterator const& iterator,
                         AS_DopeSheetId const& sceneId, std::vector<PL_FileSpec> const& files,
                         bool addElement, bool reparent, float moviePercentage, bool imageOption,
                         UT_Progress* progress);
    DC_InsertFileCommand(CAnimationSetObj* project, bool notify, AS_CellIterator const& iterator,
                         AS_DopeSheetId const& sceneId, std::vector<PL_FileSpec> const& files,
                         float moviePercentage, bool imageOption, UT_Progress* progress);

    // The group that removes what was inserted; null when no file was.
    UT_Command* Execute() override;
    void Dump() override {}
    void RestoreContext() override;

    UT_Command* GetReverseAddElementCommand(DopeSheetLevelId const& levelId) const;

    // The text under which the importer's errors are shown.
    static UT_String ErrorHeading();

private:
    std::vector<PL_FileSpec> m_files;
    AS_CellIterator m_iterator;
    UT_Progress* m_progress; // not owned; may be null
    float m_moviePercentage;
    bool m_imageOption;
    bool m_reparent;
    bool m_addElement;
};
