#pragma once
// Small self-writing records: whole SWF tags the preloader frames carry ready-made, and the action records
// of the SWF action language that go inside a DoAction.

#include "flaMatrix.h"

#include <memory>
#include <string>
#include <vector>

class flaDump;

class flaActionRecord
{
public:
    explicit flaActionRecord(int code_ = 0) : code(code_) {}
    virtual ~flaActionRecord();
    // The action form: the code byte, and for codes from 0x80 on a 16-bit length and the extra data.
    virtual void DumpActionRecordInFile(flaDump& dump);
    virtual void DumpExtraActionInfoInFile(flaDump& dump);

    int code;
};

using flaActionRecordList = std::vector<std::unique_ptr<flaActionRecord>>;

class flaActionPlay : public flaActionRecord
{
public:
    flaActionPlay() : flaActionRecord(0x06) {}
};

class flaActionGotoFrame : public flaActionRecord
{
public:
    flaActionGotoFrame() : flaActionRecord(0x81) {}
    void SetFrameIndex(int frame) { m_frame = frame; }
    void DumpExtraActionInfoInFile(flaDump& dump) override;

private:
    int m_frame = 0;
};

class flaActionSetTarget : public flaActionRecord
{
public:
    flaActionSetTarget() : flaActionRecord(0x8B) {}
    void SetTargetName(std::string name) { m_name = std::move(name); }
    void DumpExtraActionInfoInFile(flaDump& dump) override;

private:
    std::string m_name;
};

// If: a signed branch offset in bytes from the end of this record.
class flaActionBranchIfTrue : public flaActionRecord
{
public:
    explicit flaActionBranchIfTrue(int offset) : flaActionRecord(0x9D), m_offset(offset) {}
    void DumpActionRecordInFile(flaDump& dump) override;

private:
    int m_offset;
};

struct flaPushDataRecord
{
    // 7 integer, 8 constant-pool index, 6 double.
    int type = 7;
    int integer = 0;
    double number = 0.0;
};
using flaPushDataRecordList = std::vector<flaPushDataRecord>;

class flaActionPushData : public flaActionRecord
{
public:
    flaActionPushData() : flaActionRecord(0x96) {}
    void PushInteger(int value);
    void PushDouble(double value);
    void LookUp(int index);
    void DumpActionRecordInFile(flaDump& dump) override;

private:
    flaPushDataRecordList m_entries;
};

using flaDictionaryEntryList = std::vector<std::string>;

// ConstantPool.
class flaActionDeclareDictionary : public flaActionRecord
{
public:
    flaActionDeclareDictionary() : flaActionRecord(0x88) {}
    void AddEntry(char const* text) { m_entries.emplace_back(text); }
    void DumpActionRecordInFile(flaDump& dump) override;

private:
    flaDictionaryEntryList m_entries;
};

// Tag records.
class flaActionShowFrame : public flaActionRecord
{
public:
    flaActionShowFrame() : flaActionRecord(1) {}
    void DumpActionRecordInFile(flaDump& dump) override;
};

class flaActionRemoveObject2 : public flaActionRecord
{
public:
    explicit flaActionRemoveObject2(int depth) : flaActionRecord(28), m_depth(depth) {}
    void DumpActionRecordInFile(flaDump& dump) override;

private:
    int m_depth;
};

class flaActionSetBackgroundColor : public flaActionRecord
{
public:
    flaActionSetBackgroundColor() : flaActionRecord(9) {}
    void SetColor(int red, int green, int blue, int alpha);
    void DumpActionRecordInFile(flaDump& dump) override;

private:
    unsigned char m_rgba[4] = {255, 255, 255, 255};
};

// The preloader's simple placement: depth, character, a translation in pixels and a name.
class flaActionPlaceObject2 : public flaActionRecord
{
public:
    struct CoordTransform
    {
        bool hasScale = false;
        bool hasRotate = false;
        bool hasTranslate = false;
        short x = 0;
        short y = 0;
    };

