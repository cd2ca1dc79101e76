/*
 * Builds the Head room by handing its context to the room base, nothing more.
 */
#include "app/CHeadRoom.h"

CHeadRoom::CHeadRoom(const CRoomContext& context)
    : CVTRoom(context)
{
}

CHeadRoom::~CHeadRoom() = default;
