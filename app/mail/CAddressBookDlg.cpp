// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/mail/CAddressBookDlg.h"

#include <QDir>
#include <QHeaderView>
#include <QPushButton>

#include "app/mail/CAddressEntryDlg.h"
#include "app/mail/CMailDialogLook.h"
#include "skin/CTStatic.h"
#include "platform/CProfile.h"
#include "skin/CUiPrompts.h"

static constexpr int kWidth = 520;
static constexpr int kHeight = 400;
// The profile section for the book's folder, the sort state, the last selected row and the column
// widths. The constructor reads the same keys that Confirm writes.
static const QString kSection = QStringLiteral("E-Mail");

CAddressBookDlg::CAddressBookDlg(QWidget* parent, CXRFile* file, bool several)
    : CTDialog(parent, file, "AddressBookDlg")
    , m_several(several)
{
    CMailDialogLook::Apply(this);
    m_path = BookPath();
    // Only the folder is created here, so a later Save can write the file even when the book is
    // used for the first time.
    QDir().mkpath(QFileInfo(m_path).path());
    // A load that does not give Loaded shows the error with the damaged file's path, but the
    // dialog still opens with whatever m_book then holds.
    if (m_book.Load(m_path.toStdString()) != CAddressBook::LoadResult::Loaded)
        CUiPrompts::Error(parent, QStringLiteral("IDS_ADDRESS_BOOK_DAMAGED"),
                          QString::fromStdString(m_book.DamagedPath()), QStringLiteral("IDS_ERROR"));
    CProfile profile;
    // A stored column outside the three is pinned to the nearest one: 5 becomes 2 and -1 becomes
    // 0.
    m_sortColumn = std::clamp(profile.GetProfileInt(kSection, QStringLiteral("LastSub"), 0), 0, 2);
    m_ascending = profile.GetProfileInt(kSection, QStringLiteral("Ascending"), 1) != 0;
    m_lastSelected = profile.GetProfileInt(kSection, QStringLiteral("LastSelected"), 0);
    // A remembered row that no longer exists falls back to the first entry, e.g. 7 in a book of 3
    // entries.
    if (m_lastSelected < 0 || size_t(m_lastSelected) >= m_book.entries.size())
        m_lastSelected = 0;
    m_list.setColumnCount(3);
    m_list.setRootIsDecorated(false);
    m_list.setSelectionMode(several ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    m_list.setHeaderLabels({ CMailDialogLook::Text(File(), "IDS_ADDRESS_BOOK_EMAIL", "E-mail"),
                             CMailDialogLook::Text(File(), "IDS_ADDRESS_BOOK_FIRST", "First name"),
                             CMailDialogLook::Text(File(), "IDS_ADDRESS_BOOK_LAST", "Last name") });
    m_list.header()->setSectionsClickable(true);
    m_list.header()->setSortIndicatorShown(true);
    // The order comes from CAddressBook::SortedOrder on each click, not from QTreeWidget's own
    // sorting.
    connect(m_list.header(), &QHeaderView::sectionClicked, this, [this](int column) { SortBy(column); });
    connect(&m_list, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateCurrent(); });
    connect(&m_list, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (Confirm())
            done(kOK);
    });
    // Here m_needEntries is still empty, so this builds only the rows and the selection.
    // OnInitDialog fills again once the buttons exist.
    Fill();
}

CAddressBookDlg::~CAddressBookDlg() = default;

QString CAddressBookDlg::BookPath()
{
    QString dir = CProfile().GetProfileString(kSection, QStringLiteral("AddressBookDir"));
    // An empty or "*" setting means the default place. XDG_DATA_HOME counts only when it is an
    // absolute path, so an unset or relative value falls back to .local/share in the home folder.
    if (dir.isEmpty() || dir == QStringLiteral("*")) {
        QString data = qEnvironmentVariable("XDG_DATA_HOME");
        if (!data.startsWith(QLatin1Char('/')))
            data = QDir::homePath() + QStringLiteral("/.local/share");
        dir = data + QStringLiteral("/vtplus");
    }
    // The separator is added only when missing, so "/data/book" and "/data/book/" give the same
    // file path.
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir + QString::fromLatin1(CAddressBook::FileName);
}

