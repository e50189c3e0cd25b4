/*
 * Runs a chain of dependent lists: the directory gives the definition files, the chosen file its
 * display groups, and the chosen group the entries offered in the three band combos. A change at
 * one stage clears the stages below it before anything is refilled. m_definition holds the file
 * last read, and showGroup indexes it by list row, so it and the group list must change together.
 * Signal blockers keep the dialog's own updates from starting the handlers halfway. OK copies the
 * three entries into m_choice, which ChooseFromDefinitionFiles returns.
 */
#include "gui/bands/CDisplayBandDefDlg.h"

#include <algorithm>

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "core/strings/Messages.h"
#include "gui/dataset/RegionDialog.h"
#include "gui/framework/MainFrame.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/ModalQuestions.h"
#include "gui/framework/Paths.h"
#include "gui/framework/Application.h"
#include "gui/framework/CFolderChooser.h"

namespace kovis::gui {
namespace {

constexpr int kDirectoryEdit = 1005, kBrowseButton = 1016, kLevelList = 1014, kGroupList = 1010;
// The order matches the labels and the slots of m_bands; accept() counts on it when it reverses
// them.
constexpr int kBandIds[3] = {1011, 1012, 1013};  // B, G, R

// Item data of the lists: the bytes as in the file or directory, so a chosen entry names its
// dataset byte for byte whatever its display text.
QVariant Bytes(const std::string& bytes) { return QByteArray::fromStdString(bytes); }
std::string BytesOf(const QVariant& data) { return data.toByteArray().toStdString(); }

}  // namespace

CDisplayBandDefDlg::CDisplayBandDefDlg(const QString& directory, QWidget* parent)
    : QDialog(parent), m_directory(directory) {
    setObjectName(QStringLiteral("137"));
    setWindowTitle(QStringLiteral("表示バンド選択"));
    auto* layout = new QVBoxLayout(this);

    auto* directoryRow = new QHBoxLayout;
    m_directoryEdit = new QLineEdit(this);
    NameControl(m_directoryEdit, kDirectoryEdit);
    m_browse = new QPushButton(QStringLiteral("REF..."), this);
    NameControl(m_browse, kBrowseButton);
    directoryRow->addWidget(m_directoryEdit, 1);
    directoryRow->addWidget(m_browse);
    layout->addWidget(new QLabel(QStringLiteral("定義データディレクトリ"), this));
    layout->addLayout(directoryRow);

    auto* levelRow = new QHBoxLayout;
    m_levels = new QComboBox(this);
    NameControl(m_levels, kLevelList);
    levelRow->addWidget(new QLabel(QStringLiteral("処理レベル"), this));
    levelRow->addWidget(m_levels, 1);
    layout->addLayout(levelRow);

    auto* middle = new QHBoxLayout;
    auto* groupColumn = new QVBoxLayout;
    m_groups = new QListWidget(this);
    NameControl(m_groups, kGroupList);
    groupColumn->addWidget(new QLabel(QStringLiteral("表示グループ"), this));
    groupColumn->addWidget(m_groups, 1);
    middle->addLayout(groupColumn, 1);

    auto* bandBox = new QGroupBox(QStringLiteral("バンド選択"), this);
    auto* bandGrid = new QGridLayout(bandBox);
    const char* const labels[3] = {"B", "G", "R"};
    for (int i = 0; i < 3; ++i) {
        auto* list = new QComboBox(bandBox);
        NameControl(list, kBandIds[i]);
        list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        list->setMinimumContentsLength(18);
        bandGrid->addWidget(new QLabel(QString::fromLatin1(labels[i]), bandBox), i, 0);
        bandGrid->addWidget(list, i, 1);
        m_bands[static_cast<std::size_t>(i)] = list;
    }
    bandGrid->setColumnStretch(1, 1);
    // Row 3 is empty and takes the spare height, which keeps the three combos together at the top.
    bandGrid->setRowStretch(3, 1);
    middle->addWidget(bandBox, 2);
    layout->addLayout(middle, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    AddOkCancelButtons(this, buttons);
    layout->addLayout(buttons);

    // Connected only once the widgets exist, as the handlers reach into m_groups and m_bands.
    connect(m_browse, &QPushButton::clicked, this, &CDisplayBandDefDlg::chooseDirectory);
    connect(m_directoryEdit, &QLineEdit::textChanged, this, &CDisplayBandDefDlg::onDirectoryEdited);
    connect(m_levels, &QComboBox::currentIndexChanged, this, &CDisplayBandDefDlg::loadLevel);
    connect(m_groups, &QListWidget::currentRowChanged, this, &CDisplayBandDefDlg::showGroup);

    {
        // Unblocked, setText would run onDirectoryEdited and list the directory here as well as
        // below.
        const QSignalBlocker quiet(m_directoryEdit);
        m_directoryEdit->setText(m_directory);
    }
    listDirectory();
    if (m_levels->count() > 0) m_levels->setCurrentIndex(0);  // loads it
}

void CDisplayBandDefDlg::listDirectory() {
    const QSignalBlocker quiet(m_levels);
    m_levels->clear();
    for (const std::string& name : ListDefinitionFiles(ToCorePath(m_directory)))
        m_levels->addItem(FromCorePath(name), Bytes(name));
    // A QComboBox makes the first item added to it current by itself. Going back to -1 means that
    // choosing the first file later is still a change, so currentIndexChanged fires and loadLevel
    // reads it.
    m_levels->setCurrentIndex(-1);
}

// A new directory: its files are listed, none is chosen, and nothing of the old level remains.
void CDisplayBandDefDlg::rebuildFromDirectory() {
    m_definition = {};
    // The levels' signals are blocked in there, so loadLevel does not run and the old groups and
    // bands have to be cleared here.
    listDirectory();
    {
        const QSignalBlocker quiet(m_groups);
        m_groups->clear();
    }
    clearBandLists();
}

void CDisplayBandDefDlg::loadLevel(int index) {
    // Emptied before the read, so an index of -1 or a file that cannot be read leaves no groups or
    // bands of the previous level behind. OK then yields three empty texts.
    m_definition = {};
    {
        const QSignalBlocker quiet(m_groups);
        m_groups->clear();
    }
    clearBandLists();
    if (index < 0) return;
    const std::string path = ToCorePath(m_directory) + "/" + BytesOf(m_levels->itemData(index));
    std::optional<BandSetDefinition> definition = ReadBandSetDefinition(path);
    if (!definition) {
        ShowMessage(msg::kCannotOpenDefinition);
        return;
    }
    m_definition = std::move(*definition);
    {
        const QSignalBlocker quiet(m_groups);
        for (const DisplayGroup& group : m_definition.groups) m_groups->addItem(DecodeUserText(group.name));
    }
    if (!m_definition.groups.empty()) {
        // setCurrentRow reports only a change of row, so the direct call makes sure the bands are
        // filled. If both run, the result is the same, because showGroup clears the combos first.
        m_groups->setCurrentRow(0);
        showGroup(0);
    }
}

void CDisplayBandDefDlg::showGroup(int row) {
    // Row -1 means the list has no current row. The combos are left alone then; whoever empties
    // the group list clears them too.
    if (row < 0 || row >= static_cast<int>(m_definition.groups.size())) return;
    clearBandLists();
    const DisplayGroup& group = m_definition.groups[static_cast<std::size_t>(row)];
    // Three different bands to start with: the group's first for blue, second for green, third
    // for red (a group of fewer bands repeats its last), which is true colour for the usual
    // blue-green-red order of a definition file.
    const int count = static_cast<int>(group.entries.size());
    for (int i = 0; i < 3; ++i) {
        QComboBox* list = m_bands[static_cast<std::size_t>(i)];
        for (const std::string& entry : group.entries) list->addItem(DecodeUserText(entry), Bytes(entry));
        // Five entries give the indexes 0, 1, 2; two entries give 0, 1, 1; an empty group gives -1
        // in all three.
        list->setCurrentIndex(count == 0 ? -1 : std::min(i, count - 1));
    }
}

void CDisplayBandDefDlg::clearBandLists() {
    for (QComboBox* list : m_bands) list->clear();
}

void CDisplayBandDefDlg::chooseDirectory() {
    CFolderChooser chooser(QStringLiteral("フォルダを選択してください"), m_directory, this);
    if (!chooser.Browse()) return;
    m_directory = chooser.GetPath();
    {
        // The edit shows the folder in use, so typing on from it edits that folder.
        const QSignalBlocker quiet(m_directoryEdit);
        m_directoryEdit->setText(m_directory);
    }
    // Called by hand because the blocked edit did not report its new text.
    rebuildFromDirectory();
}

// Runs at each change of the text, so a half-typed path is listed too. No file is read at that
// point, since the rebuilt level list starts without a choice.
void CDisplayBandDefDlg::onDirectoryEdited(const QString& text) {
    m_directory = text;
    rebuildFromDirectory();
}

void CDisplayBandDefDlg::accept() {
    // Only the texts are set here. For i = 0 the loop reads m_bands[2], the red combo, and for i =
    // 2 the blue one.
    ColourBandChoice choice;
    for (std::size_t i = 0; i < 3; ++i) {
        QComboBox* list = m_bands[2 - i];  // red, green, blue from R, G, B
        const int index = list->currentIndex();
        choice.texts[i] = index >= 0 ? BytesOf(list->itemData(index)) : std::string();
    }
    m_choice = choice;
    // The choice holds its own copies of the bytes, so the definition can go. definition() is
    // therefore empty once the dialog has closed, by OK or by cancel.
    m_definition = {};
    QDialog::accept();
}

// m_choice is not touched, so choice() stays without a value after a cancel.
void CDisplayBandDefDlg::reject() {
    m_definition = {};
    QDialog::reject();
}

std::optional<ColourBandChoice> ChooseFromDefinitionFiles() {
    CDisplayBandDefDlg dialog(TheApp().startDirectory(), MainFrame());
    if (Questions().exec(dialog) != QDialog::Accepted) return std::nullopt;
    // choice() refers to a member of the local dialog; returning by value copies it out before the
    // dialog is destroyed.
    return dialog.choice();
}

}  // namespace kovis::gui
