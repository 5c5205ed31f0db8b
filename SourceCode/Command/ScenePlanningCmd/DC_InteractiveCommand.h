#pragma once
// The drag-time commands of the scene tools. They descend from UT_Command but are never run through the
// undo manager: Execute does nothing and returns no inverse. A tool owns its interactive command; button
// down calls Initialize, each move a change operation that writes the new value straight into the scene
// (computed from the values captured at the start, so moves do not accumulate error), and release calls
// Finalize, which puts the captured values back and records exactly one undo step made of update commands.

#include "UT_Command.h"
#include "VS_Matrix.h"

class AS_DopeSheetLevelObj;
class CAnimationSetObj;
class CGraphicOps;
class SPO_SettingsMgr;
class UT_ComplexCommand;
class VS_CanvasObjBuilder;
class VS_RGBA;
class VS_Vector;
struct SP_ToolContext;

class DC_InteractiveCommand : public UT_Command
{
public:
    explicit DC_InteractiveCommand(SPO_SettingsMgr* settings);
    ~DC_InteractiveCommand() override;

    UT_Command* Execute() override { return nullptr; }

    // The interactive flag on; subclasses capture what the drag will restore.
    virtual void Initialize(CAnimationSetObj* animationSet, AS_DopeSheetLevelObj* level);
    // The interactive flag off; subclasses restore and record.
    virtual void Finalize(SP_ToolContext& context);
    virtual void SetSelectedHandle(int handle);

    // The parent matrix of the global cell iterator's current level at its current frame, and its inverse.
    void InitializeMatrix();
    bool IsMatrixValid() const { return m_matrixValid; }
    VS_Matrix const& GetParentMatrix() const { return m_parentMatrix; }
    VS_Matrix const& GetInverseParentMatrix() const { return m_inverseParentMatrix; }
    bool IsInteractive() const { return m_interactive; }

    // Opaque black while drawing for display; the picking colour of the object being drawn while picking
    // (nothing without a picking transform).
    static void SetDefaultColor(VS_CanvasObjBuilder* builder, CGraphicOps& graphicOps);
    static void SetColor(VS_CanvasObjBuilder* builder, VS_RGBA const& colour);

protected:
    VS_Matrix m_parentMatrix;
    VS_Matrix m_inverseParentMatrix;
    bool m_matrixValid = false;
    CAnimationSetObj* m_animationSet = nullptr;
    SPO_SettingsMgr* m_settings;
    bool m_interactive = false;
};

// The base of the two transform commands, which the transform tool drives with a whole matrix.
class DC_InteractiveTransformCommand : public UT_Command
{
public:
    ~DC_InteractiveTransformCommand() override;

    virtual void Initialize() = 0;
    virtual void Finalize(SP_ToolContext& context, VS_Matrix& matrix, bool mirrorX, bool mirrorY,
                          bool allowDepth) = 0;
    // Moving the pivot is the transform tool's own business.
    virtual void FinalizePivotMove(SP_ToolContext&) {}
    virtual bool IsInInteractiveMode() = 0;
    virtual void ApplyTransform(SP_ToolContext& context, VS_Matrix& matrix, bool mirrorX, bool mirrorY,
                                bool allowDepth, bool skewOnly) = 0;
    virtual void MovePivot(VS_Vector const&) {}
    virtual void SetDefaultColor(VS_CanvasObjBuilder* builder, CGraphicOps& graphicOps);
    virtual void ApplyTransform(SP_ToolContext& context, VS_Matrix& matrix, bool mirrorX, bool mirrorY,
                                bool allowDepth, UT_ComplexCommand* group, bool skewOnly) = 0;

    // While set, the live changes leave every scale as it was and take only the turn, the lean and the move
    // from the matrix: a lean applied to a turned selection would otherwise read back as a stretch too.
    void KeepScales(bool keep) { m_keepScales = keep; }

protected:
    bool m_keepScales = false;
};
