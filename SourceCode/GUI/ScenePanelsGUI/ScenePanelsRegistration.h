#pragma once
// Makes the form loader build the scene property pages by the class names their forms give. Called once at
// start-up, before the first form is loaded.
void ScenePanelsRegisterWidgets();
