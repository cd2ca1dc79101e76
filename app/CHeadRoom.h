#pragma once
// The Head room: photos, hints and building the head. Its controls are still to come; for now it
// is the room's frame.

#include "app/CVTRoom.h"

class CHeadRoom : public CVTRoom {
    Q_OBJECT
public:
    explicit CHeadRoom(const CRoomContext& context);
    ~CHeadRoom() override;

    const char* RoomName() const override { return "HeadRoom"; }
    char Code() const override { return 'h'; }
    bool Shows3DWindow() const override { return true; }
};
