// SPDX-License-Identifier: GPL-3.0-or-later
#include "skin/CTSound.h"

#include "media/qt/CKXWavePlayer.h"
#include "platform/CProfile.h"

namespace {

class CProgramPlayer : public CTSound::Player {
public:
    bool Play(const std::string& name, bool loop, CXRFile* file) override
    {
        return CKXWavePlayer::Instance().Play(name, loop, file);
    }
    bool Stop(const std::string& name) override { return CKXWavePlayer::Instance().Stop(name); }
};

// A function-local static, so the installed player starts null before any control exists and
// SetPlayer can be called at any time.
CTSound::Player*& InstalledPlayer()
{
    static CTSound::Player* player = nullptr;
    return player;
}

CTSound::Player& CurrentPlayer()
{
    // The program's player is used whenever none is installed, so SetPlayer(nullptr) falls back to
    // it.
    static CProgramPlayer program;
    CTSound::Player* installed = InstalledPlayer();
    return installed ? *installed : program;
}

} // namespace

CTSound::CTSound()
    : m_on(CProfile().GetProfileInt("GUI", "PlaySound", 1) != 0)
{
}

void CTSound::Play(CXRFile* file, const std::string& name, bool loop) const
{
    // The player's result is not passed on; the caller cannot tell whether the sound played.
    if (m_on && !name.empty())
        CurrentPlayer().Play(name, loop, file);
}

void CTSound::Stop(const std::string& name) const
{
    if (m_on && !name.empty())
        CurrentPlayer().Stop(name);
}

void CTSound::SetPlayer(Player* player)
{
    InstalledPlayer() = player;
}
