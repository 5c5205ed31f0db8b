#pragma once
// What a paste of a copied motion-path point takes over (the paste-special choices), and the copied point
// itself as the clipboard carries it.

#include "SP_Points.h"

struct SP_SplinePointPasteSpec
{
    bool m_motionX = false;
    bool m_motionY = false;
    bool m_motionZ = false;
    bool m_tension = false;
    bool m_continuity = false;
    bool m_bias = false;
    bool m_pivot = false;
    bool m_rotation = false;
    bool m_scaleX = false;
    bool m_scaleY = false;
};

// What a copied motion-path point carries: the peg's state at the point's frame.
struct SP_SplinePointClipboardInfo
{
    // The path position plus the peg's offsets.
    C3DPoint m_motion;
    float m_tension = 0.0f;
    float m_continuity = 0.0f;
    float m_bias = 0.0f;
    C3DPoint m_pivot;
    float m_rotation = 0.0f;
    float m_scaleX = 0.0f;
    float m_scaleY = 0.0f;
};
