/*
 * Constructs the room by handing its context to CVTRoom; it keeps no state of its own.
 */
#include "app/CZiruruzRoom.h"

CZiruruzRoom::CZiruruzRoom(const CRoomContext& context)
    : CVTRoom(context)
{
}

CZiruruzRoom::~CZiruruzRoom() = default;
