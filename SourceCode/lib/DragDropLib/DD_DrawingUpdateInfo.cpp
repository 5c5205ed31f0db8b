#include "DD_DrawingUpdateInfo.h"

#include <algorithm>

DD_DrawingUpdateInfo::DD_DrawingUpdateInfo(AS_CommonLevelId const& commonLevelId,
                                           DopeSheetDrawingId const& drawingId, UT_Id const& templateId,
                                           UT_Id const& templateVersionId, UT_String const& drawingName,
                                           UT_String const& displayName, UT_Id const& templateDrawingId,
                                           bool modified, bool option, bool levelNamed)
    : m_commonLevelId(commonLevelId), m_drawingId(drawingId), m_templateDrawingId(templateDrawingId),
      m_templateId(templateId), m_templateVersionId(templateVersionId), m_drawingName(drawingName),
      m_displayName(displayName), m_modified(modified), m_option(option), m_levelNamed(levelNamed)
{
}

bool DD_DrawingUpdateInfo::operator<(DD_DrawingUpdateInfo const& other) const
{
    if (m_commonLevelId != other.m_commonLevelId)
        return m_commonLevelId < other.m_commonLevelId;
    if (m_drawingId != other.m_drawingId)
        return m_drawingId < other.m_drawingId;
    if (!m_drawingId.IsValid())
        return m_displayName < other.m_displayName;
    return false;
}

void DD_DrawingUpdateInfoCol::AddInfo(DD_DrawingUpdateInfo const& info)
{
    m_infos.erase(info);
    m_infos.insert(info);
}

bool DD_DrawingUpdateInfoCol::SetAuthorised(DD_DrawingUpdateInfo const& entry, bool authorised)
{
    auto const found = m_infos.find(entry);
    if (found == m_infos.end())
        return false;
    DD_DrawingUpdateInfo changed = *found;
    changed.m_authorised = authorised;
    m_infos.erase(found);
    m_infos.insert(changed);
    return true;
}

bool DD_DrawingUpdateInfoCol::IsElementName(AS_CommonLevelId const& commonLevelId, UT_Id const& templateId,
                                            bool& levelNamed) const
{
    auto const found =
        std::find_if(m_infos.begin(), m_infos.end(),
                     [&](DD_DrawingUpdateInfo const& info)
                     { return info.m_commonLevelId == commonLevelId && info.m_templateId == templateId; });
    if (found == m_infos.end())
        return false;
    levelNamed = found->m_levelNamed;
    return true;
}

bool DD_DrawingUpdateInfoCol::IsElementReference(AS_CommonLevelId const& commonLevelId,
                                                 UT_Id const& templateId) const
{
    bool unused = false;
    return IsElementName(commonLevelId, templateId, unused);
}

void DD_DrawingUpdateInfoCol::DeleteAllReference(AS_CommonLevelId const& commonLevelId,
                                                 UT_Id const& templateId)
{
    std::erase_if(m_infos, [&](DD_DrawingUpdateInfo const& info)
                  { return info.m_commonLevelId == commonLevelId && info.m_templateId == templateId; });
}

bool DD_DrawingUpdateInfoCol::GetAuthorisation(AS_CommonLevelId const& commonLevelId,
                                               DopeSheetDrawingId const& drawingId,
                                               UT_String const& name) const
{
    if (!m_byId && !m_byName)
        return false;
    for (DD_DrawingUpdateInfo const& info : m_infos)
    {
        if (m_byId && (info.m_commonLevelId != commonLevelId || info.m_drawingId != drawingId))
            continue;
        if (m_byName &&
            (info.m_commonLevelId != commonLevelId || info.m_drawingName.compare_nocase(name) != 0))
            continue;
        return info.m_authorised;
    }
    return false;
}

bool DD_DrawingUpdateInfoCol::GetAuthorisation(AS_CommonLevelId const& commonLevelId, UT_Id const& templateId,
                                               UT_Id const& templateDrawingId) const
{
    if (!m_byId && !m_byName)
        return false;
    for (DD_DrawingUpdateInfo const& info : m_infos)
    {
        if (m_byId && (info.m_commonLevelId != commonLevelId || info.m_templateId != templateId ||
                       info.m_templateDrawingId != templateDrawingId))
            continue;
        return info.m_authorised;
    }
    return false;
}
