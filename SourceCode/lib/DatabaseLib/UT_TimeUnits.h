#pragma once
// How frames are numbered in the exposure sheet and the timeline: plain frame
// numbers counted in tens, or film feet and frames counted in sixteens.

#include <memory>

class UT_TimeUnits
{
public:
    // A fixed underlying type: values read from preferences may be any number and must be safe to hold.
    enum eTimeUnits : int
    {
        eFrames = 1,       // decimal frame numbers
        eFeetAndFrames = 2 // 16 frames to the foot
    };

    virtual ~UT_TimeUnits();

    // The one instance, made on first use with frame numbering.
    static UT_TimeUnits* GetInstance();

    void SetNumberingSystem(eTimeUnits system) { m_system = system; }
    eTimeUnits GetNumberingSystem() const { return m_system; }

    // The step between labelled rows.
    int GetLabelDelta() const;
    // Whether the row of the zero-based frame index carries a label.
    bool ShouldLabelCell(int cell) const;
    // Writes the label of the zero-based frame index; the buffer must hold
    // kMaxFrameLabelSize bytes.
    void GetFrameLabel(int cell, char* buffer) const;
    // 0 or 1, for alternating row shading.
    int GetCellColorIndex(int cell) const;

    // Eleven digits, a colon, eleven digits and the terminator.
    static constexpr int kMaxFrameLabelSize = 24;

private:
    UT_TimeUnits() = default;

    eTimeUnits m_system = eFrames;
    static std::unique_ptr<UT_TimeUnits> m_pInstance;
};
