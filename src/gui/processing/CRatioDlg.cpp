/*
 * Collects the choices for arithmetic between two colour channels and hands them over as one
 * RatioSettings. The combo boxes and radio groups hold the state while the dialog is open; accept
 * alone turns it into m_settings, so settings() keeps its former contents after a cancel. Formula
 * and display are stored as plain combo box indexes, which ties their meaning to the order in
 * which the entries are added.
 */
#include "gui/processing/CRatioDlg.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "gui/dataset/RegionDialog.h"
#include "gui/processing/DialogFields.h"

namespace kovis::gui {
namespace {

constexpr int kFormulaCombo = 108, kDisplayCombo = 157, kValEdit = 156;
constexpr int kAIds[3] = {152, 153, 121};  // "Ｒ", "Ｇ", "Ｂ"
constexpr int kBIds[3] = {154, 155, 122};
// Indexed by the id of the checked radio button, so the order must match kAIds, kBIds and the
// names in makeChannelRow.
constexpr char kLabels[3] = {'R', 'G', 'B'};
// Compared with the combo box index: formula 9 disables Val and formula 10 enables it. Inserting a
// formula before this place means moving the number too.
constexpr int kFirstValFormula = 10;  // "A-(val)" .. "A/(val)" take Val

// The position of a name is the value stored in RatioSettings::display, so reordering the names
// changes what a choice means.
const char* const kDisplayNames[kRatioDisplayCount] = {"全プレーン",       "Bプレーン",         "Ｇプレーン",
                                                        "Rプレーン",        "Bプレーン＋結果", "Ｇプレーン＋結果",
                                                        "Rプレーン＋結果"};

}  // namespace

CRatioDlg::CRatioDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("110"));
    setWindowTitle(QStringLiteral("バンド間演算"));
    auto* layout = new QHBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    // The last argument is the grid row and the third the button checked at the start: A opens on
    // "Ｒ" and B on "Ｇ".
    m_a = makeChannelRow(QStringLiteral("Ａ＝"), kAIds, 0, grid, 0);
    m_b = makeChannelRow(QStringLiteral("Ｂ＝"), kBIds, 1, grid, 1);

    m_formula = new QComboBox(this);
    NameControl(m_formula, kFormulaCombo);
    for (std::string_view name : kRatioFormulaNames)
        m_formula->addItem(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
    m_formula->setCurrentIndex(0);
    // Connected only after the combo box is filled. Adding the first item already moves the index
    // from -1 to 0, and a connection made earlier would disable Val at once.
    connect(m_formula, &QComboBox::currentIndexChanged, this, &CRatioDlg::onFormulaChosen);
    grid->addWidget(new QLabel(QStringLiteral("計算式"), this), 2, 0);
    grid->addWidget(m_formula, 2, 1, 1, 3);

    m_val = MakeNumberEdit(kValEdit, this, 8);
    m_val->setText(QStringLiteral("0"));
    grid->addWidget(new QLabel(QStringLiteral("Val＝"), this), 3, 0);
    grid->addWidget(m_val, 3, 1, 1, 3, Qt::AlignLeft);

    m_display = new QComboBox(this);
    NameControl(m_display, kDisplayCombo);
    for (const char* name : kDisplayNames) m_display->addItem(QString::fromUtf8(name));
    m_display->setCurrentIndex(0);
    grid->addWidget(new QLabel(QStringLiteral("結果表示"), this), 4, 0);
    grid->addWidget(m_display, 4, 1, 1, 3);
    layout->addLayout(grid);

    auto* buttons = new QVBoxLayout;
    AddOkCancelButtons(this, buttons);
    buttons->addStretch();
    layout->addLayout(buttons);
}

// Each row needs a button group of its own. Radio buttons with the same parent exclude one another
// by default, so without the groups choosing B would clear the choice of A.
QButtonGroup* CRatioDlg::makeChannelRow(const QString& title, const int (&ids)[3], int checked, QGridLayout* grid,
                                        int row) {
    auto* group = new QButtonGroup(this);
    grid->addWidget(new QLabel(title, this), row, 0);
    const QString names[3] = {QStringLiteral("Ｒ"), QStringLiteral("Ｇ"), QStringLiteral("Ｂ")};
    for (int i = 0; i < 3; ++i) {
        auto* radio = new QRadioButton(names[i], this);
        NameControl(radio, ids[i]);
        group->addButton(radio, i);
        // Column 0 holds the title, so button i goes to column i + 1.
        grid->addWidget(radio, row, i + 1);
    }
    // `checked` must be 0, 1 or 2; for another id the group returns a null button.
    group->button(checked)->setChecked(true);
    return group;
}

// Val is enabled while a formula that takes it is chosen, however it was chosen (the popup list,
// the keyboard, the wheel); it opens enabled whatever the formula. Reading the formula when the
// combo loses the focus would read the old one: its popup takes the focus before the choice.
void CRatioDlg::onFormulaChosen(int formula) { m_val->setEnabled(formula >= kFirstValFormula); }

void CRatioDlg::accept() {
    // Val is read whatever the formula, so its text must be a number even while the edit is
    // disabled. It starts as "0" for that reason among others.
    std::optional<float> val = TakeFloatField(m_val, this);
    if (!val) return;
    RatioSettings settings;
    // checkedId is -1 when no button is checked, and max turns that into 0, the label 'R'. With
    // "Ｇ" checked the id is 1 and the label 'G'.
    settings.channelA = ChannelOfBandLabel(kLabels[std::max(0, m_a->checkedId())]);
    settings.channelB = ChannelOfBandLabel(kLabels[std::max(0, m_b->checkedId())]);
    settings.formula = m_formula->currentIndex();
    settings.display = m_display->currentIndex();
    settings.val = *val;
    m_settings = settings;
    QDialog::accept();
}

}  // namespace kovis::gui
