#pragma once
// The Illustrator/PostScript page reader: a scanner and an LALR(1) parser generated at build time, whose
// actions hand colours, path points, path ends, line widths, group marks and gradient uses to the importer
// that is running. Their state is process-wide, so one page is read at a time.

#include <cstdio>
#include <exception>
#include <vector>

class IM_IllustratorAi;

class IM_AiReader
{
public:
    enum eResult : int
    {
        eAccepted = 0,
        eSyntaxError = 1,
        eStackExhausted = 2
    };

    // Reads the page body from the stream's current position for the importer: 0, 1 or 2 as the parser
    // answers. The stream stays open. A second parse while one runs is refused as a syntax error.
    static int Parse(FILE* stream, IM_IllustratorAi* importer, long long bodyBytes);

    // The token codes the scanner gives for a stream up to its end (0 not included), with no importer to
    // receive notes: for tests and the fuzz harness.
    static std::vector<int> Tokenize(FILE* stream);

    // The parser's stack bound for the page being read: a page of n bytes holds fewer than n/2 items.
    static long long StackBound();

    // The largest magnitude of a number on a page. Pages measure at most a few tens of thousands of points
    // and colours, tints and widths are small; a number beyond this (or one that does not convert) refuses
    // the page, so that nothing near the single-precision range reaches the drawing or a colour.
    static constexpr double kLargestPageNumber = 1.0e9;
    static bool IsPageNumber(double value);

    // The integer part of value (truncated toward zero) when it is a number within long long's range: the
    // one conversion of a number read from a file to an integer. False for what does not fit.
    static bool ToInteger(double value, long long& integer);

    // A failure inside the scanner (memory, a read error, an inconsistent buffer): the scan stops and the
    // file's parse ends as a syntax error.
    struct ScanFault : std::exception
    {
        char const* what() const noexcept override { return "Illustrator scanner failure"; }
    };
    [[noreturn]] static void ScannerFault(char const* text);

    // Generated scanner entry points.
    static int Scan();
    static void Restart(FILE* stream);
    static void DeleteCurrentBuffer();
    static void ResetScannerState();

private:
    static long long s_stackBound;
};
