// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The address book: a list of entries in three columns (e-mail, first
// name, last name), sorted by a clicked column, with add, edit and delete.
// OK saves the book and gives the chosen address, or the addresses of the
// chosen rows joined with "," when several may be chosen.

#include <QLabel>
#include <QTreeWidget>
#include <memory>
#include <vector>

#include "mail/CAddressBook.h"
#include "skin/CTDialog.h"

class CAddressBookDlg : public CTDialog {
    Q_OBJECT
public:
    enum : int { kOK = 1, kCancel = 2 };

    CAddressBookDlg(QWidget* parent, CXRFile* file, bool several);
    ~CAddressBookDlg() override;

    // Where the book lives: "AddressBookDir" when set (not "*"), else
    // $XDG_DATA_HOME/vtplus.
    static QString BookPath();

    CAddressBook& Book() { return m_book; }
    QTreeWidget* List() { return &m_list; }
    // Sorts by a column: the same column again turns the direction.
    void SortBy(int column);
    // OK: saves, remembers the view, sets the result. False (and nothing
    // done) without a selected row.
    bool Confirm();
    QString Result() const { return m_result; }
    // Add and edit take the values of the entry dialog.
    void AddEntry(const CAddressBookEntry& entry);
    void EditSelected(const CAddressBookEntry& entry);
    void DeleteSelected();

protected:
    void OnInitDialog() override;
    // The entry dialog; tests answer it without a modal loop.
    virtual bool EditEntry(CAddressBookEntry& entry, bool adding);

private:
    void Fill();
    void UpdateCurrent();
    std::vector<size_t> SelectedIndices() const;
    CAddressBook m_book;
    bool m_several;
    int m_sortColumn = 0;
    bool m_ascending = true;
    int m_lastSelected = 0;
    QString m_path;
    QString m_result;
    QTreeWidget m_list;
    QLabel m_current;
    std::vector<std::unique_ptr<QWidget>> m_decor;
    std::vector<QWidget*> m_needEntries;
};
