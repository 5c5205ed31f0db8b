#include "DC_UpdateCameraCommand.h"

#include "AS_CameraLevelObj.h"
#include "AS_ClonableLevel.h"
#include "AS_DopeSheetNotif.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CFunctionBase.h"

using DC_ScenePlanning::Label;

namespace
{

CFunctionBase* Duplicate(CFunctionBase* function)
{
    return function ? function->Duplicate(true) : nullptr;
}

} // namespace

DC_UpdateCameraCommand::DC_UpdateCameraCommand(CAnimationSetObj* project, DopeSheetLevelId const& level,
                                               enCameraDataType type, stCAMERA_DATA_t data,
                                               AS_DopeSheetId const& scene)
    : m_data(std::move(data)), m_type(type), m_project(project), m_levelId(level), m_context(scene)
{
    if (m_type == CAMERA_NAME)
        m_newName = m_data.name;
}

DC_UpdateCameraCommand::~DC_UpdateCameraCommand()
{
    delete m_data.function;
}

void DC_UpdateCameraCommand::RestoreContext()
{
    DC_ScenePlanning::RestoreScene(m_project, m_context);
}

UT_String DC_UpdateCameraCommand::GetLabel() const
{
    switch (m_type)
    {
    case CAMERA_POSITION:
        return Label("Move Camera");
    case CAMERA_NAME:
        return Label("Rename Camera");
    case CAMERA_HEIGHT:
    case CAMERA_WIDTH:
        return Label("Resize Camera");
    case CAMERA_FOV:
        return Label("Change FOV");
    case CAMERA_DURATION:
    case CAMERA_DURATION_RESTORE:
    case CAMERA_START_DURATION:
    case CAMERA_START_DURATION_RESTORE:
        return Label("Change Duration");
    case CAMERA_RESET:
        return Label("Reset");
    default:
        return UT_String();
    }
}

bool DC_UpdateCameraCommand::ValidName(UT_String const& name) const
{
    return DC_ScenePlanning::ValidName(m_project, name);
}

bool DC_UpdateCameraCommand::CanExecute() const
{
    return m_type != CAMERA_NAME || ValidName(m_newName);
}

UT_String DC_UpdateCameraCommand::RefusalMessage() const
{
    return AS_UnusableLevelNameMessage();
}

DC_UpdateCameraCommand* DC_UpdateCameraCommand::GetReverseCommand()
{
    if (m_type > CAMERA_RESET || m_type < CAMERA_POSITION)
        return nullptr;
    auto* camera = dynamic_cast<AS_CameraLevelObj*>(DC_ScenePlanning::FindLevel(m_project, m_levelId));
    stCAMERA_DATA_t data;
    enCameraDataType type = m_type;
    if (camera)
    {
        switch (m_type)
        {
        case CAMERA_POSITION:
            data.offsetEW = camera->GetPositionEW();
            data.offsetNS = camera->GetPositionNS();
            data.offsetFB = camera->GetPositionFB();
            break;
        case CAMERA_NAME:
            data.name = camera->GetLevelName();
            break;
        case CAMERA_HEIGHT:
            data.value = camera->GetHeight();
            break;
        case CAMERA_WIDTH:
            data.value = camera->GetWidth();
            break;
        case CAMERA_FOV:
            data.flag = camera->IsConstantFOV();
            data.value = camera->GetFixedFOV();
            data.function = Duplicate(camera->GetFOVFunction());
            break;
        case CAMERA_FIRST_FRAME:
            data.duration = camera->FirstFrame();
            break;
        case CAMERA_DURATION:
            type = CAMERA_DURATION_RESTORE;
            data.duration = camera->GetStoredRange();
            data.function = Duplicate(camera->GetFOVFunction());
            data.flag = m_data.flag;
            data.flag2 = m_data.flag2;
            break;
        case CAMERA_DURATION_RESTORE:
            type = CAMERA_DURATION;
            data.duration = camera->GetStoredRange();
            data.flag = m_data.flag;
            data.flag2 = m_data.flag2;
            break;
        case CAMERA_START_DURATION:
            type = CAMERA_START_DURATION_RESTORE;
            data.duration = camera->GetStoredRange();
            data.start = camera->FirstFrame();
            data.function = Duplicate(camera->GetFOVFunction());
            data.flag = m_data.flag;
            data.flag2 = m_data.flag2;
            break;
        case CAMERA_START_DURATION_RESTORE:
            type = CAMERA_START_DURATION;
            data.duration = camera->GetStoredRange();
            data.start = camera->FirstFrame();
            data.flag = m_data.flag;
            data.flag2 = m_data.flag2;
            break;
        case CAMERA_RESET:
            data.offsetEW = camera->GetPositionEW();
            data.offsetNS = camera->GetPositionNS();
            data.offsetFB = camera->GetPositionFB();
            data.flag = camera->IsConstantFOV();
            data.value = camera->GetFixedFOV();
            data.function = Duplicate(camera->GetFOVFunction());
            break;
        }
    }
    return new DC_UpdateCameraCommand(m_project, m_levelId, type, std::move(data), m_context.GetSceneId());
}

