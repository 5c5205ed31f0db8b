#include "flaActionRecord.h"

#include "flaDump.h"
#include "flaUnits.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace
{

int Twips(double pixels)
{
    return static_cast<int>(pixels * static_cast<double>(flaTwipsPerPixel));
}

// A long tag header whose length is patched by EndLongTag.
unsigned int BeginLongTag(flaDump& dump, unsigned short word)
{
    unsigned int const start = dump.GetCurrentPosition();
    dump.DataU16(word);
    dump.DataU32(0);
    return start;
}

void EndLongTag(flaDump& dump, unsigned int start)
{
    dump.FixU32(start + 2, dump.GetCurrentPosition() - start - 6);
}

void DumpRect(flaDump& dump, int xMin, int xMax, int yMin, int yMax)
{
    int const n = std::max({flaDump::GetBitNumber(std::abs(xMin)), flaDump::GetBitNumber(std::abs(xMax)),
                            flaDump::GetBitNumber(std::abs(yMin)), flaDump::GetBitNumber(std::abs(yMax))}) +
                  1;
    dump.UBits(static_cast<unsigned>(n), 5);
    dump.SBits(xMin, n);
    dump.SBits(xMax, n);
    dump.SBits(yMin, n);
    dump.SBits(yMax, n);
    dump.PadLastByte();
}

void DumpBoundsRect(flaDump& dump, flaBoundingBox const& box)
{
    DumpRect(dump, Twips(box.xMin), Twips(box.xMax), Twips(box.yMin), Twips(box.yMax));
}
} // namespace

flaActionRecord::~flaActionRecord() = default;

void flaActionRecord::DumpActionRecordInFile(flaDump& dump)
{
    dump.DataU8(static_cast<unsigned char>(code));
    if (code < 0x80)
        return;
    unsigned int const at = dump.GetCurrentPosition();
    dump.DataU16(0);
    DumpExtraActionInfoInFile(dump);
    dump.FixU16(at, static_cast<std::uint16_t>(dump.GetCurrentPosition() - at - 2));
}

void flaActionRecord::DumpExtraActionInfoInFile(flaDump&) {}

void flaActionGotoFrame::DumpExtraActionInfoInFile(flaDump& dump)
{
    dump.DataU16(static_cast<unsigned short>(m_frame));
}

void flaActionSetTarget::DumpExtraActionInfoInFile(flaDump& dump)
{
    dump.StringPrint(m_name);
}

void flaActionBranchIfTrue::DumpActionRecordInFile(flaDump& dump)
{
    dump.DataU8(static_cast<unsigned char>(code));
    dump.DataU16(2);
    dump.DataU16(static_cast<unsigned short>(static_cast<short>(m_offset)));
}

void flaActionPushData::PushInteger(int value)
{
    flaPushDataRecord entry;
    entry.type = 7;
    entry.integer = value;
    m_entries.push_back(entry);
}

void flaActionPushData::PushDouble(double value)
{
    flaPushDataRecord entry;
    entry.type = 6;
    entry.number = value;
    m_entries.push_back(entry);
}

void flaActionPushData::LookUp(int index)
{
    flaPushDataRecord entry;
    entry.type = 8;
    entry.integer = index;
    m_entries.push_back(entry);
}

void flaActionPushData::DumpActionRecordInFile(flaDump& dump)
{
    if (m_entries.empty())
        return;
    dump.DataU8(static_cast<unsigned char>(code));
    unsigned int const at = dump.GetCurrentPosition();
    dump.DataU16(0);
    for (flaPushDataRecord const& entry : m_entries)
    {
        dump.DataU8(static_cast<unsigned char>(entry.type));
        if (entry.type == 7)
            dump.DataU32(static_cast<std::uint32_t>(entry.integer));
        else if (entry.type == 8)
            dump.DataU8(static_cast<unsigned char>(entry.integer));
        else
        {
            // The action language's double: the high 32-bit word first, each word little-endian.
            std::uint64_t bits;
            std::memcpy(&bits, &entry.number, 8);
            dump.DataU32(static_cast<std::uint32_t>(bits >> 32));
            dump.DataU32(static_cast<std::uint32_t>(bits));
        }
    }
    dump.FixU16(at, static_cast<std::uint16_t>(dump.GetCurrentPosition() - at - 2));
}

