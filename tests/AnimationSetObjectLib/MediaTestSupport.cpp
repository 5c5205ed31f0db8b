#include "MediaTestSupport.h"

#include "AS_VectorGraphicLevelObj.h"
#include "CDopeSheetObj.h"
#include "SceneTestSupport.h"

TestTemplateNode::TestTemplateNode(UT_Id id, char const* displayName, int frames, bool isTemplate)
    : m_id(id), m_displayName(displayName), m_frames(frames), m_isTemplate(isTemplate)
{
    UT_String const path(displayName);
    std::size_t const slash = path.rfind(static_cast<unsigned short>('/'));
    m_name = slash == UT_String::npos ? path : path.substr(slash + 1);
}

bool TestTemplateNode::DropIntoScene(CDopeSheetObj& scene, AS_SPCompositionOrder&, CAnimationSetObj*) const
{
    ++m_drops;
    if (m_fails)
        return false;
    AS_VectorGraphicLevelObj* level = scene_test::AddVectorLevel(scene, "Walk");
    level->SetCellDrawingId(level->CreateDrawing(), 0, m_frames);
    return true;
}
