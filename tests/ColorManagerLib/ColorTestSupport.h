#pragma once
// Helpers shared by the colour library's tests (and the colour command tests): byte tables, streams written
// and read back, solid colours added to a palette, and a canvas registry that records what the colours
// register (the rendering library is not part of these tests).

#include "CM_Color.h"
#include "CPersistentObjBase.h"
#include "CPersistentStore.h"
#include "DB_MemFile.h"
#include "VS_CanvasObjRegisterIntrf.h"

#include <QString>

class CM_Palette;

#include <memory>
#include <string>
#include <vector>

namespace color_test
{

// "0a 1B | ff": hexadecimal byte pairs; blanks and bars only separate.
std::vector<unsigned char> Hex(char const* text);
std::string ToHex(std::vector<unsigned char> const& bytes);
std::vector<unsigned char> Bytes(DB_MemFile const& memory);
void Fill(DB_MemFile& memory, std::vector<unsigned char> const& bytes);
// The bytes of a file; empty when it cannot be read.
std::vector<unsigned char> FileBytes(QString const& path);

// The object's typed form (type id and fields) written by a store of the given version.
std::vector<unsigned char> StoreTyped(CPersistentObjBase const& object,
                                      int version = CPersistentStore::kCurrentVersion,
                                      bool compatibility = false);

// Reads a typed object from the bytes with a store of the given version; the caller owns it.
template <class T>
std::unique_ptr<T> LoadTyped(std::vector<unsigned char> const& bytes,
                             int version = CPersistentStore::kCurrentVersion, bool compatibility = false)
{
    DB_MemFile memory;
    Fill(memory, bytes);
    CPersistentStore in(&memory, true);
    in.SetFileVersion(version);
    in.SetCompatibility(compatibility);
    std::unique_ptr<CPersistentObjBase> object(in.LoadDynamic());
    std::unique_ptr<T> typed(dynamic_cast<T*>(object.get()));
    if (typed)
        object.release();
    return typed;
}

// A solid colour of the palette's first style, given that value in every style of the palette and added to
// it. With an id the colour keeps that id; without one (-1) it is given a fresh one.
CM_Color* AddSolid(CM_Palette& palette, char const* name, CM_Rgba const& value, long long id = -1);

struct CanvasCall
{
    enum Kind
    {
        eGradient,
        eTexture,
        eDestroy,
        eTile
    };
    Kind kind;
    VS_CanvasObjId id;
    void const* object;
    bool tile;
};

// Installed for its lifetime.
class RecordingCanvasRegistry : public VS_CanvasObjRegisterIntrf
{
public:
    RecordingCanvasRegistry() : m_previous(_instance) { _instance = this; }
    ~RecordingCanvasRegistry() override { _instance = m_previous; }

    void AddGradientCanvasObj(VS_CanvasObjId id, CM_Color* colour) override
    {
        calls.push_back({CanvasCall::eGradient, id, colour, false});
    }
    void AddTextureCanvasObj(VS_CanvasObjId id, BM_ZVTBitmap* bitmap) override
    {
        calls.push_back({CanvasCall::eTexture, id, bitmap, false});
    }
    void DestroyAllCanvasObj(VS_CanvasObjId id) override
    {
        calls.push_back({CanvasCall::eDestroy, id, nullptr, false});
    }
    void SetTile(VS_CanvasObjId id, bool tile) override
    {
        calls.push_back({CanvasCall::eTile, id, nullptr, tile});
    }

    std::vector<CanvasCall> calls;

private:
    VS_CanvasObjRegisterIntrf* m_previous;
};

} // namespace color_test
