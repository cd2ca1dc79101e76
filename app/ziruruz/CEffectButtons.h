// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Ziruruz room's effect buttons: ten in one radio group showing the
// pictures of the current set, and the three set buttons in another.
//
// Effect button k (1..10) of set s (1..3) has the command id
// 40100 + 5 (k - 1) + (s - 1) and stands for effect (s - 1) * 10 + k:
// shape effect type k - 1 in set 1, 10 + k - 1 in set 2, light preset
// k - 1 in set 3.

#include <memory>
#include <vector>

class CTButton;
class CXRFile;
class CZiruruzValues;
class QWidget;

class CEffectButtons {
public:
    static constexpr int kButtons = 10;
    enum Id : int { kEffectBase = 40100, kSet1 = 40020, kSet2 = 40021, kSet3 = 40022 };

    CEffectButtons();
    ~CEffectButtons();

    // The command id of effect button k (1..10) in set (1..3).
    static int ButtonId(int button, int set) { return kEffectBase + 5 * (button - 1) + (set - 1); }
    // The button and set of an effect button's id; false for other ids.
    static bool DecodeId(int id, int& button, int& set);

    // Makes the buttons as children of room, showing the values' set and
    // effect; false when a record is missing.
    bool Create(CXRFile* file, QWidget* room, const CZiruruzValues& values);
    // Another set: the values' effect button lets go, the buttons show the
    // set's pictures, the set's button is held, and so is the effect's
    // button when the effect is of the set. values.effectSet becomes set.
    void ChooseSet(int set, CZiruruzValues& values);
    // Every effect button let go but the first (after a reset).
    void HoldFirst();
    void SetEnabled(bool on);

    CTButton* Button(int button) const;
    CTButton* SetButton(int set) const;
    // The button with that id (effect buttons by their present id), or null.
    QWidget* Control(int id) const;
    // The sets, then the effects: the way Tab goes through them.
    std::vector<QWidget*> TabOrder() const;

private:
    std::vector<std::unique_ptr<CTButton>> m_effects; // buttons 1..10
    std::vector<std::unique_ptr<CTButton>> m_sets;    // sets 1..3
};
