#include "gui/bands/CDisplayBandDlg.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/strings/Messages.h"
#include "gui/bands/BandList.h"
#include "core/bands/BandListItems.h"
#include "gui/dataset/RegionDialog.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/ModalQuestions.h"

namespace kovis::gui {
namespace {

constexpr int kBlueList = 1011, kGreenList = 1012, kRedList = 1013;
constexpr int kNoBand = -1;

}  // namespace

CDisplayBandDlg::CDisplayBandDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("148"));
    setWindowTitle(QStringLiteral("表示バンド選択"));
    auto* layout = new QHBoxLayout(this);
    auto* box = new QGroupBox(QStringLiteral("バンド選択"), this);
    auto* grid = new QGridLayout(box);
    const char* const labels[3] = {"B", "G", "R"};
    const int ids[3] = {kBlueList, kGreenList, kRedList};
    for (int i = 0; i < 3; ++i) {
        auto* list = new BandList(box);
        NameControl(list, ids[i]);
        list->Fill(1, kAllBandClasses);
        // Three different bands to start with when the file has them: the lowest band number for
        // blue, the next for green, the third for red, which is true colour for bands numbered
        // by wavelength. With fewer the lists start without a choice, as OK would otherwise
        // make a grey picture of one band without the user asking for it.
        const std::vector<std::uint8_t>& numbers = list->numbers();
        list->SelectBand(numbers.size() >= 3 ? numbers[static_cast<std::size_t>(i)] : kNoBand);
        grid->addWidget(new QLabel(QString::fromLatin1(labels[i]), box), i, 0);
        grid->addWidget(list, i, 1);
        m_lists[static_cast<std::size_t>(i)] = list;
    }
    grid->setColumnStretch(1, 1);
    layout->addWidget(box, 1);

    auto* buttons = new QVBoxLayout;
    AddOkCancelButtons(this, buttons);
    buttons->addStretch();
    layout->addLayout(buttons);
}

BandList* CDisplayBandDlg::list(int controlId) const {
    return controlId >= kBlueList && controlId <= kRedList ? m_lists[static_cast<std::size_t>(controlId - kBlueList)]
                                                           : nullptr;
}

void CDisplayBandDlg::accept() {
    // A text that names no band of the list (a number it does not hold, "UNKOWN BAND", nothing)
    // keeps the dialog open: it would otherwise be taken for a catalogue record number.
    for (BandList* band : m_lists) {
        if (band->ChosenBand()) continue;
        ShowMessage(msg::kNotInBandList, {band->currentText()}, QMessageBox::Ok, QMessageBox::Warning, this);
        band->setFocus();
        if (band->lineEdit()) band->lineEdit()->selectAll();
        return;
    }
    ColourBandChoice choice;
    const int order[3] = {kRedList, kGreenList, kBlueList};
    for (std::size_t i = 0; i < 3; ++i) {
        BandList* band = list(order[i]);
        choice.texts[i] = band->currentText().toStdString();
        choice.numbers[i] = *band->ChosenBand();
    }
    m_choice = choice;
    QDialog::accept();
}

std::optional<ColourBandChoice> ChooseFromBandList(QWidget* owner) {
    CDisplayBandDlg dialog(owner);
    if (Questions().exec(dialog) != QDialog::Accepted) return std::nullopt;
    return dialog.choice();
}

}  // namespace kovis::gui