void CAddressBookDlg::Fill()
{
    // clear deletes the old items. Rows are rebuilt in sorted order, and each keeps its index into
    // m_book.entries under Qt::UserRole, so a selection maps back to the book whatever the sort.
    m_list.clear();
    for (size_t index : m_book.SortedOrder(m_sortColumn, m_ascending)) {
        const CAddressBookEntry& e = m_book.entries[index];
        auto* item = new QTreeWidgetItem(&m_list, { QString::fromStdString(e.email), QString::fromStdString(e.firstName),
                                                    QString::fromStdString(e.lastName) });
        item->setData(0, Qt::UserRole, qulonglong(index));
        // The row of m_lastSelected is both selected and made current, which keeps the choice
        // across resorting, adding and deleting.
        if (index == size_t(m_lastSelected)) {
            item->setSelected(true);
            m_list.setCurrentItem(item);
        }
    }
    m_list.header()->setSortIndicator(m_sortColumn, m_ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    // Edit, Delete and OK are disabled while the book is empty.
    for (QWidget* w : m_needEntries)
        w->setEnabled(!m_book.entries.empty());
    UpdateCurrent();
}

std::vector<size_t> CAddressBookDlg::SelectedIndices() const
{
    std::vector<size_t> indices;
    // Indices come in row order, which is the sorted order, not the book's order.
    for (int row = 0; row < m_list.topLevelItemCount(); ++row)
        if (QTreeWidgetItem* item = m_list.topLevelItem(row); item->isSelected())
            indices.push_back(item->data(0, Qt::UserRole).toULongLong());
    return indices;
}

void CAddressBookDlg::UpdateCurrent()
{
    std::vector<size_t> selected = SelectedIndices();
    // The current item is put first so it decides which entry is shown and remembered. Its index
    // may then appear twice, but only front() is read.
    if (QTreeWidgetItem* item = m_list.currentItem(); item && item->isSelected())
        selected.insert(selected.begin(), item->data(0, Qt::UserRole).toULongLong());
    // An index past the end clears the label instead of reading an entry.
    if (selected.empty() || selected.front() >= m_book.entries.size()) {
        m_current.clear();
        return;
    }
    m_lastSelected = int(selected.front());
    m_current.setText(QString::fromStdString(m_book.entries[selected.front()].Describe()));
}

void CAddressBookDlg::SortBy(int column)
{
    // Clicking column 1 twice sorts it ascending, then descending. Clicking column 0 next starts
    // again ascending.
    if (column == m_sortColumn)
        m_ascending = !m_ascending;
    else {
        m_sortColumn = std::clamp(column, 0, 2);
        m_ascending = true;
    }
    Fill();
}

bool CAddressBookDlg::EditEntry(CAddressBookEntry& entry, bool adding)
{
    CAddressEntryDlg dialog(this, File(), entry, adding);
    // entry is left as passed unless the entry dialog ends with OK.
    if (dialog.exec() != CAddressEntryDlg::kOK)
        return false;
    entry = dialog.Entry();
    return true;
}

void CAddressBookDlg::AddEntry(const CAddressBookEntry& entry)
{
    m_book.entries.push_back(entry);
    // The new entry is last in the book, so pointing m_lastSelected at it makes Fill select it
    // wherever the sort places it.
    m_lastSelected = int(m_book.entries.size() - 1);
    Fill();
}

void CAddressBookDlg::EditSelected(const CAddressBookEntry& entry)
{
    std::vector<size_t> selected = SelectedIndices();
    if (selected.empty())
        return;
    // With several rows selected, only the first in row order is replaced.
    m_book.entries[selected.front()] = entry;
    Fill();
}

void CAddressBookDlg::DeleteSelected()
{
    std::vector<size_t> selected = SelectedIndices();
    // Erasing from the highest index down keeps the lower indices valid. For {1, 3}, 3 goes first;
    // erasing 1 first would move the old entry 3 to index 2.
    std::sort(selected.rbegin(), selected.rend());
    for (size_t index : selected)
        m_book.entries.erase(m_book.entries.begin() + long(index));
    m_lastSelected = 0;
    Fill();
}

bool CAddressBookDlg::Confirm()
{
    std::vector<size_t> selected = SelectedIndices();
    // With an empty book Confirm still goes on and gives an empty result.
    if (selected.empty() && !m_book.entries.empty())
        return false;
    // A failed save only shows an error. The view is still remembered and Confirm still returns
    // true.
    if (m_book.Save(m_path.toStdString()) != 0)
        CUiPrompts::Error(this, QStringLiteral("IDS_ADDRESS_BOOK_SAVE_FAILED"), m_path, QStringLiteral("IDS_ERROR"));
    CProfile profile;
    profile.WriteProfileInt(kSection, QStringLiteral("LastSub"), m_sortColumn);
    profile.WriteProfileInt(kSection, QStringLiteral("Ascending"), m_ascending ? 1 : 0);
    profile.WriteProfileInt(kSection, QStringLiteral("LastSelected"), selected.empty() ? 0 : int(selected.front()));
    // All three widths are written as Column1 to Column3, while OnInitDialog reads back only the
    // first two.
    for (int c = 0; c < 3; ++c)
        profile.WriteProfileInt(kSection, QStringLiteral("Column%1").arg(c + 1), m_list.columnWidth(c));
    profile.Sync();
    // With several allowed, the selected addresses are joined by JoinAddresses. Otherwise the
    // result is the first selected row's address, or empty.
    m_result = QString::fromStdString(m_several ? m_book.JoinAddresses(selected)
                                                : (selected.empty() ? std::string() : m_book.entries[selected.front()].email));
    return true;
}

void CAddressBookDlg::OnInitDialog()
{
    ResizeDialog(QSize(kWidth, kHeight));
    auto add = [this](std::unique_ptr<QWidget> w, QRect r) {
        return CMailDialogLook::Adopt(this, m_decor, std::move(w), r);
    };
    if (auto title = CMailDialogLook::Title(this, File(), CMailDialogLook::Text(File(), "IDS_ADDRESS_BOOK_TITLE", "Address book")))
        m_decor.push_back(std::move(title));
    m_list.setParent(this);
    m_list.setGeometry(20, 40, kWidth - 40, 250);
    CProfile profile;
    m_list.setColumnWidth(0, profile.GetProfileInt(kSection, QStringLiteral("Column1"), 190));
    m_list.setColumnWidth(1, profile.GetProfileInt(kSection, QStringLiteral("Column2"), 120));
    m_list.show();
    add(std::make_unique<QLabel>(CMailDialogLook::Text(File(), "IDS_ABOOK_CURRENT", "To:")), QRect(20, 298, 40, 24));
    m_current.setParent(this);
    m_current.setGeometry(60, 298, kWidth - 80, 24);
    m_current.show();
    // Each button is 84 by 28 on the row at kHeight - 46 = 354. OK sits at x = kWidth - 196 = 324
    // and Cancel at x = kWidth - 104 = 416.
    auto button = [&](const char* key, const char* fallback, int x, auto action) {
        auto b = std::make_unique<QPushButton>(CMailDialogLook::Text(File(), key, fallback));
        connect(b.get(), &QPushButton::clicked, this, action);
        return add(std::move(b), QRect(x, kHeight - 46, 84, 28));
    };
    button("IDS_ABOOK_ADD", "Add", 20, [this] {
        std::vector<size_t> s = SelectedIndices();
        // Add starts from a copy of the first selected entry, or from a blank entry when nothing
        // is selected. The book changes only if the entry dialog returns OK.
        CAddressBookEntry entry = s.empty() ? CAddressBookEntry() : m_book.entries[s.front()];
        if (EditEntry(entry, true))
            AddEntry(entry);
    });
    m_needEntries.push_back(button("IDS_ABOOK_EDIT", "Edit", 110, [this] {
        std::vector<size_t> s = SelectedIndices();
        if (s.empty())
            return;
        CAddressBookEntry entry = m_book.entries[s.front()];
        if (EditEntry(entry, false))
            EditSelected(entry);
    }));
    m_needEntries.push_back(button("IDS_ABOOK_DELETE", "Delete", 200, [this] { DeleteSelected(); }));
    // OK is in m_needEntries, so the button cannot confirm an empty book.
    m_needEntries.push_back(button("IDS_ABOOK_OK", "OK", kWidth - 196, [this] {
        if (Confirm())
            done(kOK);
    }));
    button("IDS_ABOOK_CANCEL", "Cancel", kWidth - 104, [this] { done(kCancel); });
    // This second Fill runs now that the buttons are in m_needEntries, and sets whether they are
    // enabled.
    Fill();
}
