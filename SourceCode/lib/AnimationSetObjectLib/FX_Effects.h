#pragma once
// The effects an effect level applies to the levels under it: a colour transform that multiplies and offsets
// the colour channels over time, a clipping effect whose mask artwork clips, and a drop shadow that repeats
// the artwork in one flat colour under its own 2x3 transform.

#include "CPersistentObjBase.h"
#include "CPersistentType.h"
#include "UT_String.h"
#include "VS_Matrix.h"

#include <cstdint>
#include <vector>

class CFunctionBase;
class CInterpolation;

class FX_Base : public CPersistentObjBase
{
public:
    ~FX_Base() override;

    // Names of the parameter rows an effect level of this effect gets.
    virtual std::vector<UT_String> GetParamList() const { return {}; }
    virtual bool IsComposite() const { return false; }
    virtual UT_String GetEffectName() const = 0;
    virtual bool IsEffectDynamic() const { return false; }
    virtual void SetAllFunctionDuration(int) {}
    virtual int GetEffectType() const = 0;
    virtual int Range() { return 0; }
    virtual bool IsKeyFrame(int) { return false; }
    virtual bool IsClonable() const = 0;
};

class FX_ColorTransform : public FX_Base
{
public:
    enum Channel
    {
        eRedMultiplier,
        eGreenMultiplier,
        eBlueMultiplier,
        eAlphaMultiplier,
        eRedOffset,
        eGreenOffset,
        eBlueOffset,
        eAlphaOffset,
        eChannelCount
    };

    // Twenty frames: multipliers 1 and offsets 0 keyed at frames 0 and 19.
    FX_ColorTransform();
    ~FX_ColorTransform() override;
    FX_ColorTransform(FX_ColorTransform const&) = delete;
    FX_ColorTransform& operator=(FX_ColorTransform const&) = delete;

    void Load(CPersistentStore& store) override;
    void Store(CPersistentStore& store) const override;
    UT_String GetEffectName() const override;
    bool IsEffectDynamic() const override { return true; }
    void SetAllFunctionDuration(int duration) override;
    int GetEffectType() const override { return 0; }
    int Range() override;
    bool IsKeyFrame(int frame) override;
    bool IsClonable() const override { return true; }

    // Frames before 0 read frame 0, frames past the functions their last frame.
    void GetColorTransform(float multipliers[4], float offsets[4], int frame);
    CInterpolation* GetFunction(Channel channel) const { return m_functions[channel]; }
    // A linear function replaces the channel's (the effect owns it); anything else changes nothing.
    void UpdateFunction(Channel channel, CFunctionBase* function);
    void UpdateRedMultiplicative(CFunctionBase* f) { UpdateFunction(eRedMultiplier, f); }
    void UpdateGreenMultiplicative(CFunctionBase* f) { UpdateFunction(eGreenMultiplier, f); }
    void UpdateBlueMultiplicative(CFunctionBase* f) { UpdateFunction(eBlueMultiplier, f); }
    void UpdateAlphaMultiplicative(CFunctionBase* f) { UpdateFunction(eAlphaMultiplier, f); }
    void UpdateRedAdditive(CFunctionBase* f) { UpdateFunction(eRedOffset, f); }
    void UpdateGreenAdditive(CFunctionBase* f) { UpdateFunction(eGreenOffset, f); }
    void UpdateBlueAdditive(CFunctionBase* f) { UpdateFunction(eBlueOffset, f); }
    void UpdateAlphaAdditive(CFunctionBase* f) { UpdateFunction(eAlphaOffset, f); }
    // Keys every function that has none at frame, with its present value.
    void AddKeyFrame(int frame);
    void RemoveKeyFrame(int frame);
    bool GetFlag() const { return m_flag; }
    void SetFlag(bool flag) { m_flag = flag; }

private:
    void NeverCreateConstantKeys();

    CInterpolation* m_functions[eChannelCount] = {};
    bool m_flag = false;
};

class FX_ClipEffect : public FX_Base
{
public:
    static UT_String GetStaticEffectName();

    void Load(CPersistentStore&) override {}
    void Store(CPersistentStore&) const override {}
    std::vector<UT_String> GetParamList() const override;
    bool IsComposite() const override { return true; }
    UT_String GetEffectName() const override { return GetStaticEffectName(); }
    int GetEffectType() const override { return 2; }
    bool IsClonable() const override { return false; }
};

class FX_DropShadow : public FX_Base
{
public:
    struct Vector2
    {
        double x = 0.0;
        double y = 0.0;
    };

    void Load(CPersistentStore& store) override;
    void Store(CPersistentStore& store) const override;
    UT_String GetEffectName() const override;
    int GetEffectType() const override { return 5; }
    bool IsClonable() const override { return true; }

    // The shadow's transform: u in elements 0 and 1, v in 4 and 5, p in 12 and 13 of an identity matrix.
    VS_Matrix const& GetMatrix();
    // The frame is ignored: the artwork painted in the shadow colour.
    void GetColorTransform(float multipliers[4], float offsets[4], int frame) const;

    bool m_flagA = true;
    bool m_flagB = false;
    float m_alpha = 0.5f;
    // Red, green and blue in the first three bytes in memory.
    std::uint32_t m_colour = 0;
    Vector2 m_u{1.0, 0.0};
    Vector2 m_v{1.0, 1.0};
    Vector2 m_p{0.0, 0.0};

private:
    VS_Matrix m_matrix = VS_Matrix::CreateIdentity();
};

class FX_Factory
{
public:
    enum FXType
    {
        eColorTransform = 6,
        eClipEffect = 7,
        eDropShadow = 8
    };

    static FX_Factory& GetInstance();
    // A new effect of the kind, owned by the caller; null for any other value.
    FX_Base* BuildEffect(int type) const;

private:
    FX_Factory() = default;
};

template <> unsigned short const CPersistentType<FX_ColorTransform>::s_id;
template <> unsigned short const CPersistentType<FX_ClipEffect>::s_id;
template <> unsigned short const CPersistentType<FX_DropShadow>::s_id;
