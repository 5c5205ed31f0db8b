#pragma once
// A palette colour: solid, linear gradient or radial gradient, with for each palette style a list of colour
// markers kept sorted by position. A solid colour shows its style's first marker; a gradient interpolates
// between the markers. The colour also keeps the table of its corrected versions (correction value to the
// id of the corrected colour), and registers its gradient shader with the canvas for as long as it lives.
//
// Stored form (type id 121): the base fields (CM_BaseColorObj), the colour type (int: 0, 1 or 2), the next
// marker id (int), the number of styles (int) and for each style its id (UT_Id), its number of markers (int)
// and each marker as position (double), red, green, blue, alpha (four bytes) and marker id (int); then the
// number of corrections (int) and each as correction value (float) and colour id (UT_Id). Files of version
// 58 written by the sibling products' converter (the store's compatibility flag) carry no marker ids; the
// markers are numbered on reading.

#include "CM_BaseColorObj.h"
#include "CM_ColorType.h"
#include "CM_ColorVersion.h"
#include "CM_GradientData.h"
#include "VS_CanvasObjId.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

class CM_SingleVersionColor;

using CM_GradientList = std::vector<CM_GradientData>;

class CM_Color : public CM_BaseColorObj, public CM_ColorVersion<CM_GradientList>
{
public:
    using enColorType = CM_ColorType;
    using enum CM_ColorType;

    using iterator = CM_GradientList::iterator;
    using const_iterator = CM_GradientList::const_iterator;
    using reverse_iterator = CM_GradientList::reverse_iterator;
    using const_reverse_iterator = CM_GradientList::const_reverse_iterator;
    // Correction value (the fourth factor of the corrected colour) to the corrected colour's id.
    using CorrectionMap = std::map<float, CM_ColorId_t>;

    // A solid colour with a new id, no name and no style.
    CM_Color();
    // A colour of one style without markers. id -1, or keepId false, gives the colour a new unique id;
    // otherwise the colour takes id.
    CM_Color(CM_StyleId const& style, UT_String const& name, enColorType type, long long id, bool keepId);
    // The same with exactly the id given, -1 included, and no new one made for it.
    CM_Color(CM_StyleId const& style, UT_String const& name, enColorType type, CM_ColorId_t const& id);
    // The same id, name, values and corrections; a canvas object of its own.
    CM_Color(CM_Color const& other);
    // Takes id, name and values; keeps its own canvas object.
    CM_Color& operator=(CM_Color const& other);
    ~CM_Color() override;

    int GetKindOfColor() const override { return eColor; }
    CM_BaseColorObj* Clone() const override;

    enColorType GetColorType() const { return m_type; }
    // Changes the type only; the markers stay as they are.
    void ChangeColorType(enColorType type) { m_type = type; }
    bool IsGradient() const { return m_type != eSolidColor; }

    // The colour of the style's first marker; opaque black when the style has none.
    CM_Rgba GetColor(CM_StyleId const& style) const;
    // The colour at a position: solid colours answer their first marker; gradients interpolate red, green,
    // blue and alpha linearly between the two markers around the position, and take the first or last
    // marker's colour before the first or after the last marker.
    CM_Rgba GetColor(CM_StyleId const& style, double position) const;
    // Whether the style is drawn without transparency: every marker (a solid colour: its first) has alpha
    // 255.
    bool IsOpaque(CM_StyleId const& style) const;

    // A copy of the style's marker with that id; the default marker when there is none.
    CM_GradientData GetColorMarker(CM_StyleId const& style, int id) const;
    // Replaces the marker whose id is marker's id (position and colour) and keeps the list sorted by
    // position. With refreshCanvas the gradient shader is registered again. False when no marker has that id.
    bool ModifyColorMarker(CM_StyleId const& style, CM_GradientData const& marker, bool refreshCanvas);
    // Adds position and colour as a new marker with a new id. A gradient inserts it after every marker whose
    // position is less than or equal to its own and answers its id. A solid colour appends it, then appends a
    // second marker of the same colour at position 1.0 with a further new id, and answers that second id.
    int AddColorMarker(CM_StyleId const& style, CM_GradientData const& marker);
    // Removes the marker with that id; answers the position of the marker that followed it (End when there
    // was none or no marker had the id).
    iterator RemoveColorMarker(CM_StyleId const& style, int id);
    // Replaces the style's markers with a copy of markers, sorted by position and given new ids.
    void SetColorMarkers(CM_StyleId const& style, CM_GradientList const& markers);

    // The style's markers in position order. A style the colour does not know shows its first style's.
    iterator Begin(CM_StyleId const& style);
    iterator End(CM_StyleId const& style);
    const_iterator Begin(CM_StyleId const& style) const;
    const_iterator End(CM_StyleId const& style) const;
    reverse_iterator RBegin(CM_StyleId const& style);
    reverse_iterator REnd(CM_StyleId const& style);
    const_reverse_iterator RBegin(CM_StyleId const& style) const;
    const_reverse_iterator REnd(CM_StyleId const& style) const;
    std::size_t Size(CM_StyleId const& style) const;

    // Takes every style's markers, the type and the deformable flag of other (not its id, name or
    // corrections).
    void CopyValues(CM_Color const& other);
    // Takes the markers of other's style into every style of this colour (into other's style when this colour
    // has none yet), and its type.
    void CopyValues(CM_SingleVersionColor const& other);
    // Takes other's markers of otherStyle into this colour's style; the type stays.
    void ModifyColor(CM_StyleId const& style, CM_StyleId const& otherStyle, CM_Color const& other);
    // Gives style `to` a copy of the markers of style `from`.
    void DuplicateStyle(CM_StyleId const& from, CM_StyleId const& to) override;
    bool RemoveStyle(CM_StyleId const& style) override { return RemoveVersion(style); }

    // Corrected versions of this colour.
    bool FindCorrection(float value, CM_ColorId_t& id) const;
    // Registers (or re-registers) the corrected colour of a value; a value that is not a number is ignored.
    void AddCorrection(float value, CM_ColorId_t const& id);
    // Drops every entry naming that corrected colour; false when none did.
    bool RemoveCorrection(CM_ColorId_t const& id);
    CorrectionMap const& GetCorrections() const { return m_corrections; }
    void ClearCorrections() { m_corrections.clear(); }

    // The id of the gradient shader registered for this colour.
    VS_CanvasObjId GetCanvasObjId() const { return m_canvasId; }
    // Registers the gradient shader again, so that it follows changed markers.
    void RefreshCanvasObj();

    void Store(CPersistentStore& store) const override;
    void Load(CPersistentStore& store) override;

private:
    CM_GradientList& MarkersFor(CM_StyleId const& style);
    CM_GradientList const& MarkersOrEmpty(CM_StyleId const& style) const;
    CM_GradientList& MutableMarkersOrEmpty(CM_StyleId const& style);
    // The counter stops at the largest int rather than overflow.
    int NewMarkerId() { return m_nextMarkerId < INT32_MAX ? m_nextMarkerId++ : m_nextMarkerId; }
    // Makes the running counter larger than every marker id in use.
    void SyncMarkerCounter();
    void RegisterCanvasObj();
    void UnregisterCanvasObj();

    enColorType m_type = eSolidColor;
    int m_nextMarkerId = 1;
    CorrectionMap m_corrections;
    VS_CanvasObjId m_canvasId;
};