void flaActionDeclareDictionary::DumpActionRecordInFile(flaDump& dump)
{
    if (m_entries.empty())
        return;
    dump.DataU8(static_cast<unsigned char>(code));
    unsigned int const at = dump.GetCurrentPosition();
    dump.DataU16(0);
    dump.DataU16(static_cast<unsigned short>(m_entries.size()));
    for (std::string const& entry : m_entries)
        dump.StringPrint(entry);
    dump.FixU16(at, static_cast<std::uint16_t>(dump.GetCurrentPosition() - at - 2));
}

void flaActionShowFrame::DumpActionRecordInFile(flaDump& dump)
{
    dump.DataU16(0x0040);
}

void flaActionRemoveObject2::DumpActionRecordInFile(flaDump& dump)
{
    dump.DataU16(0x0702);
    dump.DataU16(static_cast<unsigned short>(m_depth));
}

void flaActionSetBackgroundColor::SetColor(int red, int green, int blue, int alpha)
{
    m_rgba[0] = static_cast<unsigned char>(red);
    m_rgba[1] = static_cast<unsigned char>(green);
    m_rgba[2] = static_cast<unsigned char>(blue);
    m_rgba[3] = static_cast<unsigned char>(alpha);
}

void flaActionSetBackgroundColor::DumpActionRecordInFile(flaDump& dump)
{
    dump.DataU16(0x0243);
    dump.DataU8(m_rgba[0]);
    dump.DataU8(m_rgba[1]);
    dump.DataU8(m_rgba[2]);
}

int flaActionPlaceObject2::TranslateBits() const
{
    return std::max(flaDump::GetBitNumber(std::abs(m_transform.x * 20)),
                    flaDump::GetBitNumber(std::abs(m_transform.y * 20))) +
           1;
}

unsigned int flaActionPlaceObject2::CalculateSize() const
{
    unsigned int bits = 8 + 16;
    if (m_hasId)
        bits += 16;
    if (m_hasMatrix)
        bits += m_transform.hasTranslate ? 2 + 5 + 2 * static_cast<unsigned>(TranslateBits()) : 8;
    if (m_hasName && m_name)
        bits += 8 * static_cast<unsigned>(std::strlen(m_name) + 1);
    return bits;
}

void flaActionPlaceObject2::DumpActionRecordInFile(flaDump& dump)
{
    unsigned int const length = (CalculateSize() + 7) / 8;
    if (length <= 62)
        dump.DataU16(static_cast<unsigned short>(0x0680 | length));
    else
    {
        dump.DataU16(0x06BF);
        dump.DataU32(length);
    }
    // Only name, matrix, character and the depth are ever written.
    unsigned int const flags = (m_hasName ? 0x20u : 0u) | (m_hasMatrix ? 0x04u : 0u) | (m_hasId ? 0x02u : 0u);
    dump.DataU8(static_cast<unsigned char>(flags));
    dump.DataU16(static_cast<unsigned short>(m_depth));
    if (m_hasId)
        dump.DataU16(static_cast<unsigned short>(m_id));
    if (m_hasMatrix)
    {
        dump.Bit(m_transform.hasScale);
        dump.Bit(m_transform.hasRotate);
        if (m_transform.hasTranslate)
        {
            int const n = TranslateBits();
            dump.UBits(static_cast<unsigned>(n), 5);
            dump.SBits(m_transform.x * 20, n);
            dump.SBits(m_transform.y * 20, n);
        }
        else
            dump.UBits(0, 5);
        dump.PadLastByte();
    }
    if (m_hasName && m_name)
        dump.StringPrint(m_name);
}

