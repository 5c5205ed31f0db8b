#include "DC_DrawingToolsService.h"

DC_DrawingToolsService* DC_DrawingToolsService::_instance = nullptr;

DC_TemplateSelection::~DC_TemplateSelection() = default;

DC_DrawingToolsService::~DC_DrawingToolsService()
{
    if (_instance == this)
        _instance = nullptr;
}
