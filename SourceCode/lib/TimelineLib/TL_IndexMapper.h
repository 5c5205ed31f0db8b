#pragma once
// Frames to track columns and back, so that a zoomed-out view can show several frames per column.

class TL_IndexMapper
{
public:
    virtual ~TL_IndexMapper();
    // The column holding the frame.
    virtual int GetMappedIndex(int frame) const = 0;
    // The smallest column whose first frame is at or after the frame: exclusive ends.
    virtual int GetMappedIndexCeil(int frame) const = 0;
    // The first frame of the column.
    virtual int GetReverseMappedIndex(int column) const = 0;
    // The last frame of the column.
    virtual int GetMappedFrame(int column) const = 0;
};

class TL_TimelineMapper : public TL_IndexMapper
{
public:
    int GetMappedIndex(int frame) const override { return frame / m_framesPerCell; }
    int GetMappedIndexCeil(int frame) const override
    {
        return (frame + m_framesPerCell - 1) / m_framesPerCell;
    }
    int GetReverseMappedIndex(int column) const override { return column * m_framesPerCell; }
    int GetMappedFrame(int column) const override { return (column + 1) * m_framesPerCell - 1; }
    // At least 1.
    void SetFramesPerCell(int framesPerCell) { m_framesPerCell = framesPerCell < 1 ? 1 : framesPerCell; }
    int GetFramesPerCell() const { return m_framesPerCell; }

private:
    int m_framesPerCell = 1;
};