void flaActionDefineFont2::DumpActionRecordInFile(flaDump& dump)
{
    unsigned int const start = BeginLongTag(dump, 0x0C3F);
    dump.DataU16(static_cast<unsigned short>(m_id));
    // Has layout, Shift-JIS, small text, ANSI, wide offsets, wide codes, italic, bold.
    dump.DataU8(static_cast<unsigned char>((m_wideCodes ? 0x04 : 0) | (m_bold ? 0x01 : 0)));
    dump.DataU8(static_cast<unsigned char>(m_language));
    dump.DataU8(static_cast<unsigned char>(m_name.size() + 1));
    dump.StringPrint(m_name);
    dump.DataU16(static_cast<unsigned short>(m_glyphCount));
    dump.DataU16(static_cast<unsigned short>(m_codeOffset));
    EndLongTag(dump, start);
}

flaActionDefineEditText::flaActionDefineEditText() : flaActionRecord(37)
{
    SetDefault();
}

void flaActionDefineEditText::SetDefault()
{
    m_id = 0;
    m_bounds.SetBounds(0, 0, 0, 0);
    m_flags = 0;
    m_fontId = 0;
    m_fontHeight = 0;
    std::fill(std::begin(m_rgba), std::end(m_rgba), 0);
    m_alignment = 0;
    m_leftMargin = m_rightMargin = m_indent = m_leading = 0;
    m_varName.clear();
    m_text.clear();
}

void flaActionDefineEditText::SetFlag(int bit, bool on)
{
    if (on)
        m_flags |= 1u << bit;
    else
        m_flags &= ~(1u << bit);
}

void flaActionDefineEditText::DumpActionRecordInFile(flaDump& dump)
{
    unsigned int const start = BeginLongTag(dump, 0x097F);
    dump.DataU16(static_cast<unsigned short>(m_id));
    DumpBoundsRect(dump, m_bounds);
    dump.UBits(m_flags, 16);
    dump.DataU16(static_cast<unsigned short>(m_fontId));
    dump.DataU16(static_cast<unsigned short>(m_fontHeight * 20));
    if (m_flags & (1u << 10))
        for (unsigned char c : m_rgba)
            dump.DataU8(c);
    dump.DataU8(static_cast<unsigned char>(m_alignment));
    dump.DataU16(static_cast<unsigned short>(m_leftMargin));
    dump.DataU16(static_cast<unsigned short>(m_rightMargin));
    dump.DataU16(static_cast<unsigned short>(m_indent));
    dump.DataU16(static_cast<unsigned short>(m_leading));
    dump.StringPrint(m_varName);
    if (m_flags & (1u << 15))
        dump.StringPrint(m_text);
    EndLongTag(dump, start);
}

void flaDefineMovieClip::DumpActionRecordInFile(flaDump& dump)
{
    if (m_records.empty())
        return;
    unsigned int const start = BeginLongTag(dump, 0x09FF);
    dump.DataU16(static_cast<unsigned short>(m_id));
    dump.DataU16(static_cast<unsigned short>(m_frameCount));
    for (auto& record : m_records)
        record->DumpActionRecordInFile(dump);
    dump.DataU16(0);
    EndLongTag(dump, start);
}

void flaFillStyle::SetColor(int red, int green, int blue)
{
    rgb[0] = static_cast<unsigned char>(red);
    rgb[1] = static_cast<unsigned char>(green);
    rgb[2] = static_cast<unsigned char>(blue);
}

void flaLineStyle::SetColor(int red, int green, int blue)
{
    rgb[0] = static_cast<unsigned char>(red);
    rgb[1] = static_cast<unsigned char>(green);
    rgb[2] = static_cast<unsigned char>(blue);
}

flaFillStyle* flaDefineShape::AddFillStyle(int type)
{
    m_fills.push_back(std::make_unique<flaFillStyle>());
    m_fills.back()->type = type;
    return m_fills.back().get();
}

flaLineStyle* flaDefineShape::AddLineStyle()
{
    m_lines.push_back(std::make_unique<flaLineStyle>());
    return m_lines.back().get();
}

flaLine* flaDefineShape::AddLine()
{
    m_edges.push_back(std::make_unique<flaLine>());
    return m_edges.back().get();
}

