// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the main window hands to every room it makes. Nothing here is
// owned by the room: the main window owns the container and the 3D window,
// the application owns the project and the settings. Questions to the user
// go through CUiPrompts::Current().

class C3DWindow;
class CAppSettings;
class CFaceProject;
class CProjectPreload;
class CRoomHost;
class CViewTexture;
class CXRFile;

struct CRoomContext {
    // The window the room lives in (the main window).
    CRoomHost* host = nullptr;
    CXRFile* file = nullptr;
    // The shared 3D window; the Head and Ziruruz rooms place it, the
    // Service room gets none.
    C3DWindow* view3D = nullptr;
    // The 3D window's texture painted from the photos (the main window's).
    CViewTexture* viewTexture = nullptr;
    CFaceProject* project = nullptr;
    CAppSettings* settings = nullptr;
    // The project named at start-up, being read while the window is made.
    CProjectPreload* preload = nullptr;
};
