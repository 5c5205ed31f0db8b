#pragma once
// Hands an exported movie to the desktop's media application: the file's URL is opened with the desktop's
// default application for it. No shell or script ever sees the path.

class PL_FileSpec;

class iTunesUtils
{
public:
    // Whether there is a media application: the desktop always has a default one.
    static bool ItunesInstalled();
    static void SendToItunes(PL_FileSpec const& file);
};
