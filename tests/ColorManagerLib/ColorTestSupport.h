#pragma once
// Helpers shared by the colour library's tests (and the colour command tests): the shared byte tables and
// stream failures, streams written and read back, solid colours added to a palette, an observer recording a
// palette list's notifications, and a canvas registry that records what the colours register (the rendering
// library is not part of these tests).

#include "ByteTestSupport.h"
#include "CM_Color.h"
#include "CM_Palette.h"
#include "CM_PaletteListObserverInterface.h"
#include "CPersistentObjBase.h"
#include "CPersistentStore.h"
#include "DB_MemFile.h"
#include "VS_CanvasObjRegisterIntrf.h"

#include <memory>
#include <vector>

namespace color_test
{

using test_support::Bytes;
using test_support::FailureOf;
using test_support::FileBytes;
using test_support::Fill;
using test_support::Hex;
using test_support::ToHex;

// The object's typed form (type id and fields) written by a store of the given version.
inline std::vector<unsigned char> StoreTyped(CPersistentObjBase const& object,
                                             int version = CPersistentStore::kCurrentVersion,
                                             bool compatibility = false)
{
    DB_MemFile memory;
    CPersistentStore out(&memory, true);
    out.SetFileVersion(version);
    out.SetCompatibility(compatibility);
    out.StoreObject(&object);
    return Bytes(memory);
}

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
inline CM_Color* AddSolid(CM_Palette& palette, char const* name, CM_Rgba const& value, long long id = -1)
{
    CM_StyleId const first = palette.GetStyleFromNdx(0);
    auto* colour = new CM_Color(first, UT_String(name), CM_Color::eSolidColor, id, id != -1);
    colour->AddColorMarker(first, CM_GradientData(0.0, value));
    for (int i = 1; i < palette.GetNumberOfStyles(); ++i)
        colour->DuplicateStyle(first, palette.GetStyleFromNdx(i));
    palette.AddColor(colour);
    return colour;
}

// Records every notification of the palette lists it observes, and their kinds apart.
struct NotificationRecorder : CM_PaletteListObserverInterface
{
    void OnUpdatePaletteList(CM_PaletteListData const& update) override
    {
        kinds.push_back(update.m_kind);
        data.push_back(update);
    }
    std::vector<int> kinds;
    std::vector<CM_PaletteListData> data;
};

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
