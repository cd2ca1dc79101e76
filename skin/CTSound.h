// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The interface sounds of one skinned control. The "PlaySound" setting
// (section "GUI", default 1) is read once, when the control is made; with
// it off the control plays nothing. Sounds go to the program's sound
// player unless another player was installed (tests listen this way).

#include <string>

class CXRFile;

class CTSound {
public:
    // What the controls need of a sound player.
    class Player {
    public:
        virtual ~Player() = default;
        virtual bool Play(const std::string& name, bool loop, CXRFile* file) = 0;
        virtual bool Stop(const std::string& name) = 0;
    };

    CTSound();

    bool IsOn() const { return m_on; }
    // The Service room turns its own controls' sounds on or off at once.
    void SetOn(bool on) { m_on = on; }
    // Nothing happens when sounds are off or the name is blank.
    void Play(CXRFile* file, const std::string& name, bool loop) const;
    void Stop(const std::string& name) const;

    // Replaces the player every control uses; null restores the program's.
    static void SetPlayer(Player* player);

private:
    bool m_on;
};
