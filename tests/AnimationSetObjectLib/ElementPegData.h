#pragma once
// The shared peg record as the element levels see it, for the scene model tests: the library above the
// scene model supplies the real one under the stored-class id 10; this one keeps the static values, the
// duration, the flags and the rotation function, stores them and copies itself, which is all an element asks
// of its peg data.

#include "AS_CommonLevel.h"
#include "AS_CommonPegSource.h"
#include "C3DFunction.h"
#include "CFunctionBase.h"

class ElementPegData : public AS_CommonLevel, public AS_CommonPegSource
{
public:
    ElementPegData() = default;

    void Load(CPersistentStore& store) override;
    void Store(CPersistentStore& store) const override;
    AS_CommonPegSource* CopyPegData() const override;

    int GetPegDuration() const override { return m_duration; }
    void SetPegDuration(int d) override { m_duration = d; }
    CFunctionBox* GetPegVelocityBox() override { return &m_velocity; }
    CFunctionBox* GetPegRotationAngleBox() override { return &m_rotation; }
    CFunctionBox* GetPegScaleNSBox() override { return &m_scaleNS; }
    CFunctionBox* GetPegScaleEWBox() override { return &m_scaleEW; }
    CFunctionBox* GetPegSkewingAngleBox() override { return &m_skew; }
    C3DFunctionBox* GetPegPivotPointBox() override { return &m_pivot; }
    C3DFunctionBox* GetPegMotionPathBox() override { return &m_path; }
    double GetPegStaticRotation() const override { return m_staticRotation; }
    double GetPegStaticScaleNS() const override { return m_staticScaleNS; }
    double GetPegStaticScaleEW() const override { return m_staticScaleEW; }
    double GetPegStaticSkewing() const override { return m_staticSkew; }
    bool GetPivotAppliesToScaling() const override { return false; }
    bool IsRotationOrientedToPath() const override { return false; }
    bool IsVelocityScalingLinked() const override { return false; }
    void SetVelocityScalingLink(bool) override {}
    void SetPegVelocity(CFunctionBase* f) override { m_velocity.Replace(f); }
    void SetPegRotationAngle(CFunctionBase* f) override { m_rotation.Replace(f); }
    void SetPegScaleNS(CFunctionBase* f) override { m_scaleNS.Replace(f); }
    void SetPegScaleEW(CFunctionBase* f) override { m_scaleEW.Replace(f); }
    void SetPegSkewingAngle(CFunctionBase* f) override { m_skew.Replace(f); }
    void SetPegPivotPoint(C3DFunction* f) override { m_pivot.Replace(f); }
    void SetPegMotionPath(C3DFunction* f) override { m_path.Replace(f); }
    bool GetProportionalScaling() const override { return m_proportional; }
    void SetProportionalScaling(bool p) override { m_proportional = p; }
    void SetPegStaticRotation(double v) override { m_staticRotation = v; }
    void SetPegStaticScaleNS(double v) override { m_staticScaleNS = v; }
    void SetPegStaticScaleEW(double v) override { m_staticScaleEW = v; }
    void SetPegStaticSkewing(double v) override { m_staticSkew = v; }
    void SetPivotAppliesToScaling(bool) override {}
    void SetRotationOrientedToPath(bool) override {}
    void SetConstantPivot(C3DPoint const&) override {}
    void RecalcBoundingCube(VS_Matrix const&) override {}
    void GetBoundingCube(SP_Cube&, VS_Matrix const&) override {}

private:
    int m_duration = 0;
    CFunctionBox m_velocity;
    CFunctionBox m_rotation;
    CFunctionBox m_scaleNS;
    CFunctionBox m_scaleEW;
    CFunctionBox m_skew;
    C3DFunctionBox m_pivot;
    C3DFunctionBox m_path;
    double m_staticRotation = 0.0;
    double m_staticScaleNS = 1.0;
    double m_staticScaleEW = 1.0;
    double m_staticSkew = 0.0;
    bool m_proportional = false;
};
