#include "PR_SceneModelAccess.h"

PR_SceneModelAccess::~PR_SceneModelAccess() = default;
