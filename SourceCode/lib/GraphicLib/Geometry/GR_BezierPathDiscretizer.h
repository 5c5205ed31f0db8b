#pragma once
// Flattens a whole Bezier path piece by piece, either into a list at once or
// point by point (one pass per Init). Each joint between pieces is listed once.

#include <memory>
#include <vector>

#include "GR_Bezier2d.h"
#include "GR_BezierDiscretizer.h"
#include "GR_Point2d.h"

class GR_BezierPath2d;

class GR_BezierPathDiscretizer
{
public:
    // thresholds: three consecutive doubles (fine, middle, coarse), or null for the defaults.
    GR_BezierPathDiscretizer(double scale, double const* thresholds);
    ~GR_BezierPathDiscretizer();
    GR_BezierPathDiscretizer(GR_BezierPathDiscretizer const&) = delete;
    GR_BezierPathDiscretizer& operator=(GR_BezierPathDiscretizer const&) = delete;

    // Starts a point-by-point pass over the path, which must stay alive and
    // unchanged while points are pulled.
    void Init(GR_BezierPath2d const& path);
    // The next point of the flattened path; false at the end (and before any Init).
    bool GetNextPoint(GR_Point2d& out);

    // Appends the whole flattened path to out; returns the number appended.
    // Leaves the point-by-point pass alone.
    int Discretize(GR_BezierPath2d const& path, std::vector<GR_Point2d>& out) const;

private:
    void LoadPiece(int k);

    double m_scale;
    double m_thresholds[3];
    GR_BezierPath2d const* m_path = nullptr;
    std::unique_ptr<GR_BezierDiscretizer> m_pieceDiscretizer;
    int m_currentPiece = 0;
    int m_numPieces = 0;
    bool m_done = false;
    GR_Bezier2d m_piece;
    // The flattener of the whole-path pass, made once with the scale and thresholds.
    GR_BezierDiscretizer m_flattener;
};
