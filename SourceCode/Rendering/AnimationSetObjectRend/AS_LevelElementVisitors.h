#pragma once
// Bounding box and lasso tests of any element level (drawing levels and media links) at a frame, through
// the levels' visitor hook. Media links offer themselves as plain elements, so the element visit passes
// them on to the media-link visit.

#include "AS_Visitor.h"
#include "GR_BezierPath2d.h"
#include "GR_Box2d.h"

class AS_BaseLevelElement;
class AS_DrawingLevelObj;
class AS_MediaLinkLevelObj;

class AS_BaseLevelElementGetBBoxVisitor : public BaseVisitor,
                                          public Visitor<AS_BaseLevelElement, void>,
                                          public Visitor<AS_DrawingLevelObj, void>,
                                          public Visitor<AS_MediaLinkLevelObj, void>
{
public:
    explicit AS_BaseLevelElementGetBBoxVisitor(int frame) : m_frame(frame) {}
    void Visit(AS_BaseLevelElement& level) override;
    void Visit(AS_DrawingLevelObj& level) override;
    void Visit(AS_MediaLinkLevelObj& level) override;

    GR_Box2d m_box;
    int m_frame;
};

class AS_BaseLevelElementIsIntersectingVisitor : public BaseVisitor,
                                                 public Visitor<AS_BaseLevelElement, void>,
                                                 public Visitor<AS_DrawingLevelObj, void>,
                                                 public Visitor<AS_MediaLinkLevelObj, void>
{
public:
    AS_BaseLevelElementIsIntersectingVisitor(int frame, GR_BezierPath2d const& path)
        : m_frame(frame), m_path(path)
    {
    }
    void Visit(AS_BaseLevelElement& level) override;
    void Visit(AS_DrawingLevelObj& level) override;
    void Visit(AS_MediaLinkLevelObj& level) override;

    bool m_hit = false;
    int m_frame;
    GR_BezierPath2d m_path;
};
