#pragma once
// Gives the exposure sheet's imports the multimedia layer: its start, and the sound and movie file filters.
void ZVSInstallImportServices();
