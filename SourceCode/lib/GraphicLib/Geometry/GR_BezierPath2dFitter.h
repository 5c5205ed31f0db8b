#pragma once
// Turns a sequence of sampled points (a pen stroke, a traced outline, a smoothed polyline) into a chain of
// cubic Bezier pieces that stays within a distance tolerance of the samples. The samples are cut at detected
// corners; each span is fitted by least squares with fixed end tangents, Newton reparametrisation of the
// samples and recursive splitting at the sample of largest error.

#include <vector>

#include "GR_Point2d.h"

class GR_Bezier2d;
class GR_BezierPath2d;

class GR_BezierPath2dFitter
{
public:
    enum Method
    {
        Recursive = 0,
        Incremental = 1
    };
    enum Parametrization
    {
        Uniform = 0,
        ChordLength = 1,
        Centripetal = 2
    };
    enum CornerDetection
    {
        CornersOff = 0,
        CornersOn = 1
    };
    enum LinearInterpolation
    {
        ResampleOff = 0,
        ResampleOn = 1
    };
    enum TangentOptimization
    {
        TangentsFixed = 0,
        TangentsOptimized = 1
    };

    // One cubic piece under construction: P0 = sample[start], P1 = P0 + alpha1 * startTangent,
    // P2 = P3 + alpha2 * endTangent, P3 = sample[end]. Both tangents point in the direction of travel.
    struct CubicBezierInfo
    {
        CubicBezierInfo() = default;
        CubicBezierInfo(int startIndex, int endIndex, GR_Vector2d const& fromTangent,
                        GR_Vector2d const& toTangent)
            : start(startIndex), end(endIndex), startTangent(fromTangent), endTangent(toTangent)
        {
        }

        int start = 0;
        int end = 0;
        GR_Vector2d startTangent;
        GR_Vector2d endTangent;
        double alpha1 = 0.0;
        double alpha2 = 0.0;
        double sumSqError = 0.0;
        double maxSqError = 0.0;
        int maxErrorIndex = 0;
        int errorCount = 0;
        // Least-squares sums over the interior samples.
        double C11 = 0.0;
        double C12 = 0.0;
        double C22 = 0.0;
        GR_Vector2d X1;
        GR_Vector2d X2;
    };

    // The integer after the tolerance is not used (callers pass 3). The drawing tools all use
    // (tolerance, 3, Recursive, ChordLength, CornersOn, ResampleOn, TangentsFixed, 3, 100).
    GR_BezierPath2dFitter(double tolerance, int unused, Method method, Parametrization parametrization,
                          CornerDetection cornerDetection, LinearInterpolation linearInterpolation,
                          TangentOptimization tangentOptimization, int iterationLimit,
                          double cornerAngleDegrees);
    // The same with the settings as plain numbers; values outside the enumerations keep their documented
    // meaning (a method other than 0 or 1 fits nothing, any other switch value is off).
    GR_BezierPath2dFitter(double tolerance, int unused, int method, int parametrization, int cornerDetection,
                          int linearInterpolation, int tangentOptimization, int iterationLimit,
                          double cornerAngleDegrees);
    virtual ~GR_BezierPath2dFitter();

    // Replaces output with the fitted chain of cubic pieces. The bool is not used (callers pass false).
    void Fit(GR_BezierPath2d const& input, GR_BezierPath2d& output, bool unused);
    // Prepares the samples as Fit does and always detects corners: corners receives the sample indices that
    // begin and end the spans (first 0, last count - 1), polyline every sample as an on-curve point.
    void FindCorners(GR_BezierPath2d const& input, GR_BezierPath2d& polyline, std::vector<int>& corners);

    double GetTolerance() const { return m_tolerance; }
    // The state of the last call, for callers that want more than the path.
    std::vector<GR_Point2d> const& GetSamples() const { return m_samples; }
    std::vector<int> const& GetCorners() const { return m_corners; }
    std::vector<CubicBezierInfo> const& GetPieces() const { return m_pieces; }

protected:
    void PrepareSamples(GR_BezierPath2d const& input);
    void ComputeCumulativeLengths();
    void ComputeChordLength();
    void ComputeCentripetalLength();
    void DetectCorners();
    // Chord over cumulative length across the corner window around sample i: 1 on a straight run,
    // sin(angle / 2) at a turn between equal legs.
    double Curvature(int i) const;
    // First index after i whose cumulative length reaches L[i] + x; the last sample when none does.
    int GetRightMove(int i, double x) const;
    // First index below i whose cumulative length is under L[i] - x; 0 when none is.
    int GetLeftMove(int i, double x) const;
    // Fits a quadratic to samples s..e passing through sample c; returns the quadratic's parameter at c.
    double ComputeQuadratic(int s, int e, int c, GR_Bezier2d& quadratic) const;
    GR_Vector2d ComputeLeftTangent(int i) const;
    GR_Vector2d ComputeRightTangent(int i) const;
    GR_Vector2d ComputeMiddleTangent(int i) const;
    // Both return the number of pieces appended.
    int RecursiveFitCubic(int a, int b);
    int IncrementalFitCubic(int a, int b);
    void FitSingleCubic(CubicBezierInfo& piece);
    void ComputeParametrization(CubicBezierInfo const& piece);
    void ComputeCubicSums(CubicBezierInfo& piece) const;
    void OptimizeCubic(CubicBezierInfo& piece) const;
    void SetDefaultCubic(CubicBezierInfo& piece) const;
    void ComputeError(CubicBezierInfo& piece);
    // Newton steps for the samples' parameters against the piece, and the piece's least-squares sums over
    // the new parameters.
    void Reparametrize(CubicBezierInfo& piece);
    void GetCubicBezier(CubicBezierInfo const& piece, GR_Bezier2d& cubic) const;
    void OptimizeTangents(int first, int last);
    static bool SolveTridiagonal(std::vector<double> const& sub, std::vector<double> const& diagonal,
                                 std::vector<double> const& super, std::vector<GR_Vector2d> const& right,
                                 std::vector<GR_Vector2d>& solution);
    void ComputeOutputPath(GR_BezierPath2d& output) const;

    double m_tolerance;
    int m_method;
    int m_parametrization;
    int m_cornerDetection;
    int m_linearInterpolation;
    int m_tangentOptimization;
    int m_iterationLimit;
    double m_cornerAngle;
    double m_toleranceSq;
    // Least number of sample steps on either side of a split, a corner window or a tangent window.
    int m_minimumSpan;
    // Tangent windows reach this many tolerances of cumulative length to each side.
    double m_tangentWindowFactor;
    // Cumulative length on each side of a sample over which its straightness is measured.
    double m_cornerWindow;
    std::vector<GR_Point2d> m_samples;
    int m_sampleCount = 0;
    std::vector<int> m_corners;
    std::vector<double> m_lengths;
    std::vector<double> m_parameters;
    std::vector<GR_Vector2d> m_residuals;
    std::vector<CubicBezierInfo> m_pieces;
};
