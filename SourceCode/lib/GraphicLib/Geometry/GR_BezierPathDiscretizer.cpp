#include "GR_BezierPathDiscretizer.h"

#include "GR_BezierPath2d.h"

#include <algorithm>

GR_BezierPathDiscretizer::GR_BezierPathDiscretizer(double scale, double const* thresholds)
    : m_scale(scale), m_piece(3, GR_Constants::Closed, GR_Constants::Closed), m_flattener(scale, thresholds)
{
    m_thresholds[0] = thresholds ? thresholds[0] : GR_BezierDiscretizer::kDefaultFine;
    m_thresholds[1] = thresholds ? thresholds[1] : GR_BezierDiscretizer::kDefaultMiddle;
    m_thresholds[2] = thresholds ? thresholds[2] : GR_BezierDiscretizer::kDefaultCoarse;
}

GR_BezierPathDiscretizer::~GR_BezierPathDiscretizer() = default;

void GR_BezierPathDiscretizer::Init(GR_BezierPath2d const& path)
{
    m_done = false;
    m_path = &path;
    if (!m_pieceDiscretizer)
    {
        m_pieceDiscretizer = std::make_unique<GR_BezierDiscretizer>(m_scale, m_thresholds);
    }
    else
    {
        m_pieceDiscretizer->SetScale(m_scale);
        m_pieceDiscretizer->SetThresholds(m_thresholds);
    }
    m_currentPiece = 0;
    m_numPieces = path.GetNumPieces();
    if (path.GetNumPointsOnCurve() < 2)
    {
        m_done = true;
        return;
    }
    LoadPiece(0);
}

void GR_BezierPathDiscretizer::LoadPiece(int k)
{
    m_path->GetBezier(k, m_piece);
    m_pieceDiscretizer->Init(m_piece);
}

bool GR_BezierPathDiscretizer::GetNextPoint(GR_Point2d& out)
{
    if (!m_pieceDiscretizer || m_done)
        return false;
    if (m_pieceDiscretizer->GetNextPoint(out))
        return true;
    for (;;)
    {
        ++m_currentPiece;
        if (m_currentPiece >= m_numPieces)
        {
            m_done = true;
            return false;
        }
        LoadPiece(m_currentPiece);
        // A piece's start point is the previous piece's end, already handed out.
        GR_Point2d joint;
        m_pieceDiscretizer->GetNextPoint(joint);
        if (m_pieceDiscretizer->GetNextPoint(out))
            return true;
    }
}

int GR_BezierPathDiscretizer::Discretize(GR_BezierPath2d const& path, std::vector<GR_Point2d>& out) const
{
    if (path.GetNumPointsOnCurve() < 2)
        return 0;
    size_t const before = out.size();
    int const pieces = path.GetNumPieces();
    GR_Point2d controls[4];
    for (int k = 0; k < pieces; ++k)
    {
        // The piece GetBezier would give, its points taken straight from the path's.
        int const s = path.GetOnCurveIndex(k);
        int const degree = std::clamp(path.GetOnCurveIndex(k + 1) - s, 0, 3);
        for (int i = 0; i <= degree; ++i)
            controls[i] = path.GetPoint(unsigned(s + i));
        // Straight into the caller's list: a list of the piece's own would be grown and copied per piece.
        int count = m_flattener.Discretize(unsigned(degree), controls, true, true, out);
        // The piece's end is the next piece's start; the path's exact end closes the list.
        if (count > 0)
            out.pop_back();
    }
    out.push_back(path.GetToPoint());
    return int(out.size() - before);
}
