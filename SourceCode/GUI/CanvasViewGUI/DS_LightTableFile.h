#pragma once
// What the static light table shows is part of the project the user left: the drawings on it, each with its
// visibility and whether it lies over or under the current drawing. It is kept in a small file of its own
// in the project folder, beside the project file, so that the project file keeps its form.
//
// The file: the magic "ZVLT" and the form version 1 as 32-bit numbers, a 32-bit count, then per drawing its
// key (as drawing keys are stored in projects), its visibility (one byte, 0 or 1) and its side (one byte,
// 0 under, 1 over). Numbers are little-endian, as in the project file.

#include "AS_DrawingKey.h"

#include <QByteArray>
#include <QString>

#include <vector>

class DS_StaticLightTableControl;

struct DS_LightTableEntry
{
    AS_DrawingKey m_key;
    bool m_visible = true;
    int m_overlay = 0;

    friend bool operator==(DS_LightTableEntry const& a, DS_LightTableEntry const& b)
    {
        return a.m_key == b.m_key && a.m_visible == b.m_visible && a.m_overlay == b.m_overlay;
    }
};

namespace DS_LightTableFile
{
// The file's name inside the project folder.
QString FileName();

// The drawings on the table, in the table's order.
std::vector<DS_LightTableEntry> Entries(DS_StaticLightTableControl const& control);

QByteArray Encode(std::vector<DS_LightTableEntry> const& entries);
// False, with `entries` untouched, for anything but a whole, well-formed file.
bool Decode(QByteArray const& bytes, std::vector<DS_LightTableEntry>& entries);

// The file of the project folder `folder`; an empty table removes it. False when it cannot be written.
bool Write(QString const& folder, std::vector<DS_LightTableEntry> const& entries);
// The drawings the folder's file lists, none when it has no file. False, with no drawings, when the file
// cannot be read or is damaged.
bool Read(QString const& folder, std::vector<DS_LightTableEntry>& entries);
} // namespace DS_LightTableFile
