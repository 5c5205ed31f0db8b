#include "FX_Effects.h"

#include "CInterpolation.h"
#include "CPersistentStore.h"
#include "SP_FunctionPrefs.h"
#include "UT_Translate.h"

#include <algorithm>
#include <cstring>
#include <memory>

template <> unsigned short const CPersistentType<FX_ColorTransform>::s_id = 500;
template <> unsigned short const CPersistentType<FX_ClipEffect>::s_id = 501;
template <> unsigned short const CPersistentType<FX_DropShadow>::s_id = 502;
static CPersistentType<FX_ColorTransform> s_colorTransformType("FX_ColorTransform");
static CPersistentType<FX_ClipEffect> s_clipEffectType("FX_ClipEffect");
static CPersistentType<FX_DropShadow> s_dropShadowType("FX_DropShadow");

namespace
{
// The colour transform's flag is stored from this version on.
constexpr int kColorFlagVersion = 54;
// The length of a new effect's functions: the default effect duration.
constexpr int kDefaultEffectFrames = 20;

// The Qt translation context of the texts of this file.
char const* const kTranslationContext = "FX_Effects";

} // namespace

FX_Base::~FX_Base() = default;

// --- colour transform ---

FX_ColorTransform::FX_ColorTransform()
{
    for (int channel = 0; channel < eChannelCount; ++channel)
    {
        double const value = channel < eRedOffset ? 1.0 : 0.0;
        m_functions[channel] = new CInterpolation(float(value), 0, value, kDefaultEffectFrames - 1, value);
    }
    NeverCreateConstantKeys();
}

FX_ColorTransform::~FX_ColorTransform()
{
    for (CInterpolation*& function : m_functions)
    {
        delete function;
        function = nullptr;
    }
}

void FX_ColorTransform::NeverCreateConstantKeys()
{
    for (CInterpolation* function : m_functions)
        function->SetNeverCreateConstantKeyFrame(true);
}

UT_String FX_ColorTransform::GetEffectName() const
{
    return UT_Translate("Colour Transform", kTranslationContext);
}

int FX_ColorTransform::Range()
{
    return m_functions[eRedMultiplier]->GetDuration();
}

bool FX_ColorTransform::IsKeyFrame(int frame)
{
    return m_functions[eRedMultiplier]->IsKeyPoint(frame);
}

void FX_ColorTransform::GetColorTransform(float multipliers[4], float offsets[4], int frame)
{
    int const duration = m_functions[eRedOffset]->GetDuration();
    frame = std::max(0, std::min(frame, duration - 1));
    for (int i = 0; i < 4; ++i)
    {
        multipliers[i] = float(m_functions[eRedMultiplier + i]->ValueAt(frame));
        offsets[i] = float(m_functions[eRedOffset + i]->ValueAt(frame));
    }
}

void FX_ColorTransform::UpdateFunction(Channel channel, CFunctionBase* function)
{
    auto* linear = dynamic_cast<CInterpolation*>(function);
    if (!linear || channel < 0 || channel >= eChannelCount || linear == m_functions[channel])
        return;
    delete m_functions[channel];
    m_functions[channel] = linear;
}

void FX_ColorTransform::AddKeyFrame(int frame)
{
    bool const linear = SP_FunctionPrefs::Current().useLinearSpline;
    for (CInterpolation* function : m_functions)
        if (!function->IsKeyPoint(frame))
            function->AddPoint(linear, false, frame, function->ValueAt(frame), true);
}

void FX_ColorTransform::RemoveKeyFrame(int frame)
{
    for (CInterpolation* function : m_functions)
        if (function->IsKeyPoint(frame))
            function->RemovePoint(function->GetKeyPointNumber(frame));
}

void FX_ColorTransform::SetAllFunctionDuration(int duration)
{
    CInterpolation* red = m_functions[eRedMultiplier];
    int const before = red->GetDuration();
    std::size_t const keys = red->GetPointList()->size();
    NeverCreateConstantKeys();
    bool added = false;
    for (CInterpolation* function : m_functions)
    {
        function->ChangeDuration(short(duration), false, false, false);
        added = added || function->GetPointList()->size() > keys;
    }
    // A lengthened function gains a key where it used to end; every channel keeps its keys in step.
    if (added)
        AddKeyFrame(before - 1);
}

void FX_ColorTransform::Store(CPersistentStore& store) const
{
    for (CInterpolation const* function : m_functions)
        store.StoreObject(function);
    store << m_flag;
}

void FX_ColorTransform::Load(CPersistentStore& store)
{
    for (CInterpolation*& function : m_functions)
    {
        std::unique_ptr<CPersistentObjBase> object(store.LoadDynamic());
        if (auto* linear = dynamic_cast<CInterpolation*>(object.get()))
        {
            object.release();
            delete function;
            function = linear;
        }
    }
    bool flag = false;
    if (store.GetFileVersion() >= kColorFlagVersion)
        store >> flag;
    m_flag = flag;
    NeverCreateConstantKeys();
}

// --- clipping ---

UT_String FX_ClipEffect::GetStaticEffectName()
{
    return UT_Translate("Clipping", kTranslationContext);
}

std::vector<UT_String> FX_ClipEffect::GetParamList() const
{
    return {UT_Translate("Mask", kTranslationContext)};
}

// --- drop shadow ---

UT_String FX_DropShadow::GetEffectName() const
{
    return UT_Translate("Drop Shadow", kTranslationContext);
}

VS_Matrix const& FX_DropShadow::GetMatrix()
{
    m_matrix.IdentityMatrix();
    m_matrix.m[0] = float(m_u.x);
    m_matrix.m[1] = float(m_u.y);
    m_matrix.m[4] = float(m_v.x);
    m_matrix.m[5] = float(m_v.y);
    m_matrix.m[12] = float(m_p.x);
    m_matrix.m[13] = float(m_p.y);
    return m_matrix;
}

void FX_DropShadow::GetColorTransform(float multipliers[4], float offsets[4], int) const
{
    unsigned char bytes[4];
    std::memcpy(bytes, &m_colour, sizeof bytes);
    for (int i = 0; i < 3; ++i)
        offsets[i] = float(bytes[i]);
    offsets[3] = 255.0f * m_alpha;
    std::fill(multipliers, multipliers + 4, 0.0f);
}

void FX_DropShadow::Store(CPersistentStore& store) const
{
    store << m_flagA << m_flagB << m_u.x << m_u.y << m_v.x << m_v.y << m_p.x << m_p.y << m_alpha
          << static_cast<unsigned int>(m_colour);
}

void FX_DropShadow::Load(CPersistentStore& store)
{
    unsigned int colour = 0;
    store >> m_flagA >> m_flagB >> m_u.x >> m_u.y >> m_v.x >> m_v.y >> m_p.x >> m_p.y >> m_alpha >> colour;
    m_colour = colour;
}

// --- factory ---

FX_Factory& FX_Factory::GetInstance()
{
    static FX_Factory factory;
    return factory;
}

FX_Base* FX_Factory::BuildEffect(int type) const
{
    switch (type)
    {
    case eColorTransform:
        return new FX_ColorTransform();
    case eClipEffect:
        return new FX_ClipEffect();
    case eDropShadow:
        return new FX_DropShadow();
    default:
        return nullptr;
    }
}
