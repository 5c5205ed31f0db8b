#pragma once
// The project's named pens, in the order the pen panel lists them. The list owns its pens.

#include "CPersistentObjBase.h"
#include "CPersistentType.h"

#include <vector>

class CPenStyle;
class UT_String;

class CPenStyleList : public CPersistentObjBase
{
public:
    using const_iterator = std::vector<CPenStyle*>::const_iterator;

    CPenStyleList();
    CPenStyleList(CPenStyleList const&) = delete;
    CPenStyleList& operator=(CPenStyleList const&) = delete;
    ~CPenStyleList() override;

    const_iterator Begin() const { return m_pens.begin(); }
    const_iterator End() const { return m_pens.end(); }
    unsigned int Size() const { return static_cast<unsigned int>(m_pens.size()); }
    // Null past the end.
    CPenStyle* GetPen(unsigned int index) const;

    // The first pen equal to pen (CPenStyle::operator==), or End().
    const_iterator Find(CPenStyle const& pen) const;
    // Its position, or -1.
    int FindIndex(CPenStyle const& pen) const;
    // Whether a pen of the list has the name, ignoring case.
    bool CheckNameExist(UT_String const& name) const;

    // Inserts at index (appends when index is past the end) a new pen with the given pen's effective minimum
    // as its minimum, its maximum, smoothing, shape and name; its colour stays unset and pressure on.
    void AddPen(CPenStyle const& pen, unsigned int index);
    // Deletes the pen at index; false, and nothing changed, past the end.
    bool RemovePen(unsigned int index);
    void Clear();

    // Replaces the list by the configuration's default pens. Without a registered core configuration the
    // list is left empty.
    void CreateDefaultPenStyles();

    // Set by every change made through the list; pens edited in place are marked with SetModified.
    bool IsModified() const { return m_modified; }
    void SetModified() { m_modified = true; }
    // The list has no sub-objects of its own with flags; the argument is kept for the callers' uniform calls.
    void ClearModifiedFlag(bool recursive);

    // uint32 count, then each pen as a typed object (type id 200 and its fields).
    void Store(CPersistentStore& store) const override;
    // Replaces the pens by those read; the list is unchanged when reading fails.
    void Load(CPersistentStore& store) override;

private:
    std::vector<CPenStyle*> m_pens;
    bool m_modified = false;
};

template <> unsigned short const CPersistentType<CPenStyleList>::s_id;
