// Loads a keyframed function or a 3D path from untrusted bytes, then evaluates, samples and stores what was
// loaded. The first byte picks the file version the rest is read as, so that the layouts of older files are
// reached too. Links ScenePlanningFunctions (and through it DatabaseLib, PrefsCore, GraphicGeometry).

#include "C3DFunction.h"
#include "CCatmullCurve.h"
#include "CDiscretizedCurve.h"
#include "CFunctionBase.h"
#include "CInterpolation.h"
#include "CPersistentStore.h"
#include "DB_Exception.h"
#include "DB_MemFile.h"
#include "UserSettings.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace
{

// Versions with a layout of their own: the resolution (32), the constant-Z flag (52), key constant flags
// (53), default values (54), and the current one.
constexpr int kVersions[] = {31, 32, 51, 52, 53, 54, CPersistentStore::kCurrentVersion};

void Exercise(CFunctionBase& f)
{
    for (double frame : {-1.0, 0.0, 0.5, 3.25, 17.0, 1e9})
        f.ValueAt(frame);
    CDiscretizedCurve curve;
    f.DiscretizeCurve(curve, 35.0);
    f.FrameFromValue(curve, 50.0, 2.0);
    f.GetDuration();
    f.GetSegmentKeyPoint(2.5);
    f.GetTangentAtFrame(2.5);
}

void Exercise(C3DFunction& f)
{
    CFunctionBox velocity(new CInterpolation(0.0f, 0, 0.0, short(std::max(f.GetDuration() - 1, 1)), 100.0));
    for (int connected = 0; connected < 2; ++connected)
    {
        if (auto* smooth = dynamic_cast<CCatmullCurve*>(&f))
            smooth->SetVelocity(connected ? &velocity : nullptr);
        f.DiscretizeCurve(true);
        for (double frame : {-1.0, 0.0, 0.5, 2.0, 7.75, 40.0, 1e9})
            f.ValueAt(frame);
        C3DPoint at, before, after;
        f.GetBracketedFramePoint(3, at, before, after);
    }
    if (auto* smooth = dynamic_cast<CCatmullCurve*>(&f))
        smooth->SetVelocity(nullptr);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Preferences read while loading come from an empty store, never the user's.
    UserSettings::SetStoreFiles("/dev/null", "/dev/null");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    if (size < 1)
        return 0;
    int const version = kVersions[data[0] % (sizeof(kVersions) / sizeof(kVersions[0]))];
    DB_MemFile memory;
    memory.Write(data + 1, static_cast<unsigned long>(size - 1));
    memory.Reset();
    CPersistentStore store(&memory, true);
    store.SetFileVersion(version);
    std::unique_ptr<CPersistentObjBase> object;
    try
    {
        object.reset(store.LoadDynamic());
    }
    catch (DB_Exception const&)
    {
        return 0;
    }
    if (auto* function = dynamic_cast<CFunctionBase*>(object.get()))
        Exercise(*function);
    else if (auto* path = dynamic_cast<C3DFunction*>(object.get()))
        Exercise(*path);
    if (object)
    {
        DB_MemFile out;
        CPersistentStore writer(&out, true);
        writer.StoreObject(object.get());
    }
    return 0;
}