    flaActionPlaceObject2() : flaActionRecord(26) {}
    void SetHasName(bool on) { m_hasName = on; }
    void SetHasCoordTransform(bool on) { m_hasMatrix = on; }
    void SetHasId(bool on) { m_hasId = on; }
    void SetLayer(int depth) { m_depth = depth; }
    void SetId(int id) { m_id = id; }
    // The text is kept by the caller.
    void SetName(char const* name) { m_name = name; }
    CoordTransform& GetCoordTransform() { return m_transform; }
    // The body length in bits.
    unsigned int CalculateSize() const;
    void DumpActionRecordInFile(flaDump& dump) override;

private:
    int TranslateBits() const;

    bool m_hasName = false;
    bool m_hasMatrix = true;
    bool m_hasId = false;
    int m_depth = 1;
    int m_id = 0;
    char const* m_name = nullptr;
    CoordTransform m_transform;
};

// A device font without glyphs.
class flaActionDefineFont2 : public flaActionRecord
{
public:
    flaActionDefineFont2() : flaActionRecord(48) {}
    void SetId(int id) { m_id = id; }
    void SetHasWideCodes(bool on) { m_wideCodes = on; }
    void SetIsBold(bool on) { m_bold = on; }
    void SetLanguage(int language) { m_language = language; }
    void SetName(char const* name) { m_name = name ? name : ""; }
    void SetGlyphCount(int count) { m_glyphCount = count; }
    void SetCodeOffset(int offset) { m_codeOffset = offset; }
    void DumpActionRecordInFile(flaDump& dump) override;

private:
    int m_id = 0;
    bool m_wideCodes = false;
    bool m_bold = false;
    int m_language = 0;
    std::string m_name;
    int m_glyphCount = 0;
    int m_codeOffset = 0;
};

class flaActionDefineEditText : public flaActionRecord
{
public:
    flaActionDefineEditText();
    void SetDefault();
    void SetId(int id) { m_id = id; }
    flaBoundingBox& GetBounds() { return m_bounds; }
    void SetHasText(bool on) { SetFlag(15, on); }
    void SetIsReadOnly(bool on) { SetFlag(11, on); }
    void SetHasColor(bool on) { SetFlag(10, on); }
    void SetHasFont(bool on) { SetFlag(8, on); }
    void SetHasLayout(bool on) { SetFlag(5, on); }
    void SetFontId(int id) { m_fontId = id; }
    void SetFontHeight(int pixels) { m_fontHeight = pixels; }
    unsigned char* GetRGBAColor() { return m_rgba; }
    void SetAlignment(int alignment) { m_alignment = alignment; }
    void SetLeftMargin(int v) { m_leftMargin = v; }
    void SetRightMargin(int v) { m_rightMargin = v; }
    void SetIndent(int v) { m_indent = v; }
    void SetLeading(int v) { m_leading = v; }
    void SetVarName(char const* name) { m_varName = name ? name : ""; }
    void SetInitialText(char const* text) { m_text = text ? text : ""; }
    void DumpActionRecordInFile(flaDump& dump) override;

private:
    // Bit 15 is the first flag written (has text), bit 0 the last (use outlines).
    void SetFlag(int bit, bool on);

    int m_id = 0;
    flaBoundingBox m_bounds;
    unsigned int m_flags = 0;
    int m_fontId = 0;
    int m_fontHeight = 0;
    unsigned char m_rgba[4] = {0, 0, 0, 0};
    int m_alignment = 0;
    int m_leftMargin = 0;
    int m_rightMargin = 0;
    int m_indent = 0;
    int m_leading = 0;
    std::string m_varName;
    std::string m_text;
};

// DefineSprite of ready-made records.
class flaDefineMovieClip : public flaActionRecord
{
public:
    flaDefineMovieClip() : flaActionRecord(39) {}
    void SetId(int id) { m_id = id; }
    int GetId() const { return m_id; }
    void SetFrameCount(int count) { m_frameCount = count; }
    void AddActionRecord(flaActionRecord* record) { m_records.emplace_back(record); }
    void DumpActionRecordInFile(flaDump& dump) override;

private:
    int m_id = 0;
    int m_frameCount = 0;
    flaActionRecordList m_records;
};

