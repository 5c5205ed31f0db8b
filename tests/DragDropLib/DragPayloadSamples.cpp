#include "DragPayloadSamples.h"

#include "DD_DragLevelDescriptor.h"
#include "DD_DragObject.h"
#include "DD_DragPayload.h"
#include "DD_DragPayloadObjects.h"

std::unique_ptr<DD_DragObject> drag_payload_samples::LevelDrag(int version, bool withBitmaps)
{
    auto* descriptors = new DD_DragLevelDescriptorList;
    auto* level = new DD_DragVectorLevelDescriptor(1, true, false);
    level->AddSequence(3, 1);
    descriptors->AddObjectDescriptor(level, true);
    auto* levels = new DD_DragLevelList(UT_String("Walk"), AS_DopeSheetId(4));
    auto* dragLevel = new DD_DragLevel;
    auto* sequence = new DD_DragSequence;
    sequence->AddFrame(
        new DD_DragFrame(nullptr, false, UT_String("1"), UT_Id(0), UT_Id(0), UT_Id(0), UT_String("note")),
        true);
    dragLevel->AddSequence(3, sequence, true);
    levels->AddLevel(dragLevel, true);
    DD_DragBmpList* bitmaps = nullptr;
    if (withBitmaps)
    {
        bitmaps = new DD_DragBmpList;
        bitmaps->AddBmpPath(UT_String("a.tga"), UT_String("/cache/a.tga"));
    }
    return std::make_unique<DD_DragObject>(levels, descriptors, bitmaps, version);
}

QByteArray drag_payload_samples::Payload(DD_DragObject const& object)
{
    DD_DropMode mode;
    mode.m_move = true;
    return DD_DragPayload::Write(mode, object, VS_Vector(1, 2, 3), VS_Vector(4, 5, 6), UT_Id(77));
}
