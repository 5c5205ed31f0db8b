// Seeds of the cell-clipboard reader: the payloads of real cells (one and two columns), of a library file
// and of files from the system, written by the program's own writers from the exposure-sheet commands'
// test project.

#include "AS_DrawingLevelObj.h"
#include "CPersistentStore.h"
#include "DB_MemFile.h"
#include "DD_DragFileDescriptor.h"
#include "DD_DragLevelDescriptor.h"
#include "DD_DragObject.h"
#include "DD_DragPayloadObjects.h"
#include "DD_DragUtilCmd.h"
#include "DD_DropMode.h"
#include "DopeSheetFixture.h"
#include "Seeds.h"

#include <list>
#include <memory>

namespace
{
QByteArray Bytes(DB_MemFile const& file)
{
    return QByteArray(reinterpret_cast<char const*>(file.GetBuffer()),
                      static_cast<qsizetype>(file.GetLength()));
}
} // namespace

void fuzz_seeds::CellClipboard()
{
    using dope_sheet_test::Project;
    Project project;
    dope_sheet_test::SetCells(*project.vectorA, "a a b c");
    AS_DrawingLevelObj* second = dope_sheet_test::AddVectorLevel(*project.sceneA, "V2");
    dope_sheet_test::SetCells(*second, "x . y");
    DD_DropMode copy;
    copy.m_copy = true;

    std::unique_ptr<DB_MemFile> two = DD_DragUtilCmd::StoreSelection(
        Project::Select(project.sceneA, {project.vectorA, second}, 0, 3), DD_DragMode(), copy);
    Write("CellClipboard", "cells-two-columns", two ? Bytes(*two) : QByteArray());
    std::unique_ptr<DB_MemFile> one = DD_DragUtilCmd::StoreSelection(
        Project::Select(project.sceneA, {project.vectorA}, 1, 2), DD_DragMode(true), DD_DropMode());
    Write("CellClipboard", "cells-one-column-for-command", one ? Bytes(*one) : QByteArray());
    struct Item
    {
        char const* name;
        DD_DragObjectDescriptor* descriptor;
        CPersistentObjBase* data;
        int version;
    };
    for (Item const& item :
         {Item{"library-template", new DD_DragTemplateFileDescriptor,
               new DD_DragFile(UT_Id(5), UT_String("t")), 68},
          Item{"system-files",
               new DD_DragExternalFileDescriptor(std::list<UT_String>{UT_String("/tmp/a.png")}, false),
               new DD_DragObjectDataList, 0},
          Item{"library-image-57", new DD_DragImageFileDescriptor, new DD_DragFile(UT_Id(6), UT_String("i")),
               57}})
    {
        DD_DragObject const object(item.data, item.descriptor, nullptr, item.version);
        DB_MemFile file;
        CPersistentStore store(&file, true);
        if (!DD_DragUtilCmd::StoreDragObjectToStore(store, object, DD_DropMode()))
        {
            Fail(item.name);
            continue;
        }
        Write("CellClipboard", item.name, Bytes(file));
    }
}