void flaDefineShape::DumpActionRecordInFile(flaDump& dump)
{
    unsigned int const start = BeginLongTag(dump, 0x00BF);
    dump.DataU16(static_cast<unsigned short>(m_id));
    DumpBoundsRect(dump, m_bounds);
    dump.DataU8(static_cast<unsigned char>(m_fills.size()));
    for (auto const& fill : m_fills)
    {
        dump.DataU8(static_cast<unsigned char>(fill->type));
        for (unsigned char c : fill->rgb)
            dump.DataU8(c);
    }
    dump.DataU8(static_cast<unsigned char>(m_lines.size()));
    for (auto const& line : m_lines)
    {
        dump.DataU16(static_cast<unsigned short>(line->width * 20));
        for (unsigned char c : line->rgb)
            dump.DataU8(c);
    }
    int const fillCount = static_cast<int>(m_fills.size());
    int const lineCount = static_cast<int>(m_lines.size());
    int const fillBits = fillCount ? flaDump::GetBitNumber(fillCount) : 0;
    int const lineBits = lineCount ? flaDump::GetBitNumber(lineCount) : 0;
    dump.UBits(static_cast<unsigned>(fillBits), 4);
    dump.UBits(static_cast<unsigned>(lineBits), 4);
    // The style change: non-edge, new styles, line style, fill style 1, fill style 0, move.
    dump.Bit(false);
    dump.Bit(false);
    dump.Bit(m_lineStyle);
    dump.Bit(m_fillStyle1);
    dump.Bit(false);
    dump.Bit(m_move);
    if (m_move)
    {
        int const x = Twips(m_moveX);
        int const y = Twips(m_moveY);
        int const n = std::max(flaDump::GetBitNumber(std::abs(x)), flaDump::GetBitNumber(std::abs(y))) + 1;
        dump.UBits(static_cast<unsigned>(n), 5);
        dump.SBits(x, n);
        dump.SBits(y, n);
    }
    // The last style of each kind is selected.
    if (m_fillStyle1)
        dump.UBits(static_cast<unsigned>(fillCount), fillBits);
    if (m_lineStyle)
        dump.UBits(static_cast<unsigned>(lineCount), lineBits);
    for (auto const& edge : m_edges)
    {
        int const dx = Twips(edge->dx);
        int const dy = Twips(edge->dy);
        int const n = std::max(flaDump::GetBitNumber(std::abs(dx)), flaDump::GetBitNumber(std::abs(dy))) + 1;
        dump.Bit(true);
        dump.Bit(true);
        dump.UBits(static_cast<unsigned>(n - 2), 4);
        if (edge->hasXY)
        {
            dump.Bit(true);
            dump.SBits(dx, n);
            dump.SBits(dy, n);
            continue;
        }
        dump.Bit(false);
        dump.Bit(edge->hasY);
        dump.SBits(edge->hasY ? dy : dx, n);
    }
    dump.UBits(0, 6);
    dump.PadLastByte();
    EndLongTag(dump, start);
}

void flaActionDoAction::GoToFrame(int frame)
{
    auto* record = new flaActionGotoFrame;
    record->SetFrameIndex(frame);
    AddActionRecord(record);
}

void flaActionDoAction::DeclareDictionary(flaDictionaryEntryList const* entries)
{
    auto* pool = new flaActionDeclareDictionary;
    if (entries)
        for (std::string const& entry : *entries)
            pool->AddEntry(entry.c_str());
    AddActionRecord(pool);
}

void flaActionDoAction::DumpActionRecordInFile(flaDump& dump)
{
    if (m_records.empty())
        return;
    unsigned int const start = BeginLongTag(dump, 0x033F);
    for (auto& record : m_records)
        record->DumpActionRecordInFile(dump);
    EndLongTag(dump, start);
}

void flaAction::DumpDoActionTag(flaDump& dump)
{
    if (m_records.empty())
        return;
    unsigned int const start = BeginLongTag(dump, 0x033F);
    for (auto& record : m_records)
        record->DumpActionRecordInFile(dump);
    dump.DataU8(0);
    EndLongTag(dump, start);
}
