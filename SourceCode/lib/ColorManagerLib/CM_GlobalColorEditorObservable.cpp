#include "CM_GlobalColorEditorObservable.h"

CM_GlobalColorEditorObservable& CM_GlobalColorEditorObservable::GetInstance()
{
    static CM_GlobalColorEditorObservable s_instance;
    return s_instance;
}
