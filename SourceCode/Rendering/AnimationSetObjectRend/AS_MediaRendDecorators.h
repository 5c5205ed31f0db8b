#pragma once
// Drawing, measuring and lasso-testing the scene a media object links, at a frame: the linked scene is
// composed with a compositor of its own and its perspective flattened. The sequence and level decorators
// convert a frame of the linking scene into the media object's frame first.

class AS_DrawingDrawIntrf;
class AS_MediaLinkLevelObj;
class AS_MediaObj;
class AS_MediaSequence;
class CGraphicOps;
class GR_BezierPath2d;
class SP_Cube;

class AS_MediaObjRendDecorator
{
public:
    explicit AS_MediaObjRendDecorator(AS_MediaObj const* media, AS_DrawingDrawIntrf* drawer = nullptr)
        : m_media(media), m_drawer(drawer)
    {
    }
    void Draw(CGraphicOps& ops, unsigned frame) const;
    void GetBoundingCube(unsigned frame, SP_Cube& cube) const;
    bool IsIntersecting(int frame, GR_BezierPath2d const& path) const;

private:
    AS_MediaObj const* m_media;
    AS_DrawingDrawIntrf* m_drawer;
};

class AS_MediaSequenceRendDecorator
{
public:
    explicit AS_MediaSequenceRendDecorator(AS_MediaSequence const* sequence,
                                           AS_DrawingDrawIntrf* drawer = nullptr)
        : m_sequence(sequence), m_drawer(drawer)
    {
    }
    void Draw(CGraphicOps& ops, unsigned frame) const;
    void GetBoundingCube(unsigned frame, SP_Cube& cube) const;
    bool IsIntersecting(int frame, GR_BezierPath2d const& path) const;

private:
    AS_MediaSequence const* m_sequence;
    AS_DrawingDrawIntrf* m_drawer;
};

class AS_MediaLinkLevelObjDecorator
{
public:
    explicit AS_MediaLinkLevelObjDecorator(AS_MediaLinkLevelObj const* level) : m_level(level) {}
    // Extends the cube by the linked scene at the frame; leaves it when no sequence covers the frame.
    void GetBoundingCube(unsigned frame, SP_Cube& cube) const;

private:
    AS_MediaLinkLevelObj const* m_level;
};
