#pragma once
// The sound model's byte stores, buffers and players, as this library makes them on FFmpeg and PortAudio.

// Makes the sound-data factory, the sound-buffer factory, the player manager, the sound editors' media
// services, the exposure sheet's movie-clip player and the timeline's scene sound of the run, on the first
// call, and installs them in the sound model. A program that reads or plays sounds calls it once at start-up;
// calling it again installs the same ones again.
void MMX_InstallSoundServices();
