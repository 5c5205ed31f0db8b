#include "DC_InteractiveCommand.h"

#include "AS_CellIteratorObservable.h"
#include "CGraphicOps.h"
#include "GR_PickingColorTransform.h"
#include "SP_LevelUtils.h"
#include "VS_CanvasObjBuilder.h"

DC_InteractiveCommand::DC_InteractiveCommand(SPO_SettingsMgr* settings) : m_settings(settings)
{
    m_parentMatrix.IdentityMatrix();
    m_inverseParentMatrix.IdentityMatrix();
    InitializeMatrix();
}

DC_InteractiveCommand::~DC_InteractiveCommand() = default;

void DC_InteractiveCommand::Initialize(CAnimationSetObj*, AS_DopeSheetLevelObj*)
{
    m_interactive = true;
}

void DC_InteractiveCommand::Finalize(SP_ToolContext&)
{
    m_interactive = false;
}

void DC_InteractiveCommand::SetSelectedHandle(int) {}

void DC_InteractiveCommand::InitializeMatrix()
{
    SP_Utils::GetParentMatrix(m_parentMatrix, AS_GlobalCellIteratorObservable.GetCurrentFrame(), nullptr);
    if (!m_inverseParentMatrix.MatrixInverse(m_parentMatrix))
        m_inverseParentMatrix.IdentityMatrix();
    m_matrixValid = true;
}

void DC_InteractiveCommand::SetDefaultColor(VS_CanvasObjBuilder* builder, CGraphicOps& graphicOps)
{
    if (!builder)
        return;
    if (!graphicOps.IsPicking())
    {
        builder->AddColor(VS_RGBA(0ul));
        return;
    }
    if (GR_PickingColorTransform* picking = graphicOps.GetPickingTransform())
        builder->AddColor(picking->ApplyColorTransform(VS_RGBA(0ul), CM_ColorId_t(0)));
}

void DC_InteractiveCommand::SetColor(VS_CanvasObjBuilder* builder, VS_RGBA const& colour)
{
    if (builder)
        builder->AddColor(colour);
}

DC_InteractiveTransformCommand::~DC_InteractiveTransformCommand() = default;

void DC_InteractiveTransformCommand::SetDefaultColor(VS_CanvasObjBuilder* builder, CGraphicOps& graphicOps)
{
    DC_InteractiveCommand::SetDefaultColor(builder, graphicOps);
}
