// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A small skin with one of each control for the keyboard and accessibility
// tests: a room under a skin root, a slider, a camera control, labels, a
// button with a caption and a mnemonic, buttons whose title is only their
// record's name, a toggle with two picture sets and a progress bar.

#include <gtest/gtest.h>

#include "skin/CTRootWnd.h"
#include "tests/skin/SkinTestUtil.h"

namespace skintest {

class ControlSkin : public ::testing::Test {
protected:
    void SetUp() override
    {
        WriteSolidPng("ks_room.png", 300, 200, 0xFF202020);
        WriteSolidPng("ks_track.png", 110, 20, 0xFF303030);
        WriteSolidPng("ks_knob.png", 10, 8, 0xFFFF0000);
        WriteSolidPng("ks_button.png", 30, 20, 0xFF3A4A66);
        WriteSolidPng("ks_toggle.png", 30, 20, 0xFF4CC2A8);
        WriteSolidPng("ks_bar.png", 100, 10, 0xFF00FF00);
        const std::string manifest =
            "dib RoomBg  stored file=ks_room.png\n"
            "dib Track   stored file=ks_track.png\n"
            "dib Knob    stored file=ks_knob.png\n"
            "dib Face    stored file=ks_button.png\n"
            "dib Lit     stored file=ks_toggle.png\n"
            "dib BarPic  stored file=ks_bar.png\n"
            "font Small  stored face=\"DejaVu Sans\" height=-12 weight=400 color=0xFFFFFFFF back=0 smooth=0 shadow=0 edge=0\n"
            "text TIP_CONVERT  lzss value=\"Build head\"\n"
            "text TIP_CONVERT_1 lzss value=\"Build the head from the two photos.\"\n"
            "text TIP_EFFECT_2_BUTTON lzss value=\"Bulge\"\n"
            "text TIP_EFFECT_2_BUTTON_B lzss value=\"Twist\"\n"
            "wnd Room     stored rect=0,0,1,1 images=RoomBg\n"
            "wnd Slider   stored rect=5,40,1,1 images=Track,Knob\n"
            "wnd Turn     stored title=\"&Turn\" rect=150,40,30,20 images=Face,Face,Face,Face\n"
            "wnd Go       stored title=\"&Go ahead\" rect=5,5,30,20 images=Face,Face,Face,Face\n"
            "wnd Convert  stored title=\"Convert\" rect=40,5,30,20 images=Face,Face,Face,Face\n"
            "wnd Effect   stored title=\"Effect\" rect=80,5,30,20 images=Face,Face,Face,Face,Lit,Lit,Lit,Lit\n"
            "wnd Other    stored title=\"Other\" rect=120,5,30,20 images=Face,Face,Face,Face\n"
            "wnd Toggle   stored title=\"Toggle\" rect=160,5,30,20 images=Face,Face,Face,Face,Lit,Lit,Lit,Lit\n"
            "wnd Switch   stored text=\"Sounds: on\" rect=5,80,1,1 images=Small\n"
            "wnd Words    stored text=\"Just words\" rect=5,110,1,1 images=Small\n"
            "wnd Bar      stored rect=5,150,1,1 images=BarPic,BarPic\n";
        ASSERT_TRUE(Compile("controls", manifest, file));
        root.resize(300, 200);
        root.show();
        ASSERT_EQ(room.Create(&file, "Room", CTWnd::kVisible, &root), CTWnd::kOk);
        root.SetContent(&room);
    }

    CXRFile file;
    CTRootWnd root;
    RecordingRoom room;
    RecordingPlayer sounds;
};

} // namespace skintest
