#pragma once
// The Service room: the program's settings. Its controls are still to come; for now it is the
// room's frame. It shows no 3D window.

#include "app/CVTRoom.h"

class CServiceRoom : public CVTRoom {
    Q_OBJECT
public:
    explicit CServiceRoom(const CRoomContext& context);
    ~CServiceRoom() override;

    const char* RoomName() const override { return "ServiceRoom"; }
    char Code() const override { return 'p'; }
    bool Shows3DWindow() const override { return false; }
};
