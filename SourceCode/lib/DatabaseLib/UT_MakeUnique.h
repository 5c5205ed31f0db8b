#pragma once
// The one rule by which a taken name is made unique: palettes, pens and scene levels number it after a space,
// sound files between stem and extension. The collection decides what is taken (pens and levels ignore case).

#include "UT_String.h"

#include <functional>

// How a taken name is numbered. Without a file format: "Drawing" becomes "Drawing 2", "Drawing 7" becomes
// "Drawing 8" (a name ending in a space and a whole integer other than 0 counts on from it), a bare "1"
// becomes the first free number from 1, anything else gets " 2", " 3" and so on. With one: the format takes
// the stem, a number from 1 and the extension ("%S-%d%S": "voice.wav" becomes "voice-1.wav"); the extension
// runs from the last "." on, unless that "." starts the name.
struct UT_UniqueNameForm
{
    UT_String fileFormat;
};

// The candidates a taken name is numbered through, in order.
class UT_NumberedNames
{
public:
    UT_NumberedNames(UT_String const& name, UT_UniqueNameForm const& form);
    UT_String Next();

private:
    UT_String m_stem;
    UT_String m_extension;
    UT_String m_fileFormat;
    // A bare number: the candidates are numbers alone.
    bool m_numberOnly = false;
    long long m_next = 2;
};

// The name itself when taken(list, name) is false, else the first numbered candidate that is not taken.
// taken is a member of the list (its CheckNameExist by default) or any callable of the list and a name.
template <class List, class Taken = bool (List::*)(UT_String const&) const>
UT_String UT_MakeUnique(List const& list, UT_String const& name, Taken taken = &List::CheckNameExist,
                        UT_UniqueNameForm const& form = {})
{
    if (!std::invoke(taken, list, name))
        return name;
    UT_NumberedNames candidates(name, form);
    for (;;)
    {
        UT_String candidate = candidates.Next();
        if (!std::invoke(taken, list, candidate))
            return candidate;
    }
}
