#pragma once
#include <QDialog>
#include <vector>

class QListWidget;

namespace kovis::gui {

class DocTemplate;

// The new-document dialog (30721, "新規"): one line per document type (list 100), in
// registration order, the first selected; OK (1) and cancel (2).
class NewTypeDialog : public QDialog {
    Q_OBJECT
public:
    NewTypeDialog(const std::vector<DocTemplate*>& templates, QWidget* parent = nullptr);
    DocTemplate* chosenTemplate() const;

private:
    std::vector<DocTemplate*> m_templates;
    QListWidget* m_list;
};

}  // namespace kovis::gui
