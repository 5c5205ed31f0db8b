#pragma once
// The transform tool's drags of the whole selection by one world matrix. The dynamic command keys the
// motion path, rotation, skew and scale functions of every peg at the current frame (extending a peg that
// does not reach the frame first); the static command changes the static offsets, rotation, skew and scales
// of every peg so that its total transform at the frame is the dragged one, and moves cameras.

#include "DC_InteractiveCommand.h"
#include "VS_Vector.h"

#include <vector>

class AS_DopeSheetLevelObj;
class AS_PegLevelBase;
class C3DFunction;
class CFunctionBase;

class DC_InteractiveDynamicTransformCommand : public DC_InteractiveTransformCommand
{
public:
    struct pegProperties
    {
        int levelId = -1;
        bool proportional = false;
        // Motion path, rotation, skew, north-south and east-west scale.
        bool snap[5] = {};
        VS_Matrix world;
        VS_Matrix local;
        C3DFunction* motionPath = nullptr;
        CFunctionBase* rotation = nullptr;
        CFunctionBase* skew = nullptr;
        CFunctionBase* scaleEW = nullptr;
        CFunctionBase* scaleNS = nullptr;
        VS_Vector position;
        VS_Vector pivot;
        VS_Vector scalingPivot;
        double rotationValue = 0.0;
        double skewValue = 0.0;
        VS_Vector scale;
    };

    DC_InteractiveDynamicTransformCommand();
    DC_InteractiveDynamicTransformCommand(DC_InteractiveDynamicTransformCommand const&) = delete;
    DC_InteractiveDynamicTransformCommand& operator=(DC_InteractiveDynamicTransformCommand const&) = delete;
    ~DC_InteractiveDynamicTransformCommand() override;

    UT_Command* Execute() override { return nullptr; }
    void Initialize() override;
    void Finalize(SP_ToolContext& context, VS_Matrix& matrix, bool mirrorX, bool mirrorY,
                  bool allowDepth) override;
    bool IsInInteractiveMode() override { return m_interactive; }
    void ApplyTransform(SP_ToolContext& context, VS_Matrix& matrix, bool mirrorX, bool mirrorY,
                        bool allowDepth, bool skewOnly) override;
    void ApplyTransform(SP_ToolContext& context, VS_Matrix& matrix, bool mirrorX, bool mirrorY,
                        bool allowDepth, UT_ComplexCommand* group, bool skewOnly) override;

private:
    void Capture(SP_ToolContext& context);
    void ClearRecords();

    std::vector<pegProperties> m_records;
    bool m_interactive = false;
    UT_ComplexCommand* m_group = nullptr;
    bool m_moved = false;
};

class DC_InteractiveStaticTransformCommand : public DC_InteractiveTransformCommand
{
public:
    struct staticProperties
    {
        int levelId = -1;
        bool proportional = false;
        VS_Matrix world;
        VS_Matrix local;
        VS_Vector offset;
        // The offsets or position exactly as held, put back at release.
        double exactOffset[3] = {};
        double rotation = 0.0;
        double skew = 0.0;
        double scaleEW = 0.0;
        double scaleNS = 0.0;
        VS_Vector pivot;
        VS_Vector scalingPivot;
    };

    UT_Command* Execute() override { return nullptr; }
    void Initialize() override;
    void Finalize(SP_ToolContext& context, VS_Matrix& matrix, bool mirrorX, bool mirrorY,
                  bool allowDepth) override;
    bool IsInInteractiveMode() override { return m_interactive; }
    void ApplyTransform(SP_ToolContext& context, VS_Matrix& matrix, bool mirrorX, bool mirrorY,
                        bool allowDepth, bool skewOnly) override;
    void ApplyTransform(SP_ToolContext& context, VS_Matrix& matrix, bool mirrorX, bool mirrorY,
                        bool allowDepth, UT_ComplexCommand* group, bool skewOnly) override;

private:
    std::vector<staticProperties> m_records;
    bool m_interactive = false;
};
