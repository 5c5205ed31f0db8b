#pragma once
// Shared helpers of the function tests: functions built from key tables, stream round trips at a chosen
// file version, and the preferences the edits read.

#include "C3DFunction.h"
#include "CFunctionBase.h"

#include <memory>
#include <vector>

class CSpline;

namespace fn_test
{

struct Key
{
    double frame;
    double value;
    bool constant = false;
};

// Keys of any kind, numbered in order.
template <class F> std::unique_ptr<F> Make(std::vector<Key> const& keys)
{
    auto f = std::make_unique<F>();
    for (Key const& k : keys)
        f->AddPoint(true, k.constant, k.frame, k.value, false);
    f->Resequence();
    return f;
}

std::vector<double> Frames(CFunctionBase const& f);
std::vector<double> Values(CFunctionBase const& f);
std::vector<double> Frames(C3DFunction const& f);

// The bytes StoreObject writes at the current version.
std::vector<unsigned char> Stored(CPersistentObjBase const& object);
// The object LoadDynamic reads from bytes written at version.
std::unique_ptr<CPersistentObjBase> Loaded(std::vector<unsigned char> const& bytes, int version);

// Sets a preference of the section "Scene" for the rest of the test.
class ScopedScenePref
{
public:
    ScopedScenePref(char const* key, int value);
    ~ScopedScenePref();
    ScopedScenePref(ScopedScenePref const&) = delete;
    ScopedScenePref& operator=(ScopedScenePref const&) = delete;

private:
    char const* m_key;
};

} // namespace fn_test
