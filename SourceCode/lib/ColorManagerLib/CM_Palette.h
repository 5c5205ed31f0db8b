#pragma once
// A palette: an ordered list of colour objects (colours, corrected colours, textures), which it owns, and an
// ordered list of named styles. A style is one variant of every colour of the palette (a night version, say);
// each scene chooses the style it shows (CM_PaletteList). One style is current: the one new scenes take and
// new styles are cloned from. A hidden palette holds colours the program needs but the user never sees.
//
// Stored form (type id 122): the palette id (UT_Id), the name (UT_String), the hidden flag (bool), the
// number of styles (int) and each style as id (UT_Id) and name (UT_String), the current style's index (int),
// then the number of colour objects (int) and each as a typed object (type id and fields).

#include "CM_ColorId.h"
#include "CM_Rgba.h"
#include "CPersistentObjBase.h"
#include "UT_String.h"

#include <functional>
#include <memory>
#include <vector>

class CM_BaseColorObj;
class CM_PaletteList;

class CM_Palette : public CPersistentObjBase
{
public:
    struct Style_t
    {
        CM_StyleId m_id;
        UT_String m_name;
    };
    using ColorList = std::vector<std::unique_ptr<CM_BaseColorObj>>;
    using const_iterator = ColorList::const_iterator;

    // A new id, no name, no style, no colour (the form a stream is read into).
    CM_Palette();
    // A new id and one style of that name, current.
    CM_Palette(UT_String const& name, UT_String const& firstStyleName);
    CM_Palette(CM_Palette const&) = delete;
    CM_Palette& operator=(CM_Palette const&) = delete;
    ~CM_Palette() override;

    CM_ColorId_t const& GetId() const { return m_id; }
    void SetId(CM_ColorId_t const& id) { m_id = id; }
    UT_String const& GetName() const { return m_name; }
    void SetName(UT_String const& name) { m_name = name; }
    bool IsHidden() const { return m_hidden; }
    void SetHidden(bool hidden) { m_hidden = hidden; }

    // Colours, in palette order.
    int GetNumberOfColors() const { return static_cast<int>(m_colors.size()); }
    // The colour at an index; null out of range.
    CM_BaseColorObj* GetColorAt(int index) const;
    const_iterator Begin() const { return m_colors.begin(); }
    const_iterator End() const { return m_colors.end(); }
    // The entry of the colour with that id, or End().
    const_iterator Find(CM_ColorId_t const& id) const;
    // The colour with that id, or null.
    CM_BaseColorObj* GetColor(CM_ColorId_t const& id) const;
    // The index of the colour with that id, or -1.
    int GetColorIndex(CM_ColorId_t const& id) const;
    // Appends the colour, which the palette owns from then on; null is ignored.
    void AddColor(CM_BaseColorObj* colour);
    // Inserts the colour (owned from then on) at index, clamped to the list.
    void InsertColor(int index, CM_BaseColorObj* colour);
    // Removes and deletes the colour with that id; false when the palette does not hold it.
    bool RemoveColor(CM_ColorId_t const& id);
    // Removes the colour with that id and hands it to the caller, who owns it; null when absent.
    CM_BaseColorObj* TakeColor(CM_ColorId_t const& id);
    // Moves the colour `moved` before the colour `before`, or to the end when `before` is not in the palette.
    void Dropped(CM_ColorId_t const& moved, CM_ColorId_t const& before);

    // Styles, in palette order.
    int GetNumberOfStyles() const { return static_cast<int>(m_styles.size()); }
    // The index of a style id, or -1.
    int GetStyleNdx(CM_StyleId const& style) const;
    // The style id at an index; the null id 0 out of range.
    CM_StyleId GetStyleFromNdx(int index) const;
    // The name of the style at an index; empty out of range.
    UT_String GetStyleName(int index) const;
    // The current style's id (the null id 0 when the palette has no style) and index.
    CM_StyleId GetCurrentStyleId() const { return GetStyleFromNdx(m_currentStyle); }
    int GetCurrentType() const { return m_currentStyle; }
    // Makes the style at index current; an index out of range changes nothing.
    void SetCurrentType(int index);
    // Renames the current style.
    void SetStyleName(UT_String const& name);
    void SetStyleName(int index, UT_String const& name);
    // True when a style has exactly that name.
    bool DoesStyleExist(UT_String const& name) const;
    // Appends a style with a new id and that name in which every colour looks as in the current style, makes
    // it current and answers its id.
    CM_StyleId Clone(UT_String const& name);
    // Inserts a style of that id and name at index (clamped) in which every colour looks as in style `from`
    // (when the palette knows it); the current style stays current. Nothing when the id is taken.
    void AddStyle(int index, CM_StyleId const& style, UT_String const& name, CM_StyleId const& from);
    // Removes a style and its values from every colour. The last style is never removed (false then, or when
    // the palette does not have the style); the current style moves to the first one when it was removed.
    bool RemoveStyle(CM_StyleId const& style);

    // Writes into this palette the colours of source transformed by func, style by style: each colour of this
    // palette that source also holds (by id) takes, in every style source has, source's markers with their
    // colours passed through func. Textures and corrected colours are left alone. F is a function object
    // taking and answering a CM_Rgba.
    template <class F> void Tint(CM_Palette* source, F* func)
    {
        if (source && func)
            TintWith(*source, [func](CM_Rgba const& value) { return (*func)(value); });
    }
    void TintWith(CM_Palette const& source, std::function<CM_Rgba(CM_Rgba const&)> const& func);

    // New ids for the palette and each of its colours, with corrections and corrected colours following their
    // colours: makes a copy independent of the palette it was copied from.
    void RenewIds();
    // New ids for the colours whose id `taken` answers true for (asked once for each colour, in palette
    // order), with corrections and corrected colours following their colours; the palette keeps its id.
    void RenewColorIds(std::function<bool(CM_ColorId_t const&)> const& taken);
    // Lets every corrected colour of the palette find its original through the list.
    void SetPaletteList(CM_PaletteList* palettes);

    void Store(CPersistentStore& store) const override;
    void Load(CPersistentStore& store) override;

private:
    CM_ColorId_t m_id;
    UT_String m_name;
    bool m_hidden = false;
    std::vector<Style_t> m_styles;
    int m_currentStyle = 0;
    ColorList m_colors;
};
