#pragma once
// The Ziruruz room: effects, keyframes, playback and export. Its controls are still to come; for
// now it is the room's frame.

#include "app/CVTRoom.h"

class CZiruruzRoom : public CVTRoom {
    Q_OBJECT
public:
    explicit CZiruruzRoom(const CRoomContext& context);
    ~CZiruruzRoom() override;

    const char* RoomName() const override { return "ZiruruzRoom"; }
    char Code() const override { return 'l'; }
    bool Shows3DWindow() const override { return true; }
};
