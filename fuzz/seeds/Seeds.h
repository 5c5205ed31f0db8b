#pragma once

// The seed writers of ZvsFuzzSeeds (SeedMaker.cpp), one function a set of harness corpora.

#include <QByteArray>

namespace fuzz_seeds
{
// Writes fuzz/<harness>/corpus/<name> below the fuzz folder the tool was given and prints what it wrote.
// No bytes count as a failure of the writer.
void Write(char const* harness, char const* name, QByteArray const& bytes);
// Reports a seed that could not be made; the tool then ends with status 1.
void Fail(char const* what);

// Drag payloads of levels and of a library file, and uri lists (DragPayload, UriList).
void DragDrop();
// Template files of the store versions, one whose body carries drawings, and template catalogs
// (TemplateFile, TemplateCatalog).
void Templates();
// The settings of every movie export component (ExportSettings).
void ExportSettings();
// Cell-clipboard payloads of real cells, of a library file and of system files (CellClipboard).
void CellClipboard();
} // namespace fuzz_seeds
