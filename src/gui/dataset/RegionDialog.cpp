/*
 * Builds the region fields shared by several dialogs, starts them from a whole plane and validates
 * them on OK. accept is the gate: takeRegion parses the fields and checks them against m_plane,
 * then takeOptions checks the subclass's own fields, and the dialog closes only when both agree. A
 * refused region field brings a prompt and gets the focus while the dialog stays open. The caller
 * has to set the plane before OK, since the limits of the region come from it.
 */
#include "gui/dataset/RegionDialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/dataset/NumberField.h"
#include "core/strings/Messages.h"
#include "gui/framework/MessageBox.h"

namespace kovis::gui {

void NameControl(QWidget* control, int id) { control->setObjectName(QString::number(id)); }

void AddOkCancelButtons(QDialog* dialog, QBoxLayout* buttons) {
    auto* ok = new QPushButton(QStringLiteral("OK"), dialog);
    auto* cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), dialog);
    NameControl(ok, 1);
    NameControl(cancel, 2);
    ok->setDefault(true);
    // accept and reject are virtual, so connecting the QDialog versions still runs a subclass's
    // override.
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
}

RegionDialog::RegionDialog(int resource, const QString& caption, std::uint64_t scaleLimit, QWidget* parent)
    : QDialog(parent), m_scaleLimit(scaleLimit) {
    setObjectName(QString::number(resource));
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);

    m_info = new QPlainTextEdit(this);
    NameControl(m_info, 1008);
    m_info->setReadOnly(true);
    m_info->setFixedHeight(fontMetrics().lineSpacing() * 4 + 10);
    layout->addWidget(m_info);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Start"), this), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Size"), this), 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Stride"), this), 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("Pixel"), this), 1, 0);
    grid->addWidget(new QLabel(QStringLiteral("Line"), this), 2, 0);
    // Qt's default tab order follows creation, so Tab goes from start pixel to start line, not
    // along the grid row.
    m_startPixel = makeEdit(1000);
    m_startLine = makeEdit(1001);
    m_sizePixel = makeEdit(1004);
    m_sizeLine = makeEdit(1005);
    m_stridePixel = makeEdit(1002);
    m_strideLine = makeEdit(1003);
    grid->addWidget(m_startPixel, 1, 1);
    grid->addWidget(m_sizePixel, 1, 2);
    grid->addWidget(m_stridePixel, 1, 3);
    grid->addWidget(m_startLine, 2, 1);
    grid->addWidget(m_sizeLine, 2, 2);
    grid->addWidget(m_strideLine, 2, 3);
    auto* scaleRow = new QHBoxLayout;
    scaleRow->addWidget(new QLabel(QStringLiteral("Scale"), this));
    scaleRow->addWidget(new QLabel(QStringLiteral("1/"), this));
    m_scale = makeEdit(1018);
    scaleRow->addWidget(m_scale);
    scaleRow->addStretch();
    grid->addLayout(scaleRow, 3, 0, 1, 4);
    layout->addLayout(grid);

    // Reserved empty at this place, so that controls a subclass adds after this constructor still
    // appear above the buttons.
    m_options = new QVBoxLayout;
    layout->addLayout(m_options);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    QPushButton* cancel = buttons->addButton(QStringLiteral("ｷｬﾝｾﾙ"), QDialogButtonBox::RejectRole);
    NameControl(ok, 1);
    NameControl(cancel, 2);
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &RegionDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &RegionDialog::reject);
    layout->addWidget(buttons);

    // Needs the seven edits to exist, so it comes last; it gives m_plane and the fields a 0 by 0
    // plane until the caller sets one.
    setPlaneSize(0, 0);
}

QLineEdit* RegionDialog::makeEdit(int id) {
    auto* edit = new QLineEdit(this);
    NameControl(edit, id);
    // Room for ten digits and a margin; this limits the width of the edit, not the length of its
    // text.
    edit->setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("0000000000")) + 12);
    return edit;
}