UT_Command* DC_UpdateCameraCommand::Execute()
{
    m_executed = true;
    if (m_type == CAMERA_NAME && !ValidName(m_newName))
        return nullptr;
    DC_UpdateCameraCommand* inverse = GetReverseCommand();
    if (!inverse)
        return nullptr;
    auto* camera = dynamic_cast<AS_CameraLevelObj*>(DC_ScenePlanning::FindLevel(m_project, m_levelId));
    if (!camera)
        return inverse;
    bool changed = false;
    auto const set = [&changed](double current, double wanted, auto&& write)
    {
        if (current != wanted)
        {
            write(wanted);
            changed = true;
        }
    };
    auto const position = [&]
    {
        set(camera->GetPositionEW(), m_data.offsetEW, [&](double v) { camera->SetPositionEW(v); });
        set(camera->GetPositionNS(), m_data.offsetNS, [&](double v) { camera->SetPositionNS(v); });
        set(camera->GetPositionFB(), m_data.offsetFB, [&](double v) { camera->SetPositionFB(v); });
    };
    auto const copyFunction = [&]
    {
        CFunctionBase* own = camera->GetFOVFunction();
        if (own && m_data.function)
            own->MakeCopy(m_data.function, true);
    };
    auto const fov = [&]
    {
        set(camera->GetFixedFOV(), camera->ClipFOV(m_data.value), [&](double v) { camera->SetFixedFOV(v); });
        if (camera->IsConstantFOV() != m_data.flag)
        {
            camera->SetConstantFOV(m_data.flag);
            changed = true;
        }
        copyFunction();
    };
    // A change compares with the range the views show; a restore with the stored duration, which a camera
    // with a constant field of view keeps although its range reads 0, so that undo brings it back.
    auto const duration = [&](bool restore)
    {
        if (m_data.duration == (restore ? camera->GetStoredRange() : camera->Range()))
            return;
        camera->SetRange(m_data.duration);
        changed = true;
        if (restore)
            return;
        if (CFunctionBase* own = camera->GetFOVFunction())
            own->ChangeDuration(static_cast<short>(m_data.duration), false, m_data.flag, m_data.flag2);
    };
    auto const firstFrame = [&](int frame)
    {
        if (camera->FirstFrame() != frame)
        {
            camera->SetFirstFrame(frame);
            changed = true;
        }
    };
    switch (m_type)
    {
    case CAMERA_POSITION:
        position();
        break;
    case CAMERA_NAME:
        if (camera->GetLevelName() != m_newName)
        {
            camera->SetLevelName(m_newName);
            changed = true;
        }
        break;
    case CAMERA_HEIGHT:
        set(camera->GetHeight(), m_data.value, [&](double v) { camera->SetHeight(v); });
        break;
    case CAMERA_WIDTH:
        set(camera->GetWidth(), m_data.value, [&](double v) { camera->SetWidth(v); });
        break;
    case CAMERA_FOV:
        fov();
        break;
    case CAMERA_FIRST_FRAME:
        firstFrame(m_data.duration);
        break;
    case CAMERA_DURATION:
        duration(false);
        break;
    case CAMERA_DURATION_RESTORE:
        duration(true);
        if (changed)
            copyFunction();
        break;
    case CAMERA_START_DURATION:
        firstFrame(m_data.start);
        duration(false);
        break;
    case CAMERA_START_DURATION_RESTORE:
        firstFrame(m_data.start);
        duration(true);
        copyFunction();
        break;
    case CAMERA_RESET:
        position();
        fov();
        break;
    }
    if (changed)
        DC_ScenePlanning::Notify(m_project, camera, AS_DopeSheetUpdateData::eCameraChanged);
    return inverse;
}

DC_SetCurrentCameraCommand::DC_SetCurrentCameraCommand(CAnimationSetObj* project, AS_DopeSheetId const& scene,
                                                       DopeSheetLevelId const& previousCamera,
                                                       DopeSheetLevelId const& newCamera)
    : m_project(project), m_sceneId(scene), m_previousCamera(previousCamera), m_newCamera(newCamera)
{
}

void DC_SetCurrentCameraCommand::RestoreContext()
{
    // The camera of a scene that is not current changes without making that scene current (and so without
    // a notification): the command names its scene itself.
}

UT_String DC_SetCurrentCameraCommand::GetLabel() const
{
    return Label("Camera Change");
}

DC_SetCurrentCameraCommand* DC_SetCurrentCameraCommand::GetReverseCommand() const
{
    return new DC_SetCurrentCameraCommand(m_project, m_sceneId, m_newCamera, m_previousCamera);
}

UT_Command* DC_SetCurrentCameraCommand::Execute()
{
    DC_SetCurrentCameraCommand* inverse = GetReverseCommand();
    CDopeSheetObj* scene = m_project ? m_project->GetDopeSheet(m_sceneId) : nullptr;
    if (!scene)
        return inverse;
    AS_DopeSheetLevelObj* camera = scene->FindCamera(m_newCamera);
    if (!camera)
        return inverse;
    scene->SetCurrentCamera(camera);
    if (scene == m_project->GetCurrentDopeSheet())
        DC_ScenePlanning::Notify(m_project, camera, AS_DopeSheetUpdateData::eCurrentCamera);
    return inverse;
}
