#include "SP_DropMode.h"

void SP_DropMode::SetAllFunctions(bool selected)
{
    m_velocity = m_motion = m_scaling = m_rotation = m_skew = m_pivotPath = selected;
    m_boneRotation = m_boneLength = m_bonePositionX = m_bonePositionY = selected;
}