struct flaFillStyle
{
    void SetColor(int red, int green, int blue);
    int type = 0;
    unsigned char rgb[3] = {0, 0, 0};
};

struct flaLineStyle
{
    void SetWidth(int pixels) { width = pixels; }
    void SetColor(int red, int green, int blue);
    int width = 0;
    unsigned char rgb[3] = {0, 0, 0};
};

struct flaLine
{
    void SetHasY(bool on) { hasY = on; }
    void SetHasXY(bool on) { hasXY = on; }
    void SetPoint(float x, float y)
    {
        dx = x;
        dy = y;
    }
    bool hasY = false;
    bool hasXY = false;
    float dx = 0.0f;
    float dy = 0.0f;
};

// A simple DefineShape of straight lines, in pixels.
class flaDefineShape : public flaActionRecord
{
public:
    explicit flaDefineShape(int id) : flaActionRecord(2), m_id(id) {}
    int GetId() const { return m_id; }
    flaBoundingBox& GetBoundingBox() { return m_bounds; }
    flaFillStyle* AddFillStyle(int type);
    flaLineStyle* AddLineStyle();
    flaLine* AddLine();
    void SetHasLineStyle(bool on) { m_lineStyle = on; }
    void SetHasAltFillStyle(bool on) { m_fillStyle1 = on; }
    void SetHasMove(bool on) { m_move = on; }
    void SetMovePoint(float x, float y)
    {
        m_moveX = x;
        m_moveY = y;
    }
    void DumpActionRecordInFile(flaDump& dump) override;

private:
    int m_id;
    flaBoundingBox m_bounds;
    std::vector<std::unique_ptr<flaFillStyle>> m_fills;
    std::vector<std::unique_ptr<flaLineStyle>> m_lines;
    std::vector<std::unique_ptr<flaLine>> m_edges;
    bool m_lineStyle = false;
    bool m_fillStyle1 = false;
    bool m_move = false;
    float m_moveX = 0.0f;
    float m_moveY = 0.0f;
};

// A DoAction tag owning its action records; the builder appends End itself.
class flaActionDoAction : public flaActionRecord
{
public:
    flaActionDoAction() : flaActionRecord(12) {}
    void AddActionRecord(flaActionRecord* record) { m_records.emplace_back(record); }
    void CallMethod() { AddActionRecord(new flaActionRecord(0x52)); }
    void CallFunction() { AddActionRecord(new flaActionRecord(0x3D)); }
    void GetVariable() { AddActionRecord(new flaActionRecord(0x1C)); }
    void SetVariable() { AddActionRecord(new flaActionRecord(0x1D)); }
    void SetAttribute() { AddActionRecord(new flaActionRecord(0x4F)); }
    void Divide() { AddActionRecord(new flaActionRecord(0x0D)); }
    void Multiply() { AddActionRecord(new flaActionRecord(0x0C)); }
    void TypedAdd() { AddActionRecord(new flaActionRecord(0x47)); }
    void TypedEquals() { AddActionRecord(new flaActionRecord(0x49)); }
    void Not() { AddActionRecord(new flaActionRecord(0x12)); }
    void End() { AddActionRecord(new flaActionRecord(0x00)); }
    void Play() { AddActionRecord(new flaActionPlay); }
    void GoToFrame(int frame);
    void BranchIfTrue(int offset) { AddActionRecord(new flaActionBranchIfTrue(offset)); }
    void DeclareDictionary(flaDictionaryEntryList const* entries);
    void DumpActionRecordInFile(flaDump& dump) override;

private:
    flaActionRecordList m_records;
};

// The actions the frame writer collects to drive sprites; written as one DoAction closed by an end byte.
class flaAction
{
public:
    void AddActionRecord(flaActionRecord* record) { m_records.emplace_back(record); }
    bool IsEmpty() const { return m_records.empty(); }
    void DumpDoActionTag(flaDump& dump);

private:
    flaActionRecordList m_records;
};
