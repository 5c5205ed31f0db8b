#pragma once
// What a paste of a copied motion-path point takes over (the paste-special choices), and the copied point
// itself as the clipboard carries it.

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

struct SP_SplinePointClipboardInfo
{
    float m_x = 0.0f;
    float m_y = 0.0f;
    float m_z = 0.0f;
    float m_frame = 0.0f;
    float m_lockedInTime = 0.0f;
    float m_tension = 0.0f;
    float m_continuity = 0.0f;
    float m_bias = 0.0f;
    float m_velocity = 0.0f;
    float m_constantSegment = 0.0f;
    float m_reserved1 = 0.0f;
    float m_reserved2 = 0.0f;
};
