#include "IM_AiReader.h"

#include "IM_AiParser.hpp"
#include "IM_IllustratorAi.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <new>

int yylex();

long long IM_AiReader::s_stackBound = 10000;

namespace
{

std::mutex& ParseGuard()
{
    static std::mutex guard;
    return guard;
}

// Every item of the page takes at least two bytes (a one-letter operator and its separator); a few entries
// more hold the states around the items.
constexpr long long kMinimumBound = 10000;
constexpr long long kStatesAroundItems = 64;

} // namespace

long long IM_AiReader::StackBound()
{
    return s_stackBound;
}

bool IM_AiReader::IsPageNumber(double value)
{
    return std::isfinite(value) && std::fabs(value) <= kLargestPageNumber;
}

bool IM_AiReader::ToInteger(double value, long long& integer)
{
    // 2^63 is exact in double; every double below it in magnitude truncates to a long long.
    constexpr double kLimit = 9223372036854775808.0;
    if (!std::isfinite(value) || !(std::fabs(value) < kLimit))
        return false;
    integer = static_cast<long long>(value);
    return true;
}

void IM_AiReader::ScannerFault(char const*)
{
    throw ScanFault();
}

int IM_AiReader::Parse(FILE* stream, IM_IllustratorAi* importer, long long bodyBytes)
{
    std::unique_lock<std::mutex> lock(ParseGuard(), std::try_to_lock);
    if (!lock.owns_lock() || !stream)
        return eSyntaxError;
    s_stackBound = std::max(kMinimumBound, std::max(0LL, bodyBytes) / 2 + kStatesAroundItems);
    IM_IllustratorAi::g_pIMAiObj = importer;
    int result = eSyntaxError;
    try
    {
        Restart(stream);
        result = yyparse();
    }
    catch (ScanFault const&)
    {
        // Only the first buffer's making can fail outside the scanner's own calls.
        result = eSyntaxError;
    }
    catch (std::bad_alloc const&)
    {
        // A page that asks for more memory than there is reads as a damaged one.
        result = eSyntaxError;
    }
    DeleteCurrentBuffer();
    IM_IllustratorAi::g_pIMAiObj = nullptr;
    return result;
}

std::vector<int> IM_AiReader::Tokenize(FILE* stream)
{
    std::vector<int> tokens;
    std::unique_lock<std::mutex> lock(ParseGuard(), std::try_to_lock);
    if (!lock.owns_lock() || !stream)
        return tokens;
    IM_IllustratorAi* const running = IM_IllustratorAi::g_pIMAiObj;
    IM_IllustratorAi::g_pIMAiObj = nullptr;
    try
    {
        Restart(stream);
        for (int token = yylex(); token > 0 && token != YYerror; token = yylex())
        {
            tokens.push_back(token);
            if (token == PCHAR)
                std::free(yylval.text);
        }
    }
    catch (ScanFault const&)
    {
    }
    DeleteCurrentBuffer();
    IM_IllustratorAi::g_pIMAiObj = running;
    return tokens;
}
