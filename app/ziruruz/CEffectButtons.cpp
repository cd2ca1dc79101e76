// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ziruruz/CEffectButtons.h"

#include <QtDebug>

#include <string>

#include "app/room/CZiruruzValues.h"
#include "skin/CTButton.h"
#include "skin/CTWnd.h"

CEffectButtons::CEffectButtons() = default;
CEffectButtons::~CEffectButtons() = default;

bool CEffectButtons::DecodeId(int id, int& button, int& set)
{
    // Ids run in steps of five per button, with only the first three of each step used, one per
    // set. For example, 40117 gives offset 17, so the button is 17 / 5 + 1 = 4 and the set is 17 %
    // 5 + 1 = 3, which is ButtonId(4, 3). Offsets 3 and 4 of a step, negative offsets and offsets
    // of 50 or more are refused, and button and set are left untouched.
    const int offset = id - kEffectBase;
    if (offset < 0 || offset >= 5 * kButtons || offset % 5 > 2)
        return false;
    button = offset / 5 + 1;
    set = offset % 5 + 1;
    return true;
}

// Buttons that hold one another down: one radio group.
static void Group(std::vector<std::unique_ptr<CTButton>>& buttons)
{
    // Every button joins the group of every other button, never its own. Ten buttons make 90
    // calls.
    for (auto& a : buttons)
        for (auto& b : buttons)
            if (a != b)
                a->AddToGroup(b.get(), false);
}

bool CEffectButtons::Create(CXRFile* file, QWidget* room, const CZiruruzValues& values)
{
    // Each effect button is made with its set-1 id, ButtonId(k, 1). A missing record returns false
    // at once, and the buttons made so far stay in m_effects.
    for (int k = 1; k <= kButtons; ++k) {
        auto button = std::make_unique<CTButton>();
        const std::string record = "LREffect" + std::to_string(k);
        if (button->Create(file, record, CTWnd::kVisible, room, ButtonId(k, 1), true) != CTButton::kOk) {
            qWarning("Resource missing: %s", record.c_str());
            return false;
        }
        m_effects.push_back(std::move(button));
    }
    Group(m_effects);
    // SelectSet takes a zero-based set, so values.effectSet (1..3) is lowered by one.
    for (auto& button : m_effects)
        button->SelectSet(values.effectSet - 1, false);

    static const char* const kSetRecords[3] = { "Set1Button", "Set2button", "Set3Button" };
    // The set buttons are made in order, so set s sits at index s - 1 with id kSet1 + s - 1.
    for (int s = 0; s < 3; ++s) {
        auto button = std::make_unique<CTButton>();
        if (button->Create(file, kSetRecords[s], CTWnd::kVisible, room, kSet1 + s) != CTButton::kOk) {
            qWarning("Resource missing: %s", kSetRecords[s]);
            return false;
        }
        m_sets.push_back(std::move(button));
    }
    Group(m_sets);
    // values.effectSet indexes m_sets unchecked, so it must lie in 1..3.
    CTButton* setButton = m_sets[size_t(values.effectSet - 1)].get();
    setButton->Lock(setButton->Base() + CTButton::kPressed, false);
    // An effect button is held only when the effect belongs to the shown set. (effect - 1) % 10 +
    // 1 picks its button: effect 17 gives 16 % 10 + 1 = 7.
    if (CZiruruzValues::SetOfEffect(values.effect) == values.effectSet) {
        CTButton* held = Button((values.effect - 1) % 10 + 1);
        held->Lock(held->Base() + CTButton::kPressed, false);
    }
    return true;
}

void CEffectButtons::ChooseSet(int set, CZiruruzValues& values)
{
    // The old effect's button is let go before the set changes. Button() returns null outside
    // 1..10, so an effect below 1 skips this step.
    if (CTButton* held = Button((values.effect - 1) % 10 + 1))
        held->Unlock(true);
    values.effectSet = set;
    for (auto& b : m_effects)
        b->SelectSet(set - 1, true);
    if (CZiruruzValues::SetOfEffect(values.effect) == set) {
        CTButton* held = Button((values.effect - 1) % 10 + 1);
        held->Lock(held->Base() + CTButton::kPressed, true);
    }
    // set indexes m_sets unchecked and must be 1..3. The other set buttons are unlocked first, so
    // only the chosen one stays pressed.
    CTButton* setButton = m_sets[size_t(set - 1)].get();
    for (auto& b : m_sets)
        if (b.get() != setButton)
            b->Unlock(true);
    setButton->Lock(setButton->Base() + CTButton::kPressed, true);
}

void CEffectButtons::HoldFirst()
{
    // All ten are unlocked before button 1 is held. Button(1) is null while Create has made none.
    for (auto& b : m_effects)
        b->Unlock(true);
    if (CTButton* first = Button(1))
        first->Lock(first->Base() + CTButton::kPressed, true);
}

void CEffectButtons::SetEnabled(bool on)
{
    for (auto& b : m_effects)
        b->setEnabled(on);
    for (auto& b : m_sets)
        b->setEnabled(on);
}

CTButton* CEffectButtons::Button(int button) const
{
    // Buttons are numbered from 1. Zero, negatives and numbers above the count made give null.
    if (button < 1 || button > int(m_effects.size()))
        return nullptr;
    return m_effects[size_t(button - 1)].get();
}

CTButton* CEffectButtons::SetButton(int set) const
{
    if (set < 1 || set > int(m_sets.size()))
        return nullptr;
    return m_sets[size_t(set - 1)].get();
}

QWidget* CEffectButtons::Control(int id) const
{
    // A linear search, effect buttons first, then the set buttons. Null when no button has that
    // id.
    for (const auto& b : m_effects)
        if (b->ControlId() == id)
            return b.get();
    for (const auto& b : m_sets)
        if (b->ControlId() == id)
            return b.get();
    return nullptr;
}

std::vector<QWidget*> CEffectButtons::TabOrder() const
{
    std::vector<QWidget*> order;
    // The three set buttons come before the ten effect buttons.
    for (const auto& button : m_sets)
        order.push_back(button.get());
    for (const auto& button : m_effects)
        order.push_back(button.get());
    return order;
}
