#pragma once
// The mouth shapes of an ARPAbet phoneme: the program's one table (pauses and anything unknown are X). A
// diphthong gives two shapes, each held for half its duration. Shared by the trainer and the accuracy test,
// which scores a phonetic recogniser's phones by the same table.

#include <cctype>
#include <map>
#include <string>

namespace lipsync_shapes
{

inline std::string ShapesOfArpabet(std::string p)
{
    for (char& c : p)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    while (!p.empty() && std::isdigit(static_cast<unsigned char>(p.back())))
        p.pop_back();
    static std::map<std::string, std::string> const table = {
        {"M", "A"},  {"B", "A"},   {"P", "A"},   {"T", "B"},   {"D", "B"},   {"K", "B"},   {"G", "B"},
        {"N", "B"},  {"NG", "B"},  {"S", "B"},   {"Z", "B"},   {"Y", "B"},   {"HH", "B"},  {"R", "B"},
        {"TH", "B"}, {"DH", "B"},  {"CH", "B"},  {"JH", "B"},  {"SH", "B"},  {"ZH", "B"},  {"IY", "B"},
        {"IH", "B"}, {"EH", "C"},  {"AE", "C"},  {"AH", "C"},  {"AX", "C"},  {"L", "C"},   {"AA", "D"},
        {"AO", "E"}, {"ER", "E"},  {"UH", "E"},  {"UW", "F"},  {"OW", "F"},  {"W", "F"},   {"F", "G"},
        {"V", "G"},  {"AY", "DB"}, {"AW", "DF"}, {"EY", "CB"}, {"OY", "EB"}, {"PAU", "X"}, {"SIL", "X"},
        {"H#", "X"}};
    auto const it = table.find(p);
    return it == table.end() ? "X" : it->second;
}

} // namespace lipsync_shapes