void RegionDialog::setInfoText(const std::string& text) {
    // A lone "\n" passes through unchanged, so both line endings give one break per line.
    m_info->setPlainText(QString::fromStdString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

// Resets the fields but not m_region, so region() keeps its earlier value until the next OK
// passes.
void RegionDialog::setPlane(const PlaneSelection& plane) {
    m_plane = plane;
    m_startPixel->setText(QStringLiteral("0"));
    m_startLine->setText(QStringLiteral("0"));
    m_sizePixel->setText(QString::number(plane.width));
    m_sizeLine->setText(QString::number(plane.height));
    m_stridePixel->setText(QStringLiteral("1"));
    m_strideLine->setText(QStringLiteral("1"));
    m_scale->setText(QStringLiteral("1"));
}

// The extents are passed with the line dimension first: a width of 640 and a height of 480 become
// {480, 640}.
void RegionDialog::setPlaneSize(std::uint64_t width, std::uint64_t height) {
    setPlane(MakePlaneSelection({height, width}));
}

// Turns the field named by a refusal into the edit to focus. Scale leaves the switch and gets the
// return at the end, which also covers a value outside the cases.
QLineEdit* RegionDialog::editOf(RegionField field) const {
    switch (field) {
        case RegionField::StartPixel: return m_startPixel;
        case RegionField::StartLine: return m_startLine;
        case RegionField::SizePixel: return m_sizePixel;
        case RegionField::SizeLine: return m_sizeLine;
        case RegionField::StridePixel: return m_stridePixel;
        case RegionField::StrideLine: return m_strideLine;
        case RegionField::Scale: break;
    }
    return m_scale;
}

// Writes to value only on success; after a failure the caller's variable is as before.
bool RegionDialog::takeUnsigned(QLineEdit* edit, std::uint64_t& value) {
    auto parsed = ParseUnsignedField(edit->text().toStdString());
    if (!parsed) {
        ShowMessage(msg::kPromptUnsigned, {}, QMessageBox::Ok, QMessageBox::NoIcon, this);
        edit->setFocus();
        edit->selectAll();
        return false;
    }
    value = *parsed;
    return true;
}

bool RegionDialog::takeRegion() {
    Region r;
    // The chain stops at the first unreadable field, so the user gets one prompt at a time, in the
    // order start, size, stride, scale.
    if (!takeUnsigned(m_startPixel, r.startPixel) || !takeUnsigned(m_startLine, r.startLine) ||
        !takeUnsigned(m_sizePixel, r.sizePixel) || !takeUnsigned(m_sizeLine, r.sizeLine) ||
        !takeUnsigned(m_stridePixel, r.stridePixel) || !takeUnsigned(m_strideLine, r.strideLine) ||
        !takeUnsigned(m_scale, r.scale))
        return false;
    // A stride of 0, a scale out of range, a region the plane cannot show: the range prompt.
    PlaneSelection asked = m_plane;
    // The checks work on a copy, so a refused entry changes neither m_plane nor m_region.
    asked.region = r;
    std::optional<RegionRefusal> refusal = CheckRegionFields(asked, m_scaleLimit);
    // The order matters: the overrun test runs only when the single fields are within their limits
    // and ComputeCounts has succeeded on them.
    if (!refusal && ComputeCounts(asked)) refusal = FindRegionOverrun(asked);
    if (refusal) {
        // The refusal carries the lowest and highest value for the prompt as well as the field to
        // correct.
        ShowMessageText(QString::fromStdString(RangePrompt(refusal->low, refusal->high)), QMessageBox::Ok,
                        QMessageBox::NoIcon, this);
        QLineEdit* edit = editOf(refusal->field);
        edit->setFocus();
        edit->selectAll();
        return false;
    }
    m_region = r;
    return true;
}

void RegionDialog::accept() {
    // takeOptions is not asked while the region is refused. If it refuses in turn, m_region
    // already holds the new region, which is why region() counts only after acceptance.
    if (takeRegion() && takeOptions()) QDialog::accept();
}

}  // namespace kovis::gui
