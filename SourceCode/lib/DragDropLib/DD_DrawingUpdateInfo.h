#pragma once
// The drawings an update from a template may touch: one record per candidate drawing of a receiving level
// (or per drawing the update would add), each with the user's authorisation, and the options that say how
// level drawings are matched to template drawings (by identifier, by name, or both).

#include "AS_LevelIds.h"
#include "UT_Id.h"
#include "UT_String.h"

#include <set>

class DD_DrawingUpdateInfo
{
public:
    DD_DrawingUpdateInfo(AS_CommonLevelId const& commonLevelId, DopeSheetDrawingId const& drawingId,
                         UT_Id const& templateId, UT_Id const& templateVersionId,
                         UT_String const& drawingName, UT_String const& displayName,
                         UT_Id const& templateDrawingId, bool modified, bool option, bool levelNamed);

    // By common level, then by drawing; two drawings still to be added (id -1) by display name.
    bool operator<(DD_DrawingUpdateInfo const& other) const;

    AS_CommonLevelId m_commonLevelId;
    DopeSheetDrawingId m_drawingId;
    UT_Id m_templateDrawingId;
    UT_Id m_templateId;
    UT_Id m_templateVersionId;
    // The drawing's name in the receiving level (for one to be added, the name proposed for it).
    UT_String m_drawingName;
    // The template level name and the dragged frame's label, as the user sees them.
    UT_String m_displayName;
    bool m_modified;
    // Set for a drawing the update would add.
    bool m_option;
    bool m_authorised = true;
    // The receiving level bears the template level's name.
    bool m_levelNamed;
};

class DD_DrawingUpdateInfoCol
{
public:
    using Infos = std::set<DD_DrawingUpdateInfo>;

    // An entry equal under the ordering replaces the stored one's values.
    void AddInfo(DD_DrawingUpdateInfo const& info);
    Infos::const_iterator Begin() const { return m_infos.begin(); }
    Infos::const_iterator End() const { return m_infos.end(); }
    std::size_t Size() const { return m_infos.size(); }
    // The user's answer for one entry; false when no such entry is held.
    bool SetAuthorised(DD_DrawingUpdateInfo const& entry, bool authorised);

    UT_String const& GetTemplateLevelName() const { return m_templateLevelName; }
    void SetTemplateLevelName(UT_String const& name) { m_templateLevelName = name; }
    bool IsDrawingName() const { return m_byName; }
    bool IsDrawingId() const { return m_byId; }
    void SetMatching(bool byName, bool byId)
    {
        m_byName = byName;
        m_byId = byId;
    }

    // The first entry of that common level and template: its level-named flag goes to levelNamed.
    bool IsElementName(AS_CommonLevelId const& commonLevelId, UT_Id const& templateId,
                       bool& levelNamed) const;
    bool IsElementReference(AS_CommonLevelId const& commonLevelId, UT_Id const& templateId) const;
    void DeleteAllReference(AS_CommonLevelId const& commonLevelId, UT_Id const& templateId);

    // Whether an existing drawing may be replaced: the first entry matching it (by id and/or by name, as
    // the options say; names without regard to case) answers. False when nothing matches or no option is
    // set.
    bool GetAuthorisation(AS_CommonLevelId const& commonLevelId, DopeSheetDrawingId const& drawingId,
                          UT_String const& name) const;
    // Whether a template drawing may be added: the first entry of that common level, template and template
    // drawing answers (any first entry when matching by id is off). False when no option is set.
    bool GetAuthorisation(AS_CommonLevelId const& commonLevelId, UT_Id const& templateId,
                          UT_Id const& templateDrawingId) const;

private:
    Infos m_infos;
    UT_String m_templateLevelName;
    bool m_byName = true;
    bool m_byId = true;
};
