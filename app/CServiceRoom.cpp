/*
 * Builds the Service room by handing its context to the room base, nothing more.
 */
#include "app/CServiceRoom.h"

CServiceRoom::CServiceRoom(const CRoomContext& context)
    : CVTRoom(context)
{
}

CServiceRoom::~CServiceRoom() = default;
